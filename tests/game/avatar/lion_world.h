#pragma once
// A small lion world built in code: ground on layer 0, the game manager, a
// "MainCamera" with CamCam, the on-screen joystick and the "Player" lion.
// Everything is made in a template scene and then adopted, so Awake runs in
// execution order with every object present, as when a scene file loads.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/anim/spine_animator.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/physics.h"
#include "engine/render/particle_system.h"
#include "engine/render/trail_renderer.h"
#include "engine/services/scene_services.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/avatar/player_controller.h"
#include "game/avatar/register.h"
#include "game/camera/arrow_controller.h"
#include "game/camera/cam_cam.h"
#include "game/progression/game_manager.h"
#include "game/progression/register.h"

namespace game::test {

// Counts flushes, so a test can tell "one flush" from none.
class CountingStore final : public sv::KeyValueStore {
 public:
  int saves = 0;
  bool Commit() override {
    ++saves;
    return true;
  }
};

// A float "Magnitude" and a bool "LowEnergy", all the lion and its energy bar set.
inline std::shared_ptr<const sv::AnimatorController> LionController() {
  auto c = std::make_shared<sv::AnimatorController>();
  c->name = "test-lion";
  c->parameters.push_back({"Magnitude", sv::AnimatorParameterType::Float, 0.f, 0, false});
  c->parameters.push_back({"LowEnergy", sv::AnimatorParameterType::Bool, 0.f, 0, false});
  // The crocodile's.
  c->parameters.push_back({"IsSwimming", sv::AnimatorParameterType::Bool, 0.f, 0, false});
  c->parameters.push_back({"VelocityX", sv::AnimatorParameterType::Float, 0.f, 0, false});
  sv::AnimatorState idle;
  idle.name = "Idle";
  c->states.push_back(idle);
  c->transitionsFrom.resize(1);
  return c;
}

#ifdef SAVANNA_SOURCE_DIR
// A controller from the content folder, with its animation events.
inline std::shared_ptr<const sv::AnimatorController> ContentAnimator(const char* name) {
  const std::string path = std::string(SAVANNA_SOURCE_DIR) + "/content/animators/" + name + ".json";
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return sv::ParseAnimatorControllerText(text.str(), path);
}
// The lion's own controller, with its strike events.
inline std::shared_ptr<const sv::AnimatorController> ContentLionController() {
  return ContentAnimator("lion");
}
#endif

// Notes a call by name. Kept out of line: inlined, the release build's
// bounds checker misreads the short-string copy of a literal.
[[gnu::noinline]] inline void Note(std::vector<std::string>& calls, const char* name) {
  calls.emplace_back(name);
}

// A guidance arrow that keeps no step and points at nothing: the base of the
// stand-ins that note the steps asked of it.
class QuietArrow : public ArrowController {
 public:
  void Awake() override {}
  void Start() override {}
  void Update() override {}
};

// Stands in for the tutorial arrow: notes every step the lion or the camera
// asks of it. Also owns test sequences.
class Recorder : public QuietArrow {
  SV_COMPONENT(Recorder)

 public:
  std::vector<std::string> calls;
  void TargetIsMother() override { Note(calls, "TargetIsMother"); }
  void TargetIsMeatPlace() override { Note(calls, "TargetIsMeatPlace"); }
  void TargetIsFirstDanger() override { Note(calls, "TargetIsFirstDanger"); }
};

inline void Recorder::Describe(sv::TypeBuilder<Recorder>&) {}

// Stands in for the interaction sensor: notes what the lion asks of it.
class HubRecorder : public InteractionHub {
  SV_COMPONENT(HubRecorder)

