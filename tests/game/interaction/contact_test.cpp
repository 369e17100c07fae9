// What each contact of the interaction sensor does: bites landed on prey and
// vultures, strikes on predators and tribesmen with the fight timer, water,
// and the panels and timers that go with them.
#include <algorithm>

#include "tests/game/interaction/hunt_world.h"

namespace game::test {
namespace {

using sv::Vec3;
using ::testing::ElementsAre;

// One row crosses the tag, the lion's permission and the presence of the other side's component. A
// row with canHit true and withSensor false expects no landing, which shows that the tag alone is
// not enough for a bite.
struct ContactCase {
  const char* name;
  const char* tag;
  bool canHit;
  bool withSensor;  // the prey's or vulture's own component is there
  bool lands;
};
void PrintTo(const ContactCase& c, std::ostream* os) { *os << c.name; }

class BiteContact : public HuntWorld, public ::testing::WithParamInterface<ContactCase> {};

// The ball placed here has radius 0.5 at z = -0.4. The sensor's centre is 1.2 away and the two
// radii add up to 1.5, so they touch. The attack range's centre is 2.4 away against a sum of 2, so
// it stays out and canHit keeps the value the row gives it.
TEST_P(BiteContact, LandsOnlyWithTheLionsPermissionAndEndsWhenTheOtherSideIsMissing) {
  const ContactCase& c = GetParam();
  MakeHuntWorld();
  // Behind the mouth, where the attack range does not reach.
  sv::Object* other = Thing(c.tag, Vec3(0.f, 0.8f, -0.4f));
  PreySensor* prey = nullptr;
  Victim* vulture = nullptr;
  if (c.withSensor) {
    if (std::string(c.tag) == "PreySensor") prey = PreyHit(*other);
    if (std::string(c.tag) == "Vulture") vulture = other->AddComponent<Victim>();
  }
  lion->canHit = c.canHit;
  Steps(2);
  // At most one of the two pointers is set. In rows without a component both are null, so landed
  // is false and the checks below prove that nothing else reacted either.
  const bool landed = (prey && other->tag == "ZebraCorpse") || (vulture && !vulture->blows.empty());
  EXPECT_EQ(landed, c.lands);
  // A landed bite switches the other side's trigger off, so the same body cannot be bitten again
  // by simply staying in touch.
  EXPECT_EQ(ColliderOf(other)->enabled(), !c.lands);
  // Landing uses up the permission. A contact that comes to nothing leaves it as it was, so for
  // the hole and for the prey without its sensor canHit must still be true.
  EXPECT_EQ(lion->canHit, c.canHit && !c.lands);
  EXPECT_EQ(hit->isPlaying(), c.lands);
  EXPECT_EQ(shake->trauma > 0.f, c.lands);
  if (!c.lands) return;
  // The effect bursts on the body bitten, not at the lion's mouth.
  EXPECT_LT(sv::Distance(hit->burstOrigin, Vec3(0.f, 0.8f, -0.4f)), 0.6f);
  if (prey) {
    EXPECT_EQ(other->tag, "ZebraCorpse");
  }
  if (vulture) {
    // This has to be an ASSERT, because the next lines read blows[0]. A count of exactly one also
    // shows that two steps of contact do not strike twice.
    ASSERT_EQ(vulture->blows.size(), 1u);
    EXPECT_EQ(vulture->blows[0].attacker, sensorObject);
    EXPECT_FLOAT_EQ(vulture->blows[0].damage, 1000.f);
    EXPECT_THAT(Cues(), ElementsAre("Bite"));
    ASSERT_EQ(ads->asks.size(), 1u);
    EXPECT_FLOAT_EQ(ads->asks[0].delay, 2.f);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Contacts, BiteContact,
    ::testing::Values(ContactCase{"BiteLandsOnPrey", "PreySensor", true, true, true},
                      ContactCase{"NoBiteLeavesPreyAlone", "PreySensor", false, true, false},
                      ContactCase{"PreyWithoutItsSensorIsLeftAsItIs", "PreySensor", true, false,
                                  false},
                      ContactCase{"BiteLandsOnAVulture", "Vulture", true, true, true},
                      ContactCase{"NoBiteLeavesAVultureAlone", "Vulture", false, true, false},
                      ContactCase{"AHoleWithoutMeatDoesNothing", "Hole", true, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A bite window opened while the prey already touches the sensor, or one the
// prey walks into: the bite lands either way, in the window's first step.
struct BiteWindowCase {
  const char* name;
  bool touchingFirst;
};
void PrintTo(const BiteWindowCase& c, std::ostream* os) { *os << c.name; }

class BiteWindow : public HuntWorld, public ::testing::WithParamInterface<BiteWindowCase> {};

TEST_P(BiteWindow, LandsOnPreyTouchingBeforeOrDuringTheWindow) {
  MakeHuntWorld();
  // Behind the mouth, where the attack range does not reach: only the
  // window opened here can let the bite land.
  const Vec3 behind(0.f, 0.8f, -0.4f);
  sv::Object* other = nullptr;
  if (GetParam().touchingFirst) {
    other = Thing("PreySensor", behind);
    PreyHit(*other);
    // Ten steps of contact with the window closed must leave the prey alone. Without this check, a
    // bite that landed too early would pass for one landed by the window.
    Steps(10);
    ASSERT_EQ(other->tag, "PreySensor");
  }
  range->SetActive(false);  // no second bite starts from the attack range
  // Starting the sequence opens the window at once, as the next line asserts, so no step is needed
  // before canHit can be relied on.
  lion->StartSequence(lion->Attack());
  ASSERT_TRUE(lion->canHit);
  // In this order the window is already ten steps old when the prey arrives, so the bite has to
  // come from the new contact and not from the opening.
  if (!GetParam().touchingFirst) {
    Steps(10);
    other = Thing("PreySensor", behind);
    PreyHit(*other);
  }
  Steps(2);
  EXPECT_EQ(other->tag, "ZebraCorpse");
  EXPECT_FALSE(lion->canHit);
  EXPECT_FALSE(ColliderOf(other)->enabled());
}

INSTANTIATE_TEST_SUITE_P(Bites, BiteWindow,
                         ::testing::Values(BiteWindowCase{"ContactBeganBeforeTheWindow", true},
                                           BiteWindowCase{"ContactBeganInTheWindow", false}),
                         [](const auto& info) { return std::string(info.param.name); });

using Contacts = HuntWorld;

TEST_F(Contacts, WalkingAtAZebraBitesItAndItsCorpseFillsTheMouth) {
  MakeHuntWorld();
  // Despite the helper's name this zebra is alive: its tag is still "PreySensor", and the bite is
  // what turns it into "ZebraCorpse".
  PreySensor* zebra = Corpse("PreySensor", Vec3(0.f, 0.8f, 9.f));
  Stick(sv::Vec2(0.f, 1.f));
  // StepsUntil gives back the steps it took, so reaching the limit of 300 means the bite never
  // came. The assertion stops the test there, since the rest needs a corpse.
  int steps = StepsUntil([&] { return zebra->gameObject().tag == "ZebraCorpse"; }, 300);
  ASSERT_LT(steps, 300) << "the lion never landed its bite";
  Stick(std::nullopt);
  // The range opened the window first; the mouth used it up.
  EXPECT_TRUE(lion->isAttacking);
  EXPECT_FALSE(lion->canHit);
  EXPECT_EQ(zebra->gameObject().tag, "ZebraCorpse");
  EXPECT_FALSE(ColliderOf(&zebra->gameObject())->enabled());
  EXPECT_FALSE(fillingCanvas->activeSelf()) << "a rolling corpse offers nothing";

  // The corpse's trigger comes back once it has stopped rolling.
  Steps(60);
  // Stands the lion on the ground with the corpse 1 unit ahead. The sensor's centre is then 0.2
  // from the corpse's, well inside its radius of 1.
  player->transform.SetPosition(zebra->transform().position() - Vec3(0.f, 0.8f, 1.f));
  Steps(2);
  // This zebra has no body that could roll and come to rest, so the test switches the trigger back
  // on itself.
  ColliderOf(&zebra->gameObject())->SetEnabled(true);
  StepsUntil([&] { return hub->hasMeat; }, 100);
  ASSERT_TRUE(hub->hasMeat);
  EXPECT_EQ(PiecesTaken(*zebra), 1);
  EXPECT_EQ(hub->meatIns->transform.parent(), &mouth->transform);
}

struct StrikeContactCase {
  const char* name;
  const char* tag;
  const char* first;
  const char* second;
};
void PrintTo(const StrikeContactCase& c, std::ostream* os) { *os << c.name; }

class StrikeContact : public HuntWorld, public ::testing::WithParamInterface<StrikeContactCase> {};

TEST_P(StrikeContact, AnEnemyStayingInFrontIsStruckAboutEveryHalfSecond) {
  const StrikeContactCase& c = GetParam();
  MakeHuntWorld();
  sv::Object* enemy = Thing(c.tag, Vec3(0.f, 0.8f, 1.2f));
  Victim* victim = enemy->AddComponent<Victim>();
  const bool tribe = std::string(c.tag) == "Tribe";
  std::vector<std::string> states;
  float lastContact = 0.f;
  bool held = false;
  // Strikes half a second apart fit four or five times into 2.2 seconds, depending on when the
  // first one falls. That is why the count below is a range.
  for (int i = 0; i < static_cast<int>(2.2f / kStep); ++i) {
    Steps(1);
    bool now = (tribe ? lion->tribeTarget : lion->dangerTarget).get() != nullptr;
    // Only the change from no target to a target counts as a new contact. Noting the time on every
    // held step would push lastContact to the end of the loop and spoil the 4 second check.
    if (now && !held) lastContact = scene.time.time;
    held = now;
    const std::string& s = animator->GetCurrentStateName();
    // Idle is skipped and repeats of the same state are folded together, so states holds the order
    // of distinct strikes and not one entry per frame.
    if (s != "Idle" && (states.empty() || states.back() != s)) states.push_back(s);
  }
  EXPECT_GE(victim->blows.size(), 4u);
  EXPECT_LE(victim->blows.size(), 5u);
  for (const auto& b : victim->blows) EXPECT_FLOAT_EQ(b.damage, 50.f);
  ASSERT_GE(states.size(), 2u);
  EXPECT_EQ(states[0], c.first);
  EXPECT_EQ(states[1], c.second);

  // The fight ends when the enemy goes; the ad is asked for 4 s after the last contact.
  enemy->SetActive(false);
  StepsUntil([&] { return !ads->asks.empty(); }, 400);
  ASSERT_EQ(ads->asks.size(), 1u);
  EXPECT_NEAR(ads->asks[0].time - lastContact, 4.f, 0.1f);
  // The four seconds are waited out before the ad is asked for, so the request itself carries no
  // delay. A bite on a vulture does the opposite: it asks with a delay of 2.
  EXPECT_FLOAT_EQ(ads->asks[0].delay, 0.f);
  EXPECT_FLOAT_EQ(hub->normalizedFightTime, 0.f);
}

INSTANTIATE_TEST_SUITE_P(
    Enemies, StrikeContact,
    ::testing::Values(StrikeContactCase{"Predator", "DangerSensor", "AttackDanger", "Hit"},
                      StrikeContactCase{"Tribesman", "Tribe", "AttackTribe2", "AttackTribe1"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Contacts, TheFirstPredatorOfTheTutorialPointsTheArrowAtTheMeatOnce) {
  MakeHuntWorld();
  ASSERT_TRUE(gm->tutorial);
  Thing("DangerSensor", Vec3(0.f, 0.8f, 1.2f))->AddComponent<Victim>();
  // The predator stays in contact for all 60 steps, so the single entry expected below shows that
  // continued contact does not point the arrow again.
  Steps(60);
  EXPECT_TRUE(hub->meatOnGroundIsSeen);
  EXPECT_THAT(arrowStub->steps, ElementsAre("TargetIsMeat"));
}

TEST_F(Contacts, ASecondContactRestartsTheFightTimer) {
  MakeHuntWorld();
  hub->CallOp("CheckFightToShowInterstitial");
  Steps(static_cast<int>(3.f / kStep));
  const float second = scene.time.time;
  hub->CallOp("CheckFightToShowInterstitial");
  StepsUntil([&] { return !ads->asks.empty(); }, 400);
  // Keeps stepping after the first request so that a leftover timer from the first call would show
  // up as a second one. The request is due about 7 seconds after the first call, which is 4 after
  // the second.
  Steps(300);
  ASSERT_EQ(ads->asks.size(), 1u);
  EXPECT_NEAR(ads->asks[0].time - second, 4.f, 0.1f);
}

TEST_F(Contacts, WaterAtFullEnergyStaysOnAndWarnsOfDangerOnceInTheTutorial) {
  MakeHuntWorld();
  sv::Object* lake = Thing("Water", Vec3(0.f, 0.8f, -0.4f));
  Steps(2);
  EXPECT_TRUE(ColliderOf(lake)->enabled());
  EXPECT_TRUE(firstDanger->activeSelf());
  EXPECT_TRUE(hub->dontShowFirstDanger);
  // Leaving and coming back makes a second contact with the lake. The arrow list must still hold
  // one entry, so the warning is tied to the first contact only.
  GoAway();
  Steps(2);
  player->transform.SetPosition(Vec3(0.f));
  Steps(2);
  EXPECT_THAT(arrowStub->steps, ElementsAre("TargetIsHaven"));
}

TEST_F(Contacts, ALionThatStopsInTheWaterDrinksOnceTheWaterComesBackOn) {
  MakeHuntWorld();
  lion->energyAmount = 0.5f;
  lion->gettingEnergySpeed = 0.2f;
  Stick(sv::Vec2(0.f, 0.5f));
  Steps(5);
  ASSERT_TRUE(lion->moving);
  // The ball is centred on the lion with radius 6, so the lion is still inside it after it has
  // slowed down and stopped.
  sv::Object* lake = Thing("Water", player->transform.position(), 6.f);
  Steps(2);
  EXPECT_FALSE(ColliderOf(lake)->enabled()) << "the contact switched it off";
  Stick(std::nullopt);
  Steps(static_cast<int>(0.6f / kStep));
  // Back on with the lion still inside: a new contact, and the lion stands.
  Steps(static_cast<int>(1.5f / kStep));
  // Energy began at 0.5, so passing 0.55 takes a real gain and not a rounding difference.
  EXPECT_GT(lion->energyAmount, 0.55f);
  EXPECT_FALSE(ColliderOf(lake)->enabled()) << "off again while it drinks";
}

TEST_F(Contacts, TheNotEnoughMeatPanelShowsTwoSecondsAndIsNotExtended) {
  MakeHuntWorld();
  hub->CallOp("NoMeatPanelAppear");
  EXPECT_TRUE(noMeatPanel->activeSelf());
  Steps(static_cast<int>(1.f / kStep));
  hub->CallOp("NoMeatPanelAppear");
  // This ends just over 2 seconds after the first call but only about 1 after the second. Had the
  // second call restarted the wait, the panel would still be up.
  Steps(static_cast<int>(1.f / kStep) + 2);
  EXPECT_FALSE(noMeatPanel->activeSelf());
  EXPECT_FALSE(hub->panelIsShowing);
}

TEST_F(Contacts, TheLionsDeathClearsWhatItsSequencesLeftUnfinished) {
  MakeHuntWorld();
  hub->CallOp("NoMeatPanelAppear");
  Corpse("ZebraCorpse", Vec3(0.f, 0.8f, 1.f));
  // Ten steps next to the corpse bring up the filling canvas, so both the panel and the canvas are
  // in mid-sequence when the sensor is switched off.
  Steps(10);
  ASSERT_TRUE(fillingCanvas->activeSelf());
  sensorObject->SetActive(false);  // as the lion's death does
  EXPECT_FALSE(noMeatPanel->activeSelf());
  EXPECT_FALSE(fillingCanvas->activeSelf());
  sensorObject->SetActive(true);
  hub->CallOp("NoMeatPanelAppear");
  EXPECT_TRUE(noMeatPanel->activeSelf()) << "the panel can show again after revival";
}

}  // namespace
}  // namespace game::test
