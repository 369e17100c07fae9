// The pieces every threat shares: the damage table and its single death,
// the hit flash and the camera shake, the limp body, its push and its sinking,
// the kill reward a second later, and the spawner's turns, its hold-back and
// its bounds (the cap, the pause while the player is down, idle copies taken
// away, a Restart's respite).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/math/random.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_types.h"
#include "engine/sdk/camera_shake.h"
#include "engine/services/scene_services.h"
#include "engine/ui/camera.h"
#include "game/core/avatar.h"
#include "game/core/body_removal.h"
#include "game/core/interaction_hub.h"
#include "game/core/spawner.h"
#include "game/core/threat_damage.h"
#include "game/core/threat_reward.h"
#include "tests/game/core/threat_stand_ins.h"

namespace game {
namespace {

using sv::Vec3;

// --- damage -----------------------------------------------------------------

struct DamageCase {
  const char* name;
  float maxHealth;
  float damage;
  // 0 means that the first hit already kills, so the loop of surviving hits is skipped.
  int survivingHits;  // hits that leave it alive
  // Health is a share of the maximum, not points: 1 is full, and each hit takes damage / maxHealth
  // from it.
  float leftAfterThem;
};
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class DamageTable : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamageTable, LivesThroughItsHitsDiesOnceAtTheNextAndIgnoresTheRest) {
  const DamageCase& c = GetParam();
  // Both variables belong to the caller and are changed through references, so the same pair must
  // be passed to each hit for the damage to add up.
  float health = 1.f;
  bool dead = false;
  for (int i = 0; i < c.survivingHits; ++i) {
    // Fatal, because a hit that kills too early would make the later checks meaningless; the hit's
    // index is printed.
    ASSERT_EQ(ThreatDamage::Take(health, dead, c.damage, c.maxHealth), ThreatHit::Hurt) << i;
  }
  // A tolerance is needed because repeated float subtraction drifts: nine hits of 0.1 do not leave
  // exactly 0.1.
  EXPECT_NEAR(health, c.leftAfterThem, 1e-4f);
  EXPECT_FALSE(dead);
  EXPECT_EQ(ThreatDamage::Take(health, dead, c.damage, c.maxHealth), ThreatHit::Killed);
  EXPECT_TRUE(dead);
  // The rounding margin is allowed on top of the level because a hit that lands on the level can
  // end a hair above it and must still count as a death.
  EXPECT_LE(health, ThreatDamage::kDeathLevel + ThreatDamage::kRounding);
  // Kept so that the ignored hit can be compared exactly: it must not touch the health at all,
  // even if that is already below zero.
  const float atDeath = health;
  // A second hit in the same frame, or any later one, changes nothing.
  EXPECT_EQ(ThreatDamage::Take(health, dead, c.damage, c.maxHealth), ThreatHit::Ignored);
  EXPECT_EQ(health, atDeath);
}

INSTANTIATE_TEST_SUITE_P(
    Threats, DamageTable,
    ::testing::Values(DamageCase{"TenthOfTenKills", 100.f, 10.f, 9, 0.1f},
                      DamageCase{"ThirdOfThirtyKills", 30.f, 10.f, 2, 1.f / 3.f},
                      // 0.06 left is still above the death level.
                      DamageCase{"JustAboveTheLevelLives", 100.f, 47.f, 2, 0.06f},
                      DamageCase{"OneBigHit", 100.f, 1000.f, 0, 1.f},
                      // 1 - 9.5 / 10 is a hair above 0.05 in floats; it still kills.
                      DamageCase{"ExactlyTheLevelKills", 10.f, 9.5f, 0, 1.f},
                      // A bad divisor counts as 1 instead of dividing by zero.
                      DamageCase{"NoMaxHealth", 0.f, 0.5f, 1, 0.5f}),
    [](const auto& info) { return std::string(info.param.name); });

// --- a small live scene -----------------------------------------------------

class ThreatScene : public ::testing::Test {
 protected:
  // A fixed step makes a number of frames stand for an exact time, so the timing checks don't
  // depend on the machine.
  static constexpr float kFrame = 1.f / 60.f;

