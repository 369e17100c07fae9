// Herds after a death: one call of the remover drops every dead animal; a
// zebra herd grown thin refills at its first zebra once the player is away,
// a deer herd down to one deer refills at its manager at once, a zebra herd
// whose last zebra has died starts again in its spawn zone once the player
// is more than 20 units from it, and ostrich and buffalo herds never grow
// back.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/game/prey/herd_world.h"

namespace game::test {
namespace {

using sv::Vec3;

class HerdRefill : public HerdWorld {
 protected:
  void SetUp() override {
    HerdWorld::SetUp();
    Floor();
    route = {Point("Point0", Vec3(-40.f, 0.f, 40.f)), Point("Point1_eat", Vec3(40.f, 0.f, 40.f))};
    killer = build->CreateObject("Killer");
    killer->transform.SetPosition(Vec3(0.f, 0.f, -90.f));
    player = build->CreateObject("Player");
  }
  // Zebras in a row along +x from `first`, 3 units apart.
  static std::vector<Vec3> Row(int n, const Vec3& first) {
    std::vector<Vec3> out;
    for (int i = 0; i < n; ++i) out.push_back(first + Vec3(3.f * static_cast<float>(i), 0.f, 0.f));
    return out;
  }
  void Kill(const Prey& p) { p.sensor->MakePreyDeadd(killer->transform); }
  // From a kill to the moment its herd hears of it.
  float RollTime(const Prey& p) const { return p.ragdoll->stopTorqueTime + 0.5f; }

