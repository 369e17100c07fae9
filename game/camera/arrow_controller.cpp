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
    SV_FIELDS(t, mother, breedPlace, target, showing, hint, pointer, marker, pointerRadius,
              pulseLength, pulseRate, markerHeight);
    SV_OPS(t, TargetIsMother, TargetIsBreedPlace);
    return;
  }
  SV_FIELDS(t, target, targetIndex, targets, firstPrey, firstDanger, upgradeStone, zebras, mother,
            firstFamilyDangers, extendedShrineManager, crocodiles, firstZebra, meatOnGround, camCam,
            playerSecondSensor, motherController, gameManager, playerController, childTutIsDone,
            zebrasTutsIsDone, lastMeatTut, familyStations, upgradePanel, breedOffer, showing, hint,
            pointer, marker, pointerRadius, pulseLength, pulseRate, markerHeight);
  SV_OPS(t, TargetIsHaven, TargetIsPrey, TargetIsLake, TargetIsFirstDanger, TargetIsMeat,
         TargetIsUpgradeStone, TargetIsMother, TargetIsMotherInFollowing, TargetIsBreedPlace,
         TargetIsMeatPlace, TargetIsZebras, TargetIsMeatPlaceAgain, TargetIsShrine, SetTheMeat);
}

std::string ArrowController::ValidateContent() const {
  // An empty list passes, as does one longer than 11; a lion's list of 1 to 10 entries is refused,
  // because step 10 would have no entry.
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
    // Written as a negated range so that NaN, which fails every comparison, is refused too.
    if (!(r.value >= 0.f && r.value <= r.most)) {
      return std::string(r.name) + ": from 0 to " + std::to_string(static_cast<int>(r.most));
    }
  }
  return {};
}

bool ArrowController::isCroc() const { return WorldOf(*this) == World::Croc; }

// --- hints ----------------------------------------------------------------------------

const char* ArrowController::HintOf(Pointing p, bool croc) {
  switch (p) {
    case Pointing::FirstPrey:
      return croc ? "Hunt a deer" : "Hunt the zebra";
    case Pointing::Haven:
      return "Bring the meat home";
    case Pointing::Prey:
      return "Take more meat from the zebra";
    case Pointing::Lake:
      return "Drink at the lake";
    case Pointing::FirstDanger:
      return "A hyena! Guard your haven";
    case Pointing::Meat:
      return "Win back the stolen meat";
    case Pointing::UpgradeStone:
      return "Stand on the stone to pay";
    case Pointing::Mother:
      return croc ? "Find your mate" : "Save your mate from the hyenas";
    case Pointing::MotherInFollowing:
      return "Go back for your mate";
    case Pointing::BreedPlace:
      return croc ? "Lead her to the nest" : "Lead her home, pay there, press Breed";
    case Pointing::MeatPlace:
      return "Stand at the meat place to feed your cub";
    case Pointing::Zebras:
      return "Hunt a zebra from the herd";
    case Pointing::MeatPlaceAgain:
      return "Feed your cub once more";
    case Pointing::Shrine:
      return "Stand on the shrine to grow the land";
  }
  return "";
}

namespace {

using Pointing = ArrowController::Pointing;

// What a stored step points at, for a resumed tutorial.
Pointing PointingOfStep(int step) {
  switch (step) {
    case ArrowController::kHaven:
    case ArrowController::kHaven + 2:  // never stored; a damaged store's
      return Pointing::Haven;
    case ArrowController::kLake:
      return Pointing::Lake;
    case ArrowController::kUpgradeStone:
      return Pointing::UpgradeStone;
    case ArrowController::kMother:
      return Pointing::Mother;
    case ArrowController::kBreedPlace:
      return Pointing::BreedPlace;
    case ArrowController::kMeatPlace:
      return Pointing::MeatPlace;
    case ArrowController::kZebras:
      return Pointing::Zebras;
    case ArrowController::kMeatPlaceAgain:
      return Pointing::MeatPlaceAgain;
    case ArrowController::kShrine:
      return Pointing::Shrine;
    default:
      return Pointing::FirstPrey;
  }
}

// Something in the subtree still takes part in play: a dead animal's
// sensors and body lose their tags.
bool Tagged(const sv::Object& o) {
  if (!o.activeInHierarchy()) return false;
  if (!o.tag.empty() && o.tag != "Untagged") return true;
  for (size_t i = 0; i < o.transform.childCount(); ++i) {
    if (Tagged(o.transform.GetChild(i)->gameObject())) return true;
  }
  return false;
}

// The member of a group still in play nearest to `from` (a hyena not yet
// dead, a zebra of the herd or its corpse); a lone object stands for itself.
sv::Object* LivingMember(sv::Object* group, const sv::Vec3& from) {
  if (!group || !group->activeInHierarchy()) return nullptr;
  if (group->transform.childCount() == 0) return group;
  sv::Object* best = nullptr;
  float bestD = 0.f;
  for (size_t i = 0; i < group->transform.childCount(); ++i) {
    sv::Object& c = group->transform.GetChild(i)->gameObject();
    if (!Tagged(c)) continue;
    const float d = sv::Distance(c.transform.position(), from);
    if (!best || d < bestD) {
      best = &c;
      bestD = d;
    }
  }
  return best;
}

bool InPlay(const sv::Object* o) { return o && o->activeInHierarchy(); }

// A killed prey's body rolls away from where it fell: its corpse is where
// the meat is.
sv::Object* CorpseIn(sv::Object* o) {
  if (!InPlay(o)) return nullptr;
  const std::string& tag = o->tag;
  if (tag.size() > 6 && tag.compare(tag.size() - 6, 6, "Corpse") == 0) return o;
  for (size_t i = 0; i < o->transform.childCount(); ++i) {
    if (sv::Object* c = CorpseIn(&o->transform.GetChild(i)->gameObject())) return c;
  }
  return nullptr;
}

}  // namespace

