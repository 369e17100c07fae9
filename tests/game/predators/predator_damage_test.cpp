// A hyena's damage trigger: the damage table against maxHealth and the one
// death, what death does to the body and the behaviour, the lion's reward a
// second later with its heal against the defender's at once, the sinking
// and switching off, and the huge prey's first-kill bonus flag.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/renderable.h"
#include "engine/sdk/camera_shake.h"
#include "engine/ui/image.h"
#include "game/family/mother_controller.h"
#include "game/prey/huge_prey_controller.h"
#include "tests/game/predators/pack_world.h"

namespace game::test {
namespace {

using sv::Vec3;

// Kills hyenas and giraffes through DangerSensor::DangerTakesDamage and follows what comes of it
// at once and over the next seconds. The blow's kind, kLionBlow or kDefenderBlow, decides on the
// shake, the heal and when the pay arrives. Make builds one patrolling hyena with a known power in
// the wallet, and Alive reads the marks that death changes. Effects due at once are checked before
// any time passes; the delayed ones are checked on both sides of their moment.
class Kills : public PackWorld {
 protected:
  Hyena Make(int power = 100) {
    flushing.SetInt("PowerAmount", power);
    Hyena h;
    MakePackWorld([&] {
      h = MakeHyena(Vec3(0.f, 0.f, 12.f), 180.f);
      h.controller->preyDanger = true;
      sv::Object* p = build->CreateObject("Point");
      // The patrol's one point is where the hyena already stands, which gives it no reason to
      // wander off.
      p->transform.SetPosition(Vec3(0.f, 0.f, 12.f));
      h.controller->points.emplace_back(p);
    });
    return h;
  }
  // Death changes both the tag and the name, so a living sensor must still have both.
  bool Alive(const Hyena& h) const {
    return h.sensor->CompareTag("DangerSensor") && h.sensor->name() == "DangerSensor";
  }
};

struct DamageCase {
  const char* name;
  int maxHealth;
  float damage;
  int killingHit;
  // Health is a fraction of maxHealth, not a number of points: 30 hit by tens goes 1, 2/3, 1/3 and
  // then dies, so 1/3 is left before the third hit.
  float leftBefore;  // health after the hit before the killing one
};
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class DamageTable : public Kills, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamageTable, DiesAtTheHitThatLeavesAtMostAFiftiethAndOnlyOnce) {
  const DamageCase& c = GetParam();
  Hyena h = Make();
  // Setting this after the world has woken still works, because health starts at 1 and each blow
  // is divided by maxHealth when it lands.
  h.sensor->maxHealth = c.maxHealth;
  for (int i = 1; i < c.killingHit; ++i) {
    h.sensor->DangerTakesDamage(*player, c.damage, DangerSensor::kLionBlow);
    ASSERT_TRUE(Alive(h)) << i;
  }
  // The tolerance covers the rounding of repeated subtraction, as with nine steps of a tenth.
  EXPECT_NEAR(h.sensor->health, c.leftBefore, 1e-4f);
  h.sensor->DangerTakesDamage(*player, c.damage, DangerSensor::kLionBlow);
  EXPECT_FALSE(Alive(h));
  EXPECT_TRUE(h.sensor->isDead);
  EXPECT_TRUE(h.sensor->CompareTag("Untagged"));
  EXPECT_EQ(h.sensor->name(), "Dead");
  // A second hit in the same frame changes nothing.
  const float left = h.sensor->health;
  // No step runs between the two blows, so the sensor itself has to refuse the second. The
  // comparison is exact because health must not be touched at all.
  h.sensor->DangerTakesDamage(*player, c.damage, DangerSensor::kLionBlow);
  EXPECT_EQ(h.sensor->health, left);
}

INSTANTIATE_TEST_SUITE_P(Hits, DamageTable,
                         ::testing::Values(DamageCase{"ThirtyByTens", 30, 10.f, 3, 1.f / 3.f},
                                           DamageCase{"HundredByTens", 100, 10.f, 10, 0.1f},
                                           DamageCase{"HundredByFifties", 100, 50.f, 2, 0.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Kills, DeathStopsTheHyenaLaysItDownAndShakesTheCameraForTheLionOnly) {
  Hyena h = Make();
  h.sensor->DangerTakesDamage(*player, 50.f, DangerSensor::kLionBlow);
  // Read before any step, while the shake still has its full starting strength.
  EXPECT_NEAR(shake->trauma, DangerSensor::kLionShake, 1e-4f);
  EXPECT_EQ(h.sensor->modelRederer->material, "Shine");
  Seconds(0.2f);
  EXPECT_EQ(h.sensor->modelRederer->material, "");
  h.sensor->DangerTakesDamage(*player, 50.f, DangerSensor::kLionBlow);
  EXPECT_FALSE(h.controller->dangerFirstSensorCollider->gameObject().activeSelf());
  EXPECT_FALSE(h.controller->preyFinder->activeSelf());
  EXPECT_FALSE(h.agent->enabled());
  EXPECT_FALSE(h.animator->enabled());
  // With the agent and the animator off, a pelvis that isn't kinematic lets physics move the body.
  EXPECT_FALSE(h.ragdoll->pelvisRb->isKinematic);
  EXPECT_FALSE(h.ragdoll->sensorCollider->enabled());
  // A second after the spin its parts lie on the dead-body layer.
  Seconds(1.5f);
  EXPECT_TRUE(h.ragdoll->sensorCollider->enabled());
  EXPECT_EQ(h.ragdoll->pelvisRb->gameObject().layer, DangerRagdoll::kDeadLayer);
  // Six seconds after the death it freezes and sinks until it is switched off.
  Seconds(4.f);
  // The waits add up from the death: 1.5 + 4 = 5.5 seconds here, just before the freeze, and 7.5
  // seconds after the next wait, when sinking has begun.
  EXPECT_TRUE(h.root->activeSelf());
  EXPECT_TRUE(h.controller->enabled());
  Seconds(2.f);
  EXPECT_FALSE(h.controller->enabled());
  EXPECT_TRUE(h.ragdoll->pelvisRb->isKinematic);
  EXPECT_LT(h.root->transform.position().y, -0.05f);
  // A result below the limit means that the body was switched off and the wait did not just run
  // out.
  EXPECT_LT(SecondsUntil([&] { return !h.root->activeSelf(); }, 40.f), 40.f);
  EXPECT_LE(h.root->transform.position().y, -4.5f + 1e-3f);
}

TEST_F(Kills, TheLionsKillPaysASecondLaterWithOneHealTheDefendersAtOnceWithoutAShake) {
  Hyena h = Make(100);
  // Half health leaves room below the full 1 for the heal to show.
  lion->healthAmount = 0.5f;
  h.sensor->DangerTakesDamage(*player, 1000.f, DangerSensor::kLionBlow);
  Seconds(0.9f);
  EXPECT_EQ(gm->powerAmount, 100);
  EXPECT_FLOAT_EQ(lion->healthAmount, 0.5f);
  Seconds(2.f);
  // The kill pays 25, so 100 becomes 125, and the heal adds 0.1 to 0.5. The longer wait that
  // follows shows that neither is given twice.
  EXPECT_EQ(gm->powerAmount, 125);
  EXPECT_NEAR(lion->healthAmount, 0.6f, 1e-5f);
  Seconds(3.f);
  EXPECT_EQ(gm->powerAmount, 125);
  EXPECT_NEAR(lion->healthAmount, 0.6f, 1e-5f);

  Hyena other = MakeHyena(Vec3(8.f, 0.f, 12.f));
  // The second hyena is built after the world has started, so it has to be moved into the running
  // scene and given a step before it is hit.
  scene.AdoptRoots(*build);
  Steps(1);
  // Clears what the lion's kill left, so any shake found below would be the defender's.
  shake->trauma = 0.f;
  other.sensor->DangerTakesDamage(*player, 1000.f, DangerSensor::kDefenderBlow);
  // No time has passed since the blow: 125 + 25 is paid at once. Two seconds later, past the
  // lion's delay, nothing more has come and health is still 0.6.
  EXPECT_EQ(gm->powerAmount, 150);
  EXPECT_EQ(shake->trauma, 0.f);
  Seconds(2.f);
  EXPECT_EQ(gm->powerAmount, 150);
  EXPECT_NEAR(lion->healthAmount, 0.6f, 1e-5f);
}

// --- huge prey --------------------------------------------------------------

TEST_F(Kills, TheFirstGiraffeTheLionKillsPaysItsBonusAndTheNextOnesTheNormalPay) {
  flushing.SetInt("PowerAmount", 0);
  std::vector<DangerSensor*> giraffes;
  // These are references rather than raw pointers so that the test can ask, after the death,
  // whether the behaviour still exists.
  std::vector<sv::Ref<HugePreyController>> behaviours;  // removed at the death
  std::vector<sv::Object*> canvases;
  std::vector<sv::Image*> bars;
  MakePackWorld([&] {
    for (int i = 0; i < 2; ++i) {
      sv::Object* g = build->CreateObject("Giraffe");
      g->transform.SetPosition(Vec3(10.f * static_cast<float>(i) - 5.f, 0.f, 15.f));
      behaviours.push_back(g->AddComponent<HugePreyController>());
      sv::Object* s = build->CreateObject("DangerSensor", g);
      auto* sensor = s->AddComponent<DangerSensor>();
      sensor->itsHugePey = true;
      // The name is also the start of the saved flag's key, "GiraffeBigBonus", so both giraffes
      // share one flag.
      sensor->hugePreyname = "Giraffe";
      sensor->powerBonus = 100;
      sensor->hugePreyNormalBonus = 40;
      sensor->maxHealth = 200;
      sensor->hugePreyController = behaviours.back().get();
      sensor->playerSecondSensor = hub;
      sensor->playerController = lion;
      sv::Object* canvas = build->CreateObject("HealthCanvas", g);
      sensor->hugePreyHealthCanvas = canvas;
      canvases.push_back(canvas);
      bars.push_back(build->CreateObject("Bar", canvas)->AddComponent<sv::Image>());
      sensor->healthLineImage = bars.back();
      giraffes.push_back(sensor);
    }
  });
  EXPECT_FALSE(flushing.HasKey("GiraffeBigBonus"));
  giraffes[0]->DangerTakesDamage(*player, 50.f, DangerSensor::kLionBlow);
  // 50 of 200 points are gone, so the bar shows 0.75; the next blow of 150 takes exactly the rest.
  EXPECT_FLOAT_EQ(bars[0]->fillAmount(), 0.75f);
  EXPECT_NEAR(shake->trauma, DangerSensor::kHugePreyShake, 1e-4f);
  giraffes[0]->DangerTakesDamage(*player, 150.f, DangerSensor::kLionBlow);
  Seconds(3.f);
  // The first kill pays powerBonus and saves the flag. The second finds the flag set and pays
  // hugePreyNormalBonus, so the wallet ends at 100 + 40 = 140.
  EXPECT_EQ(gm->powerAmount, 100);
  EXPECT_EQ(flushing.GetInt("GiraffeBigBonus"), 1);
  EXPECT_FALSE(canvases[0]->activeSelf());
  EXPECT_TRUE(canvases[1]->activeSelf());
  EXPECT_FALSE(behaviours[0]);  // its behaviour is gone; the body stays
  giraffes[1]->DangerTakesDamage(*player, 1000.f, DangerSensor::kLionBlow);
  Seconds(3.f);
  EXPECT_EQ(gm->powerAmount, 140);
}

}  // namespace
}  // namespace game::test
