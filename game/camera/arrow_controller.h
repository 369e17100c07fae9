#pragma once
// The tutorial's guidance arrow beside the lion: it points at the next thing
// to do, and its step is saved so that a returning player resumes where they
// stopped, with the world as the earlier steps left it. Other parts move it
// on with its TargetIs... operations. The crocodile world's twin only
// switches between the mate and the breed place.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "game/core/avatar.h"
#include "game/core/family.h"
#include "game/core/interaction_hub.h"
#include "game/core/tutorial.h"
#include "game/core/world.h"

namespace game {

class CamCam;

class ArrowController : public sv::Component {
  SV_COMPONENT_VARIANTS(ArrowController, Twin)

  // The steps that store a number, with the number they store.
  static constexpr int kFirstLaunch = 0, kLake = 2, kUpgradeStone = 4, kMother = 5, kBreedPlace = 6,
                       kMeatPlace = 7, kZebras = 8, kMeatPlaceAgain = 9, kShrine = 10;
  // The step TargetIsHaven sets without storing it.
  static constexpr int kHaven = 1;

  sv::Ref<sv::Object> target;
  int targetIndex = 0;
  std::vector<sv::Ref<sv::Object>> targets;  // by step; entry 3 is never used
  sv::Ref<sv::Object> firstPrey, firstDanger, upgradeStone, zebras, mother, firstFamilyDangers;
  sv::Ref<sv::Object> extendedShrineManager, crocodiles, firstZebra, meatOnGround;
  sv::Ref<CamCam> camCam;
  sv::Ref<InteractionHub> playerSecondSensor;
  sv::Ref<Mate> motherController;
  sv::Ref<TutorialProgress> gameManager;
  sv::Ref<Avatar> playerController;
  bool childTutIsDone = false;
  bool zebrasTutsIsDone = false;
  bool lastMeatTut = false;
  // The crocodile world's two targets.
  sv::Ref<sv::Object> breedPlace;

  // How it reads on screen: a pointer circling the lion at `pointerRadius`,
  // pulsing towards the target, and a marker hanging over the target.
  sv::Ref<sv::Object> pointer, marker;
  float pointerRadius = 2.6f;
  float pulseLength = 0.35f;  // metres
  float pulseRate = 1.6f;     // pulses a second
  float markerHeight = 3.f;   // metres above the target

  void Awake() override;
  void Start() override;
  void Update() override;
  std::string ValidateContent() const override;

  // The steps, in their usual order. Virtual: a stand-in arrow may note them.
  virtual void TargetIsHaven();
  virtual void TargetIsPrey();
  virtual void TargetIsLake();
  virtual void TargetIsFirstDanger();
  virtual void TargetIsMeat();
  virtual void TargetIsUpgradeStone();
  virtual void TargetIsMother();
  virtual void TargetIsMotherInFollowing();
  virtual void TargetIsBreedPlace();
  virtual void TargetIsMeatPlace();
  virtual void TargetIsZebras();
  virtual void TargetIsMeatPlaceAgain();
  virtual void TargetIsShrine();
  void SetTheMeat(sv::Ref<sv::Object> meatIns);

  bool isCroc() const;

 private:
  // Stores `index`, saves at once and points at targets[index].
  void StoreStep(int index);
  void PointAtStep();
  void Resume();
  void Mark(InteractionHub::Lesson lesson);
  void ShowTheMate();
  void ShowTheHerd();
  void ShowTheShrine();
  void ShowTheLakeAndStone();
};

}  // namespace game
