/*
 * Switches a body between animated and loose, and later lowers it out of sight. CollectParts fills
 * the two lists that SetLimp and Freeze walk; both skip entries whose part is gone, so the lists
 * may outlast parts of the body. SinkAway runs on its own, one step a frame, and ends early if the
 * body is destroyed.
 */
#include "game/core/body_removal.h"

#include "engine/anim/animator.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace game {

using sv::Vec3;

void BodyRemoval::CollectParts(const sv::Object& root, std::vector<sv::Ref<sv::Rigidbody>>& bodies,
                               std::vector<sv::Ref<sv::Collider>>& colliders) {
  bodies.clear();
  colliders.clear();
  for (sv::Rigidbody* rb : root.GetComponentsInChildren<sv::Rigidbody>(true)) {
    bodies.emplace_back(rb);
  }
  for (sv::Collider* c : root.GetComponentsInChildren<sv::Collider>(true)) {
    colliders.emplace_back(c);
  }
}

void BodyRemoval::SetLimp(bool limp, sv::Animator* animator,
                          const std::vector<sv::Ref<sv::Rigidbody>>& bodies,
                          const std::vector<sv::Ref<sv::Collider>>& colliders) {
  if (animator) animator->SetEnabled(!limp);
  for (const auto& ref : bodies) {
    if (sv::Rigidbody* rb = ref.get()) rb->isKinematic = !limp;
  }
  for (const auto& ref : colliders) {
    if (sv::Collider* c = ref.get()) c->SetEnabled(limp);
  }
}

void BodyRemoval::Freeze(sv::Animator* animator, const std::vector<sv::Ref<sv::Rigidbody>>& bodies,
                         const std::vector<sv::Ref<sv::Collider>>& colliders) {
  if (animator) animator->SetEnabled(false);
  for (const auto& ref : bodies) {
    if (sv::Rigidbody* rb = ref.get()) rb->isKinematic = true;
  }
  for (const auto& ref : colliders) {
    if (sv::Collider* c = ref.get()) c->SetEnabled(false);
  }
}

void BodyRemoval::PushAway(sv::Rigidbody& pelvis, const Vec3& body, const Vec3& attacker,
                           float power) {
  Vec3 away = body - attacker;
  // Flattened before normalising, so a height difference takes nothing from the push: an offset of
  // (3, 2, 4) gives the direction (0.6, 0, 0.8).
  away.y = 0.f;
  pelvis.AddForce(sv::Normalized(away) * power, sv::ForceMode::Impulse);
}

sv::Sequence BodyRemoval::SinkAway(sv::Ref<sv::Object> root) {
  sv::Object* start = root.get();
  if (!start) co_return;
  Vec3 target = start->transform.position();
  target.y = kSinkHeight;
  // The handle is resolved anew each frame, as the body may go between frames.
  while (sv::Object* body = root.get()) {
    Vec3 p = body->transform.position();
    if (sv::Distance(p, target) <= kSunkDistance) {
      body->SetActive(false);
      co_return;
    }
    const float dt = body->scene() ? body->scene()->time.deltaTime : 0.f;
    // Covers a share of what is left: from height 0 with dt 0.02 the share is 0.002, a step of
    // 0.01. Steps shrink with the distance, so the end is judged by nearness and not by arrival.
    body->transform.SetPosition(sv::Lerp(p, target, sv::Clamp01(dt * 0.1f)));
    co_await sv::NextFrame();
  }
}

}  // namespace game
