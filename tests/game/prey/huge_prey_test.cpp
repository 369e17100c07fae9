// The huge prey from the shipped prefabs on a small navigation mesh: their
// route and browsing, the chase of a lion that comes into their trigger,
// one attack per approach on a lion in front of them and near, the blows
// their attack animations land, the way back to the route when the lion
// leaves or dies, their death by the lion's strikes and what each kill pays.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/animator_controller.h"
#include "engine/nav/nav.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_mesh_surface.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/sdk/camera_shake.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/camera.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_module.h"
#include "game/predators/danger_sensor.h"
#include "game/predators/register.h"
#include "game/prey/huge_prey_controller.h"
#include "game/progression/game_manager.h"
#include "tests/game/core/threat_stand_ins.h"
#include "tests/game/prey/prey_world.h"

namespace game::test {
namespace {

using sv::Vec3;

struct Animal {
  sv::Object* root = nullptr;
  HugePreyController* controller = nullptr;
  sv::NavAgent* agent = nullptr;
  sv::Animator* animator = nullptr;
  DangerSensor* sensor = nullptr;
};

class HugePreyWorld : public PreyWorld {
 protected:
  void SetUp() override {
    PreyWorld::SetUp();
    sv::RegisterNavTypes();
    sv::RegisterUiTypes();
    RegisterPredatorTypes();
    Floor();
    build->CreateObject("Navigation")->AddComponent<sv::NavMeshSurface>();
    gm = build->CreateObject("GameManager")->AddComponent<GameManager>();
    camera->AddComponent<sv::Camera>();
    shake = camera->AddComponent<sv::CameraShake>();
    player = build->CreateObject("Player");
    player->transform.SetPosition(Vec3(0.f, 0.f, -60.f));
    body = player->AddComponent<sv::Rigidbody>();
    body->useGravity = false;
    lion = player->AddComponent<Lion>();
    wallet = player->AddComponent<Wallet>();
    sv::Object* sensor = build->CreateObject("PlayerSecondSensor", player);
    sensor->tag = "PlayerAttacker";
    sensor->layer = sv::LayerMask::NameToLayer("Player");
    sensor->AddComponent<sv::SphereCollider>()->isTrigger = true;
  }

  Animal MakeAnimal(const char* prefab, const Vec3& at, const std::vector<sv::Object*>& route = {},
                    bool countTriggers = true) {
    Animal a;
    a.root = build->Instantiate(*content->Prefab(prefab));
    a.sensor = a.root->GetComponentInChildren<DangerSensor>(true);
    a.sensor->playerSecondSensor = wallet;
    a.sensor->playerController = lion;
    a.root->transform.SetPosition(at);
    a.controller = a.root->GetComponent<HugePreyController>();
    a.agent = a.root->GetComponent<sv::NavAgent>();
    a.animator = a.root->GetComponent<sv::Animator>();
    a.controller->playerT = player;
    for (sv::Object* p : route) a.controller->targets.emplace_back(p);
    // Without transitions a trigger stays set until the test reads it.
    if (countTriggers) a.animator->SetController(TriggerBoard());
    return a;
  }
  static std::shared_ptr<const sv::AnimatorController> TriggerBoard() {
    auto c = std::make_shared<sv::AnimatorController>();
    c->name = "triggers";
    for (const char* t : {"Walk", "Run", "Attack", "Eat"}) {
      c->parameters.push_back({t, sv::AnimatorParameterType::Trigger, 0.f, 0, false});
    }
    sv::AnimatorState s;
    s.name = "Any";
    c->states.push_back(s);
    c->transitionsFrom.resize(1);
    return c;
  }
  // Whether `trigger` was set since the last look; the look clears it.
  bool Took(const Animal& a, const char* trigger) {
    const bool set = a.animator->GetBool(trigger);
    a.animator->ResetTrigger(trigger);
    return set;
  }
  // Puts the lion `forward` ahead of the animal and `right` to its side.
  void PlaceLion(const Animal& a, float forward, float right = 0.f) {
    const sv::Transform& t = a.root->transform;
    player->transform.SetPosition(t.position() + t.forward() * forward + t.right() * right);
  }

