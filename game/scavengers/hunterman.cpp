/*
 * Aims and fires a pooled gun at the player and handles the shooter's death. Start fills the pool;
 * RotateTowardsPlayer hands out a sequence that turns the body each frame and calls
 * ShootWithRevolver once the facing is close enough. The shooting flag is the shared switch: the
 * sequence sets it, and the range, the end of the game or death clears it, which ends the sequence
 * at its next step. MakeHuntermanDead stops the aiming first, then starts the ragdoll, the reward
 * and the sinking.
 */
#include "game/scavengers/hunterman.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_system.h"
#include "game/avatar/player_controller.h"
#include "game/core/body_removal.h"
#include "game/core/content_checks.h"
#include "game/core/interaction_hub.h"
#include "game/core/threat_reward.h"
#include "game/progression/game_manager.h"
#include "game/scavengers/tribe_ragdoll.h"

namespace game {

using sv::Quat;
using sv::Vec3;

void Hunterman::Describe(sv::TypeBuilder<Hunterman>& t, const Twin& twin) {
  SV_FIELDS(t, totalNumberOfBullets, bulletIndex, shootTime, shootDelta, huntermanIsDead, shooting,
            playerT, gunOutput, bullet, bulletInsRevolver, bulletInsesRevolver, shootParticle,
            huntermanAnimator);
  t.Field(TwinName(twin, "gameManager").c_str(), &Hunterman::gameManager);
  SV_FIELDS(t, shootingSensor);
  // The crocodile world's hunterman always sinks its own component.
  if (twin.world == World::Lion) SV_FIELDS(t, huntermanScript);
  SV_FIELDS(t, huntermanRagdoll);
  t.Field(TwinName(twin, "playerSecondSensor").c_str(), &Hunterman::playerSecondSensor)
      .Field(TwinName(twin, "playerController").c_str(), &Hunterman::playerController);
  SV_FIELDS(t, powerBonus, aimLine);
  SV_OPS(t, MakeHuntermanDead, CollectPowerWithDelay);
}

std::string Hunterman::ValidateContent() const {
  if (totalNumberOfBullets < 1 || totalNumberOfBullets > kMaxBullets) {
    return "totalNumberOfBullets: " + std::to_string(totalNumberOfBullets) +
           " is not within 1 to " + std::to_string(kMaxBullets);
  }
  return FirstProblem({AtLeast("shootTime", shootTime, 0.01f),
                       NotNegative("powerBonus", static_cast<float>(powerBonus))});
}

void Hunterman::Awake() {
  if (!huntermanAnimator) huntermanAnimator = gameObject().GetComponent<sv::Animator>();
  if (!gameManager) gameManager = scene().FindObjectOfType<GameManager>();
  if (!playerSecondSensor) playerSecondSensor = scene().FindObjectOfType<InteractionHub>();
  if (!playerController) playerController = scene().FindObjectOfType<PlayerController>();
  // The crocodile twin's Describe has no such field, so there SinkIE switches off this very
  // component.
  if (!huntermanScript) huntermanScript = this;
  ownCollider_ = gameObject().GetComponent<sv::Collider>();
}

void Hunterman::Start() {
  // The copies keep the template's place and its switched-off state until fired.
  bulletInsesRevolver.clear();
  const sv::Object* templ = bullet.get();
  if (!templ) return;
  // With the defaults of 20 bullets and 0.2 seconds between shots, a bullet is used again after 20
  // * 0.2 = 4 seconds of steady firing, which cuts short a longer flight.
  for (int i = 0; i < totalNumberOfBullets; ++i) {
    bulletInsRevolver = scene().Instantiate(*templ);
    bulletInsesRevolver.emplace_back(bulletInsRevolver->GetComponent<sv::Rigidbody>());
  }
}

float Hunterman::AimLift(World world) { return world == World::Croc ? 0.f : kLionAimLift; }

bool Hunterman::GameIsRunning() const {
  const GameManager* gm = gameManager.get();
  return gm && gm->gameIsRunning;
}

// The sequence holds a reference instead of `this`, because it runs on the range and can outlive
// the hunterman.
sv::Sequence Hunterman::RotateTowardsPlayer() { return AimIE(sv::Ref<Hunterman>(this)); }

void Hunterman::ShowAim(bool on, const Quat& aim) {
  sv::Object* line = aimLine.get();
  if (!line) return;
  if (line->activeSelf() != on) line->SetActive(on);
  if (!on) return;
  if (const sv::Object* muzzle = gunOutput.get()) {
    line->transform.SetPositionAndRotation(muzzle->transform.position(), aim);
  }
}

sv::Sequence Hunterman::AimIE(sv::Ref<Hunterman> self) {
  Hunterman* h = self.get();
  if (!h || h->huntermanIsDead) co_return;
  h->shooting = true;
  if (sv::Animator* a = h->huntermanAnimator.get()) a->SetBool("Shooting", true);
  for (;;) {
    // Looked up again after each wait: the hunterman may have been destroyed between frames.
    if (!(h = self.get())) co_return;
    if (!h->shooting || h->huntermanIsDead) {
      if (sv::Animator* a = h->huntermanAnimator.get()) a->SetBool("Shooting", false);
      h->ShowAim(false, Quat(1, 0, 0, 0));
      co_return;
    }
    const sv::Object* player = h->playerT.get();
    if (player) {
      sv::Transform& me = h->transform();
      const Vec3 dir =
          player->transform.position() - me.position() + Vec3(0.f, AimLift(WorldOf(*h)), 0.f);
      // The body turns along the flat direction so that he stays upright, while the aim line and
      // the bullets follow the full one, up or down.
      Vec3 flat = dir;
      flat.y = 0.f;
      // With the player straight above or below there is no flat direction to normalise, so he
      // neither turns nor shoots that frame.
      if (sv::SqrMagnitude(flat) > 1e-6f) {
        const Quat aim = sv::LookRotation(sv::Normalized(dir), sv::vec3::up);
        const Quat body = sv::LookRotation(sv::Normalized(flat), sv::vec3::up);
        // At 60 frames a second this closes a sixth of the remaining angle each frame: from 60
        // degrees off, 50 remain, then about 41.7, and the 14th frame brings him under 5 if the
        // player stands still.
        me.SetRotation(sv::Slerp(me.rotation(), body, h->Time().deltaTime * 10.f));
        h->ShowAim(true, aim);
        if (sv::Angle(me.forward(), flat) < kShootAngle) h->ShootWithRevolver(aim);
      }
    }
    // Only the flag is cleared here; the branch above resets the animation and the aim line on the
    // next frame.
    if (!h->GameIsRunning()) h->shooting = false;
    co_await sv::NextFrame();
  }
}

void Hunterman::ShootWithRevolver(const Quat& target) {
  // The countdown runs only in frames that reach this call, so it pauses while he is still turning
  // and keeps its value from one aiming to the next. With 0.05 left, a frame of 0.06 brings it to
  // -0.01, a shot is fired and the next wait is 0.19.
  shootDelta -= Time().deltaTime;
  if (shootDelta >= 0.f) return;
  const size_t count = bulletInsesRevolver.size();
  if (count == 0) return;
  if (bulletIndex < 0 || static_cast<size_t>(bulletIndex) >= count) bulletIndex = 0;
  sv::Rigidbody* rb = bulletInsesRevolver[static_cast<size_t>(bulletIndex)].get();
  const sv::Object* muzzle = gunOutput.get();
  if (rb && muzzle) {
    // A bullet still in flight is taken back to the muzzle.
    sv::Object& shot = rb->gameObject();
    shot.transform.SetPositionAndRotation(muzzle->transform.position(), target);
    shot.SetActive(true);
  }
  bulletIndex = static_cast<size_t>(bulletIndex) + 1 >= count ? 0 : bulletIndex + 1;
  if (sv::ParticleSystem* flash = shootParticle.get()) flash->Play();
  // The time past the shot counts towards the next one, so the rate of fire
  // is the same at any frame rate; a long frame fires once, not a burst.
  shootDelta = std::max(shootDelta + shootTime, 0.f);
}

void Hunterman::MakeHuntermanDead() {
  // A second bite must not schedule the reward or start the sinking again.
  if (huntermanIsDead) return;
  gameObject().tag = "Untagged";
  // Switching the range off ends the aiming that runs on it.
  if (sv::Object* range = shootingSensor.get()) range->SetActive(false);
  if (sv::Collider* c = ownCollider_.get()) c->SetEnabled(false);
  huntermanIsDead = true;
  shooting = false;
  ShowAim(false, Quat(1, 0, 0, 0));
  // The bite's trigger switches itself off and cannot say who bit: the
  // body is thrown away from the player.
  if (TribeRagdoll* ragdoll = huntermanRagdoll.get()) {
    const sv::Object* player = playerT.get();
    ragdoll->ToggleTribeRagdoll(true,
                                player ? player->transform.position() : transform().position());
  }
  ThreatReward::Schedule(*this);
  StartSequence(SinkIE());
}

void Hunterman::CollectPowerWithDelay() {
  sv::Object* from = gunOutput.get();
  // Without a muzzle the reward starts from the hunterman himself.
  ThreatReward::Pay(playerSecondSensor.get(), playerController.get(), powerBonus,
                    from ? from : &gameObject());
}

sv::Sequence Hunterman::SinkIE() {
  co_await threeSecondDelay;
  if (Hunterman* script = huntermanScript.get()) script->SetEnabled(false);
  if (TribeRagdoll* ragdoll = huntermanRagdoll.get()) ragdoll->TribeRagdollToDisappear();
  StartSequence(BodyRemoval::SinkAway(&gameObject()));
}

}  // namespace game
