// The lake's enemy crocodile on a navigation mesh: woken by its large
// detector, the walk, the lunge that arms the close detector, the running
// attack with bites paced by its animation, giving up and the walk home that
// re-arms the large detector; the reach of a bite; its death by the lion's
// blows.
#include <gtest/gtest.h>

#include "engine/nav/nav_agent.h"
#include "engine/physics/collider.h"
#include "engine/render/particle_system.h"
#include "game/enemies/enemy_croc_controller.h"
#include "game/interaction/player_second_sensor.h"
#include "game/predators/danger_sensor.h"
#include "tests/game/enemies/enemy_world.h"

namespace game::test {
namespace {

using sv::Vec3;

class CrocWorld : public EnemyWorld {
 protected:
  // The crocodile at home at the origin facing south, the lion 20 units south.
  void MakeCrocWorld() {
    MakeEnemyWorld(Vec3(0.f, 0.f, -20.f), [&] {
      body = FromPrefab("enemy_croc", Vec3(0.f), 180.f);
      croc = body->GetComponent<EnemyCrocController>();
      home = Point("CrocHome", Vec3(0.f));
      croc->crocHome = home;
      croc->playerT = player;
      croc->gameManager = gm;
      damage = body->GetComponentInChildren<DangerSensor>();
      damage->playerController = lion;
      damage->playerSecondSensor = wallet =
          build->CreateObject("Wallet")->AddComponent<PlayerSecondSensor>();
    });
    Steps(1);
    agent = croc->agent.get();
  }
  float ToLion() const { return Flat(body->transform.position(), player->transform.position()); }
  float ToHome() const { return Flat(body->transform.position(), home->transform.position()); }
  bool Walking() const { return croc->animator->GetBool("IsWalking"); }
  bool AtHome() const {
    return !agent->enabled() && !Walking() && croc->bigDetector->enabled() &&
           !croc->detectorCollider->enabled() && !croc->healthCanvas->activeSelf();
  }
  // The lion `d` units south of the crocodile, wherever it is now.
  void LionAt(float d) { PutLion(body->transform.position() + Vec3(0.f, 0.f, -d)); }
  void WakeIt() {
    LionAt(7.5f);
    ASSERT_LT(SecondsUntil([&] { return Walking(); }, 1.f), 0.1f);
  }
  void LetItAttack() {
    WakeIt();
    SecondsUntil([&] { return croc->attacking; }, 10.f);
    ASSERT_TRUE(croc->attacking);
  }

