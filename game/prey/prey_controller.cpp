/*
 * Drives one animal through three modes held in two flags: eating wins over walking, and neither
 * means running. Each Update fits the body to the ground, lets Steering choose speed and heading,
 * and only then applies gravity and the move that use them. A dead animal gets the ground fitting
 * alone. A stop at an eating point schedules GoToNextEatingPoint, which returns the animal to
 * walking if it is still eating by then.
 */
#include "game/prey/prey_controller.h"

#include <string>

#include "engine/anim/animator.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/math/random.h"
#include "engine/physics/collider.h"

namespace game {

using sv::Vec3;

PreyController::PreyController() {
  // Prey turn a little quicker than the lion.
  RotateToTargetSpeed = 6.f;
}

void PreyController::Describe(sv::TypeBuilder<PreyController>& t) {
  t.Inherit<GroundFitter>();
  SV_FIELDS(t, maxSpeed, AccelerationSpeed, preyAnimator, targetPoints, pointIndex, eating, walking,
            preyIsDead, hunterSensor);
  SV_OPS(t, PreysWalk, PreysRunAway, MakePreyDead, PreyEats, GoToNextEatingPoint);
}

void PreyController::Awake() {
  if (!preyAnimator) preyAnimator = GetComponent<sv::Animator>();
}

void PreyController::Start() {
  // No timed call is made here, unlike in PreyEats, so the animal grazes until PreysWalk or
  // PreysRunAway is called.
  eating = true;
  StartFitting();
  // A herd must not graze in step: each starts at its own point of the clip.
  if (sv::Animator* a = preyAnimator.get()) {
    a->Play("Eating", 0, static_cast<float>(sv::Random::Range(0, 11)) / 10.f);
  }
}

void PreyController::Update() {
  if (fittingEnabled) FitToGround();
  if (preyIsDead) return;
  Steering();
  HandleGravity();
  HandleTransforming();
}

bool PreyController::StepsBackward() const {
  const sv::Input* input = scene().Get<sv::Input>();
  return input && input->GetKey(sv::KeyCode::LeftControl);
}

sv::Object* PreyController::CurrentPoint() {
  if (targetPoints.empty()) return nullptr;
  // An index outside the route, such as 5 on a route of three points, restarts at the first point.
  if (pointIndex < 0 || pointIndex >= static_cast<int>(targetPoints.size())) pointIndex = 0;
  return targetPoints[static_cast<size_t>(pointIndex)].get();
}

void PreyController::NextPoint() {
  pointIndex = pointIndex + 1 < static_cast<int>(targetPoints.size()) ? pointIndex + 1 : 0;
}

float PreyController::HeadingOf(const sv::Object& point) const {
  // The height difference stays in: the angle is measured in 3D.
  Vec3 to = sv::Normalized(point.transform.position() - transform().position());
  return sv::SignedAngle(sv::vec3::forward, to, sv::vec3::up);
}

void PreyController::Steering() {
  const float dt = Time().deltaTime;
  if (eating) {
    currentSpeed = 0.f;
    MoveForward = false;
    return;
  }
  if (walking) {
    MoveForward = true;
    // The speed closes part of the gap each frame: with the default fields and a 0.02 s frame the
    // factor is 0.2, so from rest it goes to 0.15 on its way to 0.75.
    currentSpeed = sv::Lerp(currentSpeed, 0.25f * maxSpeed, dt * AccelerationSpeed);
    RotationOffset = 0.f;
    sv::Object* point = CurrentPoint();
    if (!point) return;
    if (sv::Distance(transform().position(), point->transform.position()) <= 2.f) {
      // Eating is set before the route advances, so the animal later walks on to the following
      // point instead of stopping here again.
      if (point->name.find("eat") != std::string::npos) PreyEats();
      NextPoint();
      return;
    }
    RotationOffset = HeadingOf(*point);
    return;
  }
  currentSpeed = sv::Lerp(currentSpeed, maxSpeed, dt * AccelerationSpeed);
  RotationOffset = 0.f;
  sv::Object* point = CurrentPoint();
  if (!point) return;
  if (sv::Distance(transform().position(), point->transform.position()) <= 3.f) {
    NextPoint();
    return;
  }
  RotationOffset = HeadingOf(*point);
  // Set only once a point is there to head for: an animal that was eating and has no route keeps
  // MoveForward false.
  MoveForward = true;
}

void PreyController::SetAnimatorBool(const char* name, bool value) {
  if (sv::Animator* a = preyAnimator.get()) a->SetBool(name, value);
}

void PreyController::PreysWalk() {
  eating = false;
  walking = true;
  SetAnimatorBool("IsWalking", true);
  SetAnimatorBool("IsRunning", false);
}

void PreyController::PreysRunAway() {
  eating = false;
  walking = false;
  SetAnimatorBool("IsRunning", true);
}

void PreyController::PreyEats() {
  eating = true;
  walking = false;
  SetAnimatorBool("IsWalking", false);
  SetAnimatorBool("IsRunning", false);
  Invoke("GoToNextEatingPoint", static_cast<float>(sv::Random::Range(8, 11)));
}

void PreyController::GoToNextEatingPoint() {
  // A late call from an earlier stop only ends an eating that is going on now.
  if (!eating) return;
  eating = false;
  walking = true;
  SetAnimatorBool("IsWalking", true);
  SetAnimatorBool("IsRunning", false);
}

void PreyController::MakePreyDead() {
  gameObject().tag = "Untagged";
  if (sv::Object* sensor = hunterSensor.get()) sensor->SetActive(false);
  if (sv::Collider* own = GetComponent<sv::Collider>()) own->SetEnabled(false);
  // From here on Update returns before steering, so no later mode change can move the body.
  preyIsDead = true;
  MoveForward = false;
  currentSpeed = 0.f;
}

}  // namespace game
