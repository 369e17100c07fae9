// The stations bought with power, as the lion meets them: standing in a
// zone pays unit by unit until the price is paid, leaving keeps what was
// paid, buying switches the station's look on with its sound and effect and
// stores the purchase, and a relaunch shows the bought look without either.
#include "engine/render/model_renderer.h"
#include "game/interaction/power_station.h"
#include "game/interaction/register.h"
#include "tests/game/interaction/hunt_world.h"

namespace game::test {
namespace {

using sv::Vec3;

// One station type with its price, its store keys and its fields in the manager, so the same test
// bodies serve all five.
struct StationRow {
  const char* type;
  int price;
  const char* unlockKey;
  const char* amountKey;
  // A pointer to a member of GameManager: gm->*slot is the reference through which the manager
  // reaches this station. The amount below works the same way for the paid units.
  sv::Ref<Unlockable> GameManager::*slot;
  int GameManager::*amount;
  // True where creating the station already stores the unlock key as 0; false where the key is
  // absent until the purchase.
  bool writesKeyAtCreation;
};
void PrintTo(const StationRow& r, std::ostream* os) { *os << r.type; }

// The type must be the registered name, as it both creates the station and selects the slot to
// fill. A new row also needs its bought look added to ExpectBoughtLook, whose last branch takes
// whatever is left over.
const StationRow kRows[] = {
    {"UpgradeStoneManager", 50, "StoneUnlocked", "StoneAmount", &GameManager::upgradeStoneManager,
     &GameManager::upgradeStoneAmount, false},
    {"BreedManager", 50, "BreedUnlocked", "BreedAmount", &GameManager::breedManager,
     &GameManager::breedAmount, true},
    {"PondManager", 100, "PondUnlocked", "PondAmount", &GameManager::pondManager,
     &GameManager::pondAmount, true},
    {"ExtendShrineManager", 50, "ShrineUnlocked", "ShrineAmount", &GameManager::extendShrineManager,
     &GameManager::shrineAmount, true},
    {"DangerFighterUnlocker", 150, "DangerFighterUnlocked", "DangerFighterAmount",
     &GameManager::dangerFighterUnlocker, &GameManager::dangerFighterAmount, false},
};

constexpr Vec3 kZone{0.f, 0.f, 12.f};

class Stations : public HuntWorld {
 protected:
  // The lion stands far from the station; the store holds `power`.
  void MakeStation(const char* type, int power, const std::function<void()>& more = {}) {
    // The station is created by its type name further down, so the names have to be registered
    // first.
    RegisterInteractionTypes();
    flushing.SetInt("PowerAmount", power);
    // The station is put together while the world is being built, so the saved purchase is already
    // in the store when it starts.
    MakeHuntWorld([this, type, more] {
      zoneObject = build->CreateObject("Zone");
      zoneObject->transform.SetPosition(kZone);
      auto* box = zoneObject->AddComponent<sv::BoxCollider>();
      box->isTrigger = true;
      box->size = Vec3(4.f, 3.f, 4.f);
      // Raised by half its height of 3, so the zone stands on the ground, from y = 0 to 3.
      box->center = Vec3(0.f, 1.5f, 0.f);
      // Creates the type registered under this name but holds it as a PowerStation, so the parts
      // below are wired once for all five.
      station = zoneObject->AddComponent<PowerStation>(type);
      // Most parts begin in the state opposite to the bought look, such as realModel off and
      // transModel on. A switch that did not happen therefore shows up in the checks.
      auto part = [&](const char* name, bool on) {
        sv::Object* o = build->CreateObject(name);
        o->SetActive(on);
        return o;
      };
      station->powerPlace = part("PowerPlace", true);
      station->unlockParticle = unlockParticle = part("UnlockParticle", false);
      station->zoneParticle = zoneParticle = part("ZoneParticle", false);
      station->realModel = realModel = part("RealModel", false);
      station->transModel = transModel = part("TransModel", true);
      station->dangerManager = dangerManager = part("DangerManager", false);
      station->arrowController = arrowObject = part("Arrow", true);
      station->dangerFighterCon = defender = part("Defender", false);
      station->fillingCanvas = filling = part("FillingCanvas", true);
      stone = part("Stone", true)->AddComponent<sv::ModelRenderer>();
      station->stoneRenderer = stone;
      station->realMaterial = "StoneReal";
      water = part("Water", true);
      // Starts 3 below its place; the bought pond must bring it up to a local height of 0.
      water->transform.SetLocalPosition(Vec3(0.f, -3.f, 0.f));
      station->pondModel = water;
      auto* w = water->AddComponent<sv::BoxCollider>();
      w->isTrigger = true;
      // Off until the pond is bought, so finding it enabled later proves the purchase switched it
      // on.
      w->SetEnabled(false);
      station->waterCollider = w;
      fountain = part("Fountain", true)->AddComponent<sv::ParticleSystem>();
      fountain->playOnAwake = false;
      station->fountainParticle = fountain;
      // Only the slot matching the created type is filled; the manager's other station references
      // are left as they were.
      for (const StationRow& r : kRows) {
        if (std::string(r.type) == station->Type().name) gm->*r.slot = station;
      }
      gm->tutorial = true;  // as in a first launch; a bought shrine turns it off
      if (more) more();
    });
  }
  void GoIn() { player->transform.SetPosition(kZone); }
  // Steps while power flows; the frames taken.
  int StepsWhileGiving(int limit = 600) {
    // The zone reports the lion only once frames have run. Without these two, givingPower would
    // still be false and the loop would end at once.
    Steps(2);
    int i = 0;
    while (hub->givingPower && i < limit) {
      Steps(1);
      ++i;
    }
    return i;
  }
  // Gives -1 for a key that was not flushed, keeping it apart from a flushed 0. It uses find
  // because operator[] would add the missing key.
  int Flushed(const char* key) {
    auto it = flushing.flushedInts.find(key);
    return it == flushing.flushedInts.end() ? -1 : it->second;
  }
  // Counts the purchase sound among the recorded cues, so a test can demand exactly one, or none
  // after a relaunch.
  int Appears() const {
    int n = 0;
    for (const auto& c : Cues()) n += c == "Appear";
    return n;
  }

