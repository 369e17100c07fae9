#pragma once
// A small lion world with the roaming enemies made from their shipped
// prefabs (content/prefabs), so every test also runs the prefab wiring and
// the animator files with their cues. The ground is a wide flat floor on
// layer 0 with a navigation mesh over it.
#include <memory>
#include <string>

#include "engine/anim/anim_module.h"
#include "engine/content/loader.h"
#include "engine/nav/nav.h"
#include "engine/physics/physics.h"
#include "engine/render/render_types.h"
#include "engine/ui/ui_module.h"
#include "game/enemies/register.h"
#include "game/predators/register.h"
#include "game/props/register.h"
#include "tests/game/avatar/lion_world.h"

namespace game::test {

inline constexpr const char* kContentDir = SAVANNA_CONTENT_DIR;

class EnemyWorld : public LionWorld {
 protected:
  void SetUp() override {
    sv::RegisterPhysicsTypes();
    sv::RegisterAnimTypes();
    sv::RegisterRenderTypes();
    sv::RegisterUiTypes();
    sv::RegisterNavTypes();
    RegisterPropsTypes();
    RegisterEnemiesTypes();
    RegisterPredatorTypes();
    content = std::make_unique<sv::ContentLoader>(kContentDir);
    serviceOptions.contentDir = kContentDir;
    serviceOptions.content = content.get();
    LionWorld::SetUp();
  }

  // The floor, its navigation mesh, and the lion at `lionAt` with a
  // "PlayerAttacker" trigger round it, as its sensors are.
  void MakeEnemyWorld(const sv::Vec3& lionAt, const std::function<void()>& more = {}) {
    Box(sv::Vec3(0.f, -0.5f, 0.f), sv::Vec3(120.f, 1.f, 120.f));
    build->CreateObject("Navigation")->AddComponent<sv::NavMeshSurface>()->layerMask = 1;
    WorldOptions o;
    o.more = [this, more] {
      player->AddComponent<sv::Rigidbody>()->isKinematic = true;
      sv::Object* range = build->CreateObject("AttackRange", player);
      range->tag = "PlayerAttacker";
      range->transform.SetLocalPosition(sv::Vec3(0.f, 0.8f, 0.f));
      auto* r = range->AddComponent<sv::SphereCollider>();
      r->isTrigger = true;
      r->radius = 0.8f;
      if (more) more();
    };
    MakeWorld(lionAt, o);
    gm->gameIsRunning = true;
  }

  sv::Object* FromPrefab(const char* prefab, const sv::Vec3& at, float yaw = 0.f) {
    sv::Object* o = build->Instantiate(*content->Prefab(prefab));
    o->transform.SetPosition(at);
    o->transform.SetRotation(sv::Euler(0.f, yaw, 0.f));
    return o;
  }
  sv::Object* Point(const std::string& name, const sv::Vec3& at) {
    sv::Object* o = build->CreateObject(name);
    o->transform.SetPosition(at);
    return o;
  }
  void HoldKey(const char* name, bool down) { input->input().scripted().SetKey(name, down); }
  // Moves the lion at once; its ground fitting keeps it where it is put.
  void PutLion(const sv::Vec3& at) { player->transform.SetPosition(at); }
  float Seconds(float s) {
    Steps(static_cast<int>(s / kStep + 0.5f));
    return s;
  }
  // Steps until `done` holds or `limit` seconds have passed; the seconds taken.
  float SecondsUntil(const std::function<bool()>& done, float limit) {
    return static_cast<float>(StepsUntil(done, static_cast<int>(limit / kStep))) * kStep;
  }

  std::unique_ptr<sv::ContentLoader> content;
};

inline float Flat(const sv::Vec3& a, const sv::Vec3& b) {
  return sv::Distance(sv::Vec3(a.x, 0.f, a.z), sv::Vec3(b.x, 0.f, b.z));
}

}  // namespace game::test
