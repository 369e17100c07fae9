/*
 * Builds a scene in which an ArrowController can be woken and its effects read back. A test first
 * fills the store, then calls Make, which wires the targets, the switched objects and the
 * recording components to an inactive arrow, activates it and runs one frame. From then on the
 * arrow's calls into those components land in notes, its switches show up in Active and its saved
 * step in Stored. The order matters: the arrow takes its stored step during Make, so a value set
 * afterwards comes too late to decide where it resumes.
 */
#pragma once
// The guidance arrow with everything it points at and switches, and small
// stand-ins for the parts it tells what earlier steps did: they note each
// call in one list, in order.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/services/scene_services.h"
#include "engine/store/key_value_store.h"
#include "game/camera/arrow_controller.h"
#include "game/camera/cam_cam.h"
#include "tests/game/avatar/lion_world.h"  // CountingStore

namespace game::test {

using Notes = std::vector<std::string>;

class NotingSensor : public InteractionHub {
  SV_COMPONENT(NotingSensor)

 public:
  // Null until Make sets it. The recording methods use it unchecked, so it has to be set before
  // the arrow wakes and makes its first call.
  Notes* notes = nullptr;
  void StopGivingPower() override {}
  void EnableSecondCollider() override {}
  void DisableSecondCollider() override {}
  void SetPayButtonForSpeed(int) override {}
  void CollectPower(int, sv::Ref<sv::Object>) override {}
  // The lesson's number is the index into kNames, so the names must follow the order of Lesson:
  // value 0 is noted as "LakeIsSeen". A lesson added there needs its name here, or the index runs
  // past the array.
  void MarkLesson(Lesson lesson) override {
    static const char* kNames[] = {"LakeIsSeen", "DontShowFirstDanger", "MeatOnGroundIsSeen",
                                   "MeatAndHoleTutisDone"};
    notes->push_back(kNames[static_cast<int>(lesson)]);
  }
  void SetMeatAndPowerForArrow(int meat, int power) override {
    notes->push_back("MeatAndPower " + std::to_string(meat) + " " + std::to_string(power));
  }
};
inline void NotingSensor::Describe(sv::TypeBuilder<NotingSensor>&) {}

class NotingLion : public Avatar {
  SV_COMPONENT(NotingLion)

 public:
  Notes* notes = nullptr;
  void StopMovement() override {}
  void StartMovement() override {}
  void ResetPlayerController() override {}
  void StartMovementWithTutorial() override {}
  // The co_return makes this a coroutine that finishes without doing anything; an empty body would
  // return no Sequence.
  sv::Sequence StartBreedingProcessIE() override { co_return; }
  void IncreaseHealth() override {}
  void SetMotherTutIsDone() override { notes->push_back("MotherTutIsDone"); }
  void SetFirstChildIsBorn() override { notes->push_back("FirstChildIsBorn"); }
};
inline void NotingLion::Describe(sv::TypeBuilder<NotingLion>&) {}

class NotingMate : public Mate {
  SV_COMPONENT(NotingMate)

 public:
  Notes* notes = nullptr;
  void MotherGoToHidePlace() override {}
  void MotherReachedHidePlace() override {}
  void StartMotherNeedsSleep() override {}
  sv::Object* Container() override { return &gameObject(); }
  void SetMotherNextToBreedPlace() override { notes->push_back("NextToBreedPlace"); }
};
inline void NotingMate::Describe(sv::TypeBuilder<NotingMate>&) {}

class NotingManager : public TutorialProgress {
  SV_COMPONENT(NotingManager)