  sv::Object* zoneObject = nullptr;
  PowerStation* station = nullptr;
  sv::Object *unlockParticle = nullptr, *zoneParticle = nullptr, *realModel = nullptr,
             *transModel = nullptr, *dangerManager = nullptr, *arrowObject = nullptr,
             *defender = nullptr, *filling = nullptr, *water = nullptr;
  sv::ModelRenderer* stone = nullptr;
  sv::ParticleSystem* fountain = nullptr;
};

class EachStation : public Stations, public ::testing::WithParamInterface<StationRow> {
 protected:
  // What the bought look of this station has switched.
  void ExpectBoughtLook(bool atUnlock) {
    const std::string type = GetParam().type;
    if (type == "UpgradeStoneManager") {
      EXPECT_TRUE(zoneParticle->activeSelf());
      EXPECT_EQ(stone->material, "StoneReal");
    } else if (type == "BreedManager") {
      EXPECT_TRUE(zoneParticle->activeSelf());
      EXPECT_TRUE(realModel->activeSelf());
      EXPECT_FALSE(transModel->activeSelf());
    } else if (type == "PondManager") {
      EXPECT_NEAR(water->transform.localPosition().y, 0.f, 1e-3f);
      EXPECT_TRUE(water->GetComponent<sv::Collider>()->enabled()) << "the pond can be drunk from";
    } else if (type == "ExtendShrineManager") {
      EXPECT_TRUE(zoneParticle->activeSelf());
      EXPECT_TRUE(realModel->activeSelf());
      EXPECT_FALSE(transModel->activeSelf());
      // MakeStation set tutorial to true, so false here shows that the bought shrine turned it
      // off.
      EXPECT_FALSE(gm->tutorial);
      EXPECT_TRUE(dangerManager->activeSelf());
      EXPECT_EQ(arrowObject->activeSelf(), !atUnlock) << "buying puts the arrow away";
    } else {
      EXPECT_FALSE(stone->enabled());
      EXPECT_TRUE(defender->activeSelf());
    }
  }
};

TEST_P(EachStation, StandingInItPaysThePriceUnitByUnitAndBuysIt) {
  const StationRow& r = GetParam();
  // Seven units more than the price, so a payment that ran on past it would leave fewer than 7 in
  // the wallet.
  MakeStation(r.type, r.price + 7);
  EXPECT_TRUE(zoneObject->activeSelf());
  EXPECT_EQ(flushing.HasKey(r.unlockKey), r.writesKeyAtCreation);
  if (r.writesKeyAtCreation) {
    EXPECT_EQ(Flushed(r.unlockKey), 0);
  }
  GoIn();
  StepsWhileGiving();
  // The pond finishes later than the others: its canvas goes at once, but the zone stays until the
  // water is up. The 6.5 s wait covers that rise before the shared checks run.
  if (std::string(r.type) == "PondManager") {
    EXPECT_TRUE(zoneObject->activeSelf()) << "the water rises before the pond's zone goes";
    EXPECT_FALSE(filling->activeSelf());
    Steps(static_cast<int>(6.5f / kStep));
  }
  EXPECT_EQ(gm->*r.amount, r.price);
  EXPECT_EQ(gm->powerAmount, 7);
  EXPECT_TRUE(station->isUnlocked);
  EXPECT_FALSE(zoneObject->activeSelf()) << "a bought station takes no more power";
  EXPECT_EQ(Appears(), 1);
  // The pond is left out here because its purchase is not expected to switch this particle on.
  if (std::string(r.type) != "PondManager") {
    EXPECT_TRUE(unlockParticle->activeSelf());
  }
  ExpectBoughtLook(true);
  EXPECT_EQ(Flushed(r.unlockKey), 1);
  EXPECT_EQ(Flushed(r.amountKey), r.price);
  EXPECT_EQ(Flushed("PowerAmount"), 7);
}

TEST_P(EachStation, ARelaunchAfterBuyingShowsItBoughtWithoutSoundOrEffect) {
  const StationRow& r = GetParam();
  // Both keys are stored before the world is built, which makes this launch find the station
  // already paid.
  flushing.SetInt(r.unlockKey, 1);
  flushing.SetInt(r.amountKey, r.price);
  MakeStation(r.type, 30);
  EXPECT_TRUE(station->isUnlocked);
  EXPECT_FALSE(zoneObject->activeSelf());
  EXPECT_FALSE(unlockParticle->activeSelf());
  EXPECT_EQ(Appears(), 0);
  ExpectBoughtLook(false);
  // Thirty units are on hand and the lion stands in the place itself, so an unchanged wallet means
  // the zone is really closed.
  GoIn();
  Steps(20);
  EXPECT_EQ(gm->powerAmount, 30) << "a bought station takes no power";
}

INSTANTIATE_TEST_SUITE_P(Stations, EachStation, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.type); });

