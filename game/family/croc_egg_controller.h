#pragma once
// The crocodile world's egg: laid by a breeding, it slides forward until the
// first thing it touches, then breaks in two, frees the hatchling it carries
// and sinks its shell halves out of sight.
#include <vector>

#include "engine/core/component.h"
#include "engine/math/math.h"
#include "engine/time/sequence.h"

namespace sv {
class Collider;
class Renderable;
class Rigidbody;
}  // namespace sv

namespace game {

class ChildController;
class GameManager;

class CrocEggController : public sv::Component {
  SV_COMPONENT(CrocEggController)

  sv::Ref<sv::Rigidbody> eggRb;
  float power = 2.f;       // sliding speed
  float breakPower = 2.f;  // impulse on each shell half at the break
  sv::Vec3 forwardDir{0.f, 0.f, 1.f}, breakDir{0.f, 1.f, 0.f};
  sv::Ref<sv::Renderable> _renderer;
  sv::Ref<sv::Collider> mainCollider;
  sv::Ref<sv::Object> brokenEgg;
  sv::Ref<sv::Object> breakParticle;
  sv::Ref<sv::Object> crocBaby;
  sv::Ref<sv::Rigidbody> topPartRb, bottomPartRb;
  std::vector<sv::Ref<sv::Collider>> partColliders;
  bool isBroken = false;
  sv::Ref<GameManager> gameManagerCroc;
  sv::Ref<ChildController> childControllerCroc;
  sv::WaitForSeconds threeSecondDelay{3.f};

  // The height the shell sinks to, and how close it gets before it goes.
  static constexpr float kSinkHeight = -1.f;
  static constexpr float kSinkReach = 0.5f;
  // The hatchling's facing about the vertical axis.
  static constexpr float kHatchlingYaw = 150.f;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnTriggerEnter(sv::Collider& other) override;

 private:
  static sv::Sequence BreakIE(sv::Ref<CrocEggController> self);
  void Hatch();
};

}  // namespace game
