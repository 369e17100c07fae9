// What the lion's body does on contact: a loose piece of meat it bumps into
// goes into its mouth, the spine holds still while touching, and living prey
// it runs into are shoved aside as it is shoved back, so the two bodies do
// not pass through each other.
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "game/avatar/player_controller.h"
#include "game/camera/arrow_controller.h"
#include "game/progression/game_manager.h"

namespace game {

using sv::Vec3;

void PlayerController::OnCollisionEnter(sv::Collision& collision) {
  noSpine = true;
  StraightenSpine();
  if (!collision.collider || !collision.collider->CompareTag("Meat")) return;
  InteractionHub* sensor = playerSecondSensor.get();
  if (!sensor || sensor->CarriesMeat() || dead_) return;
  sensor->PickUpTheMeat(sv::Ref<sv::Object>(&collision.gameObject()));
  GameManager* gm = gameManager.get();
  ArrowController* arrow = arrowController.get();
  if (gm && gm->tutorial && arrow) arrow->TargetIsHaven();
}

void PlayerController::OnCollisionExit(sv::Collision&) { noSpine = false; }

namespace {

Vec3 Flat(Vec3 v) {
  v.y = 0.f;
  return v;
}

// The point of segment a..b nearest to p.
Vec3 NearestOnSegment(const Vec3& a, const Vec3& b, const Vec3& p) {
  const Vec3 ab = b - a;
  const float len2 = glm::dot(ab, ab);
  if (len2 <= 1e-8f) return a;
  return a + ab * sv::Clamp01(glm::dot(p - a, ab) / len2);
}

}  // namespace

void PlayerController::ThrowClear(const Vec3& impulse) {
  // An impulse of 20, a heavy animal's blow, throws the lion about 5 units:
  // out of the reach of the body that struck it.
  thrown_ += Flat(impulse) * kThrowShare;
}

void PlayerController::SlideFromBlow(float dt) {
  if (sv::SqrMagnitude(thrown_) < 1e-4f) {
    thrown_ = Vec3(0.f);
    return;
  }
  transform().SetPosition(transform().position() + thrown_ * dt);
  holdJumpPosition = transform().position();
  // Staggered while the blow carries it: its own run does not cancel the throw.
  if (sv::SqrMagnitude(thrown_) > kStaggerSpeed * kStaggerSpeed) currentSpeed = 0.f;
  thrown_ *= std::max(0.f, 1.f - kThrowEase * dt);
}

void PlayerController::PushApartFromPrey() {
  if (bodyPushLayerMask == 0 || !(bodyRadius > 0.f)) return;
  auto* physics = scene().Get<sv::PhysicsWorld>();
  if (!physics) return;
  // The body: a capsule lying along the lion's facing, as long as its radius
  // twice over on either side of its middle.
  const float scale = playerScale > 0.f ? playerScale : 1.f;
  const float radius = bodyRadius * scale;
  const Vec3 middle = transform().position() + sv::vec3::up * radius;
  const Vec3 along = sv::Normalized(Flat(transform().forward())) * radius;
  const Vec3 back = middle - along, front = middle + along;
  physics->OverlapSphere(middle, radius * 2.f, bodyPushLayerMask,
                         sv::QueryTriggerInteraction::Ignore, touching_);
  for (sv::Collider* other : touching_) {
    sv::Rigidbody* body = other->attachedRigidbody();
    if (body && !body->isKinematic) continue;  // the physics pushes those itself
    if (&other->gameObject() == &gameObject()) continue;
    // Two rounds find the nearest pair of points closely enough for a box.
    Vec3 onLion = NearestOnSegment(back, front, other->WorldCenter());
    Vec3 onOther = other->ClosestPoint(onLion);
    onLion = NearestOnSegment(back, front, onOther);
    onOther = other->ClosestPoint(onLion);
    Vec3 apart = Flat(onLion - onOther);
    float gap = sv::Magnitude(apart);
    float depth;
    if (onOther == onLion || gap < 1e-4f) {
      // Deep inside: out the way the lion's middle lies from the other's.
      apart = Flat(middle - other->WorldCenter());
      if (sv::Magnitude(apart) < 1e-4f) apart = -along;
      depth = radius;
    } else if (gap < radius) {
      depth = radius - gap;
    } else {
      continue;
    }
    const Vec3 push = sv::Normalized(apart) * depth;
    // Prey that walk on the ground give way by half; anything else stands firm.
    GroundFitter* walker = other->GetComponentInParent<GroundFitter>();
    const float share = walker && walker != this ? 0.5f : 1.f;
    if (share < 1.f) {
      sv::Transform& t = walker->transform();
      t.SetPosition(t.position() - push * (1.f - share));
      walker->holdJumpPosition = t.position();
    }
    transform().SetPosition(transform().position() + push * share);
    holdJumpPosition = transform().position();
  }
}

}  // namespace game
