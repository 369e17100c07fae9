// A hyena's three roles on the walkable patch: the haven raid with its
// stock, wallet and tutorial cases, the patrol and the fetching of meat
// from a corpse, the family attack on the mate, the raid and the family
// attack also in the crocodile world; and the turn on the lion:
// bites only in front and in range, giving up past 8 units or when the game
// stops, and the carried meat dropped first.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/physics/rigidbody.h"
#include "game/camera/arrow_controller.h"
#include "game/core/keys.h"
#include "game/family/mother_controller.h"
#include "game/predators/enemy_first_sensor.h"
#include "game/prey/prey_sensor.h"
#include "tests/game/predators/pack_world.h"

namespace game::test {
namespace {

using sv::Vec3;

// --- the haven raid ----------------------------------------------------------

struct RaidCase {
  const char* name;
  World world;
  int meat, power;
  bool tutorial;
  int meatLeft, powerLeft;
  const char* piece;  // the name of the piece it carries off; empty: none
};
void PrintTo(const RaidCase& c, std::ostream* os) { *os << c.name; }

class HavenRaid : public PackWorld, public ::testing::WithParamInterface<RaidCase> {};

TEST_P(HavenRaid, TakesOnlyWhatTheStockAndTheWalletHoldAndEatsItAtItsZone) {
  const RaidCase& c = GetParam();
  const bool croc = c.world == World::Croc;
  if (croc) UseCrocWorld();
  flushing.SetInt(KeyOf(c.world, keys::PowerAmount), c.power);
  flushing.SetInt(KeyOf(c.world, keys::MeatCountZebra), c.meat);
  Hyena h;
  ArrowController* arrow = nullptr;
  sv::Object* zone = nullptr;
  MakePackWorld([&] {
    h = MakeHyena(Vec3(0.f, 0.f, -16.f), 180.f, nullptr, croc ? "hyena_croc" : "hyena");
    h.controller->havenDanger = true;
    zone = build->CreateObject("DangerZone");
    zone->transform.SetPosition(Vec3(12.f, 0.f, -23.f));
    h.controller->dangerZone = zone;
    arrow = build->CreateObject("Arrow")->AddComponent<ArrowController>();
    h.controller->arrowController = arrow;  // the crocodile world's never uses it
  });
  gm->tutorial = c.tutorial;
  ASSERT_EQ(hub->meatCountZebra, c.meat);
  // Only the lion world's tutorial keeps the raid at its zone.
  const bool keeps = c.tutorial && !croc;
  std::string piece;
  // Walk to the haven, a second there, the walk to the zone and the meal.
  const float took = SecondsUntil(
      [&] {
        if (const sv::Object* m = h.controller->meatIns.get()) piece = m->name;
        return Flat(h.root->transform.position(), zone->transform.position()) <
                   h.controller->remainTargetDistance + 0.1f &&
               h.animator->GetBool("IsEating") == keeps && !h.controller->meatIns;
      },
      60.f);
  if (!keeps) {
    EXPECT_LT(took, 60.f);
  }
  Seconds(1.f);
  EXPECT_EQ(hub->meatCountZebra, c.meatLeft);
  EXPECT_EQ(gm->powerAmount, c.powerLeft);
  EXPECT_EQ(piece, c.piece);
  if (keeps) {
    // It stays eating with the piece in its mouth, and the arrow shows it.
    ASSERT_TRUE(h.controller->meatIns);
    EXPECT_TRUE(h.controller->hasMeat);
    EXPECT_TRUE(h.animator->GetBool("IsEating"));
    EXPECT_EQ(arrow->meatOnGround.get(), h.controller->meatIns.get());
    EXPECT_EQ(h.controller->meatIns->transform.parent(), &h.controller->dangerMouth->transform);
  } else {
    EXPECT_FALSE(h.controller->hasMeat);
    EXPECT_FALSE(h.controller->meatIns);  // eaten and gone
    EXPECT_FALSE(h.animator->GetBool("IsEating"));
    EXPECT_FALSE(arrow->meatOnGround);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Raids, HavenRaid,
    ::testing::Values(
        RaidCase{"TakesAMeatAnd25", World::Lion, 3, 100, false, 2, 75, "ZebraMeat"},
        RaidCase{"NoStockTakesNothing", World::Lion, 0, 100, false, 0, 100, ""},
        RaidCase{"PoorWalletKeepsItsPower", World::Lion, 3, 20, false, 2, 20, "ZebraMeat"},
        RaidCase{"TutorialKeepsThePiece", World::Lion, 3, 100, true, 2, 75, "ZebraMeat"},
        // The crocodile world's piece is "old" meat, and it has no tutorial raid.
        RaidCase{"CrocTakesAnOldMeatAnd25", World::Croc, 3, 100, false, 2, 75, "ZebraMeatold"},
        RaidCase{"CrocNoStockTakesNothing", World::Croc, 0, 100, true, 0, 100, ""},
        RaidCase{"CrocTutorialEatsThePiece", World::Croc, 3, 100, true, 2, 75, "ZebraMeatold"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- the patrol and the corpses -----------------------------------------------

class Scavenging : public PackWorld {
 protected:
  void Make() {
    flushing.SetInt("PowerAmount", 100);
    MakePackWorld([&] {
      h = MakeHyena(Vec3(20.f, 0.f, 10.f));
      h.controller->preyDanger = true;
      for (const Vec3& p : {Vec3(20.f, 0.f, 16.f), Vec3(26.f, 0.f, 16.f), Vec3(26.f, 0.f, 10.f)}) {
        sv::Object* o = build->CreateObject("Point");
        o->transform.SetPosition(p);
        h.controller->points.emplace_back(o);
      }
      corpse = build->CreateObject("Corpse");
      corpse->tag = "ZebraCorpse";
      corpse->transform.SetPosition(Vec3(30.f, 0.f, 20.f));
      corpse->AddComponent<sv::Rigidbody>()->isKinematic = true;
      auto* box = corpse->AddComponent<sv::BoxCollider>();
      box->isTrigger = true;
      box->size = Vec3(1.f, 1.f, 2.f);
      corpseSensor = corpse->AddComponent<PreySensor>();
      corpseSensor->corpseTag = "ZebraCorpse";
      corpseSensor->meatPower = 25;
      corpseSensor->LionLevel = true;
    });
  }
  Hyena h;
  sv::Object* corpse = nullptr;
  PreySensor* corpseSensor = nullptr;
};

TEST_F(Scavenging, APatrolGoesRoundItsPointsAndAFoundCorpseCostsAPieceAndItsPower) {
  Make();
  // Its nose finds the corpse at once: it walks there, eats for a second,
  // takes a piece (charged to the lion) and eats it at its current point.
  ASSERT_LT(SecondsUntil([&] { return h.controller->hasMeat; }, 30.f), 30.f);
  EXPECT_EQ(corpseSensor->numberOfRemainMeat, 2);
  EXPECT_EQ(gm->powerAmount, 75);
  EXPECT_FALSE(h.controller->isTrackingPoints);
  ASSERT_LT(SecondsUntil([&] { return h.controller->isTrackingPoints; }, 30.f), 30.f);
  EXPECT_FALSE(h.controller->meatIns);
  EXPECT_FALSE(h.controller->hasMeat);
  // Back on patrol, it goes on round its loop.
  const int at = h.controller->pointIndex;
  ASSERT_LT(SecondsUntil([&] { return h.controller->pointIndex != at; }, 20.f), 20.f);
  const int next = h.controller->pointIndex;
  ASSERT_LT(SecondsUntil([&] { return h.controller->pointIndex != next; }, 20.f), 20.f);
  EXPECT_EQ(h.controller->pointIndex, (next + 1) % 3);
}

TEST_F(Scavenging, ACorpseThatLosesItsTagOnTheWayCostsNothing) {
  Make();
  ASSERT_LT(SecondsUntil([&] { return h.controller->chasingDeadPrey; }, 5.f), 5.f);
  corpse->tag = "Untagged";
  ASSERT_LT(SecondsUntil([&] { return h.controller->isTrackingPoints; }, 5.f), 5.f);
  Seconds(3.f);
  EXPECT_FALSE(h.controller->hasMeat);
  EXPECT_EQ(corpseSensor->numberOfRemainMeat, 3);
  EXPECT_EQ(gm->powerAmount, 100);
}

// --- the family attack ------------------------------------------------------

struct FamilyCase {
  const char* name;
  const char* prefab;
  bool again;  // else it attacks once and stands
};
void PrintTo(const FamilyCase& c, std::ostream* os) { *os << c.name; }

class FamilyAttack : public PackWorld, public ::testing::WithParamInterface<FamilyCase> {};

TEST_P(FamilyAttack, ItAttacksTheMateAgainInTheLionWorldOnceInTheCrocodilesAndItsDeathCountsOnce) {
  const FamilyCase& c = GetParam();
  MotherController* mate = nullptr;
  Hyena h;
  MakePackWorld([&] {
    sv::Object* m = build->CreateObject("Mother");
    m->transform.SetPosition(Vec3(12.f, 0.f, -6.f));
    mate = m->AddComponent<MotherController>();
    h = MakeHyena(Vec3(12.f, 0.f, 6.f), 180.f, nullptr, c.prefab);
    h.controller->familyDanger = true;
    h.controller->motherT = m;
  });
  int attacks = 0;
  bool inAttack = false;
  for (int i = 0; i < static_cast<int>(8.f / kStep); ++i) {
    Steps(1);
    const bool now = h.animator->IsInState("Attack");
    if (now && !inAttack) ++attacks;
    inAttack = now;
  }
  EXPECT_LT(Flat(h.root->transform.position(), mate->transform().position()),
            h.controller->remainTargetDistance + 0.5f);
  if (c.again) {
    EXPECT_GE(attacks, 3);
  } else {
    EXPECT_EQ(attacks, 1);
  }
  EXPECT_FLOAT_EQ(lion->healthAmount, 1.f);  // its bites hurt no one
  h.sensor->DangerTakesDamage(*player, 1000.f, DangerSensor::kLionBlow);
  h.sensor->DangerTakesDamage(*player, 1000.f, DangerSensor::kLionBlow);
  EXPECT_EQ(mate->enemyIndex, 1);
}

INSTANTIATE_TEST_SUITE_P(Worlds, FamilyAttack,
                         ::testing::Values(FamilyCase{"Lion", "hyena", true},
                                           FamilyCase{"Croc", "hyena_croc", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- turning on the lion ----------------------------------------------------

class LionAttack : public PackWorld {
 protected:
  // A hyena `d` units in front of the lion, turned `yaw`, that stays where
  // it is; the lion's strikes do no harm, so only the hyena acts.
  Hyena Make(float d, float yaw) {
    Hyena h;
    MakePackWorld([&] {
      h = MakeHyena(Vec3(0.f, 0.f, d), yaw);
      h.controller->runSpeed = 0.f;
    });
    lion->playerDamage = 0;  // loaded when it woke
    h.agent->updateRotation = false;
    return h;
  }
};

struct FacingCase {
  const char* name;
  float distance, yaw;
  bool bitten;
};
void PrintTo(const FacingCase& c, std::ostream* os) { *os << c.name; }

class Facing : public LionAttack, public ::testing::WithParamInterface<FacingCase> {};

TEST_P(Facing, BitesOnlyWhatIsInFrontAndWithinItsRange) {
  const FacingCase& c = GetParam();
  Hyena h = Make(c.distance, c.yaw);
  h.controller->AttackPlayer();
  Seconds(3.f);
  const float bite = h.controller->playerHealthReduction / lion->maxHealth;
  if (c.bitten) {
    // One bite per attack animation.
    const float bites = (1.f - lion->healthAmount) / bite;
    EXPECT_GE(bites, 2.9f);
    EXPECT_NEAR(bites, std::round(bites), 1e-3f);
  } else {
    EXPECT_FLOAT_EQ(lion->healthAmount, 1.f);
    EXPECT_FALSE(h.controller->attacking);
  }
}

INSTANTIATE_TEST_SUITE_P(Placings, Facing,
                         ::testing::Values(FacingCase{"InFrontInRange", 1.3f, 180.f, true},
                                           FacingCase{"BehindInRange", 1.3f, 0.f, false},
                                           FacingCase{"InFrontOutOfRange", 1.7f, 180.f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

class GiveUp : public LionAttack, public ::testing::WithParamInterface<float> {};

TEST_P(GiveUp, ItKeepsTheLionUpTo8UnitsAndLetsGoPastThem) {
  const float d = GetParam();
  Hyena h = Make(d, 180.f);
  h.controller->AttackPlayer();
  Steps(1);
  // Letting go resets the animation and starts a raid.
  EXPECT_EQ(h.animator->GetBool("IsRunning"), d <= 8.f);
  EXPECT_EQ(h.animator->GetBool("IsWalking"), d > 8.f);
}

INSTANTIATE_TEST_SUITE_P(Distances, GiveUp, ::testing::Values(8.f, 8.01f));

TEST_F(LionAttack, WhenTheGameStopsItLetsTheLionGoAtItsNextFrame) {
  Hyena h = Make(1.3f, 180.f);
  h.controller->AttackPlayer();
  Steps(2);
  ASSERT_TRUE(h.animator->GetBool("IsRunning"));
  gm->gameIsRunning = false;
  Steps(1);
  EXPECT_FALSE(h.animator->GetBool("IsRunning"));
  EXPECT_TRUE(h.animator->GetBool("IsWalking"));
}

TEST_F(LionAttack, TheLionReachingItMakesItDropItsMeatBeforeItTurns) {
  Hyena h = Make(6.f, 180.f);
  sv::Object* piece = scene.Instantiate(*hub->zebraMeat.get(), h.controller->dangerMouth.get());
  piece->SetActive(true);
  piece->GetComponent<sv::Collider>()->SetEnabled(false);
  h.controller->meatIns = piece;
  h.controller->hasMeat = true;
  auto* reach = h.root->GetComponentInChildren<EnemyFirstSensor>();
  reach->OnTriggerEnter(*range->GetComponent<sv::Collider>());
  EXPECT_FALSE(h.controller->hasMeat);
  EXPECT_EQ(piece->transform.parent(), nullptr);
  EXPECT_TRUE(piece->GetComponent<sv::Collider>()->enabled());
  EXPECT_FALSE(piece->GetComponent<sv::Rigidbody>()->isKinematic);
  EXPECT_TRUE(h.controller->isAttackingPlayer);
  EXPECT_TRUE(h.animator->GetBool("IsRunning"));
}

}  // namespace
}  // namespace game::test
