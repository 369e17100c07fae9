// The roaming walker: its walk to the meat hole, the piece it takes, its way
// home with the index that outlives a walk, the chase that leaves it moving,
// the snap, the dropped piece and the backwards test key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/spine_animator.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "game/camera/arrow_controller.h"
#include "game/enemies/enemy_controller.h"
#include "game/enemies/enemy_raids.h"
#include "tests/game/enemies/enemy_world.h"

namespace game::test {
namespace {

using sv::Vec3;

// The guidance arrow, as far as the walker uses it.
class WalkerWorld : public EnemyWorld {
 protected:
  // The walker at the origin facing north, the meat hole 12 units north, the
  // lion far away south.
  void MakeWalkerWorld(const std::vector<Vec3>& way, const Vec3& lionAt = Vec3(0, 0, -40)) {
    MakeEnemyWorld(lionAt, [&] {
      walker = FromPrefab("enemy_walker", Vec3(0.f));
      enemy = walker->GetComponent<EnemyController>();
      enemy->playerT = player;
      // Here the walker's behaviours are called by the tests, not by its raids.
      walker->GetComponent<EnemyRaids>()->SetEnabled(false);
      hole = Point("MeatHole", Vec3(0.f, 0.f, 12.f));
      for (size_t i = 0; i < way.size(); ++i) {
        points.push_back(Point("Way" + std::to_string(i), way[i]));
      }
    });
    Steps(1);
  }
  std::vector<sv::Ref<sv::Object>> Way() const {
    std::vector<sv::Ref<sv::Object>> w;
    for (sv::Object* p : points) w.emplace_back(p);
    return w;
  }
  void Walk() { enemy->StartSequence(enemy->GoToDefinedTarget(hole, Way())); }
  float ToHole() const { return Flat(walker->transform.position(), hole->transform.position()); }
  float Magnitude() const { return enemy->animator->GetFloat("Magnitude"); }
  bool Standing() const { return !enemy->MoveForward && enemy->currentSpeed == 0.f; }