  void SetUp() override {
    sv::SetLogQuiet(true);
    // A fixed seed makes the random choices, such as the size of a spawned pack, the same on each
    // run.
    sv::Random::InitState(3);
    sv::RegisterPhysicsTypes();
    sv::RegisterAnimTypes();
    sv::RegisterRenderTypes();
    services = sv::InstallSceneServices(scene, {});
    // Objects are laid out in a scene of their own, which is not ticked, so a test can fill in
    // fields and links before Wake moves them into the live one.
    build = sv::Scene::MakeTemplate();
  }
  void TearDown() override { services.reset(); }
  // Call it once the layout is finished. It also spends one frame, so timers have already advanced
  // by a sixtieth of a second when it returns.
  void Wake() {
    scene.AdoptRoots(*build);
    Frames(1);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene.Tick(kFrame, false);
  }
  // Rounds to the nearest frame. 0.1 / kFrame may come out just under 6, and a bare cast would
  // then lose a frame.
  void Seconds(float s) { Frames(static_cast<int>(s / kFrame + 0.5f)); }

  // Declared first and so destroyed last: the services installed in it are released while it still
  // exists.
  sv::Scene scene;
  std::unique_ptr<sv::SceneServices> services;
  std::unique_ptr<sv::Scene> build;
};

// Runs what a test hands it as its own sequence.
class Runner : public sv::Component {
  SV_COMPONENT(Runner)
};
void Runner::Describe(sv::TypeBuilder<Runner>&) {}

TEST_F(ThreatScene, AHitFlashesTheShineLookForATenthOfASecond) {
  sv::Object* body = build->CreateObject("Body");
  auto* look = body->AddComponent<sv::MeshRenderer>();
  look->material = "Hyena";
  auto* runner = body->AddComponent<Runner>();
  Wake();
  // The shine look must be there before any frame has run, so the sequence sets it on starting,
  // ahead of its first wait.
  runner->StartSequence(ThreatDamage::ShineFlash(look, "Shine", "Hyena"));
  EXPECT_EQ(look->material, "Shine");
  Seconds(0.05f);
  EXPECT_EQ(look->material, "Shine");
  // Three frames passed before and six pass now: 0.15 s in all, beyond the tenth of a second.
  Seconds(0.1f);
  EXPECT_EQ(look->material, "Hyena");

  // A body removed mid-flash ends the flash quietly.
  sv::Object* other = scene.CreateObject("Other");
  auto* gone = other->AddComponent<sv::MeshRenderer>();
  // The sequence runs on the first body, so it outlives the second one's renderer and must notice
  // that the renderer is gone before restoring the look. The real check is that the next twelve
  // frames run through.
  runner->StartSequence(ThreatDamage::ShineFlash(gone, "Shine", "Hyena"));
  scene.Destroy(other);
  Seconds(0.2f);
  EXPECT_EQ(look->material, "Hyena");
}

TEST_F(ThreatScene, ShakeAddsStressToTheMainCameraAndIsQuietWithoutOne) {
  ThreatDamage::ShakeCamera(scene, 0.7f);  // no camera yet
  sv::Object* cam = build->CreateObject("MainCamera");
  cam->tag = "MainCamera";
  cam->AddComponent<sv::Camera>();
  auto* shake = cam->AddComponent<sv::CameraShake>();
  Wake();
  // No frame runs between the two calls, so the stress has no time to fade: 0.7 and 0.7 would make
  // 1.4, and the total is held at 1.
  ThreatDamage::ShakeCamera(scene, 0.7f);
  EXPECT_NEAR(shake->trauma, 0.7f, 1e-5f);
  ThreatDamage::ShakeCamera(scene, 0.7f);
  EXPECT_FLOAT_EQ(shake->trauma, 1.f);
}

// --- body removal -----------------------------------------------------------

TEST_F(ThreatScene, ALimpBodyIsSimulatedWithItsCollidersAndItsAnimationOff) {
  sv::Object* root = build->CreateObject("Body");
  auto* animator = root->AddComponent<sv::Animator>();
  sv::Object* leg = build->CreateObject("Leg", root);
  auto* legBody = leg->AddComponent<sv::Rigidbody>();
  auto* legShape = leg->AddComponent<sv::BoxCollider>();
  sv::Object* tail = build->CreateObject("Tail", root);
  tail->SetActive(false);  // a part switched off still counts
  auto* tailBody = tail->AddComponent<sv::Rigidbody>();
  Wake();
  // Held as references that notice destruction, so the lists can outlast the parts they name.
  std::vector<sv::Ref<sv::Rigidbody>> bodies;
  std::vector<sv::Ref<sv::Collider>> colliders;
  BodyRemoval::CollectParts(*root, bodies, colliders);
  ASSERT_EQ(bodies.size(), 2u);
  ASSERT_EQ(colliders.size(), 1u);
  // Starts with the animated state, since the parts were made without setting it, then goes limp
  // and back to show that the switch can be undone.
  for (bool limp : {false, true, false}) {
    BodyRemoval::SetLimp(limp, animator, bodies, colliders);
    EXPECT_EQ(animator->enabled(), !limp);
    EXPECT_EQ(legBody->isKinematic, !limp);
    EXPECT_EQ(tailBody->isKinematic, !limp);
    EXPECT_EQ(legShape->enabled(), limp);
  }
  // Parts destroyed meanwhile are skipped.
  scene.Destroy(leg);
  // Lets the destruction take effect, leaving the leg's entries in both lists pointing at nothing.
  Frames(1);
  // The animator may be null; the tail's body must still be let go.
  BodyRemoval::SetLimp(true, nullptr, bodies, colliders);
  EXPECT_FALSE(tailBody->isKinematic);
}

TEST_F(ThreatScene, ThePushThrowsTheBodyAlongTheGroundAwayFromTheAttacker) {
  // The body is at the origin. An attacker at (-3, 5, 0) gives an offset of (3, -5, 0); without
  // its height that is (3, 0, 0), a push along +x. One straight above leaves (0, 0, 0), which has
  // no direction to normalise.
  struct Case {
    Vec3 attacker;
    Vec3 direction;  // expected, unit; zero for none
  } cases[] = {{Vec3(-3.f, 5.f, 0.f), Vec3(1.f, 0.f, 0.f)},
               {Vec3(0.f, -2.f, 4.f), Vec3(0.f, 0.f, -1.f)},
               {Vec3(0.f, 9.f, 0.f), Vec3(0.f)}};  // right above: no way to push
  for (const Case& c : cases) {
    sv::Object* o = scene.CreateObject("Pelvis");
    auto* rb = o->AddComponent<sv::Rigidbody>();
    o->AddComponent<sv::BoxCollider>();
    // With gravity on, the fall would add a downward speed and hide whether the push itself is
    // level.
    rb->useGravity = false;
    Frames(1);
    BodyRemoval::PushAway(*rb, Vec3(0.f), c.attacker, 50.f);
    Frames(1);
    const Vec3 v = rb->velocity();
    if (c.direction == Vec3(0.f)) {
      EXPECT_LT(sv::Magnitude(v), 1e-4f);
    } else {
      // Both vectors have unit length, so the dot product is the cosine of the angle between them:
      // above 0.999 is within about 2.6 degrees. The strength of the push is not checked.
      EXPECT_GT(glm::dot(sv::Normalized(v), c.direction), 0.999f);
      EXPECT_NEAR(v.y, 0.f, 1e-4f);
    }
    // Removed so that the next body, made at the same spot, has nothing to collide with.
    scene.Destroy(o);
  }
}

TEST_F(ThreatScene, ASunkBodySlowsNearTheEndAndIsSwitchedOffWithinHalfAUnit) {
  sv::Object* body = build->CreateObject("Body");
  body->transform.SetPosition(Vec3(4.f, 0.f, -2.f));
  // The sequence runs on another object, so switching off or destroying the body does not take the
  // sequence's owner with it.
  auto* runner = build->CreateObject("Runner")->AddComponent<Runner>();
  Wake();
  runner->StartSequence(BodyRemoval::SinkAway(body));
  // A tenth of the remaining five units per second gives about 0.48 in the first one, inside the
  // bounds below.
  Seconds(1.f);
  const float firstSecond = -body->transform.position().y;
  EXPECT_GT(firstSecond, 0.3f);
  EXPECT_LT(firstSecond, 0.6f);
  // Five units at a tenth of what is left each second: about 23 s.
  Seconds(19.f);
  // After 20 s about 0.68 units are left, more than the half unit at which the body is switched
  // off.
  EXPECT_TRUE(body->activeSelf());
  Seconds(6.f);
  EXPECT_FALSE(body->activeSelf());
  const Vec3 p = body->transform.position();
  EXPECT_GT(p.y, -5.f - 1e-4f);
  EXPECT_LE(p.y, -4.5f + 1e-4f);
  EXPECT_FLOAT_EQ(p.x, 4.f);
  EXPECT_FLOAT_EQ(p.z, -2.f);

  // A body destroyed on its way down ends the sinking quietly.
  sv::Object* other = scene.CreateObject("Other");
  runner->StartSequence(BodyRemoval::SinkAway(other));
  scene.Destroy(other);
  Seconds(1.f);
}

// --- the reward -------------------------------------------------------------

using test::Lion;
using test::Wallet;

class Killed : public sv::Component {
  SV_COMPONENT(Killed)
 public:
  sv::Ref<Wallet> wallet;
  sv::Ref<Lion> lion;
  // Schedule is handed nothing but the component, so the payee, the lion and the amount reach Pay
  // through this method, which Describe registers as an operation.
  void CollectPowerWithDelay() { ThreatReward::Pay(wallet.get(), lion.get(), 25, gameObject()); }
};
void Killed::Describe(sv::TypeBuilder<Killed>& t) { SV_OPS(t, CollectPowerWithDelay); }

TEST_F(ThreatScene, AKillPaysOnceASecondLaterFromTheBodyAndHealsOnce) {
  auto* wallet = build->CreateObject("Sensor")->AddComponent<Wallet>();
  auto* lion = build->CreateObject("Player")->AddComponent<Lion>();
  sv::Object* body = build->CreateObject("Body");
  auto* killed = body->AddComponent<Killed>();
  killed->wallet = wallet;
  killed->lion = lion;
  Wake();
  const float killedAt = scene.time.time;
  ThreatReward::Schedule(*killed);
  Seconds(0.9f);
  EXPECT_TRUE(wallet->paid.empty());
  EXPECT_EQ(lion->heals, 0);
  // Far longer than the delay needs, so a second payment or heal would show up in the counts.
  Seconds(2.f);
  ASSERT_EQ(wallet->paid.size(), 1u);
  EXPECT_EQ(wallet->paid[0].first, 25);
  EXPECT_EQ(wallet->paid[0].second, body);
  // The payment can only fall on a frame, so it may miss the exact delay by a little; one and a
  // half frames is 0.025 s.
  EXPECT_NEAR(wallet->at[0] - killedAt, ThreatReward::kDelay, 1.5f * kFrame);
  EXPECT_EQ(lion->heals, 1);
  // Without the lion the power still comes, and the other way round.
  ThreatReward::Pay(wallet, nullptr, 10, body);
  ThreatReward::Pay(nullptr, lion, 10, body);
  EXPECT_EQ(wallet->paid.size(), 2u);
  EXPECT_EQ(lion->heals, 2);
}

// --- the spawner ------------------------------------------------------------

class Gated : public Spawner {
  SV_COMPONENT(Gated)
 public:
  std::vector<sv::Ref<sv::Object>> groups;
  int groupIndex = 0;
  sv::Ref<sv::Object> last;
  bool open = false;
  Gated() {
    minGroup = 1;
    maxGroup = 3;
  }

