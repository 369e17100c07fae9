#include "game/camera/arrow_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene.h"
#include "game/camera/cam_cam.h"
#include "game/core/keys.h"
#include "game/core/store_access.h"
#include "game/core/ui_helpers.h"

namespace game {

using Lesson = InteractionHub::Lesson;

void ArrowController::Describe(sv::TypeBuilder<ArrowController>& t, const Twin& twin) {
  // Resumes after the manager, the lion, the sensor and the mate have woken.
  t.Order(50);
  if (twin.world == World::Croc) {
    SV_FIELDS(t, mother, breedPlace, target, pointer, marker, pointerRadius, pulseLength, pulseRate,
              markerHeight);
    SV_OPS(t, TargetIsMother, TargetIsBreedPlace);
    return;
  }
  SV_FIELDS(t, target, targetIndex, targets, firstPrey, firstDanger, upgradeStone, zebras, mother,
            firstFamilyDangers, extendedShrineManager, crocodiles, firstZebra, meatOnGround, camCam,
            playerSecondSensor, motherController, gameManager, playerController, childTutIsDone,
            zebrasTutsIsDone, lastMeatTut, pointer, marker, pointerRadius, pulseLength, pulseRate,
            markerHeight);
  SV_OPS(t, TargetIsHaven, TargetIsPrey, TargetIsLake, TargetIsFirstDanger, TargetIsMeat,
         TargetIsUpgradeStone, TargetIsMother, TargetIsMotherInFollowing, TargetIsBreedPlace,
         TargetIsMeatPlace, TargetIsZebras, TargetIsMeatPlaceAgain, TargetIsShrine, SetTheMeat);
}

std::string ArrowController::ValidateContent() const {
  if (!isCroc() && !targets.empty() && targets.size() <= static_cast<size_t>(kShrine)) {
    return "targets: one for each step from 0 to 10 (11), not " + std::to_string(targets.size());
  }
  const struct {
    const char* name;
    float value, most;
  } ranges[] = {{"pointerRadius", pointerRadius, 50.f},
                {"pulseLength", pulseLength, 10.f},
                {"pulseRate", pulseRate, 20.f},
                {"markerHeight", markerHeight, 100.f}};
  for (const auto& r : ranges) {
    if (!(r.value >= 0.f && r.value <= r.most)) {
      return std::string(r.name) + ": from 0 to " + std::to_string(static_cast<int>(r.most));
    }
  }
  return {};
}

bool ArrowController::isCroc() const { return WorldOf(*this) == World::Croc; }

// --- creation and start -----------------------------------------------------------

void ArrowController::Awake() {
  if (isCroc()) return;
  sv::KeyValueStore& store = Store(*this);
  const std::string key = Key(*this, keys::ArrowTargetIndex);
  if (!store.HasKey(key)) {
    targetIndex = kFirstLaunch;
    store.SetInt(key, targetIndex);
    store.Save();
    PointAtStep();
    return;
  }
  Resume();
}

void ArrowController::Resume() {
  const std::string key = Key(*this, keys::ArrowTargetIndex);
  // A damaged store must not point past the last step or before the first.
  targetIndex = std::clamp(Store(*this).GetInt(key), kFirstLaunch, kShrine);
  PointAtStep();
  if (targetIndex >= kUpgradeStone) {
    Mark(Lesson::DontShowFirstDanger);
    Mark(Lesson::LakeIsSeen);
    Mark(Lesson::MeatOnGroundIsSeen);
    ShowTheLakeAndStone();
  }
  if (targetIndex >= kMother) {
    Mark(Lesson::MeatAndHoleTutisDone);
    ShowTheMate();
  }
  if (targetIndex >= kBreedPlace) {
    if (Avatar* lion = playerController.get()) lion->SetMotherTutIsDone();
    Show(firstFamilyDangers, false);
    if (Mate* mate = motherController.get()) mate->SetMotherNextToBreedPlace();
  }
  if (targetIndex >= kMeatPlace) {
    if (Avatar* lion = playerController.get()) lion->SetFirstChildIsBorn();
    if (TutorialProgress* gm = gameManager.get()) gm->SetChilds();
  }
  if (targetIndex >= kZebras) {
    childTutIsDone = true;
    ShowTheHerd();
  }
  if (targetIndex >= kMeatPlaceAgain) lastMeatTut = true;
  if (targetIndex >= kShrine) {
    ShowTheShrine();
    if (TutorialProgress* gm = gameManager.get()) gm->SetChildTutIsDone();
  }
}

void ArrowController::Start() {
  if (isCroc()) return;
  // The lessons' starting stock is a first launch's: a returning player keeps
  // what the store holds.
  TutorialProgress* progress = gameManager.get();
  const bool fresh = progress && progress->ProgressIsNew();
  if (targetIndex == kMother && fresh) {
    if (InteractionHub* sensor = playerSecondSensor.get()) sensor->SetMeatAndPowerForArrow(2, 75);
  }
  if (targetIndex == kLake) {
    Show(firstZebra, false);
    Mark(Lesson::LakeIsSeen);
    if (InteractionHub* sensor = playerSecondSensor.get()) {
      if (fresh) sensor->SetMeatAndPowerForArrow(2, 100);
    }
  }
  TutorialProgress* gm = gameManager.get();
  if (!gm || !gm->TutorialIsOn()) gameObject().SetActive(false);
}

// --- pointing ------------------------------------------------------------------------

void ArrowController::Update() {
  sv::Object* t = target.get();
  if (!t) return;
  const sv::Vec3 to = t->transform.position();
  sv::Vec3 d = to - transform().position();
  d.y = 0.f;
  if (sv::Magnitude(d) < 1e-4f) return;  // standing on the target: keep the last heading
  transform().SetRotation(sv::LookRotation(sv::Normalized(d), sv::vec3::up));
  if (sv::Object* p = pointer.get()) {
    const float phase = std::sin(Time().time * pulseRate * 6.2831853f);
    sv::Vec3 at = p->transform.localPosition();
    at.z = pointerRadius + pulseLength * phase;
    p->transform.SetLocalPosition(at);
  }
  if (sv::Object* m = marker.get()) {
    m->transform.SetPosition(to + sv::Vec3(0.f, markerHeight, 0.f));
  }
}

// --- steps -------------------------------------------------------------------------

void ArrowController::PointAtStep() {
  target = targetIndex >= 0 && static_cast<size_t>(targetIndex) < targets.size()
               ? targets[static_cast<size_t>(targetIndex)]
               : sv::Ref<sv::Object>();
}

void ArrowController::StoreStep(int index) {
  targetIndex = index;
  sv::KeyValueStore& store = Store(*this);
  store.SetInt(Key(*this, keys::ArrowTargetIndex), index);
  store.Save();
  PointAtStep();
}

void ArrowController::Mark(Lesson lesson) {
  if (InteractionHub* sensor = playerSecondSensor.get()) sensor->MarkLesson(lesson);
}

void ArrowController::ShowTheLakeAndStone() {
  Show(upgradeStone, true);
  Show(crocodiles, true);
  Show(firstZebra, false);
}

void ArrowController::ShowTheMate() {
  Show(mother, true);
  Show(firstFamilyDangers, true);
}

void ArrowController::ShowTheHerd() {
  if (sv::Object* zebra = zebras.get()) {
    if (sv::Transform* herd = zebra->transform.parent()) herd->gameObject().SetActive(true);
  }
}

void ArrowController::TargetIsHaven() {
  targetIndex = kHaven;
  PointAtStep();
}

void ArrowController::TargetIsPrey() { target = firstPrey; }

void ArrowController::TargetIsLake() {
  StoreStep(kLake);
  Show(firstZebra, false);
  Mark(Lesson::LakeIsSeen);
}

void ArrowController::TargetIsFirstDanger() { target = firstDanger; }

void ArrowController::TargetIsMeat() {
  target = meatOnGround;
  Show(firstZebra, true);
}

void ArrowController::TargetIsUpgradeStone() {
  StoreStep(kUpgradeStone);
  ShowTheLakeAndStone();
}

void ArrowController::TargetIsMother() {
  if (isCroc()) {
    target = mother;
    return;
  }
  StoreStep(kMother);
  ShowTheMate();
  if (CamCam* cam = camCam.get()) cam->FollowMother(mother);
}

void ArrowController::TargetIsMotherInFollowing() { target = mother; }

void ArrowController::TargetIsBreedPlace() {
  if (isCroc()) {
    target = breedPlace;
    return;
  }
  StoreStep(kBreedPlace);
  if (Avatar* lion = playerController.get()) lion->SetMotherTutIsDone();
}

void ArrowController::TargetIsMeatPlace() { StoreStep(kMeatPlace); }

void ArrowController::TargetIsZebras() {
  StoreStep(kZebras);
  childTutIsDone = true;
  ShowTheHerd();
}

void ArrowController::TargetIsMeatPlaceAgain() { StoreStep(kMeatPlaceAgain); }

void ArrowController::TargetIsShrine() {
  StoreStep(kShrine);
  ShowTheShrine();
}

void ArrowController::ShowTheShrine() {
  // A bought shrine keeps its pay station off: switched on again it would
  // float a stale counter over the shrine and wait for a payment never due.
  if (Store(*this).GetInt(Key(*this, keys::ShrineUnlocked)) > 0) return;
  Show(extendedShrineManager, true);
}

void ArrowController::SetTheMeat(sv::Ref<sv::Object> meatIns) { meatOnGround = meatIns; }

}  // namespace game
