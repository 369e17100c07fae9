// Power in visible streams: collections counted into the wallet while screen
// icons fly to the counter, kill rewards a second late, power handed to a
// station unit by unit, and zebra meat fed to the grow-meat place.
#include <set>

#include "tests/game/interaction/hunt_world.h"

namespace game::test {
namespace {

using sv::Vec3;
using ::testing::ElementsAre;

// A predator that pays its reward a second after the lion kills it.
class Prize : public sv::Component {
  SV_COMPONENT(Prize)

 public:
  // Checked through get() before use, so a reward that comes due without a sensor pays nothing
  // instead of crashing.
  sv::Ref<PlayerSecondSensor> sensor;
  int powerBonus = 20;
  void CollectPowerWithDelay() {
    // Passes its own object as the source, which is the place the screen icons set out from.
    if (PlayerSecondSensor* s = sensor.get()) s->CollectPower(powerBonus, &gameObject());
  }
};
// Invoke finds the method by this string, so it must match the name used in the kill reward test.
inline void Prize::Describe(sv::TypeBuilder<Prize>& t) {
  t.Op("CollectPowerWithDelay", &Prize::CollectPowerWithDelay);
}

// A station's zone: hands the lion's power over while it stands inside.
class StoneSite : public sv::Component {
  SV_COMPONENT(StoneSite)

