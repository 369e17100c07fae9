// The defender at its post: dead at once when saved dead under its world's
// flag, the bites that kill it, its fights against hyenas one at a time with
// hits that alternate from fight to fight (logged only in the lion world),
// its revival with a full bar and the walk home, and the secondary mouse
// button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/ui/image.h"
#include "tests/game/predators/pack_world.h"

namespace game::test {
namespace {

using sv::Vec3;

class Defending : public PackWorld {
 protected:
  // The defender of `world` at its post, with `more` built before the world wakes.
  void Make(const std::function<void()>& more = {}, World world = World::Lion) {
    const Vec3 at(20.f, 0.f, 20.f);
    if (world == World::Croc) UseCrocWorld();
    MakePackWorld([&] {
      defender = MakeDefender(at, world);
      if (more) more();
    });
  }
  bool Dead() const {
    return defender->isDead && !defender->healthCanvas->activeSelf() &&
           reviveStation->activeSelf() && !defender->mainCollider->enabled() &&
           !defender->detectorCollider->enabled() && !defender->attackCollider->enabled();
  }
  DangerFighterController* defender = nullptr;
};

struct FlagCase {
  const char* name;
  World world;
  const char* savedDead;  // the flag saved dead before it loads; null: a first launch
  bool deadAtLoad;
};
void PrintTo(const FlagCase& c, std::ostream* os) { *os << c.name; }

class DeathFlag : public Defending, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(DeathFlag, ItLoadsDeadOnlyFromItsOwnWorldsFlagAndWritesOnlyThatOne) {
  const FlagCase& c = GetParam();
  const std::string own =
      c.world == World::Croc ? "DangerFighterIsDeadCroc" : "DangerFighterIsDead";
  const std::string other =
      c.world == World::Croc ? "DangerFighterIsDead" : "DangerFighterIsDeadCroc";
  if (c.savedDead) flushing.SetInt(c.savedDead, 1);
  Make({}, c.world);
  if (c.deadAtLoad) {
    EXPECT_TRUE(Dead());
  } else {
    // Alive, written alive and flushed; its death is written to the same flag.
    EXPECT_FALSE(defender->isDead);
    EXPECT_FALSE(reviveStation->activeSelf());
    EXPECT_EQ(flushing.flushedInts.at(own), 0);
    defender->DangerFighterLoseHealth(defender->maxHealth);
    EXPECT_TRUE(Dead());
    EXPECT_EQ(flushing.flushedInts.at(own), 1);
  }
  EXPECT_EQ(flushing.GetInt(other, -1), c.savedDead && other == c.savedDead ? 1 : -1)
      << "the other world's";
}

INSTANTIATE_TEST_SUITE_P(
    Worlds, DeathFlag,
    ::testing::Values(
        FlagCase{"LionFirstLaunch", World::Lion, nullptr, false},
        FlagCase{"CrocFirstLaunch", World::Croc, nullptr, false},
        FlagCase{"LionSavedDead", World::Lion, "DangerFighterIsDead", true},
        FlagCase{"CrocSavedDead", World::Croc, "DangerFighterIsDeadCroc", true},
        FlagCase{"LionAliveBesideADeadCroc", World::Lion, "DangerFighterIsDeadCroc", false},
        FlagCase{"CrocAliveBesideADeadLion", World::Croc, "DangerFighterIsDead", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Defending, NineBitesLeaveATenthAndTheTenthKillsAndIsSaved) {
  Make();
  for (int i = 0; i < 9; ++i) defender->DangerFighterLoseHealth(10.f);
  EXPECT_NEAR(defender->healthLineImage->fillAmount(), 0.1f, 1e-4f);
  EXPECT_FALSE(defender->isDead);
  defender->DangerFighterLoseHealth(10.f);
  EXPECT_TRUE(Dead());
  EXPECT_EQ(flushing.flushedInts.at("DangerFighterIsDead"), 1);
}

TEST_F(Defending, ARevivedDefenderHasAFullBarAndWalksBackToItsPost) {
  Make();
  defender->transform().SetPosition(Vec3(28.f, 0.f, 20.f));
  defender->healthCanvas->transform.SetRotation(sv::Euler(0.f, 90.f, 0.f));
  const sv::Quat first = defender->healthCanvasFirstRot;
  defender->hitting = true;  // bitten to death in the middle of a hit
  for (int i = 0; i < 10; ++i) defender->DangerFighterLoseHealth(10.f);
  ASSERT_TRUE(defender->isDead);
  defender->DangerFighterBackAlive();
  EXPECT_FALSE(defender->isDead);
  EXPECT_TRUE(defender->healthCanvas->activeSelf());
  const sv::Quat now = defender->healthCanvas->transform.rotation();
  EXPECT_LT(sv::Distance(now * sv::vec3::forward, first * sv::vec3::forward), 1e-4f);
  EXPECT_LT(sv::Distance(now * sv::vec3::up, first * sv::vec3::up), 1e-4f);
  EXPECT_FLOAT_EQ(defender->healthAmount, 1.f);
  EXPECT_FLOAT_EQ(defender->healthLineImage->fillAmount(), 1.f);
  EXPECT_FALSE(defender->hitting);  // so its next fight can hit
  EXPECT_EQ(flushing.flushedInts.at("DangerFighterIsDead"), 0);
  EXPECT_TRUE(defender->walking);
  EXPECT_LT(SecondsUntil([&] { return !defender->walking; }, 20.f), 20.f);
  EXPECT_LT(Flat(defender->transform().position(), post->transform.position()),
            DangerFighterController::kHomeReach);
}

TEST_F(Defending, TheSecondaryMouseButtonKillsIt) {
  Make();
  input->input().scripted().SetKey("Mouse1", true);
  Steps(1);
  EXPECT_TRUE(Dead());
}

struct FightCase {
  const char* name;
  World world;
  const char* hyena;
  bool logs;  // "danger sensor" at each detection, "stop attacking" at each fight's end
};
void PrintTo(const FightCase& c, std::ostream* os) { *os << c.name; }

class Fights : public Defending, public ::testing::WithParamInterface<FightCase> {};

TEST_P(Fights, ItFightsOneHyenaAtATimeWithAlternatingHitsAndWalksHomeAfter) {
  const FightCase& c = GetParam();
  std::vector<Hyena> pack;
  sv::ClearLogLines();
  Make(
      [&] {
        pack.push_back(MakeHyena(Vec3(26.f, 0.f, 20.f), -90.f, nullptr, c.hyena));
        pack.push_back(MakeHyena(Vec3(28.f, 0.f, 23.f), -90.f, nullptr, c.hyena));
      },
      c.world);
  const int power = gm->powerAmount;
  std::vector<std::string> hits;
  std::string last;
  bool fightsAtOnce = false;
  const float took = SecondsUntil(
      [&] {
        const std::string now = defender->GetComponent<sv::Animator>()->GetCurrentStateName();
        if (now != last && (now == "Attack" || now == "Strike")) hits.push_back(now);
        last = now;
        // While one fight runs the detector sees no second hyena.
        if (defender->attacking && defender->detectorCollider->enabled()) fightsAtOnce = true;
        return pack[0].sensor->isDead && pack[1].sensor->isDead && !defender->walking &&
               !defender->attacking;
      },
      60.f);
  ASSERT_LT(took, 60.f);
  EXPECT_FALSE(fightsAtOnce);
  // 40 a hit against 100: three hits each, alternating across both fights.
  ASSERT_EQ(hits.size(), 6u);
  for (size_t i = 0; i < hits.size(); ++i) {
    EXPECT_EQ(hits[i], i % 2 ? "Strike" : "Attack") << i;
  }
  std::vector<std::string> said;
  for (const std::string& line : sv::LogLines()) {
    if (line == "danger sensor" || line == "stop attacking") said.push_back(line);
  }
  const std::vector<std::string> logged{"danger sensor", "stop attacking", "danger sensor",
                                        "stop attacking"};
  EXPECT_EQ(said, c.logs ? logged : std::vector<std::string>{});
  EXPECT_TRUE(defender->detectorCollider->enabled());
  EXPECT_LT(Flat(defender->transform().position(), post->transform.position()),
            DangerFighterController::kHomeReach + 0.5f);
  // The defender's kills are paid into the wallet at once.
  EXPECT_EQ(gm->powerAmount, power + 2 * 25);
}

INSTANTIATE_TEST_SUITE_P(Worlds, Fights,
                         ::testing::Values(FightCase{"Lion", World::Lion, "hyena", true},
                                           FightCase{"Croc", World::Croc, "hyena_croc", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game::test
