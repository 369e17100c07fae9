// The trigger rule: which pairs report, Enter/Stay/Exit, and what switching a
// collider off in the middle of an overlap does.
#include "physics_fixture.h"

namespace sv::test {
namespace {

enum class BodyOn { Mover, Zone, Neither, MoverParent };
enum class Action {
  None,
  DisableZone,
  ReenableZone,
  DestroyZone,
  DeactivateMover,
  ReactivateMover
};

struct TriggerCase {
  const char* name;
  BodyOn body;
  Action action;
  const char* expected;  // what both sides hear
};

// The mover (a ball of radius 0.5) slides 0.25 a step from x = -3.1 through a
// 2 x 2 x 2 trigger box at the origin: it overlaps in steps 7 to 18.
const TriggerCase kCases[] = {
    {"BodyOnMover", BodyOn::Mover, Action::None, "E S11 X"},
    {"BodyOnZone", BodyOn::Zone, Action::None, "E S11 X"},
    {"NoBodyNoReport", BodyOn::Neither, Action::None, ""},
    {"TriggerOnChildOfBody", BodyOn::MoverParent, Action::None, "E S11 X"},
    {"DisableMidOverlapSendsNoExit", BodyOn::Mover, Action::DisableZone, "E S2"},
    {"ReenableGivesFreshEnter", BodyOn::Mover, Action::ReenableZone, "E S2 E S5 X"},
    {"DestroyMidOverlapSendsNoExit", BodyOn::Mover, Action::DestroyZone, "E S3"},
    {"DeactivateMidOverlapSendsNoExit", BodyOn::Zone, Action::DeactivateMover, "E S2"},
    // An inactive mover does not slide, so it comes back three steps behind.
    {"ReactivateGivesFreshEnter", BodyOn::Zone, Action::ReactivateMover, "E S2 E S8 X"},
};

class TriggerRule : public PhysicsTest, public ::testing::WithParamInterface<TriggerCase> {};

TEST_P(TriggerRule, ReportsFollowTheOverlap) {
  const TriggerCase& tc = GetParam();
  Object* zone = Make("Zone", {0, 0, 0});
  Box(zone, {2, 2, 2}, true);
  auto* zoneEars = Add<Listener>(zone);
  Object* mover = Make("Mover", {-3.1f, 0, 0});
  Add<Slide>(mover)->step = {0.25f, 0, 0};
  Object* ballObj = mover;
  Listener* holderEars = nullptr;
  if (tc.body == BodyOn::MoverParent) {
    // The ball is a trigger on a child of the body; the zone is solid.
    zone->GetComponent<BoxCollider>()->isTrigger = false;
    Body(mover, true);
    holderEars = Add<Listener>(mover);
    ballObj = Make("Sensor", {-3.1f, 0, 0}, mover);
    Ball(ballObj, 0.5f, true);
  } else {
    Ball(mover, 0.5f);
    if (tc.body == BodyOn::Mover) Body(mover, true);
    if (tc.body == BodyOn::Zone) Body(zone, true);
  }
  auto* ballEars = Add<Listener>(ballObj);

  for (int step = 1; step <= 30; ++step) {
    Step();
    if (step == 9) {
      switch (tc.action) {
        case Action::DisableZone:
        case Action::ReenableZone:
          zone->GetComponent<BoxCollider>()->SetEnabled(false);
          break;
        case Action::DestroyZone:
          scene.Destroy(zone);
          break;
        case Action::DeactivateMover:
        case Action::ReactivateMover:
          mover->SetActive(false);
          break;
        case Action::None:
          break;
      }
    }
    if (step == 12) {
      if (tc.action == Action::ReenableZone) zone->GetComponent<BoxCollider>()->SetEnabled(true);
      if (tc.action == Action::ReactivateMover) mover->SetActive(true);
    }
  }
  EXPECT_EQ(ballEars->Summary(), tc.expected);
  if (tc.action != Action::DestroyZone) {
    EXPECT_EQ(zoneEars->Summary(), tc.expected);
  }
  if (holderEars) {
    EXPECT_EQ(holderEars->Summary(), tc.expected) << "the body's object hears too";
  }
  for (const auto& h : ballEars->heard) EXPECT_EQ(h.other, "Zone");
}

INSTANTIATE_TEST_SUITE_P(Cases, TriggerRule, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Hears only the beginning and the end of an overlap.
class EnterExitEars : public Component {
  SV_COMPONENT(EnterExitEars)

 public:
  std::string heard;
  void OnTriggerEnter(Collider&) override { heard += 'E'; }
  void OnTriggerExit(Collider&) override { heard += 'X'; }
};
inline void EnterExitEars::Describe(TypeBuilder<EnterExitEars>&) {}

// Hears only that an overlap goes on.
class StayEars : public Component {
  SV_COMPONENT(StayEars)

 public:
  int stays = 0;
  void OnTriggerStay(Collider&) override { ++stays; }
};
inline void StayEars::Describe(TypeBuilder<StayEars>&) {}

enum class ZoneEars { EnterExit, Stay, LateEnterExit };

struct ListenCase {
  const char* name;
  ZoneEars zone;
  bool moverListens;  // the mover has a Listener of every report
  const char* zoneHears;
  int zoneStays;
};

// Same path as the trigger rule: the overlap lasts steps 7 to 18.
const ListenCase kListenCases[] = {
    {"EnterAndExitWithoutStays", ZoneEars::EnterExit, false, "EX", 0},
    {"EnterAndExitBesideAFullListener", ZoneEars::EnterExit, true, "EX", 0},
    {"StaysOnly", ZoneEars::Stay, false, "", 11},
    // Ears that arrive in the middle of the overlap hear it begin then.
    {"EarsAddedMidOverlap", ZoneEars::LateEnterExit, false, "EX", 0},
};

class TriggerListeners : public PhysicsTest, public ::testing::WithParamInterface<ListenCase> {};

TEST_P(TriggerListeners, EachHearsWhatItListensTo) {
  const ListenCase& tc = GetParam();
  Object* zone = Make("Zone", {0, 0, 0});
  Box(zone, {2, 2, 2}, true);
  Object* mover = Make("Mover", {-3.1f, 0, 0});
  Add<Slide>(mover)->step = {0.25f, 0, 0};
  Ball(mover, 0.5f);
  Body(mover, true);
  Listener* moverEars = tc.moverListens ? Add<Listener>(mover) : nullptr;
  EnterExitEars* enterExit = tc.zone == ZoneEars::EnterExit ? Add<EnterExitEars>(zone) : nullptr;
  StayEars* stay = tc.zone == ZoneEars::Stay ? Add<StayEars>(zone) : nullptr;
  for (int step = 1; step <= 30; ++step) {
    Step();
    if (step == 10 && tc.zone == ZoneEars::LateEnterExit) enterExit = Add<EnterExitEars>(zone);
  }
  EXPECT_EQ(enterExit ? enterExit->heard : "", tc.zoneHears);
  EXPECT_EQ(stay ? stay->stays : 0, tc.zoneStays);
  if (moverEars) {
    EXPECT_EQ(moverEars->Summary(), "E S11 X") << "a full listener still hears stays";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, TriggerListeners, ::testing::ValuesIn(kListenCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, TwoTriggersReportWhenOneHasABody) {
  Object* a = Make("A", {0, 0, 0});
  Ball(a, 1.f, true);
  Body(a, true);
  Object* b = Make("B", {1.5f, 0, 0});
  Ball(b, 1.f, true);
  auto* ea = Add<Listener>(a);
  auto* eb = Add<Listener>(b);
  Step(3);
  EXPECT_EQ(ea->Summary(), "E S2");
  EXPECT_EQ(eb->Summary(), "E S2");
  EXPECT_EQ(ea->heard[0].other, "B");
}

TEST_F(PhysicsTest, DynamicBodyFallingThroughATriggerEntersStaysAndLeaves) {
  Object* zone = Make("Zone", {0, 0, 0});
  Box(zone, {4, 1, 4}, true);
  auto* ears = Add<Listener>(zone);
  Object* rock = Make("Rock", {0, 3, 0});
  Ball(rock, 0.25f);
  Body(rock, false);
  Step(100);
  std::string s = ears->Summary();
  ASSERT_FALSE(s.empty());
  EXPECT_EQ(s.front(), 'E');
  EXPECT_EQ(s.back(), 'X');
  EXPECT_EQ(std::count(s.begin(), s.end(), 'E'), 1);
}

TEST_F(PhysicsTest, SleepingBodyInsideATriggerKeepsStaying) {
  Ground();
  Object* zone = Make("Zone", {0, 0.5f, 0});
  Box(zone, {4, 1, 4}, true);
  auto* ears = Add<Listener>(zone);
  Object* crate = Make("Crate", {0, 0.5f, 0});
  Box(crate, {0.5f, 0.5f, 0.5f});
  auto* rb = Body(crate, false);
  Step(200);  // settles and falls asleep
  EXPECT_TRUE(rb->IsSleeping());
  size_t before = ears->heard.size();
  Step(10);
  ASSERT_EQ(ears->heard.size(), before + 10);
  EXPECT_EQ(ears->heard.back().kind, 'S');
  EXPECT_EQ(ears->Summary().find('X'), std::string::npos);
}

TEST_F(PhysicsTest, ReportsReachEveryEnabledComponentOfBothObjects) {
  Object* a = Make("A", {0, 0, 0});
  Ball(a, 1.f, true);
  Body(a, true);
  auto* first = Add<Listener>(a);
  auto* second = Add<Listener>(a);
  auto* off = Add<Listener>(a);
  off->SetEnabled(false);
  Object* b = Make("B", {0.5f, 0, 0});
  Ball(b, 1.f);
  Step();
  EXPECT_EQ(first->Summary(), "E");
  EXPECT_EQ(second->Summary(), "E");
  EXPECT_EQ(off->Summary(), "") << "a disabled component hears nothing";
}

TEST_F(PhysicsTest, LayersThatIgnoreEachOtherDoNotReport) {
  Object* a = Make("A", {0, 0, 0});
  Ball(a, 1.f, true);
  Body(a, true);
  a->layer = LayerMask::NameToLayer("Corpse");
  Object* b = Make("B", {0.5f, 0, 0});
  Ball(b, 1.f);
  b->layer = LayerMask::NameToLayer("Player");
  auto* ears = Add<Listener>(a);
  Step(2);
  EXPECT_EQ(ears->Summary(), "");
  b->layer = 0;  // moved to a layer that collides: the pair forms
  Step(2);
  EXPECT_EQ(ears->Summary(), "E S");
}

TEST_F(PhysicsTest, CollisionBeginsWithPointAndSpeedAndEndsWhenItBouncesOff) {
  Ground();
  Object* crate = Make("Crate", {0, 2, 0});
  Box(crate, {1, 1, 1});
  auto* rb = Body(crate, false);
  auto* ears = Add<Listener>(crate);
  Step(60);
  ASSERT_EQ(ears->Summary(), "B") << "one begin, and no flicker while it rests";
  const Collision& c = ears->heard[0].collision;
  EXPECT_EQ(ears->heard[0].other, "Ground");
  ASSERT_EQ(c.contactCount(), 1);
  EXPECT_NEAR(c.GetContact(0).point.y, 0.f, 0.05f);
  EXPECT_GT(c.GetContact(0).normal.y, 0.9f) << "points out of the ground, into the crate";
  EXPECT_GT(c.relativeVelocity.y, 4.f) << "the ground comes up at the falling crate";
  rb->AddForce({0, 8, 0}, ForceMode::VelocityChange);
  Step(10);
  EXPECT_EQ(ears->Summary(), "B F");
}

TEST_F(PhysicsTest, KinematicAgainstStaticMakesNoCollisionReport) {
  Ground();
  Object* k = Make("Kin", {0, 0.2f, 0});
  Box(k, {1, 1, 1});
  Body(k, true);
  auto* ears = Add<Listener>(k);
  Step(5);
  EXPECT_EQ(ears->Summary(), "");
}

TEST_F(PhysicsTest, SwitchingABodyKinematicMidOverlapKeepsTheOverlap) {
  Object* zone = Make("Zone", {0, 0, 0});
  Box(zone, {4, 4, 4}, true);
  auto* ears = Add<Listener>(zone);
  Object* meat = Make("Meat", {0, 0, 0});
  Ball(meat, 0.3f);
  auto* rb = Body(meat, true, false);
  Step(3);
  rb->isKinematic = false;  // dropped
  Step(3);
  rb->isKinematic = true;  // picked up again
  Step(3);
  EXPECT_EQ(ears->Summary(), "E S8");
}

TEST_F(PhysicsTest, ColliderAddedToABodyLaterJoinsIt) {
  Object* zone = Make("Zone", {0, 0, 0});
  Box(zone, {2, 2, 2}, true);
  auto* ears = Add<Listener>(zone);
  Object* animal = Make("Animal", {0, 5, 0});
  Body(animal, true);
  Step();
  Object* leg = Make("Leg", {0, 4.5f, 0}, animal);
  Ball(leg, 0.3f);
  Step(2);
  EXPECT_EQ(ears->Summary(), "");
  leg->transform.SetLocalPosition({0, -4.5f, 0});  // reaches down into the zone
  Step(2);
  EXPECT_EQ(ears->Summary(), "E S");
  ASSERT_FALSE(ears->heard.empty());
  EXPECT_EQ(ears->heard[0].other, "Leg");
}

}  // namespace
}  // namespace sv::test

namespace sv::test {
namespace {

// A volume with no body that moves every step (an animal's alarm): it meets
// each part of a body on its own, by the parts' layers, and never a collider
// that has no body.
class LooseTrigger : public PhysicsTest, public ::testing::WithParamInterface<int> {};

// Run with and without far bodies around: the pairs are then looked for
// from the bodies' side or from the triggers' side, with the same result.
TEST_P(LooseTrigger, MovingTriggerWithoutABodyMeetsEachPartOfABody) {
  for (int i = 0; i < GetParam(); ++i) {
    Object* far = Make("Far" + std::to_string(i), {0, 0, 50.f + 3.f * static_cast<float>(i)});
    Ball(far, 0.5f);
    Body(far, true);
  }
  Object* alarm = Make("Alarm", {-4, 0, 0});
  Ball(alarm, 0.5f, true);
  Add<Slide>(alarm)->step = {0.25f, 0, 0};
  auto* alarmEars = Add<Listener>(alarm);
  Object* lion = Make("Lion", {0, 0, 0});
  Body(lion, true);
  Object* head = Make("Head", {0, 0, 0}, lion);
  Box(head, {1, 1, 1});
  Object* tail = Make("Tail", {3, 0, 0}, lion);
  Box(tail, {1, 1, 1});
  tail->layer = LayerMask::NameToLayer("Corpse");
  alarm->layer = LayerMask::NameToLayer("Player");  // "Corpse" ignores "Player"
  Box(Make("Rock", {6, 0, 0}), {1, 1, 1});
  Step(44);
  EXPECT_EQ(alarmEars->Summary(), "E S8 X");
  for (const auto& h : alarmEars->heard) EXPECT_EQ(h.other, "Head");
  EXPECT_EQ(physics->stats().looseTriggers, 1u);
}

INSTANTIATE_TEST_SUITE_P(Bystanders, LooseTrigger, ::testing::Values(0, 3));

// A packed herd whose alarm volumes all overlap it, hunters among them and
// zones over them all: each volume hears only the layers it takes, whichever
// side of a layer is the larger (and so asks the other).
struct Crowd {
  const char* name;
  int herd, hunters, zones;
};

class LooseCrowd : public PhysicsTest, public ::testing::WithParamInterface<Crowd> {};

TEST_P(LooseCrowd, EachVolumeHearsOnlyTheLayersItTakes) {
  const Crowd& c = GetParam();
  auto layer = [](const char* n) { return LayerMask::NameToLayer(n); };
  std::vector<Listener*> alarms, zones;
  for (int i = 0; i < c.herd; ++i) {
    Vec3 at(static_cast<float>(i), 0, 0);
    Object* animal = Make("Animal", at);
    animal->layer = layer("Prey");
    Box(animal, {1, 1, 1});
    Body(animal, true);
    Object* alarm = Make("Alarm", at);
    alarm->layer = layer("Alarm");
    Ball(alarm, 20.f, true);
    alarms.push_back(Add<Listener>(alarm));
  }
  for (int i = 0; i < c.hunters; ++i) {
    Object* hunter = Make("Hunter", {0, 0, static_cast<float>(i)});
    hunter->layer = layer("Sensor");
    Ball(hunter, 0.5f);
    Body(hunter, true);
  }
  for (int i = 0; i < c.zones; ++i) {
    Object* zone = Make("Zone", {0, 0, 0});
    Box(zone, {40, 4, 40}, true);
    zones.push_back(Add<Listener>(zone));
  }
  Step(2);
  auto enters = [](const Listener& l, const std::string& other) {
    int n = 0;
    for (const auto& h : l.heard) n += h.kind == 'E' && h.other == other;
    return n;
  };
  for (const Listener* a : alarms) {
    EXPECT_EQ(enters(*a, "Hunter"), c.hunters);
    EXPECT_EQ(enters(*a, "Animal"), 0);
    EXPECT_EQ(a->heard.size(), static_cast<size_t>(2 * c.hunters));  // an enter and a stay each
  }
  for (const Listener* z : zones) {
    EXPECT_EQ(enters(*z, "Hunter"), c.hunters);
    EXPECT_EQ(enters(*z, "Animal"), c.herd);
  }
  EXPECT_EQ(physics->stats().looseTriggers, static_cast<size_t>(c.herd + c.zones));
}

INSTANTIATE_TEST_SUITE_P(Sides, LooseCrowd,
                         ::testing::Values(Crowd{"HuntersAskTheAlarmsTheZonesAskTheHerd", 6, 1, 1},
                                           Crowd{"TheAlarmsAskTheHuntersTheHerdAsksTheZones", 1, 3,
                                                 5}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sv::test

namespace sv::test {
namespace {

// A sensor riding on a kinematic body is lowered onto a hillside and lifted
// off again: each shape enters once, stays while it dips in, and leaves.
class TriggerOnTerrain : public PhysicsTest, public ::testing::WithParamInterface<int> {};

TEST_P(TriggerOnTerrain, EntersStaysAndLeavesTheGround) {
  auto* terrain = Add<TerrainCollider>(Make("Hills", {-10, 0, -10}));
  std::vector<float> h(21 * 21);
  for (int z = 0; z <= 20; ++z) {
    for (int x = 0; x <= 20; ++x) h[static_cast<size_t>(z * 21 + x)] = 0.3f * static_cast<float>(x);
  }
  ASSERT_TRUE(terrain->SetHeights(20, 20, 1.f, h));
  float ground = terrain->SampleHeight(0.5f, 0.5f);
  Object* sensor = Make("Sensor", {0.5f, ground + 3.f, 0.5f});
  switch (GetParam()) {
    case 0:
      Ball(sensor, 0.5f, true);
      break;
    case 1:
      Box(sensor, {1, 1, 1}, true);
      break;
    default: {
      auto* c = Add<CapsuleCollider>(sensor);
      c->radius = 0.3f;
      c->height = 1.6f;
      c->direction = 2;
      c->isTrigger = true;
    }
  }
  Body(sensor, true);
  auto* ears = Add<Listener>(sensor);
  auto* slide = Add<Slide>(sensor);
  slide->step = {0, -0.25f, 0};
  Step(20);  // from 3 above the ground to 2 below it
  slide->step = {0, 0.25f, 0};
  Step(20);
  std::string s = ears->Summary();
  ASSERT_FALSE(s.empty());
  EXPECT_EQ(s.front(), 'E') << s;
  EXPECT_EQ(s.back(), 'X') << s;
  EXPECT_EQ(std::count(s.begin(), s.end(), 'E'), 1) << s;
  for (const auto& heard : ears->heard) EXPECT_EQ(heard.other, "Hills");
}

INSTANTIATE_TEST_SUITE_P(Shapes, TriggerOnTerrain, ::testing::Values(0, 1, 2));

}  // namespace
}  // namespace sv::test