  sv::Object* body = nullptr;
  sv::Object* home = nullptr;
  EnemyCrocController* croc = nullptr;
  DangerSensor* damage = nullptr;
  PlayerSecondSensor* wallet = nullptr;
  sv::NavAgent* agent = nullptr;
};

TEST_F(CrocWorld, WakesWalksLungesAttacksWithPacedBitesAndGoesHomeToWaitAgain) {
  MakeCrocWorld();
  LionAt(9.f);
  Seconds(2.f);
  EXPECT_TRUE(AtHome()) << "the lion is outside the large detector";
  EXPECT_FALSE(croc->ripples->isPlaying());

  LionAt(7.5f);
  Steps(2);
  ASSERT_TRUE(Walking());
  EXPECT_TRUE(agent->enabled());
  EXPECT_FLOAT_EQ(agent->speed, 1.f);
  EXPECT_FALSE(croc->bigDetector->enabled()) << "it wakes the crocodile once";
  EXPECT_TRUE(croc->ripples->isPlaying()) << "the warning";
  EXPECT_FALSE(croc->detectorCollider->enabled());

  // The walk at walking speed, up to the lunge within reach.
  bool lunged = false;
  const float walked = SecondsUntil(
      [&] {
        lunged = lunged || croc->animator->GetCurrentStateName() == "JumpAttack";
        return croc->detectorCollider->enabled();
      },
      15.f);
  EXPECT_LE(ToLion(), 2.2f + 0.05f);
  EXPECT_GT(walked, (7.5f - 2.2f) / 1.f - 1.f);
  EXPECT_FALSE(croc->attacking);

  // The armed close detector turns it into a running attack.
  SecondsUntil([&] { return croc->attacking; }, 1.f);
  ASSERT_TRUE(croc->attacking);
  EXPECT_FLOAT_EQ(agent->speed, 3.f);
  EXPECT_TRUE(croc->animator->GetBool("IsRunning"));
  EXPECT_TRUE(croc->healthCanvas->activeSelf());
  Steps(2);
  lunged = lunged || croc->animator->GetCurrentStateName() == "JumpAttack";

  // Bites of 30 points, one per bite animation.
  const float bite = 30.f / lion->maxHealth;
  float t = SecondsUntil([&] { return lion->healthAmount < 1.f; }, 3.f);
  EXPECT_LT(t, 3.f);
  EXPECT_NEAR(lion->healthAmount, 1.f - bite, 1e-4f);
  SecondsUntil([&] { return lion->healthAmount < 1.f - 1.5f * bite; }, 3.f);
  EXPECT_NEAR(lion->healthAmount, 1.f - 2.f * bite, 1e-4f);
  EXPECT_FLOAT_EQ(store.GetFloat("Health"), lion->healthAmount);

  // Away by more than 8: home, where it lies in wait again.
  PutLion(Vec3(0.f, 0.f, -20.f));
  Steps(1);
  EXPECT_FALSE(croc->attacking);
  EXPECT_FALSE(croc->animator->GetBool("IsRunning"));
  EXPECT_FLOAT_EQ(agent->speed, 1.f);
  SecondsUntil([&] { return AtHome(); }, 20.f);
  ASSERT_TRUE(AtHome());
  EXPECT_LE(ToHome(), croc->remainHomeDistance);
  EXPECT_FALSE(croc->ripples->isPlaying());
  const float health = lion->healthAmount;
  EXPECT_NEAR(health, 1.f - 2.f * bite, 1e-4f) << "no bite on the way home";
  EXPECT_TRUE(lunged);

  // The large detector works again.
  WakeIt();
}

TEST_F(CrocWorld, WhileAwayItsLargeDetectorSleepsButTheLionTouchingItsBodyRestartsTheWalk) {
  MakeCrocWorld();
  WakeIt();
  Seconds(3.f);
  ASSERT_GT(ToHome(), 2.f);
  LionAt(13.5f);
  Steps(2);
  auto headingHome = [&] {
    return sv::Distance(agent->destination(), home->transform.position()) < 0.5f;
  };
  ASSERT_TRUE(headingHome());
  // Back inside the large detector's reach while the crocodile is away: nothing.
  LionAt(5.f);
  Steps(10);
  EXPECT_TRUE(headingHome());
  // Touching its body turns it round.
  LionAt(0.3f);
  Steps(3);
  EXPECT_FALSE(headingHome());
  EXPECT_LT(sv::Distance(agent->destination(), player->transform.position()), 1.f);
}

// How the lion ends the crocodile's hunt.
enum class Escape { LeavesTheWalkCircle, GetsAwayDuringTheAttack, DiesDuringTheAttack };
struct EscapeCase {
  const char* name;
  Escape escape;
  bool attacked;
};
void PrintTo(const EscapeCase& c, std::ostream* os) { *os << c.name; }

class CrocEscape : public CrocWorld, public ::testing::WithParamInterface<EscapeCase> {};

TEST_P(CrocEscape, SendsItHome) {
  const EscapeCase& c = GetParam();
  MakeCrocWorld();
  switch (c.escape) {
    case Escape::LeavesTheWalkCircle:
      WakeIt();
      Seconds(1.f);
      LionAt(12.9f);
      Seconds(0.5f);
      EXPECT_TRUE(Walking()) << "13 units is still in the circle";
      EXPECT_FALSE(croc->attacking);
      LionAt(13.2f);
      break;
    case Escape::GetsAwayDuringTheAttack:
      LetItAttack();
      LionAt(7.9f);
      Steps(1);
      EXPECT_TRUE(croc->attacking) << "8 units is still in reach of the attack";
      LionAt(8.2f);
      break;
    case Escape::DiesDuringTheAttack:
      LetItAttack();
      gm->gameIsRunning = false;
      break;
  }
  Steps(1);
  EXPECT_FALSE(croc->attacking);
  const float health = lion->healthAmount;
  SecondsUntil([&] { return AtHome(); }, 20.f);
  EXPECT_TRUE(AtHome());
  EXPECT_EQ(lion->healthAmount, health) << "no bite on the way home";
  if (!c.attacked) {
    EXPECT_EQ(health, 1.f);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ways, CrocEscape,
    ::testing::Values(EscapeCase{"LeavesTheWalkCircle", Escape::LeavesTheWalkCircle, false},
                      EscapeCase{"GetsAwayDuringTheAttack", Escape::GetsAwayDuringTheAttack, true},
                      EscapeCase{"DiesDuringTheAttack", Escape::DiesDuringTheAttack, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CrocWorld, ABiteLandsOnlyWithinReach) {
  MakeCrocWorld();
  struct Case {
    float distance;
    float health;
  };
  const float bite = 30.f / lion->maxHealth;
  for (Case k : {Case{2.3f, 1.f}, Case{2.15f, 1.f - bite}, Case{1.f, 1.f - 2.f * bite}}) {
    LionAt(k.distance);
    Steps(1);
    croc->HitPlayerCroc();
    EXPECT_NEAR(lion->healthAmount, k.health, 1e-4f) << "at " << k.distance;
  }
}

TEST_F(CrocWorld, TheLionsBlowsKillItOnceAndItsFirstKillPaysTheBigBonus) {
  MakeCrocWorld();
  LetItAttack();
  lion->healthAmount = 0.5f;
  sv::Object& sensor = damage->gameObject();
  EXPECT_EQ(sensor.tag, "DangerSensor");
  damage->DangerTakesDamage(*player, 50.f, 0);
  damage->DangerTakesDamage(*player, 50.f, 0);
  EXPECT_NEAR(damage->health, 1.f / 3.f, 1e-4f);
  EXPECT_NEAR(damage->healthLineImage->fillAmount(), 1.f / 3.f, 1e-4f);
  EXPECT_FALSE(damage->isDead);
  damage->DangerTakesDamage(*player, 50.f, 0);
  damage->DangerTakesDamage(*player, 50.f, 0);  // a dead body takes no more
  EXPECT_TRUE(damage->isDead);
  EXPECT_EQ(sensor.tag, "Untagged");
  EXPECT_EQ(sensor.name, "Dead");
  EXPECT_FALSE(croc->healthCanvas->activeSelf());
  EXPECT_TRUE(croc->isDead);
  EXPECT_FALSE(agent->enabled());
  Steps(2);
  EXPECT_EQ(body->GetComponent<EnemyCrocController>(), nullptr) << "its controller is removed";
  EXPECT_EQ(body->GetComponent<sv::Animator>()->GetCurrentStateName(), "Dead");

  // A second later: the first kill's bonus, and the lion healed once.
  Seconds(1.1f);
  EXPECT_EQ(store.GetInt("CrocodileBigBonus"), 1);
  EXPECT_NEAR(lion->healthAmount, 0.6f, 1e-4f);

  // Its body stays; the lion touching it wakes nothing.
  LionAt(0.5f);
  Seconds(1.f);
  EXPECT_FALSE(agent->enabled());
}

}  // namespace
}  // namespace game::test
