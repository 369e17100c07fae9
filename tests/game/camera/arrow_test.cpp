// The guidance arrow: the world each stored step resumes with, what each
// step stores and switches, and how it turns towards its target.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>

#include "engine/core/reflection.h"
#include "game/camera/register.h"
#include "tests/game/camera/arrow_world.h"

namespace game::test {
namespace {

using Active = std::set<std::string>;

// The tests compare the whole list of notes in order, so the names here must stand in the order
// the arrow sends them. Swapping two would fail each row that resumes at step 4 or later.
const Notes kPastTheLake = {"DontShowFirstDanger", "LakeIsSeen", "MeatOnGroundIsSeen"};
Notes Plus(Notes a, const Notes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct ResumeCase {
  const char* name;
  std::optional<int> stored;  // none: a first launch
  int resumesAt;
  Active active;
  Notes notes;  // in order: creation, then start
  bool childTutIsDone = false, lastMeatTut = false;
};
void PrintTo(const ResumeCase& c, std::ostream* os) { *os << c.name; }

// Each list extends the one before: four notes at the mother, six at the breed place, eight at the
// meat place. Constants in one source file are initialised from top to bottom, so a list must stay
// below the one it builds on.
const Notes kAtMother = Plus(kPastTheLake, {"MeatAndHoleTutisDone"});
const Notes kAtBreedPlace = Plus(kAtMother, {"MotherTutIsDone", "NextToBreedPlace"});
const Notes kAtMeatPlace = Plus(kAtBreedPlace, {"FirstChildIsBorn", "SetChilds"});
const Active kStone = {"UpgradeStone", "Crocodiles"};
const Active kStoneAndMate = {"UpgradeStone", "Crocodiles", "Mother"};
const Active kStoneMateHerd = {"UpgradeStone", "Crocodiles", "Mother", "Zebras"};

class ArrowResume : public ArrowWorld, public ::testing::WithParamInterface<ResumeCase> {};

TEST_P(ArrowResume, EachStoredStepComesBackWithTheWorldItsEarlierStepsLeft) {
  const ResumeCase& c = GetParam();
  // An absent key and a stored 0 are two different starts, so for a first launch the key is left
  // out rather than set to 0.
  if (c.stored) store.SetInt("ArrowTargetIndex", *c.stored);
  // Meat in stock: a player left with none gets the herd early.
  store.SetInt("MeatCountZebra", 1);
  Make();
  EXPECT_EQ(arrow->targetIndex, c.resumesAt);
  // The store keeps its raw value even where the arrow corrects its own index: in the row with 99,
  // targetIndex becomes 10 and the key still reads 99.
  EXPECT_EQ(Stored(), c.stored.value_or(0)) << "resuming writes nothing; a first launch writes 0";
  EXPECT_TRUE(store.HasKey("ArrowTargetIndex"));
  EXPECT_EQ(PointsAt(), "Step" + std::to_string(c.resumesAt));
  // Inside a fixture this name finds the member function of ArrowWorld, not the set alias declared
  // at the top.
  EXPECT_EQ(Active(), c.active);
  EXPECT_EQ(notes, c.notes);
  EXPECT_EQ(arrow->childTutIsDone, c.childTutIsDone);
  EXPECT_EQ(arrow->lastMeatTut, c.lastMeatTut);
  EXPECT_TRUE(arrow->gameObject().activeSelf()) << "the tutorial runs";
}

// No call in the step table further down stores 1 or 3, and neither has a row here. The switched
// objects do not simply add up: the first zebra is off from step 2 on, and the first family
// dangers are on at step 5 alone. Resuming at 5 gives the four notes of kAtMother and then the
// starting stock; at 6 the dangers are off again and no stock is given.
INSTANTIATE_TEST_SUITE_P(
    Table, ArrowResume,
    ::testing::Values(
        ResumeCase{"FirstLaunch", {}, 0, {"FirstZebra"}, {}},
        ResumeCase{"First", 0, 0, {"FirstZebra"}, {}},
        ResumeCase{"Lake", 2, 2, {}, {"LakeIsSeen", "MeatAndPower 2 100"}},
        ResumeCase{"UpgradeStone", 4, 4, kStone, kPastTheLake},
        ResumeCase{"Mother",
                   5,
                   5,
                   {"UpgradeStone", "Crocodiles", "Mother", "FirstFamilyDangers"},
                   Plus(kAtMother, {"MeatAndPower 2 75"})},
        ResumeCase{"BreedPlace", 6, 6, kStoneAndMate, kAtBreedPlace},
        ResumeCase{"MeatPlace", 7, 7, kStoneAndMate, kAtMeatPlace},
        ResumeCase{"Zebras", 8, 8, kStoneMateHerd, kAtMeatPlace, true},
        ResumeCase{"MeatPlaceAgain", 9, 9, kStoneMateHerd, kAtMeatPlace, true, true},
        ResumeCase{"Shrine",
                   10,
                   10,
                   {"UpgradeStone", "Crocodiles", "Mother", "Zebras", "ShrineManager"},
                   Plus(kAtMeatPlace, {"ChildTutIsDone"}),
                   true,
                   true},
        // A damaged store never points past the last step or before the first.
        ResumeCase{"BeyondTheLast",
                   99,
                   10,
                   {"UpgradeStone", "Crocodiles", "Mother", "Zebras", "ShrineManager"},
                   Plus(kAtMeatPlace, {"ChildTutIsDone"}),
                   true,
                   true},
        ResumeCase{"BelowTheFirst", -3, 0, {"FirstZebra"}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ArrowWorld, WithTheTutorialOverTheArrowPutsItselfAwayAtStart) {
  // A late step is stored so that there is a world to restore. At step 0 the expected set equals
  // what the scene has at load, and the check on it would prove nothing.
  store.SetInt("ArrowTargetIndex", 9);
  Make(/*tutorial=*/false);
  EXPECT_FALSE(arrow->gameObject().activeSelf());
  EXPECT_EQ(Active(), kStoneMateHerd) << "the world state is restored all the same";
}

TEST_F(ArrowWorld, AReturningPlayerResumesALessonWithTheWalletAndMeatTheStoreHolds) {
  // The lessons' starting stock (2 meat and 75 or 100 power) is a first
  // launch's; a relaunch at those steps once reset a wallet of 2,125 to 75.
  for (int step : {2, 5}) {
    // Each pass builds another arrow in the same scene and writes to this same list, so the notes
    // of the pass before must go first.
    notes.clear();
    store.SetInt("ArrowTargetIndex", step);
    Make(/*tutorial=*/true, /*progressIsNew=*/false);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test:
    // "MeatAndPower 2 75" would give 0, while "LakeIsSeen" gives npos.
    for (const std::string& n : notes) EXPECT_EQ(n.rfind("MeatAndPower", 0), std::string::npos);
  }
}

TEST_F(ArrowWorld, ABoughtShrineKeepsItsPayStationOffAtTheShrineStepAndAtResume) {
  // The Shrine row of the resume table has the same step without this key and expects the pay
  // station on.
  store.SetInt("ShrineUnlocked", 1);
  store.SetInt("ArrowTargetIndex", 10);
  Make();
  EXPECT_EQ(Active().count("ShrineManager"), 0u) << "resumed at the shrine step";
  arrow->TargetIsShrine();
  EXPECT_EQ(Active().count("ShrineManager"), 0u) << "the first cub growing up";
  EXPECT_EQ(Stored(), 10);
}

// --- steps ---------------------------------------------------------------------------

struct StepCase {
  const char* name;
  std::function<void(ArrowController&)> step;
  int stored;  // -1: the step stores nothing
  const char* pointsAt;
  Active active;
  Notes notes;
  // Steps taken first, not counted.
  std::function<void(ArrowController&)> before = nullptr;
};
void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

class ArrowStep : public ArrowWorld, public ::testing::WithParamInterface<StepCase> {};

TEST_P(ArrowStep, EachStepStoresItsNumberAtOnceAndSwitchesItsPartOfTheWorld) {
  const StepCase& c = GetParam();
  // The store is empty here, so this is a first launch: it writes 0 and sends no notes, which
  // gives the step a known start.
  Make();
  sv::Object* meat = scene.CreateObject("MeatOnGround");
  arrow->SetTheMeat(meat);
  if (c.before) c.before(*arrow);
  // Read after the preparing steps, since those save too. Read before them, the Mother row would
  // count two saves instead of one.
  const int saves = store.saves;
  c.step(*arrow);
  EXPECT_EQ(PointsAt(), c.pointsAt);
  EXPECT_EQ(Stored(), c.stored < 0 ? 0 : c.stored);
  EXPECT_EQ(store.saves, saves + (c.stored < 0 ? 0 : 1)) << "saved in the step itself";
  if (c.stored >= 0) {
    EXPECT_EQ(arrow->targetIndex, c.stored);
  }
  EXPECT_EQ(Active(), c.active);
  EXPECT_EQ(notes, c.notes);
}

using A = ArrowController;
// Except in the Mother row the call comes straight from step 0, so a row does not show what
// earlier steps would have left. BreedPlace still has the first zebra on and lacks the crocodiles
// and the mate, unlike a resume at 6. The two rows that call TargetIsMother differ only in the
// preparing step: after the stone step it stores 5, without it the call ends at the stone and
// stores 4.
INSTANTIATE_TEST_SUITE_P(
    Table, ArrowStep,
    ::testing::Values(
        StepCase{"Haven", [](A& a) { a.TargetIsHaven(); }, -1, "Step1", {"FirstZebra"}, {}},
        StepCase{"Prey", [](A& a) { a.TargetIsPrey(); }, -1, "FirstPrey", {"FirstZebra"}, {}},
        StepCase{"Lake", [](A& a) { a.TargetIsLake(); }, 2, "Step2", {}, {"LakeIsSeen"}},
        StepCase{"FirstDanger",
                 [](A& a) { a.TargetIsFirstDanger(); },
                 -1,
                 "FirstDanger",
                 {"FirstZebra"},
                 {}},
        StepCase{"Meat", [](A& a) { a.TargetIsMeat(); }, -1, "MeatOnGround", {"FirstZebra"}, {}},
        StepCase{"UpgradeStone", [](A& a) { a.TargetIsUpgradeStone(); }, 4, "Step4", kStone, {}},
        StepCase{"Mother",
                 [](A& a) { a.TargetIsMother(); },
                 5,
                 "Step5",
                 {"UpgradeStone", "Crocodiles", "Mother", "FirstFamilyDangers"},
                 {},
                 [](A& a) { a.TargetIsUpgradeStone(); }},
        // Two pieces in stock before the stone was shown: the stone comes first.
        StepCase{"MotherBeforeTheStone", [](A& a) { a.TargetIsMother(); }, 4, "Step4", kStone, {}},
        StepCase{"MotherInFollowing",
                 [](A& a) { a.TargetIsMotherInFollowing(); },
                 -1,
                 "Mother",
                 {"FirstZebra"},
                 {}},
        StepCase{"BreedPlace",
                 [](A& a) { a.TargetIsBreedPlace(); },
                 6,
                 "Step6",
                 {"FirstZebra", "UpgradeStone"},
                 {"MotherTutIsDone"}},
        StepCase{"MeatPlace",
                 [](A& a) { a.TargetIsMeatPlace(); },
                 7,
                 "Step7",
                 {"FirstZebra", "UpgradeStone"},
                 {}},
        StepCase{"Zebras",
                 [](A& a) { a.TargetIsZebras(); },
                 8,
                 "Step8",
                 {"FirstZebra", "UpgradeStone", "Zebras"},
                 {}},
        StepCase{"MeatPlaceAgain",
                 [](A& a) { a.TargetIsMeatPlaceAgain(); },
                 9,
                 "Step9",
                 {"FirstZebra", "UpgradeStone"},
                 {}},
        StepCase{"Shrine",
                 [](A& a) { a.TargetIsShrine(); },
                 10,
                 "Step10",
                 {"FirstZebra", "UpgradeStone", "ShrineManager"},
                 {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ArrowWorld, AStepOutOfOrderNeverMovesTheStoredStepBack) {
  Make();
  // 8 is stored first, so the call for step 7 that follows is a step back: store, index and target
  // must all stay at 8.
  arrow->TargetIsZebras();
  arrow->TargetIsMeatPlace();  // a second cub born before the tutorial ends
  EXPECT_EQ(Stored(), 8);
  EXPECT_EQ(arrow->targetIndex, 8);
  EXPECT_EQ(PointsAt(), "Step8");
  arrow->TargetIsHaven();
  EXPECT_EQ(Stored(), 8) << "a player who quits now resumes at the herd";
}

TEST_F(ArrowWorld, TheZebraLessonSetsItsFlagAndTheMateLessonShowsHerOnCamera) {
  Make();
  // Without this call TargetIsMother would lead to the stone instead, as the MotherBeforeTheStone
  // row shows.
  arrow->TargetIsUpgradeStone();
  arrow->TargetIsMother();
  // 105 frames of 0.02 s make 2.1 s, just past the wait.
  for (int i = 0; i < 105; ++i) scene.Tick(0.02f, false);  // the camera waits 2 s first
  EXPECT_TRUE(cam->notShowingPlayer) << "the camera glides to the mate";
  arrow->TargetIsZebras();
  EXPECT_TRUE(arrow->childTutIsDone);
}

// What the arrow shows when what it points at is gone: never nothing.
struct GoneCase {
  const char* name;
  std::function<void(ArrowController&)> step;
  // Runs in parallel with shows: shows[i] is expected once gone[0] up to gone[i] are all inactive,
  // as nothing is switched back on between rounds.
  std::vector<std::string> gone;   // put away, in order
  std::vector<std::string> shows;  // after each
};
void PrintTo(const GoneCase& c, std::ostream* os) { *os << c.name; }

class ArrowShows : public ArrowWorld, public ::testing::WithParamInterface<GoneCase> {};

TEST_P(ArrowShows, WhereItsTargetIsGoneTheArrowShowsWhatStillLeadsOn) {
  const GoneCase& c = GetParam();
  Make();
  // The object exists but is not passed to SetTheMeat, so the arrow has been given no piece and
  // must fall back on something else.
  scene.CreateObject("MeatOnGround");
  c.step(*arrow);
  for (size_t i = 0; i < c.gone.size(); ++i) {
    scene.Find("/" + c.gone[i])->SetActive(false);
    scene.Tick(0.02f, false);
    sv::Object* shown = arrow->showing.get();
    EXPECT_EQ(shown ? shown->name : "nothing", c.shows[i]) << "with " << c.gone[i] << " gone";
  }
}

// In StolenMeat the arrow shows the first danger once the first zebra is off, and Step0 once the
// danger is off too, because TargetIsMeat has not moved the stored step from 0. In StepTarget it
// goes back by one: with Step2 off it shows Step1.
INSTANTIATE_TEST_SUITE_P(
    Table, ArrowShows,
    ::testing::Values(
        // The stolen piece never set: the thief, then the step's own target.
        GoneCase{"StolenMeat",
                 [](A& a) { a.TargetIsMeat(); },
                 {"FirstZebra", "FirstDanger"},
                 {"FirstDanger", "Step0"}},
        GoneCase{"FirstPrey", [](A& a) { a.TargetIsPrey(); }, {"FirstPrey"}, {"Step0"}},
        GoneCase{"StepTarget", [](A& a) { a.TargetIsLake(); }, {"Step2"}, {"Step1"}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- pointing ------------------------------------------------------------------------

TEST_F(ArrowWorld, TheArrowTurnsOnlyAboutTheUprightTowardsItsTarget) {
  Make();
  sv::Object* pointer = scene.CreateObject("Pointer", &arrow->gameObject());
  sv::Object* marker = scene.CreateObject("Marker", &arrow->gameObject());
  arrow->pointer = pointer;
  arrow->marker = marker;
  // The expected direction drops the height and has length 1: a target at (10, 6, 0) gives (1, 0,
  // 0), and one at (0, -4, -3) gives (0, 0, -1).
  const struct {
    sv::Vec3 target;
    sv::Vec3 forward;
  } cases[] = {{{10.f, 6.f, 0.f}, {1.f, 0.f, 0.f}},
               {{0.f, -4.f, -3.f}, {0.f, 0.f, -1.f}},
               {{-5.f, 0.f, 5.f}, sv::Normalized(sv::Vec3(-1.f, 0.f, 1.f))}};
  for (const auto& c : cases) {
    arrow->targets[0]->transform.SetPosition(c.target);
    scene.Tick(0.02f, false);
    const sv::Transform& t = arrow->transform();
    EXPECT_LT(sv::Distance(t.forward(), c.forward), 1e-4f) << c.target.x << "," << c.target.z;
    EXPECT_LT(sv::Distance(t.up(), sv::vec3::up), 1e-4f);
    const float reach = pointer->transform.localPosition().z;
    // The pointer may slide in and out as it pulses, so its distance is accepted up to pulseLength
    // either side of pointerRadius.
    EXPECT_NEAR(reach, arrow->pointerRadius, arrow->pulseLength + 1e-4f);
    EXPECT_LT(sv::Distance(marker->transform.position(),
                           c.target + sv::Vec3(0.f, arrow->markerHeight, 0.f)),
              1e-4f);
  }
}

TEST_F(ArrowWorld, AnArrowWithAStepMissingOrAWildPointerIsRefusedAtLoad) {
  Make();
  // The arrow as Make wires it must pass first, so that each later message comes from the field
  // just spoiled. For the same reason each field is put right before the next one is broken.
  EXPECT_EQ(arrow->ValidateContent(), "");
  arrow->targets.pop_back();
  EXPECT_THAT(arrow->ValidateContent(), ::testing::StartsWith("targets:"));
  arrow->targets.emplace_back(scene.CreateObject("Step10"));
  arrow->pointerRadius = -1.f;
  EXPECT_THAT(arrow->ValidateContent(), ::testing::StartsWith("pointerRadius:"));
  arrow->pointerRadius = 4.f;
  // NaN compares false with every number, so a check for values below zero would not catch it.
  arrow->pulseRate = std::nanf("");
  EXPECT_THAT(arrow->ValidateContent(), ::testing::StartsWith("pulseRate:"));
}

// --- the crocodile world's twin --------------------------------------------------------

TEST_F(ArrowWorld, TheCrocodileArrowOnlySwitchesBetweenTheMateAndTheBreedPlace) {
  RegisterCameraTypes();
  const sv::TypeInfo* twin = sv::FindType("ArrowControllerCroc");
  ASSERT_NE(twin, nullptr);
  sv::Object* holder = scene.CreateObject("CrocArrow");
  // The cast is unchecked and relies on the twin's class deriving from ArrowController.
  auto* croc = static_cast<ArrowController*>(holder->AddComponent(*twin));
  croc->mother = scene.CreateObject("CrocMother");
  croc->breedPlace = scene.CreateObject("BreedPlace");
  scene.Tick(0.02f, false);
  EXPECT_TRUE(holder->activeSelf()) << "its object is switched by the camera, not at start";
  croc->TargetIsBreedPlace();
  EXPECT_EQ(croc->target.get(), croc->breedPlace.get());
  croc->TargetIsMother();
  EXPECT_EQ(croc->target.get(), croc->mother.get());
  // Make is not called in this test, so no tutorial arrow is there to write the key.
  EXPECT_FALSE(store.HasKey("ArrowTargetIndex")) << "the crocodile world has no tutorial step";
  EXPECT_EQ(store.saves, 0);
  // The C++ object still has the member through ArrowController; it is the twin's type description
  // that must not list it.
  EXPECT_EQ(twin->Field("targetIndex"), nullptr);
}

}  // namespace
}  // namespace game::test
