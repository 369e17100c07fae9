// The defender at its post: dead at once when saved dead, the bites that
// kill it, its fights against hyenas one at a time with hits that alternate
// from fight to fight, its revival with a full bar and the walk home, and
// the secondary mouse button.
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
  void Make(const std::function<void()>& more = {}) {
    MakePackWorld([&] {
      defender = MakeDefender(Vec3(20.f, 0.f, 20.f));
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

TEST_F(Defending, ASavedDeadDefenderIsDeadAsSoonAsItLoads) {
  flushing.SetInt("DangerFighterIsDead", 1);
  Make();
  EXPECT_TRUE(Dead());
}

TEST_F(Defending, AFirstLaunchWritesItAliveAndFlushes) {
  Make();
  EXPECT_FALSE(defender->isDead);
  EXPECT_EQ(flushing.flushedInts.at("DangerFighterIsDead"), 0);
  EXPECT_FALSE(reviveStation->activeSelf());
}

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

TEST_F(Defending, ItFightsOneHyenaAtATimeWithAlternatingHitsAndWalksHomeAfter) {
  std::vector<Hyena> pack;
  sv::ClearLogLines();
  Make([&] {
    pack.push_back(MakeHyena(Vec3(26.f, 0.f, 20.f), -90.f));
    pack.push_back(MakeHyena(Vec3(28.f, 0.f, 23.f), -90.f));
  });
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
  EXPECT_EQ(said, (std::vector<std::string>{"danger sensor", "stop attacking", "danger sensor",
                                            "stop attacking"}));
  EXPECT_TRUE(defender->detectorCollider->enabled());
  EXPECT_LT(Flat(defender->transform().position(), post->transform.position()),
            DangerFighterController::kHomeReach + 0.5f);
  // The defender's kills are paid into the wallet at once.
  EXPECT_EQ(gm->powerAmount, power + 2 * 25);
}

}  // namespace
}  // namespace game::test