 public:
  Notes* notes = nullptr;
  bool tutorial = true;
  bool progressIsNew = true;
  bool TutorialIsOn() const override { return tutorial; }
  bool ProgressIsNew() const override { return progressIsNew; }
  void SetChildTutIsDone() override { notes->push_back("ChildTutIsDone"); }
  void SetChilds() override { notes->push_back("SetChilds"); }
};
inline void NotingManager::Describe(sv::TypeBuilder<NotingManager>&) {}

// The objects the steps switch, with how the scene has them at load.
inline const std::map<std::string, bool> kSwitched = {
    {"UpgradeStone", false}, {"Crocodiles", false},         {"FirstZebra", true},
    {"Mother", false},       {"FirstFamilyDangers", false}, {"Zebras", false},
    {"ShrineManager", false}};

class ArrowWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    sv::SceneServicesOptions o;
    o.store = &store;
    o.withNavigation = false;
    services = sv::InstallSceneServices(scene, o);
  }
  // The services are released while the scene and the store they were set up with still exist.
  void TearDown() override { services.reset(); }

  // Builds the arrow inactive, wires it, then wakes it as a scene load does.
  ArrowController& Make(bool tutorial = true, bool progressIsNew = true) {
    sv::Object* holder = scene.CreateObject("Arrow");
    holder->SetActive(false);
    arrow = holder->AddComponent<ArrowController>();
    for (int i = 0; i <= 10; ++i) {
      arrow->targets.emplace_back(scene.CreateObject("Step" + std::to_string(i)));
    }
    for (const auto& [name, active] : kSwitched) {
      sv::Object* o = scene.CreateObject(name);
      o->SetActive(active);
      objects[name] = o;
    }
    arrow->upgradeStone = objects["UpgradeStone"];
    arrow->crocodiles = objects["Crocodiles"];
    arrow->firstZebra = objects["FirstZebra"];
    arrow->mother = objects["Mother"];
    arrow->firstFamilyDangers = objects["FirstFamilyDangers"];
    // The arrow is given one zebra of the herd, while objects holds its parent. "Zebras" therefore
    // appears in Active() only if the parent itself is switched on.
    arrow->zebras = scene.CreateObject("Zebra0", objects["Zebras"]);
    arrow->extendedShrineManager = objects["ShrineManager"];
    arrow->firstPrey = scene.CreateObject("FirstPrey");
    arrow->firstDanger = scene.CreateObject("FirstDanger");
    auto* sensor = scene.CreateObject("Sensor")->AddComponent<NotingSensor>();
    auto* lion = scene.CreateObject("Lion")->AddComponent<NotingLion>();
    auto* mate = objects["Mother"]->AddComponent<NotingMate>();
    manager = scene.CreateObject("Manager")->AddComponent<NotingManager>();
    // All four write to the same list, which is what makes the order of calls across different
    // components testable.
    sensor->notes = lion->notes = mate->notes = manager->notes = &notes;
    manager->tutorial = tutorial;
    manager->progressIsNew = progressIsNew;
    arrow->playerSecondSensor = sensor;
    arrow->playerController = lion;
    arrow->motherController = mate;
    arrow->gameManager = manager;
    cam = scene.CreateObject("MainCamera")->AddComponent<CamCam>();
    arrow->camCam = cam;
    holder->SetActive(true);
    scene.Tick(0.02f, false);  // Start
    return *arrow;
  }

  std::string PointsAt() const {
    sv::Object* t = arrow->target.get();
    return t ? t->name : "nothing";
  }
  // Reads each object's own switch, whatever its parents' state, and covers only the names in
  // kSwitched. The arrow, its targets and the prey never appear in the result.
  std::set<std::string> Active() const {
    std::set<std::string> on;
    for (const auto& [name, o] : objects) {
      if (o->activeSelf()) on.insert(name);
    }
    return on;
  }
  int Stored() { return store.GetInt("ArrowTargetIndex"); }

  CountingStore store;
  sv::Scene scene;
  std::unique_ptr<sv::SceneServices> services;
  ArrowController* arrow = nullptr;
  NotingManager* manager = nullptr;
  CamCam* cam = nullptr;
  // Holds the objects of the latest Make; a second call in one test replaces the entries, while
  // the earlier objects stay in the scene.
  std::map<std::string, sv::Object*> objects;
  Notes notes;
};

}  // namespace game::test
