#pragma once
// A lion world for predators: the hunting lion with its real interaction
// sensor and the progression manager (tests/game/interaction/hunt_world.h),
// a walkable patch of ground, and hyenas and the defender made from the
// shipped prefabs and animators, so every test also runs their wiring and
// their animation events.
#include <memory>
#include <string>

#include "engine/content/loader.h"
#include "engine/nav/nav.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_mesh_surface.h"
#include "engine/render/render_types.h"
#include "engine/ui/ui_module.h"
#include "game/family/register.h"
#include "game/interaction/register.h"
#include "game/predators/danger_controller.h"
#include "game/predators/danger_fighter_controller.h"
#include "game/predators/danger_fighter_detector.h"
#include "game/predators/danger_ragdoll.h"
#include "game/predators/danger_sensor.h"
#include "game/predators/register.h"
#include "game/prey/register.h"
#include "tests/game/interaction/hunt_world.h"

namespace game::test {

inline constexpr const char* kContentDir = SAVANNA_CONTENT_DIR;

struct Hyena {
  sv::Object* root = nullptr;
  DangerController* controller = nullptr;
  DangerSensor* sensor = nullptr;
  DangerRagdoll* ragdoll = nullptr;
  sv::Animator* animator = nullptr;
  sv::NavAgent* agent = nullptr;
};

class PackWorld : public HuntWorld {
 protected:
  void SetUp() override {
    sv::RegisterPhysicsTypes();
    sv::RegisterAnimTypes();
    sv::RegisterRenderTypes();
    sv::RegisterNavTypes();
    sv::RegisterUiTypes();
    RegisterPreyTypes();
    RegisterFamilyTypes();
    RegisterPredatorTypes();
    content = std::make_unique<sv::ContentLoader>(kContentDir);
    serviceOptions.contentDir = kContentDir;
    serviceOptions.content = content.get();
    HuntWorld::SetUp();
  }

  // The hunt world with `more` built before it wakes; the hyenas walk on a
  // 90 x 90 patch around the origin.
  void MakePackWorld(const std::function<void()>& more = {}) {
    MakeHuntWorld([this, more] {
      Box(sv::Vec3(0.f, -0.5f, 0.f), sv::Vec3(90.f, 1.f, 90.f), kNavLayer);
      auto* surface = build->CreateObject("Navigation")->AddComponent<sv::NavMeshSurface>();
      surface->layerMask = 1 << kNavLayer;
      surface->cellSize = 0.5f;
      if (more) more();
    });
  }

  // The crocodile world's manager, avatar and interaction sensor; call
  // before making the world.
  void UseCrocWorld() {
    RegisterInteractionTypes();
    crocWorld = true;
    sensorType = "PlayerSecondSensorCroc";
  }

  Hyena MakeHyena(const sv::Vec3& at, float yaw = 0.f, sv::Object* parent = nullptr,
                  const char* prefab = "hyena") {
    sv::Object* root = build->Instantiate(*content->Prefab(prefab), parent);
    root->transform.SetPosition(at);
    root->transform.SetRotation(sv::Euler(0.f, yaw, 0.f));
    Hyena h = Parts(root);
    h.controller->playerT = player;
    h.controller->haven = havenObject;
    h.controller->meat = hub->zebraMeat;
    h.controller->ostrichMeat = hub->ostrichMeat;
    h.controller->buffaloMeat = hub->buffaloMeat;
    h.sensor->playerSecondSensor = hub;
    h.sensor->playerController = lion;
    return h;
  }
  static Hyena Parts(sv::Object* root) {
    Hyena h;
    h.root = root;
    h.controller = root->GetComponent<DangerController>();
    h.sensor = root->GetComponentInChildren<DangerSensor>(true);
    h.ragdoll = root->GetComponentInChildren<DangerRagdoll>(true);
    h.animator = root->GetComponent<sv::Animator>();
    h.agent = root->GetComponent<sv::NavAgent>();
    return h;
  }
  // The defender of `world` at `at`, with its post.
  DangerFighterController* MakeDefender(const sv::Vec3& at, World world = World::Lion) {
    const char* prefab = world == World::Croc ? "defender_croc" : "defender";
    sv::Object* root = build->Instantiate(*content->Prefab(prefab));
    return Post(*build, root->GetComponent<DangerFighterController>(), at);
  }
  // Places the defender at `at` with its post and its revive station there.
  DangerFighterController* Post(sv::Scene& into, DangerFighterController* d, const sv::Vec3& at) {
    d->transform().SetPosition(at);
    post = into.CreateObject("DefenderPlace");
    post->transform.SetPosition(at);
    reviveStation = into.CreateObject("ReviveStation");
    reviveStation->SetActive(false);
    d->dangerFighterPlace = post;
    d->reviveManager = reviveStation;
    return d;
  }
  void Seconds(float s) { Steps(static_cast<int>(s / kStep + 0.5f)); }
  float SecondsUntil(const std::function<bool()>& done, float limit) {
    return static_cast<float>(StepsUntil(done, static_cast<int>(limit / kStep))) * kStep;
  }
  static float Flat(const sv::Vec3& a, const sv::Vec3& b) {
    return sv::Distance(sv::Vec3(a.x, 0.f, a.z), sv::Vec3(b.x, 0.f, b.z));
  }

  static constexpr int kNavLayer = 3;
  std::unique_ptr<sv::ContentLoader> content;
  sv::Object* post = nullptr;
  sv::Object* reviveStation = nullptr;
};

}  // namespace game::test
