#pragma once
// Body removal, shared by the bodies of dead animals and threats: the body
// goes limp (every rigid body of its hierarchy simulated, its colliders on,
// its animation off), is thrown away from whoever killed it, and later sinks
// into the ground until it is switched off.
#include <vector>

#include "engine/core/handle.h"
#include "engine/math/math.h"
#include "engine/time/sequence.h"

namespace sv {
class Animator;
class Collider;
class Object;
class Rigidbody;
}  // namespace sv

namespace game {

struct BodyRemoval {
  static constexpr float kSinkHeight = -5.f;
  // Within this of the sink target the body is switched off.
  static constexpr float kSunkDistance = 0.5f;

  // Every rigid body and collider of `root` and below it, inactive parts
  // too, so a limb switched on later is in the same state.
  static void CollectParts(const sv::Object& root, std::vector<sv::Ref<sv::Rigidbody>>& bodies,
                           std::vector<sv::Ref<sv::Collider>>& colliders);
  // Limp: the bodies simulated, the colliders on, the animation off; not
  // limp: the bodies follow the animation and the colliders are off.
  static void SetLimp(bool limp, sv::Animator* animator,
                      const std::vector<sv::Ref<sv::Rigidbody>>& bodies,
                      const std::vector<sv::Ref<sv::Collider>>& colliders);
  // Frozen before sinking: the animation off, every body still and every
  // collider off.
  static void Freeze(sv::Animator* animator, const std::vector<sv::Ref<sv::Rigidbody>>& bodies,
                     const std::vector<sv::Ref<sv::Collider>>& colliders);
  // An impulse of `power` along the ground from `attacker` towards `body`;
  // none when they stand on the same spot.
  static void PushAway(sv::Rigidbody& pelvis, const sv::Vec3& body, const sv::Vec3& attacker,
                       float power);
  // Each frame moves `root` a tenth of a second's share of the way down to
  // height -5 (slow near the end) and switches it off within 0.5 of it.
  // The caller runs it after its own delay.
  static sv::Sequence SinkAway(sv::Ref<sv::Object> root);
};

}  // namespace game