TEST_F(Stations, LeavingKeepsWhatWasPaidAndComingBackGoesOnFromThere) {
  MakeStation("PondManager", 60);
  GoIn();
  StepsWhileGiving();
  EXPECT_EQ(gm->pondAmount, 60);
  EXPECT_EQ(pondLabel->text, "60/100");
  // Walking out makes the zone report the exits, and these store the 60 paid units and the empty
  // wallet.
  GoAway();
  Steps(3);
  EXPECT_EQ(Flushed("PondAmount"), 60);
  EXPECT_EQ(Flushed("PowerAmount"), 0);
  // Only 40 of the price of 100 are still owed, so the 70 new units end as 30 in the wallet.
  // Starting over from 0 would take all 70 without buying the pond.
  gm->PlayerRecivePower(70);
  GoIn();
  StepsWhileGiving();
  Steps(static_cast<int>(6.5f / kStep));
  EXPECT_EQ(gm->pondAmount, 100);
  EXPECT_EQ(gm->powerAmount, 30);
  EXPECT_EQ(Flushed("PondUnlocked"), 1);
  EXPECT_EQ(Flushed("PondAmount"), 100);
}

TEST_F(Stations, WalkingInWithAnEmptyWalletShowsTheNoPowerPanelAndPaysNothing) {
  MakeStation("UpgradeStoneManager", 0);
  GoIn();
  Steps(5);
  EXPECT_TRUE(noPowerPanel->activeSelf());
  EXPECT_FALSE(hub->givingPower);
  EXPECT_EQ(gm->upgradeStoneAmount, 0);
  EXPECT_FALSE(station->isUnlocked);
  // The panel goes away by itself, although the lion is still standing in the zone.
  Steps(static_cast<int>(2.2f / kStep));
  EXPECT_FALSE(noPowerPanel->activeSelf());
}

