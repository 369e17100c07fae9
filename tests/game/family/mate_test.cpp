// The mate in a small lion world: her fight against stand-in predators,
// the wait once the third is dead, following the lion with its dead band,
// and lying down at the breed place. There is no navigation mesh here, so
// she never walks: the test places her where the walk would take her.
#include <memory>
#include <string>
#include <vector>

#include "engine/nav/nav_agent.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/image.h"
#include "game/family/mother_controller.h"
#include "game/family/mother_sensor.h"
#include "tests/game/avatar/lion_world.h"

namespace game::test {
namespace {

// A family predator: tagged for her sensor, and on its death tells her.
class FakePredator : public sv::Component {
  SV_COMPONENT(FakePredator)

 public:
  // The controller may be gone or never set, so Die() fetches the pointer once and skips the call
  // when it is null; the object is still switched off in that case.
  sv::Ref<MotherController> mother;
  // She is told while the predator is still active, and it is switched off only afterwards. Code
  // reached from CheckFamilyDangers therefore still sees a live dangerTarget, and the collider
  // leaves the scene last.
  void Die() {
    if (MotherController* m = mother.get()) m->CheckFamilyDangers();
    gameObject().SetActive(false);
  }
};
void FakePredator::Describe(sv::TypeBuilder<FakePredator>&) {}

// The guidance arrows, as far as the mate uses them.
class MateArrow : public QuietArrow {
  SV_COMPONENT(MateArrow)