  std::vector<sv::Object*> route;
  sv::Object* killer = nullptr;
  sv::Object* player = nullptr;
};

// --- the remover -------------------------------------------------------------

class HerdRemover : public HerdRefill, public ::testing::WithParamInterface<HerdKind> {};

TEST_P(HerdRemover, OneCallDropsEveryDeadAnimalEvenSideBySide) {
  const HerdKind& kind = GetParam();
  Herd herd = MakeHerd(kind, Row(5, Vec3(0.f)));
  Wake();
  herd.animals[1].mover->MakePreyDead();
  herd.animals[2].mover->MakePreyDead();
  scene.Destroy(herd.animals[4].root);
  Frames(1);
  herd.manager->AnimalRemover();
  const Animals& left = herd.manager->animals;
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(left[0].get(), herd.animals[0].mover);
  EXPECT_EQ(left[1].get(), herd.animals[3].mover);
  EXPECT_TRUE(herd.manager->IsInvoking(kind.refillCheck));
}

INSTANTIATE_TEST_SUITE_P(Kinds, HerdRemover, ::testing::Values(kZebras, kDeers),
                         [](const auto& info) { return std::string(info.param.name); });

// --- a zebra herd of 7 with a minimum of 4 loses 3 ----------------------------

struct RefillCase {
  const char* name;
  bool playerNear;  // within 30 units of the first zebra at the first check
  float leavesAt;   // seconds after the first check the player goes away (< 0: never near)
  float refillsAt;  // seconds after the first check the herd fills up
};
void PrintTo(const RefillCase& c, std::ostream* os) { *os << c.name; }

class ZebraRefill : public HerdRefill, public ::testing::WithParamInterface<RefillCase> {};

TEST_P(ZebraRefill, FillsUpAtTheFirstZebraOnceThePlayerIsAwayAndWalksASecondLater) {
  const RefillCase& c = GetParam();
  Herd herd = MakeHerd(kZebras, Row(7, Vec3(10.f, 0.f, 0.f)), Vec3(-5.f, 0.f, -5.f), route);
  sv::Object* tmpl = MakeTemplate(kZebras, herd, route);
  auto& zebras = *herd.manager;
  zebras.animal = tmpl;
  zebras.minNumberOfPreys = 4;
  zebras.maxNumberOfPreys = 7;
  zebras.playerT = player;
  const Vec3 near(10.f, 0.f, -20.f), away(10.f, 0.f, -60.f);
  player->transform.SetPosition(c.playerNear ? near : away);
  Wake();

  // The last three die one after the other, each corpse done rolling before
  // the next kill; the first zebra stays first.
  for (int i = 6; i >= 4; --i) {
    Kill(herd.animals[static_cast<size_t>(i)]);
    if (i > 4) Seconds(RollTime(herd.animals[0]) + 1.f);
  }
  const float firstCheck = scene.time.time + RollTime(herd.animals[4]) + 2.f;
  const float walkDelay = 1.f;
  // The last remover drops the dead 2 s before the check; then the herd grows.
  SecondsUntil([&] { return zebras.animals.size() == 4; }, firstCheck - scene.time.time);
  ASSERT_EQ(zebras.animals.size(), 4u);
  EXPECT_NEAR(firstCheck - scene.time.time, 2.f, 0.1f);
  float refilledAt = -1.f;
  while (scene.time.time < firstCheck + c.refillsAt + 3.f && refilledAt < 0.f) {
    if (c.leavesAt >= 0.f && scene.time.time >= firstCheck + c.leavesAt) {
      player->transform.SetPosition(away);
    }
    Frames(1);
    if (zebras.animals.size() > 4) refilledAt = scene.time.time;
  }
  ASSERT_GT(refilledAt, 0.f) << "no refill";
  EXPECT_NEAR(refilledAt - firstCheck, c.refillsAt, 0.1f);

  // Up to the newly drawn size, every new zebra at the first zebra's place.
  const int size = static_cast<int>(zebras.animals.size());
  EXPECT_EQ(size, zebras.maxNumberOfPreys);
  EXPECT_GE(zebras.maxNumberOfPreys, 6);
  EXPECT_LE(zebras.maxNumberOfPreys, 10);
  EXPECT_GE(zebras.minNumberOfPreys, 3);
  EXPECT_LE(zebras.minNumberOfPreys, 5);
  EXPECT_EQ(zebras.numberWeNeed, size - 4);
  const Vec3 spot = herd.animals[0].root->transform.position();
  for (int i = 4; i < size; ++i) {
    PreyController* fresh = zebras.animals[static_cast<size_t>(i)].get();
    ASSERT_NE(fresh, nullptr);
    sv::Object& o = fresh->gameObject();
    EXPECT_TRUE(o.activeInHierarchy());
    EXPECT_EQ(o.transform.parent(), &herd.object->transform);
    EXPECT_NEAR(o.transform.position().x, spot.x, 1e-3f);
    EXPECT_NEAR(o.transform.position().z, spot.z, 1e-3f);
    EXPECT_NEAR(sv::EulerAngles(o.transform.rotation()).y, 0.f, 1e-3f);
    EXPECT_EQ(o.tag, "Prey");
    // A copy keeps what points outside it: its route and its herd.
    ASSERT_EQ(fresh->targetPoints.size(), route.size());
    EXPECT_EQ(fresh->targetPoints[1].get(), route[1]);
    EXPECT_EQ(fresh->hunterSensor->GetComponent<HuntingSensor>()->herd.get(), &zebras);
    EXPECT_EQ(o.GetComponentInChildren<RagdollMaker>()->zebrasManager.get(), &zebras);
  }
  EXPECT_EQ(zebras.animalIns.get(), &zebras.animals.back()->gameObject());
  EXPECT_FALSE(tmpl->activeSelf()) << "the template stays put";

  Seconds(walkDelay - 0.1f);
  EXPECT_FALSE(AllWalking(zebras.animals));
  Seconds(0.15f);
  EXPECT_TRUE(AllWalking(zebras.animals));
  EXPECT_TRUE(zebras.forceWalk);
}

INSTANTIATE_TEST_SUITE_P(Players, ZebraRefill,
                         ::testing::Values(RefillCase{"PlayerAway", false, -1.f, 0.f},
                                           // Checked again every 5 s while the player is near.
                                           RefillCase{"PlayerNearUntilItLeaves", true, 7.f, 10.f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HerdRefill, ARefillEndsAFlightUnderWay) {
  Herd herd = MakeHerd(kZebras, Row(2, Vec3(10.f, 0.f, 0.f)), Vec3(0.f), route);
  auto& zebras = *herd.manager;
  zebras.animal = MakeTemplate(kZebras, herd, route);
  zebras.minNumberOfPreys = 4;
  zebras.playerT = player;
  player->transform.SetPosition(Vec3(10.f, 0.f, -60.f));
  sv::Object* lion = Attacker(Vec3(0.f, 0.f, -80.f));
  Wake();
  Beside(*lion, herd.animals[0], 4.f);
  Frames(3);
  ASSERT_TRUE(zebras.managerIsWarned);
  zebras.CheckNumberOfAnimals();
  Seconds(1.05f);
  EXPECT_FALSE(zebras.managerIsWarned);
  EXPECT_TRUE(AllWalking(zebras.animals));
  // The lion is still there, but that flight is over.
  Frames(30);
  EXPECT_TRUE(AllWalking(zebras.animals));
}

// --- the last zebra ------------------------------------------------------------

struct LastCase {
  const char* name;
  bool destroyed;   // the last zebra's object is gone rather than a corpse
  bool zone;        // the herd names a spawn zone (else it uses its own place)
  float playerAt;   // the player's distance from the spawn point at the check
  float leavesAt;   // seconds after the first check it walks away (< 0: stays)
  float refillsAt;  // seconds after the first check the herd is back
};
void PrintTo(const LastCase& c, std::ostream* os) { *os << c.name; }

class LastZebra : public HerdRefill, public ::testing::WithParamInterface<LastCase> {};

TEST_P(LastZebra, AHerdWhoseLastZebraHasDiedStartsAgainInItsZoneOutOfThePlayersSight) {
  const LastCase& c = GetParam();
  const Vec3 managerAt(-10.f, 0.f, 20.f), zoneAt(30.f, 0.f, 40.f);
  Herd herd = MakeHerd(kZebras, {Vec3(10.f, 0.f, 0.f)}, managerAt, route);
  auto& zebras = *herd.manager;
  zebras.animal = MakeTemplate(kZebras, herd, route);
  zebras.minNumberOfPreys = 4;
  zebras.playerT = player;
  const Vec3 spawn = c.zone ? zoneAt : managerAt;
  if (c.zone) zebras.spawnZone = Point("SpawnZone", zoneAt);
  // The player stands where the last zebra died, 30 units from anything else.
  player->transform.SetPosition(Vec3(10.f, 0.f, 0.f));
  Wake();
  const float roll = RollTime(herd.animals[0]);
  if (c.destroyed) {
    scene.Destroy(herd.animals[0].root);
    Frames(1);
    zebras.AnimalRemover();
  } else {
    Kill(herd.animals[0]);
  }
  const float removerAt = c.destroyed ? scene.time.time : scene.time.time + roll;
  const float firstCheck = removerAt + 2.f;
  Seconds(firstCheck - scene.time.time - 0.1f);
  EXPECT_TRUE(zebras.animals.empty());
  player->transform.SetPosition(spawn + Vec3(c.playerAt, 0.f, 0.f));
  float refilledAt = -1.f;
  while (scene.time.time < firstCheck + c.refillsAt + 3.f && refilledAt < 0.f) {
    if (c.leavesAt >= 0.f && scene.time.time >= firstCheck + c.leavesAt) {
      player->transform.SetPosition(spawn + Vec3(0.f, 0.f, -25.f));
    }
    Frames(1);
    if (!zebras.animals.empty()) refilledAt = scene.time.time;
  }
  ASSERT_GT(refilledAt, 0.f) << "the herd never came back";
  EXPECT_NEAR(refilledAt - firstCheck, c.refillsAt, 0.1f);

  // The same draws as any refill: 6 to 10 zebras, the next refill at 3 to 5.
  const int size = static_cast<int>(zebras.animals.size());
  EXPECT_EQ(size, zebras.maxNumberOfPreys);
  EXPECT_GE(size, 6);
  EXPECT_LE(size, 10);
  EXPECT_GE(zebras.minNumberOfPreys, 3);
  EXPECT_LE(zebras.minNumberOfPreys, 5);
  EXPECT_EQ(zebras.numberWeNeed, size);
  for (const auto& ref : zebras.animals) {
    ASSERT_NE(ref.get(), nullptr);
    const sv::Object& o = ref->gameObject();
    EXPECT_TRUE(o.activeInHierarchy());
    EXPECT_EQ(o.tag, "Prey");
    EXPECT_EQ(o.transform.parent(), &herd.object->transform);
    EXPECT_NEAR(o.transform.position().x, spawn.x, 1e-3f);
    EXPECT_NEAR(o.transform.position().z, spawn.z, 1e-3f);
  }
  Seconds(1.05f);
  EXPECT_TRUE(AllWalking(zebras.animals));
  EXPECT_FALSE(zebras.IsInvoking(kZebras.refillCheck)) << "the refill chain has ended";
}

INSTANTIATE_TEST_SUITE_P(
    Ends, LastZebra,
    ::testing::Values(LastCase{"KilledPlayerAway", false, true, 40.f, -1.f, 0.f},
                      LastCase{"DestroyedAtTheManager", true, false, 40.f, -1.f, 0.f},
                      // 20 units is still too near; it is checked again every 5 s.
                      LastCase{"PlayerNearUntilItLeaves", false, true, 20.f, 7.f, 10.f}),
    [](const auto& info) { return std::string(info.param.name); });

// --- deer ------------------------------------------------------------------------

TEST_F(HerdRefill, ADeerHerdDownToOneDeerRefillsAtTheManagerEvenWithThePlayerNear) {
  const Vec3 managerAt(-20.f, 0.f, 30.f);
  Herd herd = MakeHerd(kDeers, Row(2, Vec3(10.f, 0.f, 0.f)), managerAt, route);
  auto& deers = *herd.manager;
  deers.animal = MakeTemplate(kDeers, herd, route);
  deers.minNumberOfPreys = 4;
  deers.maxNumberOfPreys = 6;
  deers.playerT = player;
  player->transform.SetPosition(Vec3(10.f, 0.f, -10.f));
  Wake();
  Kill(herd.animals[1]);
  const float check = scene.time.time + RollTime(herd.animals[1]) + 2.f;
  SecondsUntil([&] { return deers.animals.size() == 1; }, check - scene.time.time);
  ASSERT_EQ(deers.animals.size(), 1u);
  float refilledAt = -1.f;
  while (scene.time.time < check + 1.f && refilledAt < 0.f) {
    Frames(1);
    if (deers.animals.size() > 1) refilledAt = scene.time.time;
  }
  ASSERT_GT(refilledAt, 0.f);
  EXPECT_NEAR(refilledAt - check, 0.f, 0.1f);
  ASSERT_EQ(static_cast<int>(deers.animals.size()), deers.maxNumberOfPreys);
  EXPECT_EQ(deers.numberWeNeed, deers.maxNumberOfPreys - 1);
  for (size_t i = 1; i < deers.animals.size(); ++i) {
    const Vec3 at = deers.animals[i]->transform().position();
    EXPECT_NEAR(at.x, managerAt.x, 1e-3f);
    EXPECT_NEAR(at.z, managerAt.z, 1e-3f);
  }
  EXPECT_EQ(deers.animalIns.get(), &deers.animals.back()->gameObject());
  Seconds(1.05f);
  EXPECT_TRUE(AllWalking(deers.animals));
}

// --- ostriches and buffalos ----------------------------------------------------------

class NoRefill : public HerdRefill, public ::testing::WithParamInterface<HerdKind> {};

TEST_P(NoRefill, TheHerdShrinksForGoodAndTheSurvivorsStillFlee) {
  const HerdKind& kind = GetParam();
  Herd herd = MakeHerd(kind, Row(2, Vec3(10.f, 0.f, 0.f)), Vec3(0.f), route);
  player->transform.SetPosition(Vec3(10.f, 0.f, -60.f));
  sv::Object* lion = Attacker(Vec3(0.f, 0.f, -80.f));
  Wake();
  Kill(herd.animals[1]);
  Seconds(RollTime(herd.animals[1]) + 15.f);
  EXPECT_EQ(scene.FindGameObjectsWithTag("Prey").size(), 1u);
  EXPECT_TRUE(herd.object->transform.children().empty());
  Beside(*lion, herd.animals[0], 4.f);
  Frames(3);
  EXPECT_TRUE(herd.manager->managerIsWarned);
  EXPECT_FALSE(herd.animals[0].mover->eating || herd.animals[0].mover->walking);
}

INSTANTIATE_TEST_SUITE_P(Kinds, NoRefill, ::testing::Values(kOstriches, kBuffalos),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game::test