 protected:
  // The base class reaches the templates, the turn and the last copy through these references, so
  // its changes land in this class's own fields, where the test reads them.
  std::vector<sv::Ref<sv::Object>>& Templates() override { return groups; }
  int& TemplateIndex() override { return groupIndex; }
  sv::Ref<sv::Object>& LastCopy() override { return last; }
  // Can be flipped while the scene runs, which lets one spawner be held back first and then
  // released.
  bool MaySpawn() const override { return open; }
};
void Gated::Describe(sv::TypeBuilder<Gated>& t) { t.Inherit<Spawner>(); }

TEST_F(ThreatScene, AHeldBackAttemptKeepsItsTurnsButStillWaitsTheLongTimer) {
  constexpr float kQuick = 2.f, kLong = 30.f;
  auto* spawner = build->CreateObject("Spawner")->AddComponent<Gated>();
  spawner->quickTimer = kQuick;
  spawner->longTimer = kLong;
  spawner->maxAlive = Spawner::kMaxCap;
  sv::Object* player = build->CreateObject("Player");
  spawner->playerT = player;
  const char* tags[] = {"A", "B"};
  for (const char* tag : tags) {
    sv::Object* g = build->CreateObject(tag);
    g->tag = tag;
    g->SetActive(false);
    spawner->groups.emplace_back(g);
  }
  const Vec3 zones[] = {Vec3(30.f, 0.f, 0.f), Vec3(0.f, 0.f, 30.f), Vec3(-30.f, 0.f, 0.f)};
  for (const Vec3& z : zones) {
    sv::Object* o = build->CreateObject("Zone");
    o->transform.SetPosition(z);
    spawner->zones.emplace_back(o);
  }
  Wake();
  Seconds(kQuick + 0.1f);
  EXPECT_GT(spawner->timeRemaining, kLong - 0.2f);
  EXPECT_EQ(spawner->zoneIndex, 0);
  EXPECT_EQ(spawner->groupIndex, 0);
  EXPECT_TRUE(scene.FindGameObjectsWithTag("A").empty());

  // Once open, every attempt makes one to three copies, templates and zones
  // in turn: A at 0, B at 1, A at 2, B at 0.
  spawner->open = true;
  struct Expected {
    const char* tag;
    int zone;
  } packs[] = {{"A", 0}, {"B", 1}, {"A", 2}, {"B", 0}};
  size_t seen[2] = {0, 0};
  for (const Expected& e : packs) {
    Seconds(kLong);
    const int t = e.tag[0] - 'A';
    std::vector<sv::Object*> copies = scene.FindGameObjectsWithTag(e.tag);
    ASSERT_GE(copies.size(), seen[t] + 1) << e.tag << e.zone;
    ASSERT_LE(copies.size(), seen[t] + 3) << e.tag << e.zone;
    EXPECT_EQ(static_cast<int>(copies.size() - seen[t]), spawner->howMany);
    for (size_t i = seen[t]; i < copies.size(); ++i) {
      EXPECT_LT(sv::Distance(copies[i]->transform.position(), zones[e.zone]), 1e-4f);
      EXPECT_TRUE(copies[i]->activeSelf());
    }
    seen[t] = copies.size();
  }

  // Copies that died and sank away (switched off) are gone after the next
  // spawn; the living ones stay.
  std::vector<sv::Object*> a = scene.FindGameObjectsWithTag("A");
  ASSERT_GE(a.size(), 2u);
  sv::Ref<sv::Object> sunk(a[0]), alive(a[1]);
  sunk->SetActive(false);
  Seconds(kLong);
  EXPECT_FALSE(sunk) << "destroyed";
  EXPECT_TRUE(alive && alive->activeSelf());
}

// One template "Copy", zones 30 units east and west, the lion between them.
class SpawnerBounds : public ThreatScene {
 protected:
  static constexpr float kQuick = 1.f, kLong = 5.f;
  void Make(int cap) {
    spawner = build->CreateObject("Spawner")->AddComponent<Gated>();
    spawner->quickTimer = kQuick;
    spawner->longTimer = kLong;
    spawner->maxAlive = cap;
    spawner->open = true;
    sv::Object* player = build->CreateObject("Player");
    lion = player->AddComponent<test::Lion>();
    spawner->playerT = player;
    sv::Object* g = build->CreateObject("Copy");
    g->tag = "Copy";
    g->SetActive(false);
    spawner->groups.emplace_back(g);
    for (float x : {30.f, -30.f}) {
      sv::Object* z = build->CreateObject("Zone");
      z->transform.SetPosition(Vec3(x, 0.f, 0.f));
      spawner->zones.emplace_back(z);
    }
    Wake();
  }
  size_t Copies() { return scene.FindGameObjectsWithTag("Copy").size(); }
  Gated* spawner = nullptr;
  test::Lion* lion = nullptr;
};

TEST_F(SpawnerBounds, KeepsAtMostItsCapAliveAndFillsAPlaceThatFreesUp) {
  Make(2);
  Seconds(kQuick + 10 * kLong);
  EXPECT_EQ(Copies(), 2u);
  EXPECT_EQ(spawner->Alive(), 2);
  // A full spawner still keeps the level's rate: it looks again a long wait later.
  EXPECT_GT(spawner->timeRemaining, kLong - 1.f);
  // One dies and sinks away: the next look brings one back, not a group past the cap.
  scene.FindGameObjectsWithTag("Copy")[0]->SetActive(false);
  Seconds(kLong + 0.1f);
  EXPECT_EQ(spawner->Alive(), 2);
  EXPECT_EQ(Copies(), 2u);
}

TEST_F(SpawnerBounds, StandsStillWhileThePlayerIsDown) {
  Make(Spawner::kMaxCap);
  lion->dead = true;
  const float before = spawner->timeRemaining;
  Seconds(20 * kLong);
  EXPECT_EQ(Copies(), 0u);
  EXPECT_FLOAT_EQ(spawner->timeRemaining, before);
  lion->dead = false;
  Seconds(kQuick + 0.1f);
  EXPECT_GE(Copies(), 1u);
}

TEST_F(SpawnerBounds, TakesAwayCopiesIdleOutOfSightForLongAndKeepsTheOthers) {
  Make(Spawner::kMaxCap);
  spawner->idleSeconds = 8.f;
  Seconds(kQuick + kLong + 0.1f);  // one group at each zone
  ASSERT_GE(Copies(), 2u);
  spawner->open = false;
  std::vector<sv::Object*> first = scene.FindGameObjectsWithTag("Copy");
  sv::Ref<sv::Object> walker(first[0]), stander(first.back());
  // The lion walks off out of sight (no camera: past the fog).
  spawner->playerT->transform.SetPosition(Vec3(200.f, 0.f, 0.f));
  for (int s = 0; s < 12; ++s) {
    if (walker) walker->transform.SetPosition(Vec3(30.f + 2.f * s, 0.f, 0.f));
    Seconds(1.f);
  }
  EXPECT_TRUE(walker) << "moving: not idle";
  EXPECT_FALSE(stander) << "idle out of sight: taken away";
  // Seen, an idle copy stays however long it stands.
  spawner->playerT->transform.SetPosition(Vec3(25.f, 0.f, 0.f));
  Seconds(20.f);
  EXPECT_TRUE(walker);
}

TEST_F(SpawnerBounds, ARestartSendsAwayTheCopiesNearTheStartAndHoldsTheNextGroupBack) {
  Make(Spawner::kMaxCap);
  Seconds(kQuick + kLong + 0.1f);  // one group at each zone
  std::vector<sv::Object*> copies = scene.FindGameObjectsWithTag("Copy");
  ASSERT_GE(copies.size(), 2u);
  copies[0]->transform.SetPosition(Vec3(5.f, 0.f, 0.f));
  copies[1]->transform.SetPosition(Vec3(0.f, 0.f, 50.f));
  sv::Ref<sv::Object> near(copies[0]), far(copies[1]);
  spawner->timeRemaining = 0.5f;
  spawner->SendAwayFrom(Vec3(0.f), 20.f);
  Frames(1);
  EXPECT_FALSE(near);
  EXPECT_TRUE(far);
  EXPECT_GE(spawner->timeRemaining, kLong - 0.1f);
}

}  // namespace
}  // namespace game