 public:
  // Calls in the order they came. Tests compare the whole list, so a repeated or unexpected call
  // fails just as a missing one does; clear it before the step under test.
  std::vector<std::string> calls;
  void TargetIsBreedPlace() override { Note(calls, "TargetIsBreedPlace"); }
  void TargetIsMotherInFollowing() override { Note(calls, "TargetIsMotherInFollowing"); }
  void TargetIsMother() override { Note(calls, "TargetIsMother"); }
};
void MateArrow::Describe(sv::TypeBuilder<MateArrow>&) {}

// An animator with one state, Idle, and no transitions out of it. Nothing consumes a trigger, so
// one that the controller sets stays set until ClearTriggers(), and a test can still read it many
// frames later.
std::shared_ptr<const sv::AnimatorController> MateAnimator() {
  auto c = std::make_shared<sv::AnimatorController>();
  c->name = "test-mate";
  for (const char* t : {"Run", "Attack", "Idle", "Walk", "Wait", "Sleep"}) {
    c->parameters.push_back({t, sv::AnimatorParameterType::Trigger, 0.f, 0, false});
  }
  c->parameters.push_back({"IsSwimming", sv::AnimatorParameterType::Bool, 0.f, 0, false});
  sv::AnimatorState idle;
  idle.name = "Idle";
  c->states.push_back(idle);
  // One list of outgoing transitions per state, kept in step with `states`: a second state would
  // need resize(2). The single list is left empty on purpose, since a transition would use up the
  // triggers the tests read.
  c->transitionsFrom.resize(1);
  return c;
}

// Colour the ring must have when she has been left behind. The band test compares against it
// exactly and takes any other colour as green.
const sv::Vec4 kRingWhite{1.f, 1.f, 1.f, 1.f};

class MateWorld : public LionWorld {
 protected:
  // The lion at the origin, the mate 20 units ahead, the breed place 20 to
  // its side. Run points sit on her, so each run ends where it starts.
  void MakeMateWorld(bool croc = false) {
    Box(sv::Vec3(0.f, -0.5f, 0.f), sv::Vec3(400.f, 1.f, 400.f));
    WorldOptions o;
    // The body runs later, as part of MakeWorld, when `build` and `player` are there to hang
    // things on. `croc` is captured by value, and `o` has to carry the hook before MakeWorld is
    // called.
    o.more = [this, croc] {
      player->AddComponent<sv::Rigidbody>()->isKinematic = true;
      sv::Object* range = build->CreateObject("AttackRange", player);
      range->tag = "PlayerAttacker";
      auto* r = range->AddComponent<sv::SphereCollider>();
      r->isTrigger = true;
      r->radius = 1.f;
      lionRange = r;

      home = build->CreateObject("Home");
      herRoot = build->CreateObject("Mother", home);
      herRoot->transform.SetPosition(sv::Vec3(0.f, 0.f, 20.f));
      herAnimator = herRoot->AddComponent<sv::Animator>();
      herAnimator->SetController(MateAnimator());
      agent = herRoot->AddComponent<sv::NavAgent>();
      // Off from the start, so that an enabled agent later on proves the controller switched it
      // on, for a run, a walk or following.
      agent->SetEnabled(false);
      sv::Object* sensorObject = build->CreateObject("MotherSensor", herRoot);
      sensorObject->AddComponent<sv::Rigidbody>()->isKinematic = true;
      auto* trigger = sensorObject->AddComponent<sv::SphereCollider>();
      trigger->isTrigger = true;
      // With the lion's range of 1 this gives a real contact within about 3 units: none at the
      // starting 20 or in the dead band at 3.5, but one at HerAt(1). Enlarging either radius would
      // add contacts the tests do not expect.
      trigger->radius = 2.f;
      sensorCollider = trigger;
      sensor = sensorObject->AddComponent<MotherSensor>();
      mate = herRoot->AddComponent<MotherController>();
      // The two components point at each other: the sensor passes contacts to the controller, and
      // the controller switches the sensor's collider and flags. Both links must be set before the
      // first step.
      sensor->motherController = mate;
      mate->motherSensor = sensor;
      mate->agent = agent;
      mate->motherContainer = herRoot;
      mate->playerT = player;
      mate->isCroc = croc;
      // Two points, so runIndex has somewhere to go: it starts at 0 and moves to 1 after her stay
      // at the first. As her children they move with her, and a run is over as soon as it begins.
      for (int i = 0; i < 2; ++i) {
        sv::Object* p = build->CreateObject("RunPoint", herRoot);
        mate->runPoints.push_back(p);
      }
      breed = build->CreateObject("BreedPlace");
      breed->tag = "Breed";
      breed->transform.SetPosition(sv::Vec3(20.f, 0.f, 20.f));
      breedCollider = breed->AddComponent<sv::BoxCollider>();
      breedCollider->isTrigger = true;
      mate->breedPlace = breed;
      breedManager = build->CreateObject("BreedManager");
      // Inactive until she lies down; the tests take its activation as the sign that she has
      // arrived or was restored asleep.
      breedManager->SetActive(false);
      mate->breedManager = breedManager;
      ringCanvas = build->CreateObject("MotherCircleCanvas", herRoot);
      ringCanvas->SetActive(false);
      ring = ringCanvas->AddComponent<sv::Image>();
      mate->circleCanvas = ringCanvas;
      mate->circle = ring;
      // One recorder serves both worlds, but it goes into the arrow field that matches `croc`; the
      // other field keeps its default. A call through the wrong field would leave `calls` empty.
      guide = build->CreateObject("ArrowController")->AddComponent<MateArrow>();
      (croc ? mate->arrowControllerCroc : mate->arrowController) = guide;
    };
    MakeWorld(sv::Vec3(0.f), o);
    // Gives start-up code its step before a test looks. Restart depends on this: it checks the
    // sleeping state straight after MakeMateWorld, with no steps of its own.
    Steps(1);
  }

