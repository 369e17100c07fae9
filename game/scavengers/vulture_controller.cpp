/*
 * Runs a vulture's visit to a corpse as one long sequence, tilts its body to match the flight, and
 * turns it into a ragdoll at death. Visit moves the transform and sets isFlying; LateUpdate reads
 * that flag and the distance moved since last frame, so the tilt needs no orders from the visit.
 * isHunting and the hunting collider keep a second visit from starting. At death MakeVultureDead
 * has to come before ToggleVultureRagdoll(true), because it stops all sequences and would
 * otherwise cut off the torque sequence that the toggle starts.
 */
#include "game/scavengers/vulture_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "game/core/body_removal.h"
#include "game/prey/prey_sensor.h"
#include "game/scavengers/vultures_manager.h"

namespace game {

using sv::Vec3;

void VultureController::Describe(sv::TypeBuilder<VultureController>& t) {
  SV_FIELDS(t, animator, firstPlace, corpse, flyingSpeed, isFlying, isRotating, rolling, hasMeat,
            isHunting, groundLayer, meatIns, zebraMeat, ostrichMeat, buffaloMeat, meat,
            vultureMouth, huntingCollider, hittingCollider, pelvisRb, hittingRigidbody, playerPower,
            _maxAngulaVelocity, torquePower, stopTorqueTime, vulturesManager, firstVulture,
            secondVulture, thirdVulture, firstPreyName, flightBody, bankAngle, pitchAngle,
            tiltSpeed);
  SV_OPS(t, GoToZebraCorpse, GoToOstrichCorpse, GoToBuffaloCorpse, MakeVultureDead, DropTheMeat,
         DangerRagdollToDisappear, StopTorque);
}

std::string VultureController::ValidateContent() const {
  // The negated comparison also refuses NaN, which fails every comparison. Zero must not pass,
  // since LateUpdate divides by this speed and a visit could never arrive.
  if (!(flyingSpeed > 0.f) || flyingSpeed > 100.f) return "flyingSpeed: above 0, at most 100";
  if (playerPower < 0.f || playerPower > 100000.f) return "playerPower: 0 to 100000";
  if (!(_maxAngulaVelocity >= 0.f) || _maxAngulaVelocity > 1000.f) {
    return "_maxAngulaVelocity: 0 to 1000";
  }
  if (torquePower < 0.f || torquePower > 100000.f) return "torquePower: 0 to 100000";
  if (!(stopTorqueTime >= 0.f) || stopTorqueTime > 10.f) return "stopTorqueTime: 0 to 10 s";
  if (firstPreyName.empty() || firstPreyName.size() > 32) {
    return "firstPreyName: 1 to 32 characters";
  }
  if (!(bankAngle >= 0.f) || bankAngle > 80.f) return "bankAngle: 0 to 80 degrees";
  if (!(pitchAngle >= 0.f) || pitchAngle > 80.f) return "pitchAngle: 0 to 80 degrees";
  if (!(tiltSpeed > 0.f) || tiltSpeed > 100.f) return "tiltSpeed: above 0, at most 100";
  return {};
}

void VultureController::Awake() {
  if (!animator) animator = GetComponent<sv::Animator>();
  // The rest pose is taken before any tilt is applied; LateUpdate builds each frame's rotation on
  // it.
  if (sv::Object* body = flightBody.get()) bodyRest_ = body->transform.localRotation();
}

void VultureController::Start() {
  meat = zebraMeat;
  // The part lists must be filled before the toggle below, which works on them. With false the
  // toggle returns before it uses the position.
  BodyRemoval::CollectParts(gameObject(), ragBodies, ragColliders);
  ToggleVultureRagdoll(false, transform().position());
  // Starts the frame-to-frame measurement here, so that the first LateUpdate does not see a leap
  // from the origin as speed.
  lastPosition_ = transform().position();
  lastYaw_ = transform().eulerAngles().y;
}

// --- the visit ---------------------------------------------------------------------

void VultureController::GoToZebraCorpse(sv::Ref<sv::Object> T) {
  if (WillVisit(std::move(T))) StartSequence(GoToZebraCorpseIE());
}

void VultureController::GoToOstrichCorpse(sv::Ref<sv::Object> T) {
  if (WillVisit(std::move(T))) StartSequence(GoToOstrichCorpseIE());
}

void VultureController::GoToBuffaloCorpse(sv::Ref<sv::Object> T) {
  if (WillVisit(std::move(T))) StartSequence(GoToBuffaloCorpseIE());
}

bool VultureController::WillVisit(sv::Ref<sv::Object> T) {
  // The corpse is replaced only after both checks, so a refused call leaves the target of a visit
  // under way alone.
  if (isHunting || !T) return false;
  corpse = std::move(T);
  return true;
}

// The three visits differ only in the corpse's kind and the piece it gives.
sv::Sequence VultureController::GoToZebraCorpseIE() {
  // The default prey name "Zebra" gives the tag "ZebraCorpse", which Visit compares with the
  // corpse's tag after landing.
  return Visit(firstPreyName + "Corpse", meat ? meat : zebraMeat);
}
sv::Sequence VultureController::GoToOstrichCorpseIE() {
  return Visit("OstrichCorpse", ostrichMeat);
}
sv::Sequence VultureController::GoToBuffaloCorpseIE() {
  return Visit("BuffaloCorpse", buffaloMeat);
}

// Both parameters are taken by value because the sequence outlives the call: a reference to the
// caller's temporary tag would dangle after the first wait.
sv::Sequence VultureController::Visit(std::string corpseTag, sv::Ref<sv::Object> meatTemplate) {
  isHunting = true;
  SetHuntingRange(false);
  Vec3 landing = transform().position();
  if (sv::Object* c = corpse.get()) landing = c->transform.position();
  co_await StartSequence(TurnTo(landing));

  SetBool("IsFlying", true);
  isFlying = true;
  while (isFlying) {
    // The corpse may still slide a little; it stays where it was last seen
    // once it is gone.
    if (sv::Object* c = corpse.get()) landing = c->transform.position();
    // Aims one unit below the corpse, so that the flight goes on until the ground probe stops it
    // and does not end in the air at the corpse's own height.
    const Vec3 target = landing + Vec3(0.f, -1.f, 0.f);
    const float step = Time().deltaTime * flyingSpeed;
    transform().SetPosition(sv::MoveTowards(transform().position(), target, step));
    // A body that went a step into the ground, or has reached the point under
    // the corpse with no ground found, has landed too; otherwise it would hang
    // there for good.
    if (OnTheGround(step) || sv::Distance(transform().position(), target) < 1e-4f) {
      isFlying = false;
    }
    co_await sv::NextFrame();
  }
  SetBool("IsFlying", false);
  co_await oneSecondDelay;

  // Looked up again after each wait, since the corpse can vanish meanwhile. If it is gone or its
  // tag no longer matches, the vulture flies home with nothing.
  sv::Object* c = corpse.get();
  if (c && c->tag == corpseTag) {
    SetBool("IsEating", true);
    co_await twoSecondDelay;
    SetBool("IsEating", false);
    c = corpse.get();
    PreySensor* prey = c ? c->GetComponent<PreySensor>() : nullptr;
    // Meat the lion finished off during those two seconds is not there to take.
    if (prey && prey->numberOfRemainMeat > 0) {
      if (sv::Object* tmpl = meatTemplate.get()) {
        sv::Object* mouth = vultureMouth.get();
        sv::Object* piece = scene().Instantiate(*tmpl, mouth);
        piece->SetActive(true);
        // A carried piece hangs from the mouth without physics: kinematic and with its collider
        // off. DropTheMeat reverses both.
        if (auto* body = piece->GetComponent<sv::Rigidbody>()) body->isKinematic = true;
        if (auto* col = piece->GetComponent<sv::Collider>()) col->SetEnabled(false);
        piece->transform.SetLocalPosition(sv::vec3::zero);
        piece->transform.SetLocalRotation(sv::Euler(90.f, 0.f, 0.f));
        meatIns = piece;
      }
      StartSequence(prey->ShineEffect(true));
      // Set even when there was no template to copy. The meal at home and DropTheMeat both cope
      // with an empty meatIns.
      hasMeat = true;
    }
    co_await oneSecondDelay;
  }

  // Without a perch, home is the present spot, and the flight back ends at its first distance
  // check.
  Vec3 home = transform().position();
  if (sv::Object* perch = firstPlace.get()) home = perch->transform.position();
  co_await StartSequence(TurnTo(home));
  SetBool("IsFlying", true);
  isFlying = true;
  while (isFlying) {
    transform().SetPosition(
        sv::MoveTowards(transform().position(), home, Time().deltaTime * flyingSpeed));
    if (sv::Distance(transform().position(), home) < kHomeDistance) isFlying = false;
    co_await sv::NextFrame();
  }
  SetBool("IsFlying", false);

  if (hasMeat) {
    SetBool("IsEating", true);
    hasMeat = false;
    while (sv::Object* piece = meatIns.get()) {
      const Vec3 s = piece->transform.localScale();
      if (s.x <= 0.05f) break;
      // Shrinks by a share of the present size, so it would never quite reach zero; the 0.05 limit
      // above ends the meal. From a scale of 1 that takes about three seconds.
      piece->transform.SetLocalScale(s + (Vec3(0.f) - s) * sv::Clamp01(Time().deltaTime));
      co_await sv::NextFrame();
    }
    if (sv::Object* piece = meatIns.get()) scene().Destroy(piece);
    meatIns = nullptr;
    SetBool("IsEating", false);
  }
  // Cleared before the range opens, so that a corpse reported as soon as the collider is back on
  // is not refused by WillVisit.
  isHunting = false;
  SetHuntingRange(true);
}

sv::Sequence VultureController::TurnTo(Vec3 target) {
  isRotating = true;
  Vec3 dir = sv::Normalized(target - transform().position());
  // Only the heading counts, so the bird stays level while it turns.
  dir.y = 0.f;
  // Straight above or below: already facing it.
  if (glm::length(dir) < 1e-4f) {
    isRotating = false;
    co_return;
  }
  const sv::Quat wanted = sv::LookRotation(dir);
  while (isRotating) {
    // Covers 3 * deltaTime of the remaining angle each frame. At 60 frames a second a 90 degree
    // turn comes within the 0.5 degree limit after about 1.7 seconds; without that limit the
    // easing would drag on.
    const sv::Quat now = sv::Slerp(transform().rotation(), wanted, Time().deltaTime * kTurnRate);
    transform().SetRotation(now);
    if (sv::Angle(now, wanted) < kTurnDoneDegrees) isRotating = false;
    co_await sv::NextFrame();
  }
}

bool VultureController::OnTheGround(float step) const {
  auto* physics = scene().Get<sv::PhysicsWorld>();
  // Without physics no ground is ever found, and the descent ends by Visit's distance test
  // instead.
  if (!physics) return false;
  // The probe starts a step higher, so a body that overshot the ground this
  // frame still finds it under its feet.
  const Vec3 down = -transform().up();
  sv::RaycastHit hit;
  // The ray reaches just 0.05 below the feet, whatever the step. With a step of 0.1 it starts 0.1
  // above them and is 0.15 long.
  return physics->Raycast(transform().position() - down * step, down, step + kGroundProbe,
                          groundLayer, hit);
}

void VultureController::SetHuntingRange(bool on) {
  if (sv::Collider* range = huntingCollider.get()) range->SetEnabled(on);
}

void VultureController::SetBool(const char* name, bool value) {
  if (sv::Animator* a = animator.get()) a->SetBool(name, value);
}

// --- the look of the flight --------------------------------------------------------

void VultureController::LateUpdate() {
  sv::Object* body = flightBody.get();
  const float dt = Time().deltaTime;
  const Vec3 p = transform().position();
  const float yaw = transform().eulerAngles().y;
  const sv::Animator* anim = animator.get();
  // A limp body has its animation off and is left to the physics.
  if (body && dt > 0.f && anim && anim->enabled()) {
    // Speed comes from the change in position. At a flyingSpeed of 6 the glide begins once the
    // bird sinks faster than 1.2 units a second.
    const Vec3 velocity = (p - lastPosition_) / dt;
    // The remainder takes the short way round the circle: from 359 to 1 degree counts as 2, not
    // -358. A rate of 90 degrees a second already gives the full bank.
    const float yawRate = std::remainder(yaw - lastYaw_, 360.f) / dt;
    // Both targets stay zero off the wing, so the body eases back to level after landing. In
    // flight turn and sway add up: a bankAngle of 28 can ask for 28 + 9.8 = 37.8 degrees.
    float wantBank = 0.f;
    float wantPitch = 0.f;
    if (isFlying) {
      // Rolls into a turn, and sways on the air the way a soaring bird does.
      wantBank = -std::clamp(yawRate / 90.f, -1.f, 1.f) * bankAngle +
                 std::sin(Time().time * 1.3f + static_cast<float>(seq() % 7)) * bankAngle * 0.35f;
      // Nose down on the way down, up on the climb home.
      wantPitch = std::clamp(-velocity.y / flyingSpeed, -1.f, 1.f) * pitchAngle;
    }
    const float k = sv::Clamp01(dt * tiltSpeed);
    bank_ += (wantBank - bank_) * k;
    pitch_ += (wantPitch - pitch_) * k;
    // Set from the rest pose each frame, not added to the current rotation, so no error builds up.
    body->transform.SetLocalRotation(bodyRest_ * sv::Euler(pitch_, 0.f, bank_));
    // It glides down with its wings held still and flaps to climb.
    SetBool("IsGliding", isFlying && velocity.y < -0.2f * flyingSpeed);
  }
  // Kept up to date even in frames that skip the tilt, so that the next tilted frame measures a
  // single frame's movement.
  lastPosition_ = p;
  lastYaw_ = yaw;
}

// --- death ---------------------------------------------------------------------------

void VultureController::MakeVultureDead() {
  // The visit is cut off wherever it stands and never reaches its own closing steps, so the
  // movement flags are cleared here by hand.
  StopAllSequences();
  isFlying = false;
  isRotating = false;
  if (hasMeat) DropTheMeat();
  VulturesManager* manager = vulturesManager.get();
  if (!manager) return;
  // One zone at most is freed: the first flag that is set wins. With none set, the manager is not
  // told.
  if (firstVulture) {
    manager->firstZoneIsEmpty = true;
  } else if (secondVulture) {
    manager->secondZoneIsEmpty = true;
  } else if (thirdVulture) {
    manager->thirdZoneIsEmpty = true;
  }
}

void VultureController::DropTheMeat() {
  hasMeat = false;
  sv::Object* piece = meatIns.get();
  if (!piece) return;
  // Taken off the mouth so that the limp body no longer drags it along.
  piece->transform.SetParent(nullptr, true);
  // The piece's volume is a trigger and would sink through the ground: it
  // comes to rest on the ground straight under where it was dropped.
  if (auto* physics = scene().Get<sv::PhysicsWorld>()) {
    sv::RaycastHit hit;
    const Vec3 at = piece->transform.position();
    // Starts half a unit higher, so that a piece held at or just under the surface still finds the
    // ground. With no ground on the ray it stays at the height where it was let go.
    if (physics->Raycast(at + Vec3(0.f, 0.5f, 0.f), Vec3(0.f, -1.f, 0.f), 200.f, groundLayer,
                         hit)) {
      piece->transform.SetPosition(hit.point);
    }
  }
  piece->transform.SetRotation(sv::QuatIdentity());
  if (auto* col = piece->GetComponent<sv::Collider>()) col->SetEnabled(true);
  if (auto* body = piece->GetComponent<sv::Rigidbody>()) body->isKinematic = false;
}

void VultureController::ToggleVultureRagdoll(bool state, const Vec3& attackerPos) {
  BodyRemoval::SetLimp(state, animator.get(), ragBodies, ragColliders);
  // Both triggers are switched on for either state; a limp body has them switched off again below,
  // so that it neither hunts nor takes hits.
  SetHuntingRange(true);
  if (sv::Collider* hit = hittingCollider.get()) hit->SetEnabled(true);
  if (!state) return;
  SetHuntingRange(false);
  if (sv::Collider* hit = hittingCollider.get()) hit->SetEnabled(false);
  if (sv::Rigidbody* rb = hittingRigidbody.get()) rb->isKinematic = true;
  sv::Rigidbody* pelvis = pelvisRb.get();
  if (!pelvis) return;
  BodyRemoval::PushAway(*pelvis, transform().position(), attackerPos, playerPower);
  // The spin limit is set before the torque begins, since it caps how fast the torque can turn the
  // pelvis.
  pelvis->maxAngularVelocity = _maxAngulaVelocity;
  StartSequence(AddingTorque());
}

sv::Sequence VultureController::AddingTorque() {
  rolling = true;
  // Calls StopTorque by its published name, so renaming it or dropping it from Describe would
  // leave the loop below running. The default 0.2 seconds is about 12 frames at 60 a second.
  Invoke("StopTorque", stopTorqueTime);
  while (rolling) {
    if (sv::Rigidbody* pelvis = pelvisRb.get()) {
      pelvis->AddRelativeTorque(sv::vec3::up * torquePower, sv::ForceMode::Force);
    }
    co_await sv::NextFrame();
  }
  co_await oneSecondDelay;
  // The parts change layer one second after the spin ends, not at the moment of death.
  for (const auto& ref : ragColliders) {
    if (sv::Collider* c = ref.get()) c->gameObject().layer = kCorpseLayer;
  }
}

// Only lowers the flag; AddingTorque leaves its loop at the next check and then goes on to the
// layer change.
void VultureController::StopTorque() { rolling = false; }

void VultureController::DangerRagdollToDisappear() {
  // Works on the lists gathered in Start, so parts added to the body later are not frozen.
  BodyRemoval::Freeze(animator.get(), ragBodies, ragColliders);
}

}  // namespace game
