// The lion's saved values: written once on a first launch, read back (with
// the speed level's top speed, label and pay buttons) on a return.
#include <gtest/gtest.h>

#include <string>

#include "game/core/keys.h"
#include "tests/game/avatar/lion_world.h"

namespace game::test {
namespace {

using sv::StoreKind;
using sv::Vec3;

class PlayerCreation : public LionWorld {
 protected:
  // The saved values are read while the world is built, so a test must seed the store before
  // calling this.
  void MakeLion() {
    WorldOptions o;
    o.manager = false;  // only the lion's own flushes are counted
    MakeWorld(Vec3(0.f, 10.f, 0.f), o);
  }
  // Whole numbers are compared as floats so that one signature serves both kinds. The key must be
  // asserted first: the loop below checks nothing when no entry matches. A failed assertion leaves
  // only this helper, and the calling test goes on.
  void ExpectKey(const char* key, StoreKind kind, float value) {
    SCOPED_TRACE(key);
    ASSERT_TRUE(store.HasKey(key));
    for (const auto& e : store.Entries()) {
      if (e.key != key) continue;
      EXPECT_EQ(e.kind, kind);
      EXPECT_FLOAT_EQ(kind == StoreKind::Int ? static_cast<float>(e.intValue) : e.floatValue,
                      value);
    }
  }
};

TEST_F(PlayerCreation, AFirstLaunchWritesTheAvatarValuesWithOneFlush) {
  MakeLion();
  // All six values below share this single flush.
  EXPECT_EQ(store.saves, 1);
  ExpectKey("Health", StoreKind::Float, 1.f);
  ExpectKey("MaxHealth", StoreKind::Float, 120.f);
  ExpectKey("SpeedLevel", StoreKind::Int, 1.f);
  ExpectKey("PlayerDamage", StoreKind::Int, 50.f);
  ExpectKey("DamageParticleMinIdex", StoreKind::Int, 0.f);
  ExpectKey("PlayerScale", StoreKind::Float, 1.f);
  EXPECT_FLOAT_EQ(lion->maxSpeed, 6.f);
  EXPECT_EQ(lion->damageParticleMaxIndex, 3);
  EXPECT_EQ(speedLabel->text, "") << "the label is left alone on a first launch";
  EXPECT_TRUE(speedButtons->activeSelf());
}

// Power and a speed level are stored but `Health` is not, so this counts as a first launch: the
// saved level 4 is overwritten with 1 and the top speed is the starting 6.
TEST_F(PlayerCreation, ThePowerAloneDoesNotMakeAReturningLion) {
  store.SetInt("PowerAmount", 300);
  store.SetInt("SpeedLevel", 4);
  MakeLion();
  EXPECT_EQ(lion->speedLevel, 1);
  ExpectKey("SpeedLevel", StoreKind::Int, 1.f);
  EXPECT_FLOAT_EQ(lion->maxSpeed, 6.f);
}

// Each level above the first adds 0.4 to the top speed, so level 3 gives 6 + 2 * 0.4 = 6.8. Level
// 5 is the last: its label reads "Lvl. Max" and the pay buttons are hidden.
struct ReturnCase {
  int speedLevel;
  float maxSpeed;
  const char* label;
  bool payButtons;
};

class ReturningPlayer : public PlayerCreation, public ::testing::WithParamInterface<ReturnCase> {};

TEST_P(ReturningPlayer, LoadsTheSavedLionWithoutWritingAnything) {
  const ReturnCase& c = GetParam();
  store.SetFloat("Health", 0.45f);
  store.SetFloat("MaxHealth", 360.f);
  store.SetInt("SpeedLevel", c.speedLevel);
  store.SetInt("PlayerDamage", 150);
  store.SetInt("DamageParticleMinIdex", 8);
  store.SetFloat("PlayerScale", 1.15f);
  MakeLion();
  // Seeding through the setters counts no flush, so a save seen here would come from building the
  // lion.
  EXPECT_EQ(store.saves, 0);
  EXPECT_EQ(lion->speedLevel, c.speedLevel);
  EXPECT_NEAR(lion->maxSpeed, c.maxSpeed, 1e-5f);
  EXPECT_EQ(speedLabel->text, c.label);
  EXPECT_EQ(speedButtons->activeSelf(), c.payButtons);
  EXPECT_FLOAT_EQ(lion->healthAmount, 0.45f);
  EXPECT_FLOAT_EQ(healthBar->fillAmount(), 0.45f);
  EXPECT_FLOAT_EQ(lion->maxHealth, 360.f);
  EXPECT_EQ(lion->playerDamage, 150);
  EXPECT_EQ(lion->damageParticleMinIdex, 8);
  EXPECT_EQ(lion->damageParticleIndex, 8);
  // The top index lies three above the lowest one: 8 + 3 = 11 here, and 0 + 3 = 3 on a first
  // launch.
  EXPECT_EQ(lion->damageParticleMaxIndex, 11);
  EXPECT_FLOAT_EQ(lion->playerScale, 1.15f);
  EXPECT_EQ(player->transform.localScale(), Vec3(1.15f));
}

INSTANTIATE_TEST_SUITE_P(
    SpeedLevels, ReturningPlayer,
    ::testing::Values(ReturnCase{1, 6.f, "Lvl. 1", true}, ReturnCase{3, 6.8f, "Lvl. 3", true},
                      ReturnCase{4, 7.2f, "Lvl. 4", true}, ReturnCase{5, 7.6f, "Lvl. Max", false}),
    [](const auto& info) { return "Level" + std::to_string(info.param.speedLevel); });

TEST_F(PlayerCreation, StartTakesTheCameraPlaceAndShowsTheSpeedPayButton) {
  store.SetFloat("Health", 1.f);
  store.SetInt("SpeedLevel", 3);
  MakeLion();
  // Read before the first step, which is when the lion records the camera's place; a later reading
  // could include camera movement.
  Vec3 cameraAt = cameraObject->transform.position();
  Steps(1);
  EXPECT_EQ(lion->cameraFirstPos, cameraAt);
  // Comparing the whole list also proves that the sensor was told the level exactly once.
  EXPECT_EQ(sensor->speedLevels, std::vector<int>{3});
  EXPECT_FLOAT_EQ(lion->initialYOffset, lion->YOffset);
}

}  // namespace
}  // namespace game::test