TEST_F(Stations, OnlyTheLastOfTheLionsTwoVolumesLeavingEndsThePayment) {
  MakeStation("UpgradeStoneManager", 40);
  GoIn();
  // Forty units last about 2 s at 0.05 s each, so the flow is still running after these ten
  // frames.
  Steps(10);
  // The sensor leaves while the attack range is still inside.
  ASSERT_TRUE(hub->givingPower);
  // The exits are reported by hand, one at a time; moving the lion would take both volumes out
  // together.
  station->OnTriggerExit(*ColliderOf(sensorObject));
  EXPECT_TRUE(hub->givingPower);
  station->OnTriggerExit(*ColliderOf(range));
  EXPECT_FALSE(hub->givingPower);
}

// The lion dying in the zone switches its volumes off there, which reports no
// exit: back in the zone later, it pays again.
TEST_F(Stations, AfterTheLionsVolumesWentOffInsideTheZoneItPaysOnItsNextVisit) {
  MakeStation("UpgradeStoneManager", 40);
  GoIn();
  Steps(10);
  ASSERT_TRUE(hub->givingPower);
  // Both volumes go off inside the zone without an exit, so a station that only counted entries
  // and exits would still take them to be there.
  ColliderOf(sensorObject)->SetEnabled(false);
  ColliderOf(range)->SetEnabled(false);
  // With no exit reported, the flow is stopped directly on the hub.
  hub->StopGivingPower();
  Steps(5);
  // The lion is taken away before its volumes come back on, otherwise they would enter the zone
  // again right there.
  player->transform.SetPosition(kZone + sv::Vec3(40.f, 0.f, 0.f));
  Steps(5);
  ColliderOf(sensorObject)->SetEnabled(true);
  ColliderOf(range)->SetEnabled(true);
  Steps(5);
  // Taken before the second visit, so the last check needs new units and cannot pass on those
  // already paid.
  const int paid = gm->upgradeStoneAmount;
  GoIn();
  Steps(10);
  EXPECT_TRUE(hub->givingPower);
  Steps(20);
  EXPECT_GT(gm->upgradeStoneAmount, paid);
}

TEST_F(Stations, TheShrineBoughtPastTheLastExtensionLoadsWithoutItsZoneEffect) {
  flushing.SetInt("ShrineUnlocked", 1);
  // With only the unlock key stored, the relaunch test above expects the zone effect on. Level 3
  // is what turns it off here, while the danger manager still comes on.
  flushing.SetInt("ExtendShrineLevel", 3);
  MakeStation("ExtendShrineManager", 10);
  EXPECT_FALSE(zoneParticle->activeSelf());
  EXPECT_TRUE(dangerManager->activeSelf());
}

}  // namespace
}  // namespace game::test
