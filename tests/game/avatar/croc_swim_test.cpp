// The crocodile: stamina falls on land at every step and refills only in a
// swim begun below 0.95; it tires into the low-energy state only when it
// tries to run; "VelocityX" follows the stick; its swim sensor reports the
// water; its first launch stores its own values under its own keys.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/physics/collider.h"
#include "game/avatar/croc_reciever_sensor.h"
#include "game/avatar/player_croc_swim_sensor.h"
#include "game/core/family.h"
#include "tests/game/avatar/lion_world.h"

namespace game::test {
namespace {

using sv::Vec2;
using sv::Vec3;

class CrocWorld : public LionWorld {
 protected:
  void MakeCroc() {
    Box(Vec3(0.f, -0.5f, 0.f), Vec3(400.f, 1.f, 400.f));
    WorldOptions o;
    o.croc = true;
    MakeWorld(Vec3(0.f), o);
    // A refill of 0.1 per second makes the table easy to follow: two seconds in the water add 0.2.
    // The step after it lets the world settle into its first state before a test changes anything.
    lion->gettingEnergySpeed = 0.1f;
    Steps(1);
  }
  // Adds a half before the cut to a whole number, because the float quotient may land just under
  // it: 149.99 must give 150 steps, not 149.
  void Seconds(float s) { Steps(static_cast<int>(s / kStep + 0.5f)); }
};

struct StaminaCase {
  const char* name;
  float start;
  bool inWater;
  // No value means the stick is released, which is not the same as a stick held at zero.
  std::optional<Vec2> stick;
  float seconds;
  float energy;  // afterwards
  bool lowEnergy;
};
void PrintTo(const StaminaCase& c, std::ostream* os) { *os << c.name; }

class CrocStamina : public CrocWorld, public ::testing::WithParamInterface<StaminaCase> {};

TEST_P(CrocStamina, FallsOnLandAndRefillsOnlyInASwimBegunBelowNinetyFiveHundredths) {
  const StaminaCase& c = GetParam();
  MakeCroc();
  // Set after MakeCroc, which has already run a step and would otherwise have drained a little of
  // it.
  lion->energyAmount = c.start;
  Stick(c.stick);
  // Calls the controller directly, so these rows need neither a water volume nor the swim sensor.
  if (c.inWater) lion->Swimming();
  Seconds(c.seconds);
  EXPECT_NEAR(lion->energyAmount, c.energy, 0.01f);
  EXPECT_EQ(!lion->HeCanRun, c.lowEnergy);
  EXPECT_EQ(lowEnergy->activeSelf(), c.lowEnergy);
  if (!c.inWater) {
    // Energy may fall below zero but the bar can't: an energy of -0.04 has to show as an empty
    // bar.
    EXPECT_NEAR(energyBar->fillAmount(), sv::Clamp01(lion->energyAmount), 0.01f);
  }
}

// Full deflection runs and half deflection walks. The difference matters because tiring depends on
// trying to run.
const Vec2 kRun{0.f, 1.f};
const Vec2 kWalk{0.f, 0.5f};
// Land takes 0.1 per second: 1 falls to 0.8 in two seconds, and 0.06 falls to -0.04 in one.
// Swimming from 0.9 for two seconds would add 0.2 but stops at 1, and it passes 0.95 on the way,
// so that limit counts when the swim begins and not during it.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, CrocStamina,
    ::testing::Values(
        // On land: the same loss standing, walking or running, not clamped at 0.
        StaminaCase{"StandingOnLand", 1.f, false, std::nullopt, 2.f, 0.8f, false},
        StaminaCase{"WalkingOnLand", 1.f, false, kWalk, 2.f, 0.8f, false},
        StaminaCase{"RunningOnLandNoFasterLoss", 1.f, false, kRun, 2.f, 0.8f, false},
        StaminaCase{"StandingEmptyStaysAbleToRun", 0.06f, false, std::nullopt, 1.f, -0.04f, false},
        StaminaCase{"RunningEmptyTires", 0.06f, false, kRun, 1.f, -0.04f, true},
        // In water: no loss; a refill only from below 0.95, up to full.
        StaminaCase{"SwimNearlyFullGivesNothing", 0.96f, true, std::nullopt, 3.f, 0.96f, false},
        StaminaCase{"SwimRefills", 0.5f, true, kWalk, 2.f, 0.7f, false},
        StaminaCase{"SwimFillsUpToFull", 0.9f, true, std::nullopt, 2.f, 1.f, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CrocWorld, ASwimRefillLeavesTheLowEnergyStateAndEndsWithTheSwim) {
  MakeCroc();
  // Just below the 0.05 limit, so one step with the stick at full is enough to tire the crocodile.
  lion->energyAmount = 0.04f;
  Stick(kRun);
  Steps(1);
  ASSERT_FALSE(lion->HeCanRun);
  Stick(std::nullopt);
  lion->Swimming();
  EXPECT_TRUE(animator->GetBool("IsSwimming"));
  // Half a second adds about 0.05 to the 0.04, which clears the 0.05 limit with some margin.
  Seconds(0.5f);
  EXPECT_TRUE(lion->HeCanRun) << "left as soon as above 0.05";
  EXPECT_FLOAT_EQ(lion->slowFactor, 1.f);
  lion->NotSwimming();
  EXPECT_FALSE(animator->GetBool("IsSwimming"));
  // Taken at the moment the swim ends, so the loss of 0.1 over the next second can't hide a refill
  // that is still running.
  const float ashore = lion->energyAmount;
  Seconds(1.f);
  EXPECT_NEAR(lion->energyAmount, ashore - 0.1f, 0.01f) << "the refill ended; land drains";
}

TEST_F(CrocWorld, TheLowEnergyStateSlowsTheCrocodileByHalf) {
  MakeCroc();
  // Read before tiring, because the low-energy state changes maxSpeed itself and not just a factor
  // applied to it.
  const float top = lion->maxSpeed;
  lion->energyAmount = 0.04f;
  Stick(kRun);
  Steps(1);
  EXPECT_FLOAT_EQ(lion->slowFactor, 0.5f);
  EXPECT_FLOAT_EQ(lion->maxSpeed, top * 0.5f);
  EXPECT_TRUE(lowEnergy->activeSelf());
}

struct SteerCase {
  const char* name;
  Vec2 stick;
  float towards;  // the value "VelocityX" heads for
};
void PrintTo(const SteerCase& c, std::ostream* os) { *os << c.name; }

class CrocTurning : public CrocWorld, public ::testing::WithParamInterface<SteerCase> {};

TEST_P(CrocTurning, VelocityXFollowsTheAngleToTheStick) {
  MakeCroc();
  Stick(GetParam().stick);
  Steps(1);
  // One step of Lerp(0, valueRot, dt * 3) from 0.
  EXPECT_NEAR(lion->valueRot, GetParam().towards, 0.02f);
  // A single step keeps the sum checkable: for Right it is 0.5 * kStep * 3. After more steps the
  // value would bend towards its target and need a different formula.
  EXPECT_NEAR(animator->GetFloat("VelocityX"), GetParam().towards * kStep * 3.f, 0.002f);
  EXPECT_FLOAT_EQ(lion->VelocityX, animator->GetFloat("VelocityX"));
  Stick(std::nullopt);
  Seconds(3.f);
  EXPECT_NEAR(animator->GetFloat("VelocityX"), 0.f, 0.01f) << "released, it eases back to 0";
}

INSTANTIATE_TEST_SUITE_P(Sticks, CrocTurning,
                         ::testing::Values(SteerCase{"Ahead", Vec2(0.f, 1.f), 0.f},
                                           SteerCase{"Right", Vec2(1.f, 0.f), 0.5f},
                                           SteerCase{"Left", Vec2(-1.f, 0.f), -0.5f},
                                           SteerCase{"Behind", Vec2(0.f, -1.f), 1.f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CrocWorld, TheSwimSensorReportsSwimVolumesOnly) {
  MakeCroc();
  auto* swimSensor = player->AddComponent<PlayerCrocSwimSensor>();
  // The sensor has found the controller by itself as soon as it was added; the test never assigns
  // it.
  ASSERT_EQ(swimSensor->playerControllerCroc.get(), lion);
  sv::Object* river = scene.CreateObject("River");
  auto* water = river->AddComponent<sv::BoxCollider>();
  sv::Object* pond = scene.CreateObject("Pond");
  pond->tag = "Water";
  auto* drink = pond->AddComponent<sv::BoxCollider>();
  // The trigger handlers are called directly, so the colliders need no overlap with the player.
  // This one is tagged "Water", which must not count as a swim.
  swimSensor->OnTriggerStay(*drink);
  EXPECT_FALSE(lion->swimming) << "untagged water is no swim";
  river->tag = "Swim";
  swimSensor->OnTriggerStay(*water);
  EXPECT_TRUE(lion->swimming);
  // Leaving the drinking water during a swim must not end it, so the exit has to check the tag
  // just as the entry does.
  swimSensor->OnTriggerExit(*drink);
  EXPECT_TRUE(lion->swimming);
  swimSensor->OnTriggerExit(*water);
  EXPECT_FALSE(lion->swimming);
}

TEST_F(CrocWorld, AFirstLaunchStoresTheCrocodilesValuesUnderItsOwnKeys) {
  MakeCroc();
  EXPECT_FLOAT_EQ(store.GetFloat("PlayerScaleCroc"), 1.45f);
  EXPECT_FLOAT_EQ(player->transform.localScale().x, 1.45f);
  EXPECT_FLOAT_EQ(store.GetFloat("HealthCroc"), 1.f);
  EXPECT_FLOAT_EQ(store.GetFloat("MaxHealthCroc"), 120.f);
  EXPECT_EQ(store.GetInt("PlayerDamageCroc"), 50);
  EXPECT_FLOAT_EQ(lion->RotateToTargetSpeed, 4.f);
  EXPECT_FLOAT_EQ(lion->DisToHidePlace, 2.f);
  // The lion's keys must stay missing, or a first launch as the crocodile would overwrite or
  // pre-fill the lion's progress.
  for (const char* lionKey : {"Health", "MaxHealth", "SpeedLevel", "PlayerScale"}) {
    EXPECT_FALSE(store.HasKey(lionKey)) << lionKey;
  }
}

// A mate already waiting at the hide place.
class WaitingMate : public Mate {
  SV_COMPONENT(WaitingMate)
 public:
  // Empty, so the breeding process can call the mate without moving it or starting anything; the
  // walk is then the crocodile's alone.
  void MotherGoToHidePlace() override {}
  void MotherReachedHidePlace() override {}
  void StartMotherNeedsSleep() override {}
  sv::Object* Container() override { return &gameObject(); }
};
void WaitingMate::Describe(sv::TypeBuilder<WaitingMate>&) {}

TEST_F(CrocWorld, TheBreedingWalkEndsTwoUnitsFromTheHidePlaceWithAnEgg) {
  MakeCroc();
  sv::Object* hide = scene.CreateObject("HidePlace");
  hide->transform.SetPosition(Vec3(0.f, 0.f, 12.f));
  lion->hidePlace = hide;
  sv::Object* mate = scene.CreateObject("Mate");
  mate->transform.SetPosition(Vec3(0.f, 0.f, 12.5f));
  lion->motherController = mate->AddComponent<WaitingMate>();
  sv::Object* egg = scene.CreateObject("CrocEgg");
  egg->tag = "Breed";
  // The egg is a hidden template, and it carries the same tag as the copy that will be laid.
  egg->SetActive(false);
  gm->crocEgg = egg;
  gm->StartBreedingProcessWithReward();
  // Gives up after 1000 steps, so the assertion that follows is what tells an arrival from a walk
  // that never ended.
  StepsUntil([&] { return lion->playerReached; }, 1000);
  ASSERT_TRUE(lion->playerReached || lion->motherReached);
  const float at = sv::Distance(player->transform.position(), hide->transform.position());
  EXPECT_LT(at, 2.f);
  // The lower bound catches a crocodile that walks on after coming within 2, as it would if the
  // check ran late or the mate at 12.5 were the goal.
  EXPECT_GT(at, 1.5f) << "it stops as soon as it is within 2";
  // Gives the rest of the process 3.2 s after the arrival to lay the egg.
  Steps(static_cast<int>(3.2f / kStep));
  // The template shares the tag but is inactive, so a count of one has to be the copy.
  EXPECT_EQ(scene.FindGameObjectsWithTag("Breed").size(), 1u) << "a copy of the egg, laid, shown";
  EXPECT_FALSE(egg->activeSelf()) << "the template stays";
}

// The receiving trigger: off at -0.6 and below, on again above; only changes
// are applied; the crocodile lifts it to its working height.
TEST_F(CrocWorld, TheReceivingTriggerIsOffUnderWaterAndOnAgainAbove) {
  CrocRecieverSensor* reciever = nullptr;
  Box(Vec3(0.f, -0.5f, 0.f), Vec3(400.f, 1.f, 400.f));
  WorldOptions o;
  o.croc = true;
  // Runs while MakeWorld builds the world, when `build` and `player` are there to use, so the
  // controller has its sensor before the first step. It writes the local `reciever`, which is why
  // that is captured by reference.
  o.more = [&] {
    sv::Object* s = build->CreateObject("RecieverSensor", player);
    s->transform.SetLocalPosition(Vec3(0.3f, -3.f, 0.4f));
    auto* c = s->AddComponent<sv::SphereCollider>();
    c->isTrigger = true;
    reciever = s->AddComponent<CrocRecieverSensor>();
    lion->recieverSensor = reciever;
  };
  MakeWorld(Vec3(2.f, 0.f, 5.f), o);
  Steps(1);
  ASSERT_NE(reciever, nullptr);
  sv::Transform& at = reciever->transform();
  // A copy, unlike `at`, which follows the transform. SetMinHeight may change the height alone, so
  // x and z are compared with these old values.
  const Vec3 was = at.position();
  reciever->SetMinHeight();
  EXPECT_NEAR(at.position().y, 1.f, 1e-4f);
  EXPECT_NEAR(at.position().x, was.x, 1e-4f);
  EXPECT_NEAR(at.position().z, was.z, 1e-4f);
  sv::Collider* trigger = reciever->_collider.get();
  ASSERT_NE(trigger, nullptr);
  // The order makes the trigger switch off and on again, and it includes a step that changes
  // nothing, from -0.6 to -2. The limit itself counts as under water: -0.6 is off and -0.59 is on.
  const struct {
    float height;
    bool on;
  } kHeights[] = {{0.f, true}, {-0.6f, false}, {-2.f, false}, {-0.59f, true}, {3.f, true}};
  for (const auto& h : kHeights) {
    at.SetPosition(Vec3(at.position().x, h.height, at.position().z));
    // The sensor looks at its height during a step, so the new position has no effect until one
    // has run.
    Steps(1);
    EXPECT_EQ(trigger->enabled(), h.on) << "at " << h.height;
    EXPECT_EQ(reciever->crocIsVisible, h.on) << "at " << h.height;
  }
  // Something else switching the trigger is left alone while nothing changes.
  trigger->SetEnabled(false);
  // The last height was 3, so the sensor already holds itself visible and finds no change to
  // apply. If it wrote its state at each step, the trigger would be on again after this one.
  Steps(1);
  EXPECT_FALSE(trigger->enabled());
}

}  // namespace
}  // namespace game::test
