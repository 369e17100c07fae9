// Drinking: refused at nearly full energy or on the move, twice as quick at
// a pond, ended at once by moving with the energy kept, the low-energy state
// left as soon as there is enough, and the water always switched back on.
#include <gtest/gtest.h>

#include <string>

#include "tests/game/avatar/health_fixture.h"

namespace game::test {
namespace {

using sv::Vec3;

class Drinking : public HealthWorld {
 protected:
  // The name matters: the lion picks its refill factor by it. The water is put far from the lion
  // so that drinks start only when a test asks for one.
  void MakeDrinkWorld(const char* waterName = "Lake") {
    MakeHealthWorld();
    // A tenth of the bar per second keeps the expected amounts below easy to work out.
    lion->gettingEnergySpeed = 0.1f;
    water = scene.CreateObject(waterName);
    water->transform.SetPosition(Vec3(50.f, 0.f, 50.f));
    auto* c = water->AddComponent<sv::SphereCollider>();
    c->isTrigger = true;
    waterCollider = c;
  }
  // As the interaction sensor does at a contact: water off, drink on.
  void Drink() {
    waterCollider->SetEnabled(false);
    // The arrow hosts the sequence here, whereas the death test below starts it on the sensor.
    arrow->StartSequence(lion->DrinkWater(sv::Ref<sv::Collider>(waterCollider)));
  }
  bool Drinks() const { return animator->GetBool("Drink"); }

