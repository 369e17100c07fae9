/*
 * Supplies the fixture for progression tests: a scene with its services, a store the test can
 * seed, and a fully wired GameManager. SetUp installs the services and the shrine tree's material,
 * then Make builds the objects and wakes the manager, which reads the store at that point.
 * Anything to be loaded must therefore be stored before Make, and the labels and object pointers
 * are usable after it. Frames then moves the scene's time forward, and LabelOf reads what the
 * player would see.
 */
#pragma once
// A lion world reduced to the progression manager, its labels and panels,
// the camera with its director, the shrine and the objects the extension
// levels switch.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/core/scene.h"
#include "engine/render/material.h"
#include "engine/services/scene_services.h"
#include "engine/store/memory_store.h"
#include "engine/ui/text.h"
#include "game/camera/cam_cam.h"
#include "game/progression/game_manager.h"

namespace game::test {

class GameManagerTest : public ::testing::Test {
 protected:
  // The services get the address of the fixture's own store, so tests and manager work on the same
  // keys.
  void SetUp() override {
    sv::SceneServicesOptions o;
    o.store = &store;
    services = sv::InstallSceneServices(scene, o);
    audio = services->audio.get();
    sdk = services->sdk.get();
    sv::Material tree;
    tree.name = "TreeOnShrine";
    tree.fillParameter = GameManager::kTreeGrowParameter;
    tree.fill = 0.f;  // as the content sets it: the tree not grown
    services->materials->Add(tree);
  }
  // Releases the services while the scene and store they were installed with still exist. The
  // audio and sdk pointers are invalid from here on.
  void TearDown() override { services.reset(); }
  // Needs canvas to be set, which Make does first. LabelOf relies on this parent when it builds
  // its path.
  sv::Text* Label(const char* name) {
    return scene.CreateObject(name, canvas)->AddComponent<sv::Text>();
  }
  // Without a parent the object sits at the scene's root, which is why tests find the herds as
  // "/Ostriches" and "/Buffalos".
  sv::Object* Thing(const std::string& name, bool active, sv::Object* parent = nullptr) {
    sv::Object* o = scene.CreateObject(name, parent);
    o->SetActive(active);
    return o;
  }
  // Builds the manager inactive, wires it, then wakes it as a scene load does.
  GameManager& Make(const std::function<void(GameManager&)>& tune = {}) {
    canvas = scene.CreateObject("Canvas");
    sv::Object* o = scene.CreateObject("GameManager");
    // Keeps the manager from waking as soon as the component is added, when its references are
    // still null.
    o->SetActive(false);
    // A name in managerType must be registered and belong to a class derived from GameManager,
    // because the lookup's result is dereferenced and cast without a check.
    gm = managerType ? static_cast<GameManager*>(o->AddComponent(*sv::FindType(managerType)))
                     : o->AddComponent<GameManager>();
    gm->powerAmountText = Label("Power");
    gm->upgradeStoneAmountText = Label("Stone");
    gm->breedAmountText = Label("Breed");
    gm->pondAmountText = Label("Pond");
    gm->shrineAmountText = Label("Shrine");
    gm->dangerFighterAmountText = Label("Fighter");
    gm->childCostText = Label("ChildCost");
    noPower = Thing("NoPowerPanel", false, canvas);
    gm->noPowerPanel = noPower;
    gm->joystickCanvas = Thing("JoystickCanvas", true, canvas);
    gm->extensionPanel = Thing("ExtensionPanel", false, canvas);
    gm->comingSoonPanel = Thing("ComingSoonPanel", false, canvas);
    // Index i ties together a level's panel, locked area and huge prey. The prey stand at x = -60,
    // 0 and 60, so a camera move to one can be told from the others.
    for (int i = 0; i < 3; ++i) {
      gm->panelForLevels.emplace_back(Thing("Panel" + std::to_string(i), false, canvas));
      gm->lockedAreas.emplace_back(Thing("Locked" + std::to_string(i), true));
      sv::Object* huge = Thing("HugePrey" + std::to_string(i), false);
      huge->transform.SetPosition(sv::Vec3(-60.f + 60.f * static_cast<float>(i), 0.f, 40.f));
      gm->hugePreysT.emplace_back(huge);
    }
    for (const char* n : {"Ostriches", "Buffalos"}) Thing(n, false);
    gm->ostriches = scene.Find("/Ostriches");
    gm->buffalos = scene.Find("/Buffalos");
    gm->ostriches->transform.SetPosition(sv::Vec3(-60.f, 0.f, -30.f));
    gm->buffalos->transform.SetPosition(sv::Vec3(60.f, 0.f, -30.f));
    sv::Object* shrine = scene.CreateObject("Shrine");
    shrine->transform.SetPosition(sv::Vec3(0.f, 0.f, 26.f));
    gm->shrineT = shrine;
    gm->shrineZone = Thing("ShrineZone", true, shrine);
    gm->extendShrineArc = Thing("ExtendShrineArc", false, shrine);
    gm->extendShrineArc->transform.SetLocalPosition(sv::Vec3(0.f, -6.f, 0.f));
    gm->shrineWithOldMat = Thing("ShrineWithOldMat", true, shrine);
    gm->shrineWithNewMat = Thing("ShrineWithNewMat", false, shrine);
    for (auto* field : {&gm->ostrichMeatUI, &gm->buffaloMeatUI}) *field = Thing("MeatUI", false);
    // These groups share one name because the manager reaches them through its fields, so a lookup
    // by path would not tell them apart.
    for (auto* field : {&gm->pond, &gm->huntermans, &gm->preyDangers, &gm->vultures,
                        &gm->dangerFighter, &gm->animalChooser, &gm->tribes}) {
      *field = Thing("Group", false);
    }
    lion = scene.CreateObject("Lion");
    lion->transform.SetPosition(sv::Vec3(0.f, 0.f, 20.f));
    camera = scene.CreateObject("MainCamera");
    camera->tag = "MainCamera";
    camera->transform.SetPosition(sv::Vec3(0.f, 18.f, 3.5f));
    cam = camera->AddComponent<CamCam>();
    cam->target = lion;
    cam->cameraSpeed = 4;
    // Runs after the default wiring and before the manager wakes, so a test can replace any
    // reference or value in time for the load.
    if (tune) tune(*gm);
    o->SetActive(true);
    return *gm;
  }
  // At the default step 60 frames make one second.
  void Frames(int n, float dt = 1.f / 60.f) {
    for (int i = 0; i < n; ++i) scene.Tick(dt, false);
  }
  std::string LabelOf(const char* name) {
    return scene.Find(std::string("/Canvas/") + name)->GetComponent<sv::Text>()->text;
  }

  // The registered name to build the manager as; null for the class's own.
  const char* managerType = nullptr;
  // Declared before the services so that it is destroyed after them, as they hold its address.
  sv::MemoryStore store;
  sv::Scene scene;
  std::unique_ptr<sv::SceneServices> services;
  sv::Audio* audio = nullptr;
  sv::SdkServices* sdk = nullptr;
  sv::Object* canvas = nullptr;
  sv::Object* noPower = nullptr;
  sv::Object* lion = nullptr;
  sv::Object* camera = nullptr;
  CamCam* cam = nullptr;
  GameManager* gm = nullptr;
};

}  // namespace game::test