 public:
  sv::Ref<PlayerSecondSensor> sensor;
  sv::Ref<GameManager> manager;
  sv::Ref<sv::Object> powerPlace;
  // Counts tagged volumes and not visits: the lion carries two, so one visit adds 2.
  int enters = 0;
  void OnTriggerEnter(sv::Collider& other) override {
    if (!other.CompareTag("PlayerAttacker")) return;
    ++enters;
    // Runs once for each of the lion's volumes, so the second call arrives while the first flow is
    // already running. The hub has to keep that as one flow.
    sensor->GivePowerForStone(powerPlace);
  }
  void OnTriggerExit(sv::Collider& other) override {
    if (!other.CompareTag("PlayerAttacker")) return;
    // Stopping the flow stores the wallet; the paid amount is stored right after it. Both are
    // needed, or the stored wallet and station would no longer add up.
    sensor->StopGivingPower();
    manager->SaveStoneAmount();
  }
};
inline void StoneSite::Describe(sv::TypeBuilder<StoneSite>&) {}

class PowerStreams : public HuntWorld {
 protected:
  void MakeWithPower(int power) {
    // The wallet is put in the store first because the manager loads it while the world is being
    // built.
    flushing.SetInt("PowerAmount", power);
    MakeHuntWorld();
  }
  // Returns the indices of the icons and not just their number, so a test can check which one is
  // used first.
  std::vector<int> ActiveScreenIcons() const {
    std::vector<int> out;
    for (size_t i = 0; i < screenIcons.size(); ++i) {
      if (screenIcons[i]->gameObject().activeSelf()) out.push_back(static_cast<int>(i));
    }
    return out;
  }
  int ActiveWorldIcons() const {
    int n = 0;
    for (auto* o : worldIcons) n += o->activeSelf();
    return n;
  }
};

// --- collecting -------------------------------------------------------------------

TEST_F(PowerStreams, ScreenIconsFlyInTurnFromTheSourceToTheCounterWhileTheCountRuns) {
  MakeWithPower(0);
  sv::Object* source = scene.CreateObject("Source");
  source->transform.SetPosition(Vec3(3.f, 0.f, 5.f));
  // The expected start of the flight: the source's world position seen through the main camera, in
  // the same screen space as the icons.
  const sv::Vec3 screen = sv::Camera::main(scene)->WorldToScreenPoint(Vec3(3.f, 0.f, 5.f));
  hub->CollectPower(25, source);
  EXPECT_TRUE(hub->collectingPower);
  EXPECT_THAT(ActiveScreenIcons(), ElementsAre(1)) << "the first icon used is the second";
  EXPECT_NEAR(screenIcons[1]->screenPosition().x, screen.x, 0.5f);
  EXPECT_NEAR(screenIcons[1]->screenPosition().y, screen.y, 0.5f);
  // Long enough for both the count of about 0.45 s and the first icon's flight to end.
  Steps(static_cast<int>(1.1f / kStep));
  const sv::Vec2 counter = counterIcon->screenPosition();
  EXPECT_NEAR(screenIcons[1]->screenPosition().x, counter.x, 0.5f);
  EXPECT_NEAR(screenIcons[1]->screenPosition().y, counter.y, 0.5f);
  EXPECT_EQ(gm->powerAmount, 25);
  EXPECT_FALSE(hub->collectingPower);
  // One icon every 0.1 s while 25 units counted in, about 0.45 s; then none.
  const int used = hub->powerCollectingIndex;
  // Starts at 0, 0.1, 0.2, 0.3 and 0.4 s make five icons; four is accepted because waits end on
  // whole frames.
  EXPECT_GE(used, 4);
  EXPECT_LE(used, 5);
  Steps(20);
  EXPECT_EQ(hub->powerCollectingIndex, used);
}

TEST_F(PowerStreams, ACollectionStartedDuringAnotherPaysInFullToo) {
  MakeWithPower(100);
  hub->CollectPower(45, havenObject);
  // Stops the first collection at 110, when 10 of its 45 units are in and 35 are still to come.
  StepsUntil([&] { return gm->powerAmount >= 110; }, 100);
  // The wait accepts anything from 110 up, so the exact value is asserted before the second
  // collection begins.
  ASSERT_EQ(gm->powerAmount, 110);
  sv::Object* predator = scene.CreateObject("Predator");
  hub->CollectPower(20, predator);
  int frames = 0;
  // The frame limit turns a collection that does not end into a failed expectation instead of a
  // hang.
  while (hub->collectingPower && frames < 200) {
    Steps(1);
    ++frames;
  }
  Steps(10);
  // The 35 units still to come and the new 20 must both arrive: 110 + 35 + 20 = 165.
  EXPECT_EQ(gm->powerAmount, 100 + 45 + 20);
  EXPECT_EQ(flushing.flushedInts["PowerAmount"], 165);
  EXPECT_FALSE(hub->collectingPower);
}

TEST_F(PowerStreams, AKillRewardIsCountedInOneSecondAfterTheKill) {
  MakeWithPower(0);
  Prize* prize = scene.CreateObject("Hyena")->AddComponent<Prize>();
  prize->sensor = hub;
  const float killed = scene.time.time;
  prize->Invoke("CollectPowerWithDelay", 1.f);
  // Stops at the first unit counted in, so the time measured is the delay alone, without the
  // counting that follows.
  StepsUntil([&] { return gm->powerAmount > 0; }, 200);
  EXPECT_NEAR(scene.time.time - killed, 1.f, 2 * kStep);
  StepsUntilPowerSettles();
  EXPECT_EQ(gm->powerAmount, 20);
}

// --- stations ---------------------------------------------------------------------

struct StationCase {
  const char* name;
  const char* give;  // the operation the station's zone calls
  int power;
  // The smaller of the wallet and the price: 30 power against a price of 50 moves 30, and 80 power
  // moves 50.
  int moved;
  float perUnit;
  const char* label;  // the station's counter afterwards
  const char* unlocked;
};
void PrintTo(const StationCase& c, std::ostream* os) { *os << c.name; }

class StationTransfer : public PowerStreams, public ::testing::WithParamInterface<StationCase> {
 protected:
  // The row's name decides which counter is read, and a name without Pond or Defenders falls
  // through to the stone's. A renamed or new row has to keep to that.
  sv::Text* Label() const {
    std::string n = GetParam().name;
    if (n.find("Pond") != std::string::npos) return pondLabel;
    if (n.find("Defenders") != std::string::npos) return fighterLabel;
    return stoneLabel;
  }
};

TEST_P(StationTransfer, HandsPowerOverUnitByUnitUntilPaidOrEmpty) {
  const StationCase& c = GetParam();
  MakeWithPower(c.power);
  sv::Object* place = scene.CreateObject("PowerPlace");
  place->transform.SetPosition(Vec3(0.f, 1.f, 6.f));
  // The operation is called by name, which lets one body drive all the stations.
  ASSERT_TRUE(hub->CallOp(c.give, sv::Ref<sv::Object>(place)));
  EXPECT_TRUE(hub->givingPower);
  EXPECT_EQ(ActiveWorldIcons(), 1);
  EXPECT_TRUE(worldIcons[1]->activeSelf()) << "icons are used in turn from the second";
  int frames = 0;
  while (hub->givingPower && frames < 1000) {
    Steps(1);
    ++frames;
  }
  EXPECT_EQ(gm->powerAmount, c.power - c.moved);
  EXPECT_EQ(Label()->text, c.label);
  // Thirty units at 0.05 s should take 1.5 s, and the pond's hundred at 0.02 s take 2 s. Each wait
  // ends on a whole frame, so half a frame per unit is allowed, plus a fixed 0.1 s.
  EXPECT_NEAR(static_cast<float>(frames) * kStep, static_cast<float>(c.moved) * c.perUnit,
              static_cast<float>(c.moved) * kStep * 0.5f + 0.1f);
  // A purchase hides the icons and flushes the wallet by itself. An unfinished payment leaves both
  // to StopGivingPower, so until then the flushed wallet is still the full starting sum.
  if (c.unlocked[0]) {
    EXPECT_THAT(unlockCalls, ElementsAre(c.unlocked));
    EXPECT_EQ(ActiveWorldIcons(), 0) << "buying the station hides the icons";
    EXPECT_EQ(flushing.flushedInts["PowerAmount"], c.power - c.moved);
  } else {
    EXPECT_TRUE(unlockCalls.empty());
    EXPECT_GT(ActiveWorldIcons(), 0) << "flown icons stay until the lion leaves";
    EXPECT_EQ(flushing.flushedInts["PowerAmount"], c.power) << "written when it leaves";
    hub->StopGivingPower();
    EXPECT_EQ(ActiveWorldIcons(), 0);
    EXPECT_EQ(flushing.flushedInts["PowerAmount"], c.power - c.moved);
  }
}

// The defenders' row moves 150 of 160 and leaves 10, in about 7.5 s. Only StoneWith30 runs dry
// before the price, so it alone takes the unbought branch.
INSTANTIATE_TEST_SUITE_P(
    Stations, StationTransfer,
    ::testing::Values(StationCase{"StoneWith30", "GivePowerForStone", 30, 30, 0.05f, "30/50", ""},
                      StationCase{"StoneWith80", "GivePowerForStone", 80, 50, 0.05f, "50/50",
                                  "StoneGetsUnlocked"},
                      StationCase{"PondWith500", "GivePowerForPond", 500, 100, 0.02f, "100/100",
                                  "PondIsUnlocked"},
                      StationCase{"DefendersPostWith160", "GivePowerForDangerFighter", 160, 150,
                                  0.05f, "150/150", "DangerFighterGetsUnlocked"}),
    [](const auto& info) { return std::string(info.param.name); });

// The panel takes the place of the flow: givingPower stays false and no icon sets out.
TEST_F(PowerStreams, AnEmptyWalletShowsTheNoPowerPanelAndNothingFlows) {
  MakeWithPower(0);
  hub->GivePowerForShrine(havenObject);
  EXPECT_FALSE(hub->givingPower);
  EXPECT_TRUE(noPowerPanel->activeSelf());
  EXPECT_EQ(ActiveWorldIcons(), 0);
}

TEST_F(PowerStreams, StandingInAStationSiteGivesOneFlowForBothOfTheLionsVolumes) {
  MakeWithPower(40);
  sv::Object* site = scene.CreateObject("UpgradeStone");
  site->transform.SetPosition(Vec3(0.f, 0.f, 40.f));
  auto* zone = site->AddComponent<sv::BoxCollider>();
  zone->isTrigger = true;
  // Centred on z = 40, the zone reaches from 36 to 44, so the lion moved to z = 38 is well inside.
  zone->size = Vec3(8.f, 3.f, 8.f);
  StoneSite* stone = site->AddComponent<StoneSite>();
  stone->sensor = hub;
  stone->manager = gm;
  stone->powerPlace = site;
  Steps(1);
  player->transform.SetPosition(Vec3(0.f, 0.f, 38.f));
  // Half a second at 0.05 s a unit is about ten units, which the bounds of 8 and 11 surround. A
  // doubled flow would reach about twenty.
  Steps(static_cast<int>(0.5f / kStep));
  EXPECT_EQ(stone->enters, 2);
  // One unit each 0.05 s wait; two flows would have moved twice as much.
  EXPECT_GE(gm->upgradeStoneAmount, 8);
  EXPECT_LE(gm->upgradeStoneAmount, 11);
  GoAway();
  Steps(2);
  EXPECT_FALSE(hub->givingPower);
  // Read after the lion has left, so the wallet, both flushed values and the later standstill are
  // all held against one figure.
  const int paid = gm->upgradeStoneAmount;
  EXPECT_EQ(gm->powerAmount, 40 - paid);
  EXPECT_EQ(flushing.flushedInts["PowerAmount"], 40 - paid);
  EXPECT_EQ(flushing.flushedInts["StoneAmount"], paid);
  Steps(20);
  EXPECT_EQ(gm->upgradeStoneAmount, paid) << "nothing flows once the lion is out";
  // Back in: the flow picks up where it stopped.
  player->transform.SetPosition(Vec3(0.f, 0.f, 38.f));
  // Forty units need about 2 s in all, so 2.5 s is enough for the rest. The wallet is empty at 40,
  // short of the stone's 50.
  Steps(static_cast<int>(2.5f / kStep));
  EXPECT_EQ(gm->upgradeStoneAmount, 40);
  EXPECT_EQ(gm->powerAmount, 0);
}

// --- the grow-meat place -----------------------------------------------------------

TEST_F(PowerStreams, ZebraMeatFlowsToTheGrowMeatPlaceAndIsWrittenWhenTheLionLeaves) {
  MakeWithPower(0);
  sv::Object* place = scene.CreateObject("GrowMeatPlace");
  place->transform.SetPosition(Vec3(0.f, 0.f, 5.f));
  // Tried with an empty stock first: the call must not start a flow that would take the count
  // below zero.
  hub->GiveMeatForGrowMeat(place);
  EXPECT_FALSE(hub->givingMeat) << "nothing to give";

  hub->meatCountZebra = 5;
  hub->GiveMeatForGrowMeat(place);
  EXPECT_TRUE(hub->givingMeat);
  EXPECT_TRUE(growPieces[1]->activeSelf());
  // Three pieces: the first at once, then one each 0.1 s.
  StepsUntil([&] { return hub->meatCountZebra == 2; }, 100);
  // Written with each piece but not flushed by the flow: the catcher's flush
  // of a piece at the place carries the stock it left.
  EXPECT_EQ(flushing.GetInt("MeatCountZebra"), 2);
  hub->StopGivingMeat();
  EXPECT_FALSE(hub->givingMeat);
  EXPECT_EQ(flushing.flushedInts["MeatCountZebra"], 2);
  EXPECT_EQ(zebraLabel->text, "2");
  // Any wait still pending from the flow would run out within these frames and take another piece.
  Steps(30);
  EXPECT_EQ(hub->meatCountZebra, 2);
  EXPECT_NEAR(sv::Distance(growPieces[1]->transform.position(), Vec3(0.f, 0.f, 5.f)), 0.f, 1e-3f);
}

}  // namespace
}  // namespace game::test
