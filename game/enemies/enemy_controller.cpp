/*
 * Moves a walker by sequences that set its heading, speed and walk animation, while Update applies
 * ground fitting, gravity and movement each frame. GoToDefinedTarget leads through TakeMeat into
 * the waypoint walk; the chase and the attack are separate sequences. All of them act on the same
 * steering fields or animators. Each sequence is static and holds a handle to the walker, not
 * `this`, because the walker may be gone when a wait ends.
 */
#include "game/enemies/enemy_controller.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/anim/spine_animator.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/camera/arrow_controller.h"
#include "game/progression/game_manager.h"

namespace game {

EnemyController::EnemyController() {
  // It turns a little quicker than the lion.
  RotateToTargetSpeed = 6.f;
}

void EnemyController::Describe(sv::TypeBuilder<EnemyController>& t) {
  t.Inherit<GroundFitter>();
  SV_FIELDS(t, maxSpeed, AccelerationSpeed, waypoint, waypointIndex, hasMeat, meat, meatIns,
            lionMouth, playerT, animator, spineAnimator, gameManager, arrowController);
  SV_OPS(t, DropTheMeat, HitThePlayer, LeavePlayer, Halt);
  // Attack() only hands back a sequence for its caller to run, so the operation of that name is
  // bound to StartAttack, which starts it.
  t.Op("Attack", &EnemyController::StartAttack);
}

void EnemyController::Awake() {
  if (!gameManager) gameManager = scene().FindObjectOfType<GameManager>();
  if (!animator) animator = GetComponent<sv::Animator>();
  if (!spineAnimator) spineAnimator = GetComponent<sv::SpineAnimator>();
}

void EnemyController::Start() {
  hasMeat = false;
  StartFitting();
}

void EnemyController::Update() {
  // Its own sequences steer it; no input and no game-running gate.
  if (fittingEnabled) FitToGround();
  // Gravity and movement run even while ground fitting is switched off.
  HandleGravity();
  HandleTransforming();
}

bool EnemyController::StepsBackward() const {
  const sv::Input* input = scene().Get<sv::Input>();
  return input && input->GetKey(sv::KeyCode::LeftControl);
}

// --- small steps ----------------------------------------------------------------------

void EnemyController::SteerTowards(const sv::Vec3& at, float speed) {
  // The offset is a heading measured from the world's forward axis, not from the current facing: a
  // target straight along that axis gives 0. Speed closes a share of its gap at each call, so a
  // walk must call this every frame. With AccelerationSpeed 10 and a 0.02 s frame the share is
  // 0.2, taking the speed from 0 to 0.6 of a wanted 3.
  const sv::Vec3 to = sv::Normalized(at - transform().position());
  RotationOffset = sv::SignedAngle(sv::vec3::forward, to, sv::vec3::up);
  MoveForward = true;
  currentSpeed = sv::Lerp(currentSpeed, speed, Time().deltaTime * AccelerationSpeed);
}

float EnemyController::DistanceTo(const sv::Object& o) const {
  return sv::Distance(transform().position(), o.transform.position());
}

float EnemyController::Magnitude() const {
  const sv::Animator* a = animator.get();
  return a ? a->GetFloat("Magnitude") : 0.f;
}

void EnemyController::SetMagnitude(float value) {
  if (sv::Animator* a = animator.get()) a->SetFloat("Magnitude", value);
}

void EnemyController::Trigger(const char* name) {
  if (sv::Animator* a = animator.get()) a->SetTrigger(name);
}

void EnemyController::Halt() {
  SetMagnitude(0.f);
  MoveForward = false;
  currentSpeed = 0.f;
}

void EnemyController::StopBehaviours() {
  // This may cut AttackIE during its wait, before it has switched the spine animator back on, so
  // that is done here.
  StopAllSequences();
  if (sv::SpineAnimator* s = spineAnimator.get()) s->SetEnabled(true);
}

// --- the walk to the meat hole and along the way ----------------------------------------

sv::Sequence EnemyController::GoToDefinedTarget(sv::Ref<sv::Object> meatHole,
                                                std::vector<sv::Ref<sv::Object>> theWay) {
  return GoToDefinedTargetIE(Self(this), meatHole, std::move(theWay));
}

sv::Sequence EnemyController::GoToDefinedTargetIE(Self self, sv::Ref<sv::Object> meatHole,
                                                  std::vector<sv::Ref<sv::Object>> theWay) {
  EnemyController* e = self.get();
  if (!e) co_return;
  // The way is stored now but walked only after the meat is taken, when GoToWaypointsIE reads it
  // from the field. `waypointIndex` is not reset.
  e->waypoint = std::move(theWay);
  e->RotationOffset = 0.f;
  e->MoveForward = true;
  e->SetMagnitude(0.5f);
  for (;;) {
    const sv::Object* hole = meatHole.get();
    if (!hole) co_return;
    // Only the animation eases off: between 7 and 2 units its magnitude loses 2 * deltaTime of
    // itself a frame, so at 0.02 s 0.5 becomes 0.48. The steering still aims for the full
    // `maxSpeed`.
    const float d = e->DistanceTo(*hole);
    if (d <= 2.f) break;
    // The walk slows on the approach.
    if (d < 7.f) e->SetMagnitude(sv::Lerp(e->Magnitude(), 0.f, 2.f * e->Time().deltaTime));
    e->SteerTowards(hole->transform.position(), e->maxSpeed);
    co_await sv::NextFrame();
    // Each wait is followed by this lookup; using the old `e` without it could touch a destroyed
    // walker.
    if (!(e = self.get())) co_return;
  }
  e->Halt();
  co_await e->oneSecondDelay;
  if (!(e = self.get())) co_return;
  e->TakeMeat();
  co_await e->pointFiveSecondDelay;
  if (!(e = self.get())) co_return;
  // The waypoint walk is a sequence of its own, so this one can go on to tell the arrow and finish
  // while the walk continues.
  e->StartSequence(e->GoToWaypoints());
  const GameManager* gm = e->gameManager.get();
  ArrowController* arrow = e->arrowController.get();
  if (gm && gm->tutorial && e->meatIns && arrow) arrow->SetTheMeat(e->meatIns);
}

void EnemyController::TakeMeat() {
  // A piece still held from an earlier walk is the one it keeps: a second
  // copy would hang in the mouth for good once the first is dropped.
  if (hasMeat && meatIns) return;
  // `hasMeat` alone does not promise a piece, since it is set even when there is no template; that
  // is why the test above also asks for `meatIns`.
  hasMeat = true;
  const sv::Object* tmpl = meat.get();
  if (!tmpl) return;
  sv::Object* piece = scene().Instantiate(*tmpl, lionMouth.get());
  piece->SetActive(true);
  // The position and rotation are local, so the piece sits at the mouth's origin, turned 90
  // degrees about x, and moves with it.
  piece->transform.SetLocalPosition(sv::Vec3(0.f));
  piece->transform.SetLocalRotation(sv::Euler(90.f, 0.f, 0.f));
  meatIns = piece;
}

// Each pass of the outer loop walks one leg and the inner loop steers it frame by frame. An empty
// way, a missing point or the last point reached ends the walk through Halt.
sv::Sequence EnemyController::GoToWaypointsIE(Self self) {
  EnemyController* e = self.get();
  if (!e) co_return;
  for (;;) {
    e->RotationOffset = 0.f;
    e->MoveForward = true;
    e->SetMagnitude(0.3f);
    const int count = static_cast<int>(e->waypoint.size());
    if (count == 0) {
      e->Halt();
      co_return;
    }
    // The index outlives a walk; a later, shorter way ends at its last point.
    e->waypointIndex = std::clamp(e->waypointIndex, 0, count - 1);
    // The handle is copied because a new walk may replace the `waypoint` list while this leg is
    // waiting for a frame.
    const sv::Ref<sv::Object> point = e->waypoint[static_cast<size_t>(e->waypointIndex)];
    for (;;) {
      const sv::Object* p = point.get();
      if (!p) {
        e->Halt();
        co_return;
      }
      if (e->DistanceTo(*p) <= 2.f) break;
      e->SteerTowards(p->transform.position(), e->maxSpeed);
      co_await sv::NextFrame();
      if (!(e = self.get())) co_return;
    }
    // With 3 points, reaching index 1 moves on to 2, and reaching 2 halts with the index left at
    // 2.
    if (e->waypointIndex > count - 2) {
      e->Halt();
      co_return;
    }
    e->waypointIndex += 1;
  }
}

// --- the lion -------------------------------------------------------------------------

void EnemyController::HitThePlayer() {
  // LeavePlayer sets this weight back to 0 but does not stop the chase, which ends by itself
  // within 2 units or through StopBehaviours.
  if (sv::SpineAnimator* s = spineAnimator.get()) s->returnToRestWeight = 1.f;
  Trigger("Hit");
  StartSequence(ChasePlayer());
}

sv::Sequence EnemyController::ChasePlayerIE(Self self) {
  EnemyController* e = self.get();
  if (!e) co_return;
  for (;;) {
    const sv::Object* lion = e->playerT.get();
    // Within reach the chase ends, leaving its speed and heading as they are.
    if (!lion || e->DistanceTo(*lion) <= 2.f) co_return;
    // The chase aims for half the walking speed, 1.5 with the default `maxSpeed` of 3.
    e->SteerTowards(lion->transform.position(), e->maxSpeed * 0.5f);
    co_await sv::NextFrame();
    if (!(e = self.get())) co_return;
  }
}

void EnemyController::LeavePlayer() {
  if (sv::SpineAnimator* s = spineAnimator.get()) s->returnToRestWeight = 0.f;
  // Clears a "Hit" that the animator has not yet acted on, so it cannot play after the lion is
  // left.
  if (sv::Animator* a = animator.get()) a->ResetTrigger("Hit");
}

sv::Sequence EnemyController::Attack() { return AttackIE(Self(this)); }

void EnemyController::StartAttack() { StartSequence(Attack()); }

sv::Sequence EnemyController::AttackIE(Self self) {
  EnemyController* e = self.get();
  if (!e) co_return;
  e->Trigger("Attack");
  // The spine animator is off for the second after the trigger and comes back on when the wait
  // ends.
  if (sv::SpineAnimator* s = e->spineAnimator.get()) s->SetEnabled(false);
  co_await e->oneSecondDelay;
  if (!(e = self.get())) co_return;
  if (sv::SpineAnimator* s = e->spineAnimator.get()) s->SetEnabled(true);
}

// --- the meat ---------------------------------------------------------------------------

void EnemyController::DropTheMeat() {
  // Cleared before any check, so TakeMeat can make a new piece next time even though `meatIns`
  // still refers to the old one.
  hasMeat = false;
  sv::Object* piece = meatIns.get();
  if (!piece) return;
  // Only a piece still in its own mouth: one the lion has since taken stays there.
  const sv::Object* mouth = lionMouth.get();
  const sv::Transform* parent = piece->transform.parent();
  // With no mouth set there is nothing to compare against, and the piece is released wherever it
  // hangs.
  if (mouth && parent != &mouth->transform) return;
  piece->transform.SetParent(nullptr, true);
  // From here physics moves the piece: it can be touched, and its body is no longer kinematic.
  // Either component may be absent.
  if (auto* c = piece->GetComponent<sv::Collider>()) c->SetEnabled(true);
  if (auto* body = piece->GetComponent<sv::Rigidbody>()) body->isKinematic = false;
}

}  // namespace game