 public:
  std::vector<std::string> calls;
  std::vector<int> speedLevels;
  void StopGivingPower() override { Note(calls, "StopGivingPower"); }
  void EnableSecondCollider() override { Note(calls, "EnableSecondCollider"); }
  void DisableSecondCollider() override { Note(calls, "DisableSecondCollider"); }
  void SetPayButtonForSpeed(int level) override {
    Note(calls, "SetPayButtonForSpeed");
    speedLevels.push_back(level);
  }
  void CollectPower(int, sv::Ref<sv::Object>) override { Note(calls, "CollectPower"); }
};

inline void HubRecorder::Describe(sv::TypeBuilder<HubRecorder>& t) {
  SV_OPS(t, SetPayButtonForSpeed);
}

struct WorldOptions {
  bool manager = true;
  bool croc = false;  // the crocodile world's twins of the manager and the avatar
  float cameraYaw = 0.f;
  std::function<void(PlayerController&)> tune;  // before the lion wakes
  std::function<void()> more;                   // more of the world, before it wakes
};

class LionWorld : public ::testing::Test {
 protected:
  static constexpr float kStep = 0.02f;  // one frame = one physics step

  // A derived world may change serviceOptions before calling this.
  void SetUp() override {
    sv::SetLogQuiet(true);
    if (!serviceOptions.store) serviceOptions.store = &store;
    services = sv::InstallSceneServices(scene, serviceOptions);
    input = services->input.get();
    ui = services->ui.get();
    anim = services->anim.get();
    physics = services->physics.get();
    build = sv::Scene::MakeTemplate();
  }
  void TearDown() override { services.reset(); }

  // --- ground (layer 0) ---
  sv::Object* Box(const sv::Vec3& center, const sv::Vec3& size, int layer = 0) {
    sv::Object* o = build->CreateObject("Box");
    o->layer = layer;
    o->transform.SetPosition(center);
    o->AddComponent<sv::BoxCollider>()->size = size;
    return o;
  }
  // A height field of `cells` x `cells` cells of 1 unit, corner at `corner`.
  sv::TerrainCollider* Terrain(const sv::Vec3& corner, int cells,
                               const std::function<float(float x, float z)>& height) {
    sv::Object* o = build->CreateObject("Terrain");
    o->transform.SetPosition(corner);
    auto* t = o->AddComponent<sv::TerrainCollider>();
    std::vector<float> h(static_cast<size_t>((cells + 1) * (cells + 1)));
    for (int z = 0; z <= cells; ++z) {
      for (int x = 0; x <= cells; ++x) {
        h[static_cast<size_t>(z * (cells + 1) + x)] =
            height(static_cast<float>(x), static_cast<float>(z));
      }
    }
    t->SetHeights(cells, cells, 1.f, std::move(h));
    return t;
  }

  // --- the cast ---
  // Builds manager, camera, joystick, HUD and lion, then wakes them all.
  // Call once per test, after the ground.
  void MakeWorld(const sv::Vec3& lionAt, const WorldOptions& options = {}) {
    if (options.croc) {
      RegisterProgressionTypes();
      RegisterAvatarTypes();
    }
    if (options.manager) {
      sv::Object* holder = build->CreateObject("GameManager");
      gm = options.croc
               ? static_cast<GameManager*>(holder->AddComponent(*sv::FindType("GameManagerCroc")))
               : holder->AddComponent<GameManager>();
    }

    cameraObject = build->CreateObject("MainCamera");
    cameraObject->tag = "MainCamera";
    cameraObject->transform.SetPosition(lionAt + sv::Vec3(0.f, 13.5f, -11.f));
    cameraObject->transform.SetRotation(sv::Euler(45.f, options.cameraYaw, 0.f));
    camera = cameraObject->AddComponent<sv::Camera>();
    cam = cameraObject->AddComponent<CamCam>();
    cam->cameraSpeed = 4;

    sv::Object* stickObject = build->CreateObject("Joystick");
    stick = stickObject->AddComponent<sv::Joystick>();

    player = build->CreateObject("Player");
    player->tag = "Player";
    player->transform.SetPosition(lionAt);
    animator = player->AddComponent<sv::Animator>();
    animator->SetController(LionController());
    spine = player->AddComponent<sv::SpineAnimator>();
    lion = options.croc ? static_cast<PlayerController*>(
                              player->AddComponent(*sv::FindType("PlayerControllerCroc")))
                        : player->AddComponent<PlayerController>();
    lion->joystick = stick;
    lion->cunsumingEnergySpeed = 0.1f;
    wind = build->CreateObject("Wind", player)->AddComponent<sv::ParticleSystem>();
    wind->loop = true;
    wind->playOnAwake = false;
    lion->windParticle = wind;
    for (int i = 0; i < 4; ++i) {
      auto* trail = build->CreateObject("Foot", player)->AddComponent<sv::TrailRenderer>();
      trail->emitting = false;
      trails.push_back(trail);
      lion->footTrails.push_back(trail);
    }
    dust = build->CreateObject("Dust", player);
    lion->dustParticle = dust;

    sv::Object* canvas = build->CreateObject("Canvas");
    lion->energyLineImage = energyBar =
        build->CreateObject("EnergyBar", canvas)->AddComponent<sv::Image>();
    energyBarAnimator = energyBar->gameObject().AddComponent<sv::Animator>();
    energyBarAnimator->SetController(LionController());
    lion->energyBarAnimator = energyBarAnimator;
    lion->energyCanvas = energyCanvas = build->CreateObject("EnergyRing", canvas);
    energyCanvas->SetActive(false);
    lion->energyRingImage = energyRing = energyCanvas->AddComponent<sv::Image>();
    lion->lowEnergyParticle = lowEnergy = build->CreateObject("LowEnergy", player);
    lowEnergy->SetActive(false);
    lion->healthLineImage = healthBar =
        build->CreateObject("HealthBar", canvas)->AddComponent<sv::Image>();
    lion->speedLevelText = speedLabel =
        build->CreateObject("SpeedLevel", canvas)->AddComponent<sv::Text>();
    lion->speedPayButtons = speedButtons = build->CreateObject("SpeedPayButtons", canvas);
    lion->joystickCanvas = stickObject;
    arrow = build->CreateObject("Arrow")->AddComponent<Recorder>();
    sensor = build->CreateObject("SecondSensor", player)->AddComponent<HubRecorder>();
    lion->arrowController = arrow;
    lion->playerSecondSensor = sensor;
    cam->target = player;
    if (options.tune) options.tune(*lion);
    if (options.more) options.more();

    scene.AdoptRoots(*build);
  }