  // Only creates the predator; no step runs here. Tests hand its collider to OnTriggerEnter
  // themselves, so the moment of contact does not depend on physics. Those placed 5 units away lie
  // outside her sensor's radius of 2.
  sv::Object* Predator(const sv::Vec3& at) {
    sv::Object* o = scene.CreateObject("Hyena");
    o->tag = "DangerSensor";
    o->transform.SetPosition(at);
    o->AddComponent<sv::SphereCollider>()->isTrigger = true;
    o->AddComponent<FakePredator>()->mother = mate;
    return o;
  }
  void Kill(sv::Object* predator) { predator->GetComponent<FakePredator>()->Die(); }
  // The fight over without any predator: what the tutorial's three deaths do.
  void NoMorePredators() {
    // The controller counts calls, not predators, so three bare calls end the fight. Further calls
    // are allowed: after one Kill() this makes four, which the breeding walk test uses.
    for (int i = 0; i < 3; ++i) mate->CheckFamilyDangers();
  }
  // The order matters. Until the third death the lion's contact is ignored, and the pause has to
  // run out before the lion is presented. The contact is made by hand, so it works at any
  // distance, even the starting 20.
  void StartFollowing() {
    NoMorePredators();
    Steps(60);  // past her sensor's 1 s pause
    sensor->OnTriggerEnter(*lionRange);
  }
  // Puts her `d` from the lion, along +z.
  void HerAt(float d) {
    // Replaces her whole position, x and y included, and measures from where the lion is now. The
    // controller reacts on the next step, not here.
    herRoot->transform.SetPosition(player->transform.position() + sv::Vec3(0.f, 0.f, d));
  }
  // Reads a trigger as a bool without consuming it, so the same trigger can be checked again. It
  // stays true from earlier events too; call ClearTriggers() first when only a new one counts.
  bool Set(const char* trigger) const { return herAnimator->GetBool(trigger); }
  void ClearTriggers() {
    for (const char* t : {"Run", "Attack", "Idle", "Walk", "Wait", "Sleep"}) {
      herAnimator->ResetTrigger(t);
    }
  }

