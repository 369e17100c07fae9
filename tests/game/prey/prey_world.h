#pragma once
// A small savanna for prey, built in code: ground on layer 0, a "MainCamera"
// and prey made from the shipped prefabs (content/prefabs), so every test
// also runs the prefab wiring and the animator files. Objects are built in a
// template scene and adopted, so Awake runs with everything present, as when
// a scene file loads.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/content/loader.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/math/random.h"
#include "engine/physics/physics.h"
#include "engine/render/render_types.h"
#include "engine/services/scene_services.h"
#include "game/prey/prey_controller.h"
#include "game/prey/prey_sensor.h"
#include "game/prey/ragdoll_maker.h"
#include "game/prey/register.h"

namespace game::test {

inline constexpr const char* kContentDir = SAVANNA_CONTENT_DIR;

// The three prey of the lion world and what their corpse is called.
struct PreyKind {
  const char* prefab;
  const char* corpseTag;
};
inline constexpr PreyKind kPreyKinds[] = {
    {"zebra", "ZebraCorpse"}, {"ostrich", "OstrichCorpse"}, {"buffalo", "BuffaloCorpse"}};
inline void PrintTo(const PreyKind& k, std::ostream* os) { *os << k.prefab; }

// Stands in for herds, hunterman controllers and other collaborators that
// are reached by operation name: notes every call with its time.
class Recorder : public sv::Component {
  SV_COMPONENT(Recorder)

 public:
  std::vector<std::string> calls;
  std::vector<float> times;
  void Note(const char* what) {
    calls.push_back(what);
    times.push_back(Time().time);
  }
  void ZebraRemover() { Note("ZebraRemover"); }
  void DeerRemover() { Note("DeerRemover"); }
};
inline void Recorder::Describe(sv::TypeBuilder<Recorder>& t) {
  t.Op("ZebraRemover", &Recorder::ZebraRemover).Op("DeerRemover", &Recorder::DeerRemover);
}

// The parts of one prey made from a prefab.
struct Prey {
  sv::Object* root = nullptr;
  PreyController* mover = nullptr;
  PreySensor* sensor = nullptr;
  RagdollMaker* ragdoll = nullptr;
  sv::Animator* animator = nullptr;
  sv::Rigidbody* pelvis = nullptr;
  sv::Collider* sensorCollider = nullptr;
  sv::Object* hunterSensor = nullptr;
};

class PreyWorld : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.f / 60.f;

  void SetUp() override {
    sv::SetLogQuiet(true);
    sv::Random::InitState(7);
    sv::RegisterPhysicsTypes();
    sv::RegisterAnimTypes();
    sv::RegisterRenderTypes();
    RegisterPreyTypes();
    content = std::make_unique<sv::ContentLoader>(kContentDir);
    sv::SceneServicesOptions o;
    o.contentDir = kContentDir;
    o.content = content.get();
    services = sv::InstallSceneServices(scene, o);
    input = services->input.get();
    anim = services->anim.get();
    physics = services->physics.get();
    build = sv::Scene::MakeTemplate();
    camera = build->CreateObject("MainCamera");
    camera->tag = "MainCamera";
    camera->transform.SetPosition(sv::Vec3(0.f, 15.f, -20.f));
  }
  void TearDown() override { services.reset(); }

  // --- ground (layer 0) ---
  sv::Object* Box(const sv::Vec3& center, const sv::Vec3& size) {
    sv::Object* o = build->CreateObject("Ground");
    o->transform.SetPosition(center);
    o->AddComponent<sv::BoxCollider>()->size = size;
    return o;
  }
  // A wide flat floor whose top is at height 0.
  sv::Object* Floor() { return Box(sv::Vec3(0.f, -0.5f, 0.f), sv::Vec3(200.f, 1.f, 200.f)); }
  // A height field of `cells` x `cells` cells of 1 unit, corner at `corner`.
  void Terrain(const sv::Vec3& corner, int cells,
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
  }

  // --- the cast ---
  sv::Object* Point(const std::string& name, const sv::Vec3& at) {
    sv::Object* o = build->CreateObject(name);
    o->transform.SetPosition(at);
    return o;
  }
  Prey MakePrey(const char* prefab, const sv::Vec3& at, float yaw = 0.f,
                const std::vector<sv::Object*>& route = {}) {
    sv::Object* root = build->Instantiate(*content->Prefab(prefab));
    root->transform.SetPosition(at);
    root->transform.SetRotation(sv::Euler(0.f, yaw, 0.f));
    Prey p;
    p.root = root;
    p.mover = root->GetComponent<PreyController>();
    p.sensor = root->GetComponentInChildren<PreySensor>(true);
    p.ragdoll = root->GetComponentInChildren<RagdollMaker>(true);
    p.animator = root->GetComponent<sv::Animator>();
    p.hunterSensor = p.mover ? p.mover->hunterSensor.get() : nullptr;
    if (p.ragdoll) {
      p.pelvis = p.ragdoll->pelvisRb.get();
      p.sensorCollider = p.ragdoll->sensorCollider.get();
    }
    if (p.mover) {
      for (sv::Object* o : route) p.mover->targetPoints.emplace_back(o);
    }
    return p;
  }
  // Wakes everything built so far and lets every Start run.
  void Wake() {
    scene.AdoptRoots(*build);
    Frames(1);
  }

  // --- driving ---
  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene.Tick(kFrame, false);
  }
  void Seconds(float s) { Frames(static_cast<int>(s / kFrame + 0.5f)); }
  // Frames until `done` holds or `limitSeconds` have passed; the seconds taken.
  float SecondsUntil(const std::function<bool()>& done, float limitSeconds) {
    float t0 = scene.time.time;
    while (scene.time.time - t0 < limitSeconds) {
      if (done()) return scene.time.time - t0;
      scene.Tick(kFrame, false);
    }
    return limitSeconds;
  }
  void HoldKey(const char* name, bool down) { input->input().scripted().SetKey(name, down); }

  std::unique_ptr<sv::ContentLoader> content;
  sv::Scene scene;
  std::unique_ptr<sv::SceneServices> services;  // with a fresh store of the scene's own
  sv::InputModule* input = nullptr;
  sv::AnimModule* anim = nullptr;
  sv::PhysicsWorld* physics = nullptr;
  std::unique_ptr<sv::Scene> build;
  sv::Object* camera = nullptr;
};

}  // namespace game::test