  sv::Object* walker = nullptr;
  EnemyController* enemy = nullptr;
  sv::Object* hole = nullptr;
  std::vector<sv::Object*> points;
};

TEST_F(WalkerWorld, WalksToTheHoleSlowingItsWalkThenTakesAPieceAndGoesHomeAlongItsWay) {
  MakeWalkerWorld({Vec3(10.f, 0.f, 12.f), Vec3(10.f, 0.f, 0.f)});
  Walk();
  EXPECT_TRUE(enemy->MoveForward);
  EXPECT_FLOAT_EQ(Magnitude(), 0.5f);
  EXPECT_EQ(enemy->waypoint.size(), 2u);

  float settled = 0.f, magnitudeNear = 1.f;
  SecondsUntil(
      [&] {
        if (ToHole() > 5.f && ToHole() < 9.f) settled = enemy->currentSpeed;
        if (ToHole() < 3.f) magnitudeNear = std::min(magnitudeNear, Magnitude());
        return Standing();
      },
      10.f);
  ASSERT_TRUE(Standing());
  EXPECT_NEAR(settled, 3.f, 0.05f);
  EXPECT_LE(ToHole(), 2.f);
  EXPECT_GT(ToHole(), 1.9f);
  EXPECT_LT(magnitudeNear, 0.35f) << "the walk slows on the approach";
  EXPECT_EQ(Magnitude(), 0.f);

  // A second's pause, then the piece in the mouth, then half a second more.
  EXPECT_NEAR(SecondsUntil([&] { return enemy->hasMeat; }, 3.f), 1.f, 0.03f);
  sv::Object* piece = enemy->meatIns.get();
  ASSERT_NE(piece, nullptr);
  EXPECT_EQ(piece->transform.parent(), &enemy->lionMouth->transform);
  EXPECT_LT(sv::Magnitude(piece->transform.localPosition()), 1e-4f);
  EXPECT_NEAR(piece->transform.localEulerAngles().x, 90.f, 0.01f);
  EXPECT_FALSE(piece->GetComponent<sv::Collider>()->enabled());
  EXPECT_TRUE(piece->GetComponent<sv::Rigidbody>()->isKinematic);
  EXPECT_NE(piece->name.find("Zebra"), std::string::npos) << "it counts as zebra meat";
  EXPECT_NEAR(SecondsUntil([&] { return enemy->MoveForward; }, 2.f), 0.5f, 0.03f);
  EXPECT_FLOAT_EQ(Magnitude(), 0.3f);

  // Along the way, to its last point.
  SecondsUntil([&] { return enemy->waypointIndex == 1; }, 10.f);
  EXPECT_LE(Flat(walker->transform.position(), points[0]->transform.position()), 2.05f);
  SecondsUntil([&] { return Standing(); }, 10.f);
  ASSERT_TRUE(Standing());
  EXPECT_LE(Flat(walker->transform.position(), points[1]->transform.position()), 2.05f);
  EXPECT_EQ(enemy->waypointIndex, 1);
  EXPECT_EQ(Magnitude(), 0.f);
  EXPECT_EQ(piece->transform.parent(), &enemy->lionMouth->transform) << "still carried";
}

TEST_F(WalkerWorld, InTheTutorialTheArrowIsToldOfThePieceItCarriesOff) {
  MakeWalkerWorld({Vec3(10.f, 0.f, 0.f)});
  auto* guide = build->CreateObject("Arrow")->AddComponent<ArrowController>();
  scene.AdoptRoots(*build);
  enemy->arrowController = guide;
  for (bool tutorial : {false, true}) {
    gm->tutorial = tutorial;
    guide->meatOnGround = nullptr;
    enemy->hasMeat = false;
    enemy->meatIns = nullptr;
    enemy->waypointIndex = 0;
    walker->transform.SetPosition(Vec3(0.f));
    Walk();
    SecondsUntil([&] { return enemy->MoveForward && enemy->hasMeat; }, 10.f);
    EXPECT_EQ(guide->meatOnGround.get(), tutorial ? enemy->meatIns.get() : nullptr);
  }
}

// Which way points a walk visits, by the index left from an earlier walk.
struct WayCase {
  const char* name;
  int points;
  int startIndex;
  std::vector<int> visited;  // in order; the walk ends at the last
};
void PrintTo(const WayCase& c, std::ostream* os) { *os << c.name; }

class WalkerWay : public WalkerWorld, public ::testing::WithParamInterface<WayCase> {};

TEST_P(WalkerWay, VisitsItsPointsFromTheIndexItHasAndStopsAtTheLast) {
  const WayCase& c = GetParam();
  std::vector<Vec3> way;
  // Zigzag, so that no leg passes near another point.
  for (int i = 0; i < c.points; ++i) {
    way.push_back(Vec3(8.f * static_cast<float>(i + 1), 0.f, i % 2 == 0 ? 20.f : 12.f));
  }
  MakeWalkerWorld(way);
  enemy->waypointIndex = c.startIndex;
  Walk();
  SecondsUntil([&] { return enemy->hasMeat; }, 10.f);
  SecondsUntil([&] { return enemy->MoveForward; }, 2.f);
  std::vector<int> visited;
  SecondsUntil(
      [&] {
        for (int i = 0; i < c.points; ++i) {
          float d = Flat(walker->transform.position(), way[static_cast<size_t>(i)]);
          if (d <= 2.f && (visited.empty() || visited.back() != i)) visited.push_back(i);
        }
        return Standing();
      },
      40.f);
  ASSERT_TRUE(Standing());
  EXPECT_EQ(visited, c.visited);
  EXPECT_EQ(enemy->waypointIndex, c.visited.back());
}

INSTANTIATE_TEST_SUITE_P(
    Ways, WalkerWay,
    ::testing::Values(WayCase{"OnePointEndsAtIt", 1, 0, {0}},
                      WayCase{"ThreePointsInOrder", 3, 0, {0, 1, 2}},
                      // A second walk goes on from where the last one ended.
                      WayCase{"IndexLeftAtTheEnd", 3, 2, {2}},
                      // A shorter way than the last walk's ends at its own last point.
                      WayCase{"IndexBeyondAShorterWay", 2, 4, {1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WalkerWorld, ChasesTheLionAtHalfSpeedAndKeepsGoingOnceInReach) {
  MakeWalkerWorld({Vec3(10.f, 0.f, 0.f)}, Vec3(0.f, 0.f, 14.f));
  enemy->HitThePlayer();
  EXPECT_FLOAT_EQ(enemy->spineAnimator->returnToRestWeight, 1.f);
  Steps(2);
  EXPECT_EQ(enemy->animator->GetCurrentStateName(), "Hit");
  float settled = 0.f;
  SecondsUntil(
      [&] {
        float d = Flat(walker->transform.position(), player->transform.position());
        if (d > 4.f && d < 8.f) settled = enemy->currentSpeed;
        return d <= 2.f;
      },
      20.f);
  EXPECT_NEAR(settled, 1.5f, 0.03f);
  const float speed = enemy->currentSpeed;
  const float yaw = walker->transform.eulerAngles().y;
  Seconds(1.f);
  // The chase is over but nothing stopped it: same speed, same heading, past the lion.
  EXPECT_TRUE(enemy->MoveForward);
  EXPECT_FLOAT_EQ(enemy->currentSpeed, speed);
  EXPECT_NEAR(walker->transform.eulerAngles().y, yaw, 0.5f);
  EXPECT_GT(walker->transform.position().z, player->transform.position().z - 0.5f);

  enemy->LeavePlayer();
  EXPECT_FLOAT_EQ(enemy->spineAnimator->returnToRestWeight, 0.f);
  EXPECT_FALSE(enemy->animator->GetBool("Hit"));
}

TEST_F(WalkerWorld, ASnapHoldsTheSpineStillForASecond) {
  MakeWalkerWorld({Vec3(10.f, 0.f, 0.f)});
  enemy->StartSequence(enemy->Attack());
  EXPECT_FALSE(enemy->spineAnimator->enabled());
  Steps(2);
  EXPECT_EQ(enemy->animator->GetCurrentStateName(), "Attack");
  EXPECT_NEAR(SecondsUntil([&] { return enemy->spineAnimator->enabled(); }, 2.f), 1.f, 0.03f);
}

TEST_F(WalkerWorld, ADroppedPieceFallsLooseAndAPieceTheLionTookStaysWithIt) {
  MakeWalkerWorld({Vec3(0.f, 0.f, 30.f)});
  Walk();
  SecondsUntil([&] { return enemy->MoveForward && enemy->hasMeat; }, 10.f);
  Seconds(1.f);
  sv::Object* piece = enemy->meatIns.get();
  ASSERT_NE(piece, nullptr);
  // Held a unit higher, so that the fall shows.
  sv::Transform& mouth = enemy->lionMouth->transform;
  mouth.SetLocalPosition(mouth.localPosition() + Vec3(0.f, 1.f, 0.f));
  Steps(1);
  const float heldAt = piece->transform.position().y;
  enemy->DropTheMeat();
  EXPECT_FALSE(enemy->hasMeat);
  EXPECT_EQ(piece->transform.parent(), nullptr);
  EXPECT_TRUE(piece->GetComponent<sv::Collider>()->enabled());
  EXPECT_FALSE(piece->GetComponent<sv::Rigidbody>()->isKinematic);
  Seconds(2.f);
  // It lies on the floor: its ball's lowest point at height 0.
  const float radius =
      piece->GetComponent<sv::SphereCollider>()->radius * piece->transform.lossyScale().y;
  EXPECT_LT(piece->transform.position().y, heldAt - 0.5f);
  EXPECT_NEAR(piece->transform.position().y - radius, 0.f, 0.05f);
  EXPECT_LT(Flat(walker->transform.position(), piece->transform.position()), 8.f);

  // Taken up by someone else in between, the piece is not the walker's to drop.
  sv::Object* other = build->CreateObject("OtherMouth");
  scene.AdoptRoots(*build);
  piece->transform.SetParent(&other->transform, false);
  enemy->DropTheMeat();
  EXPECT_EQ(piece->transform.parent(), &other->transform);
}

TEST_F(WalkerWorld, WalksBackwardsWhileLeftControlIsHeld) {
  MakeWalkerWorld({Vec3(0.f, 0.f, 30.f)});
  Walk();
  Seconds(1.f);
  const float before = ToHole();
  HoldKey("LeftControl", true);
  Seconds(1.f);
  EXPECT_GT(ToHole(), before + 2.f);
  HoldKey("LeftControl", false);
  Seconds(1.f);
  EXPECT_LT(ToHole(), before);
}

}  // namespace
}  // namespace game::test
