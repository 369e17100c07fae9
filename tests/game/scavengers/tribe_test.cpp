// Tribesmen on a flat field beside the real lion: the chase by distance
// band, the walk back while the game is stopped, the strike, the hits, the
// death and its reward, and the groups their manager releases far from the
// player.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/math/random.h"
#include "engine/nav/nav_agent.h"
#include "game/scavengers/tribe_controller.h"
#include "game/scavengers/tribe_manager.h"
#include "game/scavengers/tribe_ragdoll.h"
#include "game/scavengers/tribe_sensor.h"
#include "tests/game/scavengers/scavenger_world.h"

namespace game::test {
namespace {

using sv::Vec3;

// Builds a tribesman out of bare scene objects, puts it at a chosen distance from the lion, steps
// the world and checks speeds, animator flags, health and rewards against the clock. The fixtures
// stack: this one adds the tribesman, and a further one adds a manager with its zones and
// template. MakeLion has to run before MakeTribe, which copies the lion and hub pointers into the
// new parts. MakeManager calls MakeLion itself. Frames pass only through the stepping helpers, so
// checks with no step between them see the same instant.
class TribeWorld : public ScavengerWorld {
 protected:
  // Borrowed pointers into one tribesman, so that a test can look at a part without searching the
  // scene.
  struct Tribe {
    sv::Object* root = nullptr;
    TribeController* controller = nullptr;
    sv::NavAgent* agent = nullptr;
    sv::Animator* animator = nullptr;
    TribeSensor* sensor = nullptr;
    TribeRagdoll* ragdoll = nullptr;
    sv::Rigidbody* pelvis = nullptr;
    sv::MeshRenderer* look = nullptr;
    sv::ParticleSystem* windUp = nullptr;
  };

