// The lion's health: hits against its maximum, death below a tenth, the
// revive offer and its ring, revival by the reward, the restart from the
// start with its power penalty and the panel saying it, the killer named on
// the death screen, and a relaunch after a death.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/avatar/health_fixture.h"

namespace game::test {
namespace {

using sv::Vec3;

// One run of blows. Health is a fraction of the maximum, so a hit of 10 out of 120 takes 1/12.
// Death comes when less than 0.1 is left, and `left` may fall below zero.
struct HitCase {
  const char* name;
  float maxHealth;
  std::vector<float> hits;
  int diesAt;  // 1-based hit that kills; 0: it lives
  float left;  // the fraction after the last hit
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name on failure instead
// of the struct's raw bytes.
void PrintTo(const HitCase& c, std::ostream* os) { *os << c.name; }

// HealthWorld already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class HitSequence : public HealthWorld, public ::testing::WithParamInterface<HitCase> {};

TEST_P(HitSequence, EachHitCostsItsShareOfTheMaximumAndTheLionDiesBelowATenth) {
  const HitCase& c = GetParam();
  MakeHealthWorld();
  lion->maxHealth = c.maxHealth;
  // Building the world may flush the store too, so only the flushes made after this point are
  // counted.
  const int savesBefore = store.saves;
  int diedAt = 0;
  for (size_t i = 0; i < c.hits.size(); ++i) {
    Hit(c.hits[i]);
    // Keeps the first deadly hit, counted from 1, and leaves 0 for a lion that lives. Later hits
    // in the list are still dealt, to show that a dead lion loses nothing more.
    if (lion->isDead() && diedAt == 0) diedAt = static_cast<int>(i) + 1;
  }
  EXPECT_EQ(diedAt, c.diesAt);
  EXPECT_NEAR(lion->healthAmount, c.left, 1e-4f);
  // The bar never shows less than empty; the store keeps the same share.
  EXPECT_NEAR(healthBar->fillAmount(), sv::Clamp01(c.left), 1e-4f);
  // With one hit of 200 out of 120 the lion's own fraction is about -0.67, while the stored one is
  // clamped to 0.
  EXPECT_NEAR(store.GetFloat("Health"), sv::Clamp01(c.left), 1e-4f);
  // Every hit up to the death is stored and flushed.
  EXPECT_EQ(store.saves - savesBefore, c.diesAt ? c.diesAt : static_cast<int>(c.hits.size()));
  EXPECT_EQ(gm->gameIsRunning, c.diesAt == 0);
}

// The cases sit on both sides of the limit: ten hits of 10 out of 120 leave 1/6, the eleventh
// leaves 1/12 and kills, and 108 leaves exactly a tenth, which still lives. With a maximum of 240,
// 21 hits leave 0.125 and the 22nd leaves 1/12.
INSTANTIATE_TEST_SUITE_P(
    Hits, HitSequence,
    ::testing::Values(
        HitCase{"TheEleventhHitOfTenKills", 120.f, std::vector<float>(11, 10.f), 11, 1.f / 12.f},
        HitCase{"TenHitsOfTenLeaveItAlive", 120.f, std::vector<float>(10, 10.f), 0, 1.f / 6.f},
        HitCase{"ATenthLeftIsStillAlive", 120.f, {108.f}, 0, 0.1f},
        HitCase{"TwiceTheMaximumTakesTwiceTheHits", 240.f, std::vector<float>(22, 10.f), 22,
                1.f / 12.f},
        HitCase{"OneBigHitGoesBelowZero", 120.f, {200.f}, 1, 1.f - 200.f / 120.f},
        HitCase{"HitsAfterDeathAreNotTaken", 120.f, {110.f, 10.f, 10.f}, 1, 1.f / 12.f}),
    [](const auto& info) { return std::string(info.param.name); });

using PlayerHealth = HealthWorld;

// The hit of 60 out of 120 leaves 0.5, and the upgrade keeps that share while the maximum grows to
// 240. The hit of 24 then costs 0.1 and not 0.2, leaving 0.4.
TEST_F(PlayerHealth, AStrengthUpgradeKeepsTheShareAndMakesLaterHitsCostLess) {
  MakeHealthWorld();
  Hit(60.f);
  lion->UpgradeStrength();
  EXPECT_FLOAT_EQ(lion->healthAmount, 0.5f);
  Hit(24.f);
  EXPECT_FLOAT_EQ(lion->healthAmount, 0.4f);
}

TEST_F(PlayerHealth, EveryHitShakesTheHeart) {
  MakeHealthWorld();
  Hit(10.f);
  // Shake is a trigger, read here through the bool getter before any frame runs. The heart's
  // controller has one state and no transitions that could use the trigger up.
  EXPECT_TRUE(heart->GetBool("Shake"));
}

TEST_F(PlayerHealth, AKillHealsATenthUpToFullWithoutStoringIt) {
  MakeHealthWorld();
  Hit(60.f);
  lion->IncreaseHealth();
  EXPECT_FLOAT_EQ(lion->healthAmount, 0.6f);
  EXPECT_FLOAT_EQ(healthBar->fillAmount(), 0.6f);
  EXPECT_FLOAT_EQ(store.GetFloat("Health"), 0.5f) << "the next hit stores it";
  // Six more tenths on top of 0.6 would make 1.2, so this checks that healing stops at full.
  for (int i = 0; i < 6; ++i) lion->IncreaseHealth();
  EXPECT_FLOAT_EQ(lion->healthAmount, 1.f);
}

// Follows the death screens by the clock. The offer opens about 2 s after the death, the ring then
// fills for about 6.7 s, and the restart panel replaces the offer. One step is 0.02 s.
TEST_F(PlayerHealth, DeathStopsTheGameThenOffersRevivalWhileTheRingFillsThenTheRestart) {
  MakeHealthWorld();
  Die();
  EXPECT_FALSE(gm->gameIsRunning);
  EXPECT_FALSE(stick->gameObject().activeSelf());
  EXPECT_FALSE(sensor->gameObject().activeSelf());
  Steps(2);
  EXPECT_EQ(animator->GetCurrentStateName(), "Die");
  // With the two steps above this makes 1.94 s since the death, just short of the offer. The next
  // ten steps give it 0.2 s to appear.
  Seconds(1.9f);
  EXPECT_FALSE(revivePanel->activeSelf());
  StepsUntil([&] { return revivePanel->activeSelf(); }, 10);
  ASSERT_TRUE(revivePanel->activeSelf());
  // The ring fills at 0.15 a second: full after about 6.7 s.
  Seconds(3.f);
  EXPECT_NEAR(ring->fillAmount(), 0.45f, 0.01f);
  EXPECT_FALSE(resetPanel->activeSelf());
  // The 3 s already spent are added to the steps counted here. The tolerance of 0.05 s allows for
  // two or three frames of rounding.
  int steps = StepsUntil([&] { return resetPanel->activeSelf(); }, 400);
  EXPECT_NEAR(3.f + static_cast<float>(steps) * kStep, 1.f / 0.15f, 0.05f);
  EXPECT_FALSE(revivePanel->activeSelf());
  EXPECT_GE(lion->reviveRingAmount, 1.f);
}

struct ReviveCase {
  const char* name;
  bool lowEnergy;
};
void PrintTo(const ReviveCase& c, std::ostream* os) { *os << c.name; }

class Revival : public HealthWorld, public ::testing::WithParamInterface<ReviveCase> {};

// Runs once from the low-energy state, where the top speed has been halved to 3, and once with
// half the energy left. Both must end at speed 6, so the doubling may happen only in the first
// case.
TEST_P(Revival, TheRewardBringsTheLionBackWhereItLiesWithFullHealthAndEnergy) {
  MakeHealthWorld();
  if (GetParam().lowEnergy) {
    // Leaves so little energy that running with the stick held brings on the low-energy state
    // within 100 steps, or 2 s.
    lion->energyAmount = 0.06f;
    Stick(sv::Vec2(0.f, 1.f));
    StepsUntil([&] { return !lion->HeCanRun; }, 100);
    Stick(std::nullopt);
    ASSERT_FLOAT_EQ(lion->maxSpeed, 3.f);
  } else {
    lion->energyAmount = 0.5f;
  }
  // Taken after the run above, since the lion has moved by then and must come back here, not at
  // its starting place.
  const Vec3 where = player->transform.position();
  Die();
  Seconds(3.f);
  ASSERT_TRUE(revivePanel->activeSelf());
  // The stub grants the reward inside the call, so the revival is complete when this returns and
  // the checks below need no frame in between.
  lion->ReviveButtonIsClicked();
  EXPECT_EQ(rewards->shows, 1);
  EXPECT_TRUE(gm->gameIsRunning);
  EXPECT_FALSE(lion->isDead());
  EXPECT_TRUE(stick->gameObject().activeSelf());
  EXPECT_TRUE(sensor->gameObject().activeSelf());
  EXPECT_EQ(sensor->calls.back(), "EnableSecondCollider");
  EXPECT_TRUE(reviveEffect->activeSelf());
  EXPECT_FALSE(revivePanel->activeSelf());
  EXPECT_FLOAT_EQ(lion->healthAmount, 1.f);
  EXPECT_FLOAT_EQ(healthBar->fillAmount(), 1.f);
  EXPECT_FLOAT_EQ(store.GetFloat("Health"), 1.f);
  EXPECT_FLOAT_EQ(lion->energyAmount, 1.f);
  EXPECT_FLOAT_EQ(energyBar->fillAmount(), 1.f);
  EXPECT_TRUE(lion->HeCanRun);
  EXPECT_FLOAT_EQ(lion->slowFactor, 1.f);
  EXPECT_FLOAT_EQ(lion->maxSpeed, 6.f) << "doubled back only from the low-energy state";
  EXPECT_FALSE(lowEnergy->activeSelf());
  EXPECT_EQ(animator->GetCurrentStateName(), "Idle");
  EXPECT_NEAR(sv::Distance(player->transform.position(), where), 0.f, 1e-4f);
  // The ring stopped with the revival: no restart offer follows.
  const float ringAt = lion->reviveRingAmount;
  // Longer than the 6.7 s a whole ring takes, so a ring still running would have opened the
  // restart panel by now.
  Seconds(8.f);
  EXPECT_FLOAT_EQ(lion->reviveRingAmount, ringAt);
  EXPECT_FALSE(resetPanel->activeSelf());
  EXPECT_FALSE(revivePanel->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Revive, Revival,
                         ::testing::Values(ReviveCase{"InTheLowEnergyState", true},
                                           ReviveCase{"WithEnergyLeft", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The parameter says whether a rewarded placement exists: true gives one that never grants, false
// gives none at all, and `rewards` stays null.
class NoReward : public HealthWorld, public ::testing::WithParamInterface<bool> {};

TEST_P(NoReward, TheReviveButtonDoesNothingAndTheRingFillsOn) {
  Options o;
  o.rewards = GetParam();
  MakeHealthWorld(o);
  if (rewards) rewards->grants = false;
  Die();
  Seconds(3.f);
  lion->ReviveButtonIsClicked();
  EXPECT_TRUE(lion->isDead());
  EXPECT_FALSE(gm->gameIsRunning);
  StepsUntil([&] { return resetPanel->activeSelf(); }, 400);
  EXPECT_TRUE(resetPanel->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Revive, NoReward, ::testing::Bool(), [](const auto& info) {
  return std::string(info.param ? "NoVideoReady" : "NoRewardedPlacement");
});

// Revives 1 s after the death, before the offer is due at about 2 s, by calling Revive directly
// without an ad. The 10 s that follow cover the offer's delay and a full ring, about 8.7 s
// together.
TEST_F(PlayerHealth, ARevivalBeforeTheOfferLeavesNoOfferBehind) {
  MakeHealthWorld();
  Die();
  Seconds(1.f);
  lion->Revive();
  Seconds(10.f);
  EXPECT_FALSE(revivePanel->activeSelf());
  EXPECT_FALSE(resetPanel->activeSelf());
}

// Power before and after a restart. The penalty is 100 and is taken whole or not at all: 120
// leaves 20 and 100 leaves 0, but 99 stays 99.
struct RestartCase {
  const char* name;
  int power;
  int after;
  const char* says;  // the panel's cost line
};
void PrintTo(const RestartCase& c, std::ostream* os) { *os << c.name; }

class Restart : public HealthWorld, public ::testing::WithParamInterface<RestartCase> {};

TEST_P(Restart, ThePanelPutsTheLionBackAtTheStartAndTakesTheDeathPenaltyIfItCan) {
  const RestartCase& c = GetParam();
  // Away from the origin, so that a reset to zero coordinates would not pass for a return to the
  // start.
  const Vec3 start(2.f, 0.f, 3.f);
  MakeHealthWorld({}, start);
  const Vec3 cameraFirst = cam->transform().position();
  gm->powerAmount = c.power;
  gm->SavePower();
  Stick(sv::Vec2(0.f, 1.f));
  Seconds(1.f);
  Stick(std::nullopt);
  Seconds(0.5f);
  // Makes sure the lion really left, or the later checks on its place and the camera's would prove
  // nothing.
  ASSERT_GT(sv::Distance(player->transform.position(), start), 2.f);
  Die();
  // The offer's delay and the ring take about 8.7 s, within the 12 s that 600 steps allow.
  StepsUntil([&] { return resetPanel->activeSelf(); }, 600);
  ASSERT_TRUE(resetPanel->activeSelf());
  EXPECT_EQ(costText->text, c.says);

  resetManager->ResetTheGameInPanel();
  resetManager->DisablePanel();
  EXPECT_FALSE(resetPanel->activeSelf());
  EXPECT_TRUE(gm->gameIsRunning);
  EXPECT_TRUE(stick->gameObject().activeSelf());
  EXPECT_FALSE(lion->isDead());
  EXPECT_NEAR(sv::Distance(player->transform.position(), start), 0.f, 1e-4f);
  EXPECT_NEAR(sv::Distance(cam->transform().position(), cameraFirst), 0.f, 1e-4f);
  EXPECT_FLOAT_EQ(lion->healthAmount, 1.f);
  EXPECT_FLOAT_EQ(store.GetFloat("Health"), 1.f);
  EXPECT_FLOAT_EQ(lion->energyAmount, 1.f);
  EXPECT_EQ(gm->powerAmount, c.after);
  EXPECT_EQ(store.GetInt("PowerAmount"), c.after);
  // The interstitial is asked for at once.
  ASSERT_EQ(ads->delays.size(), 1u);
  EXPECT_FLOAT_EQ(ads->delays[0], 0.f);
  // It plays on from there, and stays put without the stick.
  Seconds(1.f);
  EXPECT_NEAR(sv::Distance(player->transform.position(), start), 0.f, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(
    Penalty, Restart,
    ::testing::Values(RestartCase{"From120Leaves20", 120, 20, "Restart costs 100 power"},
                      RestartCase{"From100LeavesNothing", 100, 0, "Restart costs 100 power"},
                      RestartCase{"From99TakesNothing", 99, 99, "Restart is free below 100 power"},
                      RestartCase{"From80TakesNothing", 80, 80, "Restart is free below 100 power"}),
    [](const auto& info) { return std::string(info.param.name); });

// The store is filled before the world is built, so the lion and the manager wake with these
// values. Health of 1/12 is below a tenth, which marks a lion that died before the launch.
TEST_F(PlayerHealth, ALaunchAfterADeathStartsAsRestartLeavesItWithThePenaltyTakenOnce) {
  store.SetInt("PowerAmount", 150);
  store.SetFloat("Health", 1.f / 12.f);
  store.SetFloat("MaxHealth", 120.f);
  store.SetInt("SpeedLevel", 1);
  store.SetInt("PlayerDamage", 50);
  store.SetInt("DamageParticleMinIdex", 0);
  store.SetFloat("PlayerScale", 1.f);
  MakeHealthWorld();
  EXPECT_TRUE(gm->gameIsRunning);
  EXPECT_FALSE(lion->isDead());
  EXPECT_FLOAT_EQ(healthBar->fillAmount(), 1.f);
  EXPECT_FLOAT_EQ(store.GetFloat("Health"), 1.f);
  EXPECT_EQ(store.GetInt("PowerAmount"), 50) << "the death's penalty, once";
  // A hit of 1 out of 120 kills only if the health in memory was left at 1/12, so this shows that
  // the refill reached the lion as well as the bar and the store.
  Hit(1.f);
  EXPECT_FALSE(lion->isDead());
}

}  // namespace
}  // namespace game::test

namespace game::test {
namespace {

// The death screen names what dealt the killing blow, on the revive offer
// and on the restart panel after it.
struct CauseCase {
  Killer by;
  const char* line;
};
void PrintTo(const CauseCase& c, std::ostream* os) { *os << c.line; }

class DeathCause : public HealthWorld, public ::testing::WithParamInterface<CauseCase> {};

// The hyena's 50 out of 120 leaves 70, then three blows of 20 from the case's killer leave 10,
// which is 1/12 and deadly.
TEST_P(DeathCause, TheDeathScreenNamesTheKiller) {
  const CauseCase& c = GetParam();
  MakeHealthWorld();
  // Earlier blows from others do not count: the last one killed it.
  lion->PlayerLoseHealthFrom(50.f, Killer::Hyena);
  while (!lion->isDead()) lion->PlayerLoseHealthFrom(20.f, c.by);
  // A blow to the dead lion changes nothing.
  lion->PlayerLoseHealthFrom(20.f, Killer::Elephant);
  EXPECT_EQ(lion->deathCause, c.line);
  // Both panels carry the line as soon as the lion dies, before either has been shown.
  for (const sv::Text* t : causeTexts) EXPECT_EQ(t->text, c.line);
  StepsUntil([&] { return resetPanel->activeSelf(); }, 600);
  // Index 1 is the restart panel's text; the line must still be there once the revive offer has
  // run out.
  EXPECT_EQ(causeTexts[1]->text, c.line);
}

// Tests are named by index because the lines hold spaces and apostrophes, which GoogleTest does
// not accept in test names. A blow from an unknown killer has its own line too.
INSTANTIATE_TEST_SUITE_P(
    Killers, DeathCause,
    ::testing::Values(CauseCase{Killer::Hyena, "Killed by a hyena"},
                      CauseCase{Killer::Tribesman, "Killed by a tribesman"},
                      CauseCase{Killer::Hunterman, "Killed by a hunterman's bullets"},
                      CauseCase{Killer::Crocodile, "Killed by the lake's crocodile"},
                      CauseCase{Killer::Giraffe, "Killed by a giraffe"},
                      CauseCase{Killer::Rhino, "Killed by a rhino"},
                      CauseCase{Killer::Elephant, "Killed by an elephant"},
                      CauseCase{Killer::Unknown, "The lion fell"}),
    [](const auto& info) { return std::to_string(info.index); });

}  // namespace
}  // namespace game::test
