// The walker's life in the world: raids on the haven while it holds zebra
// meat, the piece taken from the stock and left at the den, and the lion
// that startles it into dropping its loot, a chase with snaps, and giving up.
#include <gtest/gtest.h>

#include "engine/anim/spine_animator.h"
#include "engine/physics/rigidbody.h"
#include "game/enemies/enemy_controller.h"
#include "game/enemies/enemy_raids.h"
#include "game/interaction/player_second_sensor.h"
#include "tests/game/enemies/enemy_world.h"

namespace game::test {
namespace {

using sv::Vec3;

class RaidWorld : public EnemyWorld {
 protected:
  // The den 20 units west of the hole, the way home round a point north.
  void MakeRaidWorld(int zebraMeat) {
    MakeEnemyWorld(Vec3(0.f, 0.f, -40.f), [&] {
      walker = FromPrefab("enemy_walker", Vec3(-20.f, 0.f, 0.f), 90.f);
      enemy = walker->GetComponent<EnemyController>();
      raids = walker->GetComponent<EnemyRaids>();
      enemy->playerT = player;
      stock = build->CreateObject("Stock")->AddComponent<PlayerSecondSensor>();
      raids->playerSecondSensor = stock;
      raids->meatHole = Point("MeatHole", Vec3(0.f));
      den = Point("Den", Vec3(-20.f, 0.f, 0.f));
      raids->theWay = {Point("Round", Vec3(-10.f, 0.f, 8.f)), den};
      raids->firstRest = 2.f;
      raids->rest = 3.f;
    });
    stock->meatCountZebra = zebraMeat;
    Steps(1);
  }
  float ToDen() const { return Flat(walker->transform.position(), den->transform.position()); }
  float ToLion() const { return Flat(walker->transform.position(), player->transform.position()); }

  sv::Object* walker = nullptr;
  EnemyController* enemy = nullptr;
  EnemyRaids* raids = nullptr;
  PlayerSecondSensor* stock = nullptr;
  sv::Object* den = nullptr;
};

TEST_F(RaidWorld, RaidsWhileTheHavenHoldsZebraMeatAndLeavesEachPieceAtItsDen) {
  MakeRaidWorld(0);
  Seconds(8.f);
  EXPECT_FALSE(raids->raiding()) << "nothing to take";
  EXPECT_LT(ToDen(), 0.1f);

  stock->meatCountZebra = 2;
  EXPECT_LT(SecondsUntil([&] { return raids->raiding(); }, 5.f), 0.1f);
  SecondsUntil([&] { return enemy->hasMeat; }, 20.f);
  Steps(1);
  EXPECT_EQ(stock->meatCountZebra, 1) << "the piece it carries is the haven's";
  EXPECT_EQ(store.GetInt("MeatCountZebra"), 1);
  sv::Object* first = enemy->meatIns.get();
  ASSERT_NE(first, nullptr);
  SecondsUntil([&] { return !raids->raiding(); }, 30.f);
  EXPECT_FALSE(enemy->hasMeat);
  EXPECT_LE(ToDen(), 2.05f);
  EXPECT_EQ(first->transform.parent(), nullptr) << "left loose at the den";
  EXPECT_FALSE(first->GetComponent<sv::Rigidbody>()->isKinematic);

  // A rest at home, then the last piece.
  const float rested = SecondsUntil([&] { return raids->raiding(); }, 10.f);
  EXPECT_NEAR(rested, 3.f, 0.05f);
  SecondsUntil([&] { return !raids->raiding(); }, 40.f);
  EXPECT_EQ(stock->meatCountZebra, 0);
  Seconds(10.f);
  EXPECT_FALSE(raids->raiding());
  EXPECT_EQ(stock->meatCountZebra, 0);
}

TEST_F(RaidWorld, ALionNearStartlesItIntoDroppingItsLootAndChasingWithSnapsUntilItGetsAway) {
  MakeRaidWorld(3);
  SecondsUntil([&] { return enemy->hasMeat && enemy->MoveForward; }, 30.f);
  Seconds(1.f);
  sv::Object* loot = enemy->meatIns.get();
  ASSERT_NE(loot, nullptr);
  const Vec3 at = walker->transform.position();
  PutLion(at + walker->transform.forward() * 4.5f);
  Steps(1);
  ASSERT_TRUE(raids->engaged());
  EXPECT_FALSE(enemy->hasMeat);
  EXPECT_EQ(loot->transform.parent(), nullptr) << "dropped where it was startled";
  Steps(3);
  EXPECT_EQ(enemy->animator->GetCurrentStateName(), "Hit");

  // In reach it stands and snaps every second and a half.
  SecondsUntil([&] { return ToLion() <= EnemyRaids::kSnapReach; }, 10.f);
  int snaps = 0;
  bool inAttack = false;
  for (int i = 0; i < static_cast<int>(3.2f / kStep); ++i) {
    Steps(1);
    bool now = enemy->animator->GetCurrentStateName() == "Attack";
    if (now && !inAttack) ++snaps;
    inAttack = now;
    EXPECT_EQ(enemy->currentSpeed, 0.f);
  }
  EXPECT_EQ(snaps, 3);

  // The lion gets away: it gives up, stands and rests before its next raid.
  PutLion(walker->transform.position() + Vec3(13.f, 0.f, 0.f));
  Steps(2);
  EXPECT_FALSE(raids->engaged());
  EXPECT_FALSE(enemy->MoveForward);
  EXPECT_EQ(enemy->currentSpeed, 0.f);
  EXPECT_FLOAT_EQ(enemy->spineAnimator->returnToRestWeight, 0.f);
  EXPECT_TRUE(enemy->spineAnimator->enabled()) << "a snap cut short bends the spine again";
  EXPECT_NEAR(SecondsUntil([&] { return raids->raiding(); }, 10.f), 3.f, 0.05f);
}

TEST_F(RaidWorld, ADeadLionEndsTheFightAndTheRaids) {
  MakeRaidWorld(3);
  PutLion(walker->transform.position() + Vec3(3.f, 0.f, 0.f));
  Steps(1);
  ASSERT_TRUE(raids->engaged());
  gm->gameIsRunning = false;
  Steps(1);
  EXPECT_FALSE(raids->engaged());
  PutLion(Vec3(0.f, 0.f, -40.f));
  Seconds(10.f);
  EXPECT_FALSE(raids->raiding());
  EXPECT_EQ(stock->meatCountZebra, 3);
}

}  // namespace
}  // namespace game::test
