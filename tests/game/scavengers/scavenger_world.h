#pragma once
// The small lion world of the avatar tests on a flat walkable field, with the
// humans' types registered: the real lion takes their blows and bullets, and a
// stand-in interaction sensor notes the rewards it is asked to pay.
#include <gtest/gtest.h>

#include <vector>

#include "engine/nav/nav_mesh_surface.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/mesh_renderer.h"
#include "game/scavengers/register.h"
#include "tests/game/avatar/lion_world.h"

namespace game::test {

// Notes each reward: its amount and where its icons start.
class RewardHub : public HubRecorder {
  SV_COMPONENT(RewardHub)

 public:
  std::vector<int> amounts;
  std::vector<sv::Object*> from;
  void CollectPower(int amount, sv::Ref<sv::Object> firstPosT) override {
    amounts.push_back(amount);
    from.push_back(firstPosT.get());
  }
};

inline void RewardHub::Describe(sv::TypeBuilder<RewardHub>& t) { t.Inherit<HubRecorder>(); }

class ScavengerWorld : public LionWorld {
 protected:
  static constexpr float kFrame = kStep;

  void SetUp() override {
    LionWorld::SetUp();
    RegisterScavengersTypes();
    Box(sv::Vec3(0.f, -0.5f, 0.f), sv::Vec3(120.f, 1.f, 120.f));
    auto* nav = build->CreateObject("Navigation")->AddComponent<sv::NavMeshSurface>();
    nav->layerMask = 1;
    nav->cellSize = 0.5f;
    nav->agentRadius = 0.4f;
  }

  // The lion at `at`, running, with its reward hub in place of its sensor.
  void MakeLion(const sv::Vec3& at) {
    WorldOptions o;
    o.more = [this] {
      hub = build->CreateObject("Hub")->AddComponent<RewardHub>();
      lion->playerSecondSensor = hub;
      // Moved by hand: its triggers are part of one kinematic body.
      auto* rb = player->AddComponent<sv::Rigidbody>();
      rb->isKinematic = true;
      rb->useGravity = false;
    };
    MakeWorld(at, o);
    gm->gameIsRunning = true;
    Steps(1);
  }
  // A trigger tagged "PlayerAttacker" on the lion, `ahead` units in front.
  sv::SphereCollider* AttackCollider(float ahead, float radius) {
    sv::Object* o = scene.CreateObject("Attacker", player);
    o->tag = "PlayerAttacker";
    o->transform.SetLocalPosition(sv::Vec3(0.f, 0.8f, ahead));
    auto* c = o->AddComponent<sv::SphereCollider>();
    c->isTrigger = true;
    c->radius = radius;
    return c;
  }
  void Seconds(float s) { Steps(static_cast<int>(s / kFrame + 0.5f)); }
  void PutLion(const sv::Vec3& at) { player->transform.SetPosition(at); }
  float Health() const { return lion->healthAmount; }

  // A controller from the content folder, as the game loads it.
  static std::shared_ptr<const sv::AnimatorController> ContentController(const char* name) {
    const std::string path =
        std::string(SAVANNA_SOURCE_DIR) + "/content/animators/" + name + ".json";
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return sv::ParseAnimatorControllerText(text.str(), path);
  }

  RewardHub* hub = nullptr;
};

}  // namespace game::test