  // A tribesman standing at `at`, facing +z, with attackDistance 2 and
  // runDistance 6.
  Tribe MakeTribe(const Vec3& at) {
    Tribe t;
    t.root = scene.CreateObject("Tribesman");
    t.root->transform.SetPosition(at);
    t.animator = t.root->AddComponent<sv::Animator>();
    t.animator->SetController(ContentController("tribesman"));
    t.agent = t.root->AddComponent<sv::NavAgent>();
    t.agent->radius = 0.4f;
    t.agent->acceleration = 40.f;
    t.controller = t.root->AddComponent<TribeController>();
    t.controller->attackDistance = 2.f;
    t.controller->runDistance = 6.f;
    t.controller->playerT = player;
    t.controller->tribeCon = t.root;
    t.controller->agent = t.agent;
    t.controller->tribeAnimator = t.animator;
    t.windUp = scene.CreateObject("WindUp", t.root)->AddComponent<sv::ParticleSystem>();
    // The strike test takes the first frame on which this plays as the start of the wind-up, so it
    // must not start by itself.
    t.windUp->playOnAwake = false;
    t.controller->windUpParticle = t.windUp;
    // The body hangs as root, Ragdoll, Pelvis, Sensor. The agent moves the root, and the pelvis is
    // what the ragdoll hands to physics at death.
    sv::Object* rag = scene.CreateObject("Ragdoll", t.root);
    sv::Object* pelvis = scene.CreateObject("Pelvis", rag);
    pelvis->transform.SetLocalPosition(Vec3(0.f, 1.f, 0.f));
    t.pelvis = pelvis->AddComponent<sv::Rigidbody>();
    // Kinematic while alive. The death test watches this flag go off at the kill and on again at
    // the freeze.
    t.pelvis->isKinematic = true;
    pelvis->AddComponent<sv::BoxCollider>()->size = Vec3(0.4f);
    t.look = pelvis->AddComponent<sv::MeshRenderer>();
    sv::Object* trigger = scene.CreateObject("Sensor", pelvis);
    trigger->tag = "Tribe";
    auto* triggerBody = trigger->AddComponent<sv::Rigidbody>();
    triggerBody->isKinematic = true;
    auto* box = trigger->AddComponent<sv::BoxCollider>();
    box->isTrigger = true;
    t.ragdoll = rag->AddComponent<TribeRagdoll>();
    t.ragdoll->sensorCollider = box;
    t.ragdoll->sensorRigidbody = triggerBody;
    t.ragdoll->animator = t.animator;
    t.ragdoll->pelvisRb = t.pelvis;
    t.sensor = trigger->AddComponent<TribeSensor>();
    t.sensor->tribeController = t.controller;
    t.sensor->tribeRagdoll = t.ragdoll;
    // Still null if MakeLion has not run.
    t.sensor->playerSecondSensor = hub;
    t.sensor->playerController = lion;
    t.sensor->modelRederer = t.look;
    // Damage is given in points but health is kept as a fraction of this: a blow of 50 leaves 0.5.
    t.sensor->maxHealth = 100.f;
    Steps(1);
    return t;
  }
  // Distance over the ground; the height difference is dropped so that it cannot blur the bands.
  float Distance(const Tribe& t) const {
    Vec3 d = t.root->transform.position() - player->transform.position();
    d.y = 0.f;
    return sv::Magnitude(d);
  }
};

// --- the chase ------------------------------------------------------------------

struct BandCase {
  // Becomes the last part of the test's name, so it may hold only letters, digits and underscores.
  const char* name;
  float distance;
  float speed;  // the agent's, once the band is entered
  bool attacking, running, walking;
  bool closes;  // the distance shrinks
};
// GoogleTest finds this by overload and prints the name in place of the raw bytes of the struct.
void PrintTo(const BandCase& c, std::ostream* os) { *os << c.name; }

class TribeBands : public TribeWorld, public ::testing::WithParamInterface<BandCase> {};

TEST_P(TribeBands, EachDistanceHasItsSpeedAndAnimation) {
  const BandCase& c = GetParam();
  MakeLion(Vec3(0.f));
  // The lion stands at the origin, so z alone is the distance.
  Tribe t = MakeTribe(Vec3(0.f, 0.f, c.distance));
  Steps(1);
  EXPECT_FLOAT_EQ(t.agent->speed, c.speed);
  EXPECT_EQ(t.animator->GetBool("IsAttacking"), c.attacking);
  EXPECT_EQ(t.animator->GetBool("IsRunning"), c.running);
  EXPECT_EQ(t.animator->GetBool("IsWalking"), c.walking);
  const float before = Distance(t);
  Seconds(0.5f);
  if (c.closes) {
    // At about its band's speed: half a second covers about half of it.
    EXPECT_LT(Distance(t), before - 0.3f * c.speed);
    // The bounds also keep it inside its band while measured. A runner from 5 covers 0.9 to 2.1
    // and ends no nearer than 2.9, outside attackDistance 2; a walker from 7 ends no nearer than
    // 6.3, outside runDistance 6.
    EXPECT_GT(Distance(t), before - 0.7f * c.speed);
  } else {
    EXPECT_NEAR(Distance(t), before, 0.05f);
    // Standing, it turns its body round to the lion behind it.
    Seconds(0.5f);
    EXPECT_LT(sv::Angle(t.root->transform.forward(), Vec3(0.f, 0.f, -1.f)), 15.f);
  }
}

// One distance for each side of the two limits: 7 is beyond 6, 5 lies between 2 and 6, and 1.5 is
// under 2.
INSTANTIATE_TEST_SUITE_P(Tribes, TribeBands,
                         ::testing::Values(BandCase{"FarWalks", 7.f, 1.f, false, false, true, true},
                                           BandCase{"NearRuns", 5.f, 3.f, false, true, false, true},
                                           BandCase{"InReachStandsAndStrikes", 1.5f, 0.f, true,
                                                    false, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TribeWorld, AStoppedGameSendsItBackToItsStartAndARunningOneResumesTheChase) {
  MakeLion(Vec3(0.f));
  Tribe t = MakeTribe(Vec3(0.f, 0.f, 5.f));
  Seconds(0.5f);
  ASSERT_TRUE(t.controller->isRunning);
  const Vec3 start = t.controller->firstPlace;
  EXPECT_NEAR(start.z, 5.f, 0.05f);
  const float chased = sv::Distance(t.root->transform.position(), start);
  // It must really have left its start, or the walk back below would prove nothing.
  EXPECT_GT(chased, 0.5f);

  gm->gameIsRunning = false;
  Steps(1);
  EXPECT_TRUE(t.controller->isGettingback);
  EXPECT_FALSE(t.controller->isRunning);
  EXPECT_FLOAT_EQ(t.agent->speed, t.controller->walkSpeed);
  EXPECT_TRUE(t.animator->GetBool("IsWalking"));
  EXPECT_FALSE(t.animator->GetBool("IsRunning"));
  // Long enough at walking speed, 1 unit a second, to undo half a second of running at 3.
  Seconds(3.f);
  EXPECT_LT(sv::Distance(t.root->transform.position(), start), 0.6f);

  // Running again: the bands take over at the next frame.
  gm->gameIsRunning = true;
  // It is back within 0.6 of z = 5, so at most about 5.6 from the lion and in the running band
  // again.
  Steps(1);
  EXPECT_FALSE(t.controller->isGettingback);
  EXPECT_TRUE(t.controller->isRunning);
  EXPECT_FLOAT_EQ(t.agent->speed, t.controller->runSpeed);
}

// --- the strike -----------------------------------------------------------------

TEST_F(TribeWorld, AStrikeHurtsTheLionOnlyWhileTheGameRunsAndTheTribesmanLives) {
  MakeLion(Vec3(0.f));
  Tribe t = MakeTribe(Vec3(0.f, 0.f, 1.5f));
  // Called directly, without waiting for the animation. One blow takes 10 of 120 points, leaving
  // about 0.917.
  t.controller->HitPlayer();
  EXPECT_NEAR(Health(), 1.f - 10.f / 120.f, 1e-5f);
  gm->gameIsRunning = false;
  t.controller->HitPlayer();
  EXPECT_NEAR(Health(), 1.f - 10.f / 120.f, 1e-5f);
  // Set running again so that death is the only thing left that can stop the third blow.
  gm->gameIsRunning = true;
  t.sensor->DangerTakesDamage(*player, 1000.f, 0);
  t.controller->HitPlayer();
  EXPECT_NEAR(Health(), 1.f - 10.f / 120.f, 1e-5f);
}

TEST_F(TribeWorld, TheStrikeAnimationLandsItsBlowAfterAWindUpAndAgainEachRound) {
  MakeLion(Vec3(0.f));
  Tribe t = MakeTribe(Vec3(0.f, 0.f, 1.5f));
  // Standing in reach: the wind-up first, then the blow, round after round.
  int hits = 0;
  float firstHitAt = -1.f, windUpAt = -1.f;
  float healthBefore = Health();
  for (int i = 0; i < static_cast<int>(3.f / kFrame); ++i) {
    Steps(1);
    if (windUpAt < 0.f && t.windUp->isPlaying()) windUpAt = static_cast<float>(i) * kFrame;
    // The small margin keeps rounding from counting as a blow. The reference moves only on a drop,
    // so one blow is counted once.
    if (Health() < healthBefore - 1e-6f) {
      ++hits;
      if (firstHitAt < 0.f) firstHitAt = static_cast<float>(i) * kFrame;
      healthBefore = Health();
    }
  }
  EXPECT_EQ(hits, 2);
  // Without this a missing wind-up would pass: windUpAt would stay -1 and a blow at 0.5 s would
  // give a gap of 1.5.
  ASSERT_GE(windUpAt, 0.f);
  EXPECT_GT(firstHitAt - windUpAt, 0.4f);  // time to see it coming
}

// --- hits, death and the reward -------------------------------------------------

TEST_F(TribeWorld, TheSecondOfTwoHalfHitsKillsItOnceAndPaysASecondLater) {
  MakeLion(Vec3(0.f));
  Tribe t = MakeTribe(Vec3(0.f, 0.f, 1.5f));
  Steps(2);
  // Hurt beforehand, so that the 0.1 of health that comes with the reward has room to show.
  lion->PlayerLoseHealth(24.f);
  const float hurt = Health();

  t.sensor->DangerTakesDamage(*player, 50.f, 0);
  EXPECT_FLOAT_EQ(t.sensor->health, 0.5f);
  EXPECT_EQ(t.look->material, "Shine");
  EXPECT_FALSE(t.sensor->isDead);
  EXPECT_EQ(t.sensor->gameObject().tag, "Tribe");
  Seconds(0.2f);
  EXPECT_EQ(t.look->material, "");

  t.sensor->DangerTakesDamage(*player, 50.f, 0);
  EXPECT_TRUE(t.sensor->isDead);
  EXPECT_TRUE(t.controller->tribeIsDead);
  EXPECT_EQ(t.sensor->gameObject().tag, "Untagged");
  EXPECT_FALSE(t.agent->enabled());
  EXPECT_FALSE(t.animator->enabled());
  // From here physics moves the body, with the agent and animator switched off.
  EXPECT_FALSE(t.pelvis->isKinematic);
  // Later hits change nothing and pay nothing more.
  t.sensor->DangerTakesDamage(*player, 50.f, 0);
  // Stays at zero and does not go negative.
  EXPECT_FLOAT_EQ(t.sensor->health, 0.f);

  // Killed mid-strike: it strikes no more and walks nowhere.
  const Vec3 at = t.root->transform.position();
  // The checks bracket the payment: nothing at 0.9 s after the death, paid by 1.1 s.
  Seconds(0.9f);
  EXPECT_TRUE(hub->amounts.empty());
  EXPECT_FLOAT_EQ(Health(), hurt);
  EXPECT_LT(sv::Distance(t.root->transform.position(), at), 1e-3f);
  Seconds(0.2f);
  ASSERT_EQ(hub->amounts, std::vector<int>{25});
  EXPECT_EQ(hub->from[0], &t.sensor->gameObject());
  EXPECT_NEAR(Health(), hurt + 0.1f, 1e-5f);

  // Six seconds after the death it is frozen and starts to sink.
  Seconds(4.7f);
  // About 5.8 s after the death, just before the freeze; the next check falls at about 6.2 s.
  EXPECT_TRUE(t.controller->enabled());
  Seconds(0.4f);
  EXPECT_FALSE(t.controller->enabled());
  EXPECT_TRUE(t.pelvis->isKinematic);
  Seconds(1.f);
  EXPECT_LT(t.root->transform.position().y, at.y - 0.2f);
  // Neither the blow after death nor the later seconds brought a second payment.
  EXPECT_EQ(hub->amounts.size(), 1u);
}

// --- groups ---------------------------------------------------------------------

class TribeGroups : public TribeWorld {
 protected:
  static constexpr float kQuick = 1.f, kLong = 4.f;

  // An empty list is allowed and gives a manager with no zones, which the content test uses.
  void MakeManager(std::initializer_list<Vec3> zoneAt) {
    MakeLion(Vec3(0.f));
    sv::Object* templ = scene.CreateObject("Template");
    templ->tag = "TribeCopy";
    // Inactive, so the tag search passes over it and Copies() counts only released tribesmen.
    templ->SetActive(false);
    manager = scene.CreateObject("Tribes")->AddComponent<TribesManager>();
    manager->tribe = templ;
    manager->playerT = player;
    manager->quickTimer = kQuick;
    manager->longTimer = kLong;
    // Uncapped here: these cases follow the groups' turns, not the cap.
    manager->maxAlive = Spawner::kMaxCap;
    for (const Vec3& z : zoneAt) {
      sv::Object* o = scene.CreateObject("Zone");
      o->transform.SetPosition(z);
      manager->zones.emplace_back(o);
    }
    Steps(1);
  }
  size_t Copies() { return scene.FindGameObjectsWithTag("TribeCopy").size(); }

  TribesManager* manager = nullptr;
};

TEST_F(TribeGroups, AZoneWithinTwentyOfThePlayerGetsNothingAndKeepsItsTurn) {
  // 20 is the limit itself and still counts as too near.
  for (float d : {10.f, 20.f}) {
    MakeManager({Vec3(d, 0.f, 0.f), Vec3(0.f, 0.f, 40.f)});
    Seconds(kQuick + 0.1f);
    EXPECT_EQ(Copies(), 0u) << d;
    EXPECT_EQ(manager->zoneIndex, 0) << d;
    // The refused turn restarts the short wait, not the long one: about 0.9 s is left after 1.1 s.
    EXPECT_GT(manager->timeRemaining, kQuick - 0.2f) << d;
    // Once the player has walked off, the same zone gets the group.
    PutLion(Vec3(-15.f, 0.f, 0.f));
    Seconds(kQuick);
    EXPECT_GE(Copies(), 1u) << d;
    EXPECT_EQ(manager->zoneIndex, 1) << d;
    // GoogleTest sets up the fixture once per test, so the world is rebuilt by hand; otherwise the
    // first pass's copies would be counted in the second.
    TearDown();
    SetUp();
  }
}

TEST_F(TribeGroups, GroupsOfOneOrTwoComeAtTheZonesInTurn) {
  // A fixed seed makes the group sizes repeat, so whether both sizes turn up in eight groups does
  // not vary between runs.
  sv::Random::InitState(7);
  // Both lie 30 from the lion, beyond the limit of 20, so neither turn is held back.
  const Vec3 zones[] = {Vec3(30.f, 0.f, 0.f), Vec3(0.f, 0.f, 30.f)};
  MakeManager({zones[0], zones[1]});
  StepsUntil([&] { return Copies() > 0; }, 100);
  std::set<int> sizes;
  size_t seen = 0;
  for (int group = 0; group < 8; ++group) {
    const size_t now = Copies();
    ASSERT_GE(now, seen + 1) << group;
    ASSERT_LE(now, seen + 2) << group;
    sizes.insert(static_cast<int>(now - seen));
    for (sv::Object* copy : scene.FindGameObjectsWithTag("TribeCopy")) {
      EXPECT_TRUE(copy->activeSelf());
    }
    seen = now;
    // The index already points at the next zone: 1 after the first group, 0 after the second.
    EXPECT_EQ(manager->zoneIndex, (group + 1) % 2);
    EXPECT_EQ(manager->tribeIns.get()->transform.position(), zones[group % 2]);
    // The next group comes a long wait later.
    const int waited = StepsUntil([&] { return Copies() > seen; }, 400);
    EXPECT_NEAR(waited * kFrame, kLong, 2.5f * kFrame) << group;
  }
  EXPECT_EQ(sizes, (std::set<int>{1, 2}));
}

TEST_F(TribeGroups, AManagerWithoutZonesIsAContentError) {
  MakeManager({});
  EXPECT_EQ(manager->ValidateContent(), "zones: needs at least one zone");
  // Any object will do as a zone here, since only the list's being filled is checked.
  manager->zones.emplace_back(player);
  EXPECT_EQ(manager->ValidateContent(), "");
  // The zones are valid by now, so the negative wait alone must cause the error.
  manager->longTimer = -1.f;
  EXPECT_NE(manager->ValidateContent(), "");
}

}  // namespace
}  // namespace game::test
