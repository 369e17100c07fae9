// The spawner of prey predators: a countdown from `quickTimer` after it
// starts; a check with the player more than 20 units from the current zone
// releases one or two copies of the current template there and waits
// `longTimer`; with the player in the zone it releases nothing and looks
// again `quickTimer` later. Zones and templates are used in turn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/prey/prey_dangers_manager.h"
#include "tests/game/prey/prey_world.h"

namespace game::test {
namespace {

using sv::Vec3;

class PreyDangers : public PreyWorld {
 protected:
  static constexpr float kQuick = 3.f;
  static constexpr float kLong = 20.f;

  void SetUp() override {
    PreyWorld::SetUp();
    player = build->CreateObject("Player");
    spawner = build->CreateObject("PreyDangers")->AddComponent<PreyDangersManager>();
    spawner->quickTimer = kQuick;
    spawner->longTimer = kLong;
    spawner->playerT = player;
  }
  // A switched-off group whose copies carry `tag`.
  sv::Object* Group(const std::string& tag) {
    sv::Object* o = build->CreateObject(tag);
    o->tag = tag;
    o->SetActive(false);
    spawner->preyDangers.emplace_back(o);
    return o;
  }
  sv::Object* Zone(const Vec3& at) {
    sv::Object* z = Point("Zone", at);
    spawner->zones.emplace_back(z);
    return z;
  }
  size_t Released(const std::string& tag) { return scene.FindGameObjectsWithTag(tag).size(); }
  // Runs frames until a check sets the countdown anew (or `limit` seconds
  // pass); the time of that check since the spawner started, or -1.
  float NextCheck(float limit) {
    const float t0 = scene.time.time;
    float last = spawner->timeRemaining;
    while (scene.time.time - t0 < limit) {
      Frames(1);
      if (spawner->timeRemaining > last) return scene.time.time - start;
      last = spawner->timeRemaining;
    }
    return -1.f;
  }
  std::vector<float> ChecksDuring(float seconds) {
    std::vector<float> out;
    const float end = scene.time.time + seconds;
    for (float t; (t = NextCheck(end - scene.time.time)) >= 0.f;) out.push_back(t);
    return out;
  }
  void Start() {
    Wake();
    start = scene.time.time - kFrame;  // Start ran in that frame, before its Update
  }

  sv::Object* player = nullptr;
  PreyDangersManager* spawner = nullptr;
  float start = 0.f;
};

TEST_F(PreyDangers, WithThePlayerInTheZoneNothingIsReleasedAndItLooksAgainEveryQuickTimer) {
  Group("Jackals");
  Zone(Vec3(30.f, 0.f, 30.f));
  Zone(Vec3(-30.f, 0.f, 30.f));
  player->transform.SetPosition(Vec3(45.f, 0.f, 30.f));  // 15 units from the first zone
  Start();
  EXPECT_FLOAT_EQ(spawner->timeRemaining, kQuick - kFrame);
  std::vector<float> checks = ChecksDuring(10.f);
  ASSERT_EQ(checks.size(), 3u);
  // A frame's rounding at most per wait.
  for (size_t i = 0; i < checks.size(); ++i) {
    EXPECT_NEAR(checks[i] - (i ? checks[i - 1] : 0.f), kQuick, 1.5f * kFrame) << i;
  }
  EXPECT_EQ(Released("Jackals"), 0u);
  EXPECT_EQ(spawner->zoneIndex, 0);
  EXPECT_EQ(spawner->preyDangerIndex, 0);
}

TEST_F(PreyDangers, AwayFromThePlayerGroupsComeInTurnAtTheZonesInTurn) {
  const char* tags[] = {"Jackals", "Hyenas", "Wilddogs"};
  for (const char* t : tags) Group(t);
  const Vec3 zones[] = {Vec3(30.f, 0.f, 30.f), Vec3(-30.f, 0.f, 30.f)};
  for (const Vec3& z : zones) Zone(z);
  player->transform.SetPosition(Vec3(0.f, 0.f, -60.f));
  Start();
  struct Expected {
    const char* tag;
    int zone;
    float at;
  } spawns[] = {
      {"Jackals", 0, kQuick}, {"Hyenas", 1, kQuick + kLong}, {"Wilddogs", 0, kQuick + 2 * kLong}};
  for (const Expected& e : spawns) {
    const float at = NextCheck(kLong + 1.f);
    EXPECT_NEAR(at, e.at, 3.f * kFrame) << e.tag;
    EXPECT_FLOAT_EQ(spawner->timeRemaining, kLong) << e.tag;
    std::vector<sv::Object*> copies = scene.FindGameObjectsWithTag(e.tag);
    ASSERT_GE(copies.size(), 1u) << e.tag;
    ASSERT_LE(copies.size(), 2u) << e.tag;
    EXPECT_EQ(static_cast<int>(copies.size()), spawner->howMany);
    for (sv::Object* c : copies) {
      EXPECT_LT(sv::Distance(c->transform.position(), zones[e.zone]), 1e-4f) << e.tag;
      EXPECT_NEAR(sv::EulerAngles(c->transform.rotation()).y, 0.f, 1e-3f);
    }
    EXPECT_EQ(spawner->preyDangerIns.get(), copies.back());
  }
  // Three groups and two zones, each list back to its start on its own.
  EXPECT_EQ(spawner->preyDangerIndex, 0);
  EXPECT_EQ(spawner->zoneIndex, 1);
}

struct EmptyCase {
  const char* name;
  bool group, zone, player;
  bool zoneGone;  // the zone's object is destroyed before the first check
};
void PrintTo(const EmptyCase& c, std::ostream* os) { *os << c.name; }

class PreyDangersWithout : public PreyDangers, public ::testing::WithParamInterface<EmptyCase> {};

TEST_P(PreyDangersWithout, ReleasesNothingAndKeepsLooking) {
  const EmptyCase& c = GetParam();
  if (c.group) Group("Jackals");
  sv::Object* zone = c.zone ? Zone(Vec3(30.f, 0.f, 30.f)) : nullptr;
  if (!c.player) spawner->playerT = nullptr;
  player->transform.SetPosition(Vec3(0.f, 0.f, -60.f));
  Start();
  if (c.zoneGone) scene.Destroy(zone);
  std::vector<float> checks = ChecksDuring(10.f);
  EXPECT_EQ(checks.size(), 3u);
  EXPECT_EQ(Released("Jackals"), 0u);
}

INSTANTIATE_TEST_SUITE_P(Missing, PreyDangersWithout,
                         ::testing::Values(EmptyCase{"NoGroupsOrZones", false, false, true, false},
                                           EmptyCase{"NoGroups", false, true, true, false},
                                           EmptyCase{"NoZones", true, false, true, false},
                                           EmptyCase{"NoPlayer", true, true, false, false},
                                           EmptyCase{"ZoneGone", true, true, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game::test