  GameManager* gm = nullptr;
  sv::CameraShake* shake = nullptr;
  sv::Object* player = nullptr;
  sv::Rigidbody* body = nullptr;
  Lion* lion = nullptr;
  Wallet* wallet = nullptr;
};

// --- fighting back ---------------------------------------------------------------------

struct ReachCase {
  const char* name;
  float forward, right;  // where the lion stands, in the animal's frame
  bool attacked;
};
void PrintTo(const ReachCase& c, std::ostream* os) { *os << c.name; }

class HugePreyReach : public HugePreyWorld, public ::testing::WithParamInterface<ReachCase> {};

TEST_P(HugePreyReach, ALionInsideItsTriggerIsChasedAndAttackedOnlyInFrontAndNear) {
  const ReachCase& c = GetParam();
  Animal g = MakeAnimal("giraffe", Vec3(0.f, 0.f, 0.f));
  Wake();
  PlaceLion(g, c.forward, c.right);
  Frames(3);
  EXPECT_TRUE(Took(g, "Run"));
  EXPECT_EQ(Took(g, "Attack"), c.attacked);
  EXPECT_EQ(g.controller->attacking, c.attacked);
  EXPECT_FLOAT_EQ(g.agent->speed, c.attacked ? 0.f : g.controller->runSpeed);
  if (!c.attacked) {
    EXPECT_LT(sv::Distance(g.agent->destination(), player->transform.position()), 0.5f)
        << "it heads for the lion";
  }
}

INSTANTIATE_TEST_SUITE_P(HugePrey, HugePreyReach,
                         ::testing::Values(ReachCase{"InFrontAndNear", 2.5f, 0.f, true},
                                           ReachCase{"AtItsSideAndNear", 0.5f, 2.f, true},
                                           // However close, a lion behind it is only chased.
                                           ReachCase{"RightBehind", -1.f, 0.f, false},
                                           ReachCase{"InFrontButFar", 7.f, 0.f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HugePreyWorld, ALionStayingInReachIsAttackedOnceAndAgainAfterStepingOut) {
  Animal g = MakeAnimal("giraffe", Vec3(0.f, 0.f, 0.f));
  Wake();
  int attacks = 0;
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) {
      Frames(1);
      // Stands still in reach however the agent turns it.
      if (Took(g, "Attack")) ++attacks;
    }
  };
  PlaceLion(g, 2.f);
  frames(60);
  EXPECT_EQ(attacks, 1);
  PlaceLion(g, 7.f);
  frames(2);
  EXPECT_FALSE(g.controller->attacking);
  PlaceLion(g, 2.f);
  frames(30);
  EXPECT_EQ(attacks, 2);
}

TEST_F(HugePreyWorld, WhenTheLionLeavesOrDiesItGoesBackToItsRoute) {
  sv::Object* far = Point("Far", Vec3(20.f, 0.f, 20.f));
  Animal g = MakeAnimal("giraffe", Vec3(0.f, 0.f, 0.f), {far});
  Wake();
  ASSERT_TRUE(g.controller->IsRunning(g.controller->tracker));
  PlaceLion(g, 6.f);
  Frames(2);
  ASSERT_TRUE(g.controller->IsRunning(g.controller->attack));
  ASSERT_FALSE(g.controller->IsRunning(g.controller->tracker));
  Took(g, "Walk");

  // The lion dies where it stands: back to walking at once.
  gm->gameIsRunning = false;
  Frames(1);
  EXPECT_FALSE(g.controller->IsRunning(g.controller->attack));
  EXPECT_TRUE(g.controller->IsRunning(g.controller->tracker));
  EXPECT_TRUE(Took(g, "Walk"));
  EXPECT_FALSE(Took(g, "Run"));
  EXPECT_FALSE(g.controller->attacking);
  EXPECT_FLOAT_EQ(g.agent->speed, g.controller->walkSpeed);

  // Alive again and near, then gone out of the trigger.
  gm->gameIsRunning = true;
  player->transform.SetPosition(Vec3(0.f, 0.f, -60.f));
  Frames(2);
  PlaceLion(g, 6.f);
  Frames(2);
  ASSERT_TRUE(g.controller->IsRunning(g.controller->attack));
  Took(g, "Walk");
  player->transform.SetPosition(Vec3(0.f, 0.f, -60.f));
  Frames(2);
  EXPECT_FALSE(g.controller->IsRunning(g.controller->attack));
  EXPECT_TRUE(g.controller->IsRunning(g.controller->tracker));
  EXPECT_TRUE(Took(g, "Walk"));
  EXPECT_FALSE(Took(g, "Run"));
}

// --- the blows -----------------------------------------------------------------------------

struct BlowCase {
  const char* prefab;
  float health;
  bool sideways;  // the giraffe kicks the lion aside, the others push it on
};
void PrintTo(const BlowCase& c, std::ostream* os) { *os << c.prefab; }

class HugePreyBlow : public HugePreyWorld, public ::testing::WithParamInterface<BlowCase> {};

TEST_P(HugePreyBlow, ItsAttackAnimationThrowsTheLionAndCostsItsHealth) {
  const BlowCase& c = GetParam();
  // The shipped animator, so the blow comes from the animation's own event.
  Animal a = MakeAnimal(c.prefab, Vec3(0.f, 0.f, 0.f), {}, false);
  Wake();
  // Clear of its body, so nothing but the blow moves the lion.
  PlaceLion(a, 3.f);
  ASSERT_LT(SecondsUntil([&] { return !lion->lost.empty(); }, 3.f), 3.f);
  ASSERT_EQ(lion->lost.size(), 1u);
  EXPECT_FLOAT_EQ(lion->lost[0], c.health);
  const Vec3 push = sv::Normalized(lion->thrown);
  const Vec3 want = c.sideways ? a.root->transform.right() : a.root->transform.forward();
  EXPECT_GT(glm::dot(push, want), 0.95f);
  EXPECT_GT(shake->trauma, 0.f) << "a heavy blow shakes the camera";
  // Staying in reach, it does not strike again.
  Seconds(3.f);
  EXPECT_EQ(lion->lost.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(HugePrey, HugePreyBlow,
                         ::testing::Values(BlowCase{"giraffe", 30.f, true},
                                           BlowCase{"rhino", 40.f, false},
                                           BlowCase{"elephant", 60.f, false}),
                         [](const auto& info) { return std::string(info.param.prefab); });

// --- the route -----------------------------------------------------------------------------

TEST_F(HugePreyWorld, ItWalksItsRouteBrowsesFiveSecondsAtATreeAndGoesOnToThePointAfterIt) {
  sv::Object* first = Point("First", Vec3(8.f, 0.f, 0.f));
  sv::Object* tree = Point("Tree", Vec3(8.f, 0.f, 10.f));
  tree->tag = "Tree";
  sv::Object* after = Point("After", Vec3(-6.f, 0.f, 10.f));
  Animal e = MakeAnimal("elephant", Vec3(0.f, 0.f, 0.f), {first, tree, after});
  Wake();
  EXPECT_FLOAT_EQ(e.agent->speed, e.controller->walkSpeed);
  ASSERT_LT(SecondsUntil([&] { return e.controller->targetIndex == 1; }, 30.f), 30.f);
  EXPECT_LE(sv::Distance(e.root->transform.position(), first->transform.position()),
            e.controller->remainTargetDistance + 0.1f);
  ASSERT_LT(SecondsUntil([&] { return Took(e, "Eat"); }, 40.f), 40.f);
  EXPECT_EQ(e.controller->targetIndex, 2) << "heads for the point after the tree";
  EXPECT_FALSE(e.agent->enabled());
  const Vec3 browsing = e.root->transform.position();
  Seconds(4.8f);
  EXPECT_FALSE(Took(e, "Walk"));
  EXPECT_LT(sv::Distance(e.root->transform.position(), browsing), 0.05f) << "stands to browse";
  Seconds(0.4f);
  EXPECT_TRUE(Took(e, "Walk"));
  EXPECT_TRUE(e.agent->enabled());
  EXPECT_LT(sv::Distance(e.agent->destination(), after->transform.position()), 0.5f);
}

TEST_F(HugePreyWorld, ARouteItAlwaysStandsAtStillGoesOnFrameByFrame) {
  // One point where it stands: it must not go round it for ever in one frame.
  sv::Object* here = Point("Here", Vec3(0.5f, 0.f, 0.f));
  Animal r = MakeAnimal("rhino", Vec3(0.f, 0.f, 0.f), {here});
  Wake();
  Frames(10);
  EXPECT_TRUE(r.controller->IsRunning(r.controller->tracker));
  EXPECT_EQ(r.controller->targetIndex, 0);
}

// --- death and the bonus -------------------------------------------------------------------

TEST_F(HugePreyWorld, StruckDownItGoesLimpWhereItStandsItsBarGoesAndItFightsNoMore) {
  sv::Object* far = Point("Far", Vec3(30.f, 0.f, 0.f));
  Animal r = MakeAnimal("rhino", Vec3(0.f, 0.f, 0.f), {far});
  Wake();
  Seconds(1.f);
  sv::Object* bar = r.sensor->hugePreyHealthCanvas.get();
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(r.sensor->gameObject().tag, "DangerSensor");
  const float strike = static_cast<float>(r.sensor->maxHealth) / 4.f;
  r.sensor->DangerTakesDamage(*player, strike, DangerSensor::kLionBlow);
  EXPECT_FLOAT_EQ(r.sensor->healthLineImage->fillAmount(), 0.75f);
  EXPECT_TRUE(r.controller != nullptr);
  for (int i = 0; i < 3; ++i) r.sensor->DangerTakesDamage(*player, strike, DangerSensor::kLionBlow);
  EXPECT_TRUE(r.sensor->isDead);
  EXPECT_EQ(r.sensor->gameObject().tag, "Untagged");
  EXPECT_FALSE(bar->activeSelf());
  Frames(1);
  EXPECT_EQ(r.root->GetComponent<HugePreyController>(), nullptr) << "its behaviour is gone";
  const Vec3 fell = r.root->transform.position();
  // The lion walks up to it and nothing chases or strikes it.
  PlaceLion(r, 2.f);
  Seconds(3.f);
  EXPECT_LT(sv::Distance(r.root->transform.position(), fell), 0.01f) << "its agent stopped with it";
  EXPECT_TRUE(lion->lost.empty());
  EXPECT_TRUE(r.root->activeSelf()) << "a huge prey's body stays";
}

struct BonusCase {
  const char* name;
  const char* hugePreyname;
  int flagBefore;         // -1: no such key yet
  std::vector<int> paid;  // for two kills in turn
};
void PrintTo(const BonusCase& c, std::ostream* os) { *os << c.name; }

class HugePreyBonus : public HugePreyWorld, public ::testing::WithParamInterface<BonusCase> {};

TEST_P(HugePreyBonus, TheFirstKillOfANamePaysTheBigBonusAndWritesItsFlagLaterOnesTheNormalPay) {
  const BonusCase& c = GetParam();
  Animal a = MakeAnimal("giraffe", Vec3(-10.f, 0.f, 0.f));
  Animal b = MakeAnimal("giraffe", Vec3(10.f, 0.f, 0.f));
  a.sensor->hugePreyname = b.sensor->hugePreyname = c.hugePreyname;
  Wake();
  sv::KeyValueStore& store = services->store();
  const std::string flag = std::string(c.hugePreyname) + "BigBonus";
  if (c.flagBefore >= 0) {
    store.SetInt(flag, c.flagBefore);
  } else {
    store.DeleteKey(flag);
  }
  for (Animal* animal : {&a, &b}) {
    animal->sensor->DangerTakesDamage(*player, 100000.f, DangerSensor::kLionBlow);
    Seconds(0.9f);
    const size_t before = wallet->paid.size();
    Seconds(0.3f);
    ASSERT_EQ(wallet->paid.size(), before + 1) << "a second after the kill";
    EXPECT_EQ(wallet->paid.back().second, &animal->sensor->gameObject());
    EXPECT_TRUE(store.HasKey(flag));
    EXPECT_EQ(store.GetInt(flag, 0), 1);
  }
  std::vector<int> amounts;
  for (const auto& p : wallet->paid) amounts.push_back(p.first);
  EXPECT_EQ(amounts, c.paid);
  EXPECT_EQ(lion->heals, 2);
}

// The giraffe prefab pays 150 for its first kill and 60 after.
INSTANTIATE_TEST_SUITE_P(
    HugePrey, HugePreyBonus,
    ::testing::Values(BonusCase{"FirstGiraffe", "Giraffe", 0, {150, 60}},
                      BonusCase{"GiraffeAlreadyPaid", "Giraffe", 1, {60, 60}},
                      // A name no first launch wrote reads 0: it pays once and writes its flag.
                      BonusCase{"UnknownName", "Okapi", -1, {150, 60}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game::test