  sv::Object* water = nullptr;
  sv::Collider* waterCollider = nullptr;
};

struct RateCase {
  const char* water;
  float factor;
};
void PrintTo(const RateCase& c, std::ostream* os) { *os << c.water; }

class DrinkRate : public Drinking, public ::testing::WithParamInterface<RateCase> {};

// Refilling begins after one second of standing still. From 0.2, the next second adds 0.1 * 1 at
// the lake for 0.3, and 0.1 * 2 at the pond for 0.4.
TEST_P(DrinkRate, StandingStillRefillsAfterASecondTwiceAsFastAtAPond) {
  MakeDrinkWorld(GetParam().water);
  lion->energyAmount = 0.2f;
  Drink();
  Steps(1);
  EXPECT_TRUE(Drinks());
  EXPECT_TRUE(energyCanvas->activeSelf());
  EXPECT_FLOAT_EQ(spine->returnToRestWeight, 1.f);
  Seconds(1.f);
  EXPECT_NEAR(lion->energyAmount, 0.2f, 0.005f) << "nothing in the first second";
  Seconds(1.f);
  EXPECT_NEAR(lion->energyAmount, 0.2f + 0.1f * GetParam().factor, 0.01f);
  EXPECT_FLOAT_EQ(energyBar->fillAmount(), lion->energyAmount);
  EXPECT_FLOAT_EQ(energyRing->fillAmount(), lion->energyAmount);
  EXPECT_FLOAT_EQ(lion->pondFactor, GetParam().factor);
  EXPECT_FALSE(waterCollider->enabled()) << "one drink at a time from one water";
}

INSTANTIATE_TEST_SUITE_P(Waters, DrinkRate,
                         ::testing::Values(RateCase{"Lake", 1.f}, RateCase{"PondWater", 2.f}),
                         [](const auto& info) { return std::string(info.param.water); });

// 0.95 is refused here while 0.9 is accepted in the full-drink test, so the limit lies between the
// two. The water has to be enabled again on this path too, or it could not be used later.
TEST_F(Drinking, NearlyFullEnergyOnlySwitchesTheWaterBackOn) {
  MakeDrinkWorld();
  lion->energyAmount = 0.95f;
  Drink();
  Steps(1);
  EXPECT_TRUE(waterCollider->enabled());
  EXPECT_FALSE(Drinks());
  EXPECT_FLOAT_EQ(lion->energyAmount, 0.95f);
}

TEST_F(Drinking, OnTheMoveTheWaterComesBackAfterHalfASecondWithoutADrink) {
  MakeDrinkWorld();
  lion->energyAmount = 0.5f;
  Stick(sv::Vec2(0.f, 0.5f));  // walking: no energy spent
  Steps(2);
  // Without real movement the lion would simply start drinking and the test would check the wrong
  // path.
  ASSERT_TRUE(lion->moving);
  Drink();
  // Checks at 0.4 s and 0.6 s bracket the half second after which the water returns.
  Seconds(0.4f);
  EXPECT_FALSE(waterCollider->enabled());
  Seconds(0.2f);
  EXPECT_TRUE(waterCollider->enabled());
  EXPECT_FALSE(Drinks());
  EXPECT_FLOAT_EQ(lion->energyAmount, 0.5f);
}

TEST_F(Drinking, MovingEndsTheDrinkAtOnceAndKeepsTheEnergyGained) {
  MakeDrinkWorld();
  lion->energyAmount = 0.2f;
  Drink();
  // One second of waiting plus half a second of refilling gives about 0.2 + 0.05 = 0.25, clear of
  // the 0.22 asked for below.
  Seconds(1.5f);
  Stick(sv::Vec2(0.f, 0.5f));
  Steps(2);
  const float gained = lion->energyAmount;
  EXPECT_GT(gained, 0.22f);
  EXPECT_FALSE(Drinks());
  EXPECT_FALSE(energyCanvas->activeSelf());
  EXPECT_TRUE(waterCollider->enabled());
  // Another second with no change shows that the sequence has really ended; walking itself spends
  // no energy.
  Seconds(1.f);
  EXPECT_FLOAT_EQ(lion->energyAmount, gained);
}

TEST_F(Drinking, AFullDrinkAsksForAnAdAndKeepsTheSpineStraightUntilTheLionMoves) {
  MakeDrinkWorld();
  lion->energyAmount = 0.9f;
  Drink();
  // From 0.9 the bar needs the one-second wait and then about one second of refilling.
  StepsUntil([&] { return lion->energyAmount >= 1.f; }, 200);
  Steps(2);
  EXPECT_FLOAT_EQ(lion->energyAmount, 1.f);
  EXPECT_FLOAT_EQ(energyBar->fillAmount(), 1.f);
  EXPECT_FALSE(energyCanvas->activeSelf());
  EXPECT_FALSE(Drinks());
  EXPECT_TRUE(waterCollider->enabled());
  ASSERT_EQ(ads->delays.size(), 1u);
  EXPECT_FLOAT_EQ(ads->delays[0], 1.f);
  // Standing still after the drink must not bring the sway back; the two weights swap only once
  // the stick moves.
  Seconds(2.f);
  EXPECT_FLOAT_EQ(spine->returnToRestWeight, 1.f);
  EXPECT_FLOAT_EQ(spine->swayWeight, 0.f);
  Stick(sv::Vec2(0.f, 0.5f));
  Steps(2);
  EXPECT_LT(spine->returnToRestWeight, 0.1f);
  EXPECT_GT(spine->swayWeight, 0.9f);
}

TEST_F(Drinking, TheLowEnergyStateEndsOnceThereIsEnoughWhileStillDrinking) {
  MakeDrinkWorld();
  // Just above the low-energy threshold, so a short run at full stick drops the lion into that
  // state.
  lion->energyAmount = 0.06f;
  Stick(sv::Vec2(0.f, 1.f));
  StepsUntil([&] { return !lion->HeCanRun; }, 100);
  Stick(std::nullopt);
  // Lets the lion come to rest, since a drink is refused on the move.
  Seconds(1.f);
  ASSERT_FALSE(lion->HeCanRun);
  ASSERT_FALSE(lion->moving);
  // The top speed is already halved at this point, so leaving the state must double it exactly
  // once.
  const float halved = lion->maxSpeed;
  Drink();
  StepsUntil([&] { return lion->energyAmount > 0.05f; }, 200);
  Steps(1);
  EXPECT_TRUE(lion->HeCanRun);
  EXPECT_FLOAT_EQ(lion->maxSpeed, halved * 2.f);
  EXPECT_FLOAT_EQ(lion->slowFactor, 1.f);
  EXPECT_FALSE(lowEnergy->activeSelf());
  EXPECT_FALSE(energyBarAnimator->GetBool("LowEnergy"));
  // Recovering the ability to run does not interrupt the drink.
  EXPECT_TRUE(Drinks());
}

TEST_F(Drinking, DyingWhileDrinkingSwitchesTheWaterBackOn) {
  MakeDrinkWorld();
  lion->energyAmount = 0.2f;
  // The drink runs on the sensor, which goes out with the death.
  waterCollider->SetEnabled(false);
  // When its host is switched off the sequence cannot run on to its own end, so the water must be
  // restored by some other path than the normal finish.
  sensor->StartSequence(lion->DrinkWater(sv::Ref<sv::Collider>(waterCollider)));
  Seconds(1.5f);
  ASSERT_TRUE(Drinks());
  Die();
  Steps(1);
  EXPECT_TRUE(waterCollider->enabled());
  EXPECT_FALSE(Drinks());
  EXPECT_FALSE(energyCanvas->activeSelf());
}

}  // namespace
}  // namespace game::test