  // --- driving ---
  void Stick(std::optional<sv::Vec2> axes) { input->input().scripted().SetJoystick(axes); }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) scene.Tick(kStep, false);
  }
  // Steps until `done` holds or `limit` steps have passed; the steps taken.
  int StepsUntil(const std::function<bool()>& done, int limit) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return i;
      scene.Tick(kStep, false);
    }
    return limit;
  }
  float Yaw() const { return player->transform.eulerAngles().y; }
  float Magnitude() const { return animator->GetFloat("Magnitude"); }
  bool AnyTrailEmitting() const {
    for (auto* t : trails) {
      if (t->emitting) return true;
    }
    return false;
  }
  bool AllTrailsEmitting() const {
    for (auto* t : trails) {
      if (!t->emitting) return false;
    }
    return true;
  }

  CountingStore store;
  sv::Scene scene;
  sv::SceneServicesOptions serviceOptions;
  std::unique_ptr<sv::SceneServices> services;
  sv::InputModule* input = nullptr;
  sv::UiModule* ui = nullptr;
  sv::AnimModule* anim = nullptr;
  sv::PhysicsWorld* physics = nullptr;
  std::unique_ptr<sv::Scene> build;

  GameManager* gm = nullptr;
  sv::Object* cameraObject = nullptr;
  sv::Camera* camera = nullptr;
  CamCam* cam = nullptr;
  sv::Joystick* stick = nullptr;
  sv::Object* player = nullptr;
  sv::Animator* animator = nullptr;
  sv::SpineAnimator* spine = nullptr;
  PlayerController* lion = nullptr;
  sv::ParticleSystem* wind = nullptr;
  std::vector<sv::TrailRenderer*> trails;
  sv::Object* dust = nullptr;
  sv::Image* energyBar = nullptr;
  sv::Animator* energyBarAnimator = nullptr;
  sv::Object* energyCanvas = nullptr;
  sv::Image* energyRing = nullptr;
  sv::Object* lowEnergy = nullptr;
  sv::Image* healthBar = nullptr;
  sv::Text* speedLabel = nullptr;
  sv::Object* speedButtons = nullptr;
  Recorder* arrow = nullptr;
  HubRecorder* sensor = nullptr;
};

}  // namespace game::test