// --- creation and start -----------------------------------------------------------

bool ArrowController::TutorialRuns() const {
  const TutorialProgress* gm = gameManager.get();
  return gm && gm->TutorialIsOn();
}

void ArrowController::Awake() {
  if (isCroc()) {
    PointAt(mother, Pointing::Mother);
    return;
  }
  sv::KeyValueStore& store = Store(*this);
  const std::string key = Key(*this, keys::ArrowTargetIndex);
  if (!store.HasKey(key)) {
    targetIndex = storedStep_ = kFirstLaunch;
    PointAtStep();
    pointing_ = Pointing::FirstPrey;
    hint = HintOf(pointing_, false);
    // A store made without the tutorial (no first launch ran) has no step to
    // begin: its world stays as the scene has it, less the lessons' own zebra.
    if (!TutorialRuns()) {
      Show(firstZebra, false);
      return;
    }
    store.SetInt(key, targetIndex);
    store.Save();
    ApplyWorld(kFirstLaunch, true);
    return;
  }
  Resume();
}

void ArrowController::Resume() {
  const std::string key = Key(*this, keys::ArrowTargetIndex);
  // A damaged store must not point past the last step or before the first.
  targetIndex = storedStep_ = std::clamp(Store(*this).GetInt(key), kFirstLaunch, kShrine);
  PointAtStep();
  pointing_ = PointingOfStep(targetIndex);
  hint = HintOf(pointing_, false);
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
  ApplyWorld(targetIndex, TutorialRuns());
}