  sv::Collider* lionRange = nullptr;
  sv::Object* home = nullptr;
  sv::Object* herRoot = nullptr;
  sv::Animator* herAnimator = nullptr;
  sv::NavAgent* agent = nullptr;
  sv::Collider* sensorCollider = nullptr;
  MotherSensor* sensor = nullptr;
  MotherController* mate = nullptr;
  sv::Object* breed = nullptr;
  sv::Collider* breedCollider = nullptr;
  sv::Object* breedManager = nullptr;
  sv::Object* ringCanvas = nullptr;
  sv::Image* ring = nullptr;
  MateArrow* guide = nullptr;
};

// --- the fight and the wait -----------------------------------------------------------

TEST_F(MateWorld, WithNoPredatorsAtAllTheThirdDeathLeavesHerWaitingForTheLion) {
  MakeMateWorld();
  mate->CheckFamilyDangers();
  mate->CheckFamilyDangers();
  EXPECT_FALSE(sensor->following);
  EXPECT_FALSE(sensor->dontFight);
  EXPECT_TRUE(sensorCollider->enabled());
  mate->CheckFamilyDangers();
  EXPECT_TRUE(Set("Idle"));
  EXPECT_TRUE(sensor->dontFight);
  EXPECT_TRUE(sensor->following);
  EXPECT_EQ(agent->speed, 0.f);
  EXPECT_FALSE(sensorCollider->enabled()) << "off for a second, so a lion inside is a new contact";
  // The pause is bracketed from both sides: 40 steps are still short of the second, and the 60
  // reached after the next call are past it. A different step length would need new counts.
  Steps(40);
  EXPECT_FALSE(sensorCollider->enabled());
  Steps(20);
  EXPECT_TRUE(sensorCollider->enabled());
  // The flag is true while she has yet to follow and turns false once the lion's contact starts
  // her, so true here means she is still standing. The lion is 20 units off, too far to touch the
  // sensor when it comes back on.
  EXPECT_TRUE(mate->startTrackingPlayer) << "she waits: nothing but the lion starts her";
  EXPECT_FALSE(ringCanvas->activeSelf());
}

// Contacts and deaths alternate: a contact switches the sensor off, a death switches it on again,
// and the third death ends the fight. The predators stand on different sides, so each new target
// means a new direction.
TEST_F(MateWorld, OnlyTheFirstPredatorStartsTheFightAndEachDeathReArmsHerSensor) {
  MakeMateWorld();
  const sv::Vec3 her = herRoot->transform.position();
  sv::Object* first = Predator(her + sv::Vec3(5.f, 0.f, 0.f));
  sensor->OnTriggerEnter(*first->GetComponent<sv::Collider>());
  EXPECT_TRUE(mate->fightIsStarted);
  EXPECT_TRUE(Set("Run"));
  EXPECT_EQ(mate->dangerTarget.get(), first);
  EXPECT_FALSE(sensorCollider->enabled());
  EXPECT_EQ(agent->speed, mate->runSpeed);
  EXPECT_TRUE(agent->enabled());
  Steps(2);
  EXPECT_TRUE(Set("Attack")) << "the run point is where she stands";
  // She turns to face the predator on the ground plane.
  Steps(100);
  const sv::Vec3 facing = herRoot->transform.forward();
  // The predator stands on her +x side, so a full turn gives x = 1; 0.95 accepts a heading within
  // about 18 degrees of it. The zero y shows that she does not tilt.
  EXPECT_GT(facing.x, 0.95f);
  EXPECT_NEAR(facing.y, 0.f, 1e-4f);
  EXPECT_EQ(mate->runIndex, 0);
  Steps(160);  // past the 5 s facing it
  EXPECT_EQ(mate->runIndex, 1);

  Kill(first);
  EXPECT_TRUE(sensorCollider->enabled()) << "re-armed for the next";
  // Without this the Run set by the first contact would still be readable, and the check that the
  // second contact starts no new run would fail.
  ClearTriggers();
  sv::Object* second = Predator(her + sv::Vec3(-5.f, 0.f, 0.f));
  sensor->OnTriggerEnter(*second->GetComponent<sv::Collider>());
  EXPECT_EQ(mate->dangerTarget.get(), second) << "she faces the new one";
  EXPECT_FALSE(Set("Run")) << "the fight goes on, it does not start again";
  EXPECT_FALSE(sensorCollider->enabled());
  Kill(second);
  sv::Object* third = Predator(her + sv::Vec3(0.f, 0.f, 5.f));
  sensor->OnTriggerEnter(*third->GetComponent<sv::Collider>());
  Kill(third);
  EXPECT_TRUE(sensor->dontFight);
  EXPECT_TRUE(sensor->following);
  EXPECT_EQ(agent->speed, 0.f);
  const int index = mate->runIndex;
  // Well beyond the 5 s she spends at a run point, so a fight still running would have changed
  // runIndex by now.
  Steps(400);
  EXPECT_EQ(mate->runIndex, index) << "her fight has stopped";
  EXPECT_EQ(agent->speed, 0.f);
  // A late predator changes nothing now.
  sensor->OnTriggerEnter(*Predator(her)->GetComponent<sv::Collider>());
  EXPECT_EQ(mate->dangerTarget.get(), third);
  // An accepted predator switches the collider off, as the first two did. Still being on shows
  // that the late one was turned away before that happened, and dangerTarget keeps the dead third.
  EXPECT_TRUE(sensorCollider->enabled());
}

// A breeding walk started while she fights: she leaves the fight for the hide
// place, the deaths that end the fight do not halt her, and no new fight
// starts on the way (the lion waits at the hide place until she arrives).
TEST_F(MateWorld, ABreedingWalkDuringTheFightTakesHerToTheHidePlace) {
  MakeMateWorld();
  sv::Object* hide = scene.CreateObject("HidePlace");
  hide->transform.SetPosition(herRoot->transform.position() + sv::Vec3(0.f, 0.f, 6.f));
  mate->hidePlace = hide;
  const sv::Vec3 her = herRoot->transform.position();
  sv::Object* first = Predator(her + sv::Vec3(5.f, 0.f, 0.f));
  sensor->OnTriggerEnter(*first->GetComponent<sv::Collider>());
  Steps(10);
  ASSERT_TRUE(mate->fightIsStarted);
  // Called in mid-fight, so it has to take over speed and destination from the run sequence. The
  // triggers are cleared right after it, so a later Run could only come from the old fight.
  mate->MotherGoToHidePlace();
  ClearTriggers();
  EXPECT_EQ(agent->speed, mate->walkSpeed);
  const int runIndex = mate->runIndex;
  Kill(first);
  // With the one killed above this makes four deaths, enough to reach the third, whose usual
  // effect is speed 0. Her speed must stay at walkSpeed through it.
  NoMorePredators();
  sensor->OnTriggerEnter(*Predator(her)->GetComponent<sv::Collider>());
  // Past her 5 s at a run point: the fight's run would have sent her on.
  Steps(400);
  EXPECT_FALSE(Set("Run"));
  EXPECT_EQ(agent->speed, mate->walkSpeed) << "not halted by the fight's end";
  EXPECT_TRUE(agent->enabled());
  EXPECT_EQ(mate->runIndex, runIndex) << "her fight's run no longer steers her";
  // The lion beside her on the walk does not make her follow it.
  HerAt(1.f);
  sensor->OnTriggerEnter(*lionRange);
  Steps(2);
  EXPECT_TRUE(mate->startTrackingPlayer);
  // Called by hand because she cannot walk the 6 units here. Arrival is what switches the agent
  // off; until then it must stay enabled.
  mate->MotherReachedHidePlace();
  EXPECT_FALSE(agent->enabled());
}

TEST_F(MateWorld, TheLionAlreadyBesideHerWhenTheThirdDiesIsFollowedAfterASecond) {
  MakeMateWorld();
  HerAt(1.f);
  // Real physics contact this time, not a call to OnTriggerEnter: at 1 unit the spheres overlap.
  // The lion stays inside from now on, so only the collider going off and on again can produce a
  // second contact.
  Steps(5);
  EXPECT_TRUE(mate->startTrackingPlayer) << "the lion's contact means nothing while she fights";
  NoMorePredators();
  Steps(70);
  EXPECT_FALSE(mate->startTrackingPlayer);
  EXPECT_TRUE(ringCanvas->activeSelf());
  EXPECT_EQ(guide->calls, std::vector<std::string>{"TargetIsBreedPlace"});
}

// --- following ------------------------------------------------------------------------

struct BandCase {
  const char* name;
  bool moving;  // her agent's state before the lion is `d` away
  float d;
  // Compared directly with the agent's speed, while the test's set-up compares with walkSpeed. The
  // rows write walking as 1, so a walkSpeed other than 1 would need new rows.
  float speed;      // her agent's speed after a frame
  bool walk, idle;  // the triggers set
  bool green;       // the ring's colour afterwards (white otherwise)
  std::vector<std::string> arrow;
};
void PrintTo(const BandCase& c, std::ostream* os) { *os << c.name; }

class FollowBand : public MateWorld, public ::testing::WithParamInterface<BandCase> {};

// Each row first brings her to a known state, walking at 6 or halted at 9, and then moves her
// once. Starting from both states shows the dead band's memory: at 3.5 a walking mate keeps
// walking and a standing one stays put.
TEST_P(FollowBand, SheWalksStopsOrKeepsOnByHerDistanceToTheLion) {
  const BandCase& c = GetParam();
  MakeMateWorld();
  StartFollowing();
  ASSERT_TRUE(ringCanvas->activeSelf());
  // Moving: inside the walking band; standing: left behind.
  HerAt(c.moving ? 6.f : 9.f);
  Steps(2);
  ASSERT_EQ(agent->speed, c.moving ? mate->walkSpeed : 0.f);
  const sv::Vec4 before = ring->color;
  ClearTriggers();
  guide->calls.clear();
  HerAt(c.d);
  // A single step, so the row describes the first reaction only. More steps could hide a wrong
  // first decision behind a later one.
  Steps(1);
  EXPECT_EQ(agent->speed, c.speed);
  EXPECT_EQ(Set("Walk"), c.walk);
  EXPECT_EQ(Set("Idle"), c.idle);
  // Same speed and no trigger means no change of state, so the ring must keep its colour and the
  // row's `green` is not used. MovingTooCloseStops goes from 1 to 0 with Idle set, so it takes the
  // other branch and must not be white.
  if (c.speed == (c.moving ? mate->walkSpeed : 0.f) && !c.walk && !c.idle) {
    EXPECT_EQ(ring->color, before) << "nothing changes";
  } else {
    EXPECT_EQ(ring->color == kRingWhite, !c.green);
  }
  EXPECT_EQ(guide->calls, c.arrow);
}

INSTANTIATE_TEST_SUITE_P(
    Mate, FollowBand,
    ::testing::Values(
        BandCase{"MovingTooCloseStops", true, 2.f, 0.f, false, true, true, {}},
        BandCase{"StandingTooCloseStays", false, 2.f, 0.f, false, false, false, {}},
        BandCase{"MovingInDeadBandKeepsOn", true, 3.5f, 1.f, false, false, true, {}},
        BandCase{"StandingInDeadBandStays", false, 3.5f, 0.f, false, false, false, {}},
        BandCase{"DeadBandHoldsAtItsFarEdge", false, 4.f, 0.f, false, false, false, {}},
        BandCase{
            "StandingInRangeWalks", false, 6.f, 1.f, true, false, true, {"TargetIsBreedPlace"}},
        BandCase{"StandingAtMaxWalks", false, 8.f, 1.f, true, false, true, {"TargetIsBreedPlace"}},
        BandCase{"MovingInRangeKeepsOn", true, 6.f, 1.f, false, false, true, {}},
        BandCase{"MovingLeftBehindWaits",
                 true,
                 9.f,
                 0.f,
                 false,
                 true,
                 false,
                 {"TargetIsMotherInFollowing"}},
        BandCase{"StandingLeftBehindStays", false, 9.f, 0.f, false, false, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MateWorld, SheStartsFollowingOnceAndOnlyAfterTheFight) {
  MakeMateWorld();
  sensor->OnTriggerEnter(*lionRange);
  EXPECT_TRUE(mate->startTrackingPlayer) << "still fighting: the lion is ignored";
  HerAt(6.f);
  StartFollowing();
  EXPECT_FALSE(mate->startTrackingPlayer);
  EXPECT_TRUE(Set("Walk"));
  EXPECT_EQ(agent->speed, mate->walkSpeed);
  EXPECT_TRUE(agent->enabled());
  ClearTriggers();
  guide->calls.clear();
  sensor->OnTriggerEnter(*lionRange);
  EXPECT_FALSE(Set("Walk")) << "a second touch starts nothing";
  EXPECT_TRUE(guide->calls.empty());
  // A predator dying late does not end her following.
  mate->CheckFamilyDangers();
  // At 9 she halts and at 6 she walks again, so following is still alive after the extra death.
  // The sensor staying on says the same: the fight's end would have switched it off for a second.
  HerAt(9.f);
  Steps(1);
  EXPECT_EQ(agent->speed, 0.f);
  HerAt(6.f);
  Steps(1);
  EXPECT_EQ(agent->speed, mate->walkSpeed) << "she still follows";
  EXPECT_TRUE(sensorCollider->enabled());
}

// --- led home -------------------------------------------------------------------------

class LedHome : public MateWorld, public ::testing::WithParamInterface<bool> {};

TEST_P(LedHome, TouchingTheBreedPlaceSheWalksThereAndLiesDown) {
  const bool croc = GetParam();
  MakeMateWorld(croc);
  // Presented too early on purpose. The same contact is repeated after StartFollowing(), so the
  // difference in outcome comes from her following and not from the place.
  sensor->OnTriggerEnter(*breedCollider);
  Steps(2);
  EXPECT_FALSE(Set("Sleep")) << "not following yet: the breed place means nothing";
  StartFollowing();
  EXPECT_EQ(ringCanvas->activeSelf(), !croc);
  sensor->OnTriggerEnter(*breedCollider);
  Steps(2);
  EXPECT_FALSE(sensor->following);
  EXPECT_FALSE(ringCanvas->activeSelf());
  EXPECT_TRUE(agent->enabled());
  EXPECT_EQ(agent->speed, mate->walkSpeed);
  EXPECT_FALSE(Set("Sleep")) << "still 20 away";
  EXPECT_FALSE(breedManager->activeSelf());
  // The lion walking off no longer pulls her.
  const int saves = store.saves;
  // Stands in for the walk: 0.9 from the breed place counts as arrived, while the 20 before did
  // not. The save count is read just before, so it covers the arrival alone.
  herRoot->transform.SetPosition(breed->transform.position() + sv::Vec3(0.f, 0.f, 0.9f));
  Steps(2);
  EXPECT_TRUE(Set("Sleep"));
  EXPECT_TRUE(breedManager->activeSelf());
  EXPECT_FALSE(agent->enabled());
  EXPECT_EQ(store.HasKey("MotherIsInSleepPlace"), croc) << "a crocodile-world key";
  if (croc) {
    EXPECT_EQ(store.GetInt("MotherIsInSleepPlace"), 1);
    EXPECT_EQ(store.saves, saves) << "written without a flush of its own";
    EXPECT_FALSE(guide->gameObject().activeSelf());
  }
  // Touching the lion again does not make her follow.
  ClearTriggers();
  sensor->OnTriggerEnter(*lionRange);
  EXPECT_FALSE(Set("Walk"));
}

INSTANTIATE_TEST_SUITE_P(Mate, LedHome, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Croc" : "Lion"; });

struct RestartCase {
  const char* name;
  bool croc;
  bool stored;  // "MotherIsInSleepPlace" present (any value)
  int value;
  bool asleep;
};
void PrintTo(const RestartCase& c, std::ostream* os) { *os << c.name; }

class Restart : public MateWorld, public ::testing::WithParamInterface<RestartCase> {};

TEST_P(Restart, TheStoredFlagPutsTheCrocodileWorldsMateAsleepAtOnce) {
  const RestartCase& c = GetParam();
  // Must come before MakeMateWorld, because the key is read while she starts up; storing it
  // afterwards would leave her awake.
  if (c.stored) store.SetInt("MotherIsInSleepPlace", c.value);
  MakeMateWorld(c.croc);
  EXPECT_EQ(breedManager->activeSelf(), c.asleep);
  EXPECT_EQ(Set("Sleep"), c.asleep);
  EXPECT_EQ(sensor->dontFight, c.asleep);
  if (c.asleep) {
    EXPECT_FALSE(agent->enabled());
    // Local space, since herRoot is a child of Home and sleepVector is matched against her local
    // position. With Home moved, a world position would no longer agree.
    EXPECT_NEAR(sv::Distance(herRoot->transform.localPosition(), mate->sleepVector), 0.f, 1e-4f);
  }
}

// The key's presence decides, not its value: a stored 0 still puts her to sleep in the crocodile
// world, while a stored 1 does nothing in the lion world.
INSTANTIATE_TEST_SUITE_P(Mate, Restart,
                         ::testing::Values(RestartCase{"CrocLedHome", true, true, 1, true},
                                           RestartCase{"CrocPresenceAloneCounts", true, true, 0,
                                                       true},
                                           RestartCase{"CrocNeverLedHome", true, false, 0, false},
                                           RestartCase{"LionIgnoresTheKey", false, true, 1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game::test
