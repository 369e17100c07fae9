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
  // Stations a new player meets only once the mate lies at the breed place
  // (the breed place and the meat place): paid too early they would spend
  // the power and meat the lessons count on.
  std::vector<sv::Ref<sv::Object>> familyStations;
  // Where a station's step leads once the station is bought and its pay zone
  // gone: the upgrade panel's zone, the breed place's offer.
  sv::Ref<sv::Object> upgradePanel, breedOffer;

  // What the arrow shows this frame: its target, or, where that is gone, the
  // nearest thing that still leads on (never nothing while it runs).
  sv::Ref<sv::Object> showing;
  // The words under the arrow for what it points at now.
  std::string hint;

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
  // The step stored last: it never goes back.
  int storedStep() const { return storedStep_; }

  // What the arrow points at, each with its hint.
  enum class Pointing {
    FirstPrey,
    Haven,
    Prey,
    Lake,
    FirstDanger,
    Meat,
    UpgradeStone,
    Mother,
    MotherInFollowing,
    BreedPlace,
    MeatPlace,
    Zebras,
    MeatPlaceAgain,
    Shrine,
  };
  static const char* HintOf(Pointing p, bool croc);
  Pointing pointing() const { return pointing_; }

 private:
  // Stores `index` and saves at once, points at targets[index] and brings
  // in the world of every step up to it. A step below the stored one is
  // refused (a second cub born in the tutorial must not send it back).
  bool StoreStep(int index, Pointing p);
  void PointAt(sv::Ref<sv::Object> t, Pointing p);
  void PointAtStep();
  void Resume();
  // The world of the steps up to `index`; while the tutorial runs, what
  // later steps bring in is put away until then.
  void ApplyWorld(int index, bool hideLater);
  sv::Object* Resolve() const;
  bool Carries() const;
  bool TutorialRuns() const;
  void Mark(InteractionHub::Lesson lesson);
  void ShowTheMate();
  void ShowTheHerd();
  void ShowTheShrine();
  void ShowTheLakeAndStone();

  int storedStep_ = 0;
  Pointing pointing_ = Pointing::FirstPrey;
  bool carriedHome_ = false;  // the haven step has seen meat in the mouth
};

}  // namespace game