void ArrowController::ApplyWorld(int index, bool hideLater) {
  auto place = [&](const sv::Ref<sv::Object>& o, int from) {
    if (index >= from) {
      Show(o, true);
    } else if (hideLater) {
      Show(o, false);
    }
  };
  place(upgradeStone, kUpgradeStone);
  for (const auto& station : familyStations) place(station, kBreedPlace);
  if (index >= kShrine) {
    ShowTheShrine();
  } else if (hideLater) {
    Show(extendedShrineManager, false);
  }
  if (!hideLater) return;
  if (index < kMother) Show(mother, false);
  if (index < kZebras) {
    if (sv::Object* zebra = zebras.get()) {
      if (sv::Transform* herd = zebra->transform.parent()) herd->gameObject().SetActive(false);
    }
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
  if (!TutorialRuns()) gameObject().SetActive(false);
}

// --- pointing ------------------------------------------------------------------------

sv::Object* ArrowController::Resolve() const {
  sv::Object* t = target.get();
  const sv::Vec3 from = transform().position();
  switch (pointing_) {
    case Pointing::FirstDanger:
      t = LivingMember(t, from);
      break;
    case Pointing::Zebras:
      if (sv::Object* zebra = zebras.get()) {
        if (sv::Transform* herd = zebra->transform.parent()) {
          t = LivingMember(&herd->gameObject(), from);
        }
      }
      if (!t) t = target.get();
      break;
    case Pointing::Haven:
      // The meat went home (or was lost): the arrow goes back to the step.
      if (carriedHome_ && !Carries()) t = nullptr;
      break;
    default:
      break;
  }
  if (pointing_ == Pointing::FirstPrey || pointing_ == Pointing::Prey ||
      pointing_ == Pointing::Zebras) {
    if (sv::Object* corpse = CorpseIn(t)) return corpse;
  }
  if (InPlay(t)) return t;
  if (pointing_ == Pointing::UpgradeStone && InPlay(upgradePanel.get())) return upgradePanel.get();
  if (pointing_ == Pointing::BreedPlace && InPlay(breedOffer.get())) return breedOffer.get();
  // The piece lost or never taken: the thief, then the first zebra's meat
  // (its lesson brings the zebra back for this), then the step's own target.
  if (pointing_ == Pointing::Meat) {
    if (sv::Object* thief = LivingMember(firstDanger.get(), from)) return thief;
    if (sv::Object* corpse = CorpseIn(firstZebra.get())) return corpse;
  }
  if (isCroc()) return InPlay(mother.get()) ? mother.get() : nullptr;
  const size_t step = static_cast<size_t>(storedStep_);
  if (step < targets.size() && InPlay(targets[step].get())) return targets[step].get();
  const size_t home = static_cast<size_t>(kHaven);
  return home < targets.size() && InPlay(targets[home].get()) ? targets[home].get() : nullptr;
}

bool ArrowController::Carries() const {
  const InteractionHub* sensor = playerSecondSensor.get();
  return sensor && sensor->CarriesMeat();
}

void ArrowController::Update() {
  if (pointing_ == Pointing::Haven) {
    if (Carries()) carriedHome_ = true;
    // Sent home after a drink, nothing in the mouth.
    hint = carriedHome_ ? HintOf(Pointing::Haven, false) : "Head back home";
  }
  sv::Object* t = Resolve();
  showing = t;
  if (!t) return;
  if (pointing_ == Pointing::Meat) {
    hint = HintOf(CorpseIn(firstZebra.get()) == t ? Pointing::Prey : Pointing::Meat, false);
  }
  // Back at the step's own target: its hint goes with it.
  if (!isCroc() && t != target.get() && pointing_ == Pointing::Haven) {
    pointing_ = PointingOfStep(storedStep_);
    hint = HintOf(pointing_, false);
    target = t;
  }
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

void ArrowController::PointAt(sv::Ref<sv::Object> t, Pointing p) {
  target = t;
  pointing_ = p;
  hint = HintOf(p, isCroc());
}

bool ArrowController::StoreStep(int index, Pointing p) {
  if (index < storedStep_) return false;
  targetIndex = storedStep_ = index;
  sv::KeyValueStore& store = Store(*this);
  store.SetInt(Key(*this, keys::ArrowTargetIndex), index);
  store.Save();
  PointAtStep();
  pointing_ = p;
  hint = HintOf(p, false);
  ApplyWorld(index, false);
  return true;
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

// `zebras` refers to an object inside the herd, and it is its parent that gets switched on.
// Without a parent nothing happens.
void ArrowController::ShowTheHerd() {
  if (sv::Object* zebra = zebras.get()) {
    if (sv::Transform* herd = zebra->transform.parent()) herd->gameObject().SetActive(true);
  }
}

void ArrowController::TargetIsHaven() {
  carriedHome_ = false;
  targetIndex = kHaven;
  PointAtStep();
  pointing_ = Pointing::Haven;
  hint = HintOf(pointing_, false);
}

void ArrowController::TargetIsPrey() { PointAt(firstPrey, Pointing::Prey); }

void ArrowController::TargetIsLake() {
  if (!StoreStep(kLake, Pointing::Lake)) return;
  Show(firstZebra, false);
  Mark(Lesson::LakeIsSeen);
}

void ArrowController::TargetIsFirstDanger() { PointAt(firstDanger, Pointing::FirstDanger); }

void ArrowController::TargetIsMeat() {
  PointAt(meatOnGround, Pointing::Meat);
  Show(firstZebra, true);
}

void ArrowController::TargetIsUpgradeStone() {
  if (!StoreStep(kUpgradeStone, Pointing::UpgradeStone)) return;
  ShowTheLakeAndStone();
}

void ArrowController::TargetIsMother() {
  if (isCroc()) {
    PointAt(mother, Pointing::Mother);
    return;
  }
  // A second delivery that finds two pieces in stock before the stone was
  // shown (the first hyena killed before it stole one) teaches the stone
  // first: the mate comes as the lion leaves its panel.
  if (storedStep_ < kUpgradeStone) {
    TargetIsUpgradeStone();
    return;
  }
  const bool first = storedStep_ < kMother;
  if (!StoreStep(kMother, Pointing::Mother)) return;
  // Shown once: leaving the upgrade panel again only points at her.
  if (!first) return;
  ShowTheMate();
  if (CamCam* cam = camCam.get()) cam->FollowMother(mother);
}

void ArrowController::TargetIsMotherInFollowing() { PointAt(mother, Pointing::MotherInFollowing); }

void ArrowController::TargetIsBreedPlace() {
  if (isCroc()) {
    PointAt(breedPlace, Pointing::BreedPlace);
    return;
  }
  if (!StoreStep(kBreedPlace, Pointing::BreedPlace)) return;
  if (Avatar* lion = playerController.get()) lion->SetMotherTutIsDone();
}

void ArrowController::TargetIsMeatPlace() { StoreStep(kMeatPlace, Pointing::MeatPlace); }

void ArrowController::TargetIsZebras() {
  if (!StoreStep(kZebras, Pointing::Zebras)) return;
  childTutIsDone = true;
  ShowTheHerd();
}

void ArrowController::TargetIsMeatPlaceAgain() {
  StoreStep(kMeatPlaceAgain, Pointing::MeatPlaceAgain);
}

void ArrowController::ShowTheShrine() {
  // A bought shrine keeps its pay station off: switched on again it would
  // float a stale counter over the shrine and wait for a payment never due.
  if (Store(*this).GetInt(Key(*this, keys::ShrineUnlocked)) > 0) return;
  Show(extendedShrineManager, true);
}

void ArrowController::TargetIsShrine() { StoreStep(kShrine, Pointing::Shrine); }

void ArrowController::SetTheMeat(sv::Ref<sv::Object> meatIns) { meatOnGround = meatIns; }

}  // namespace game
