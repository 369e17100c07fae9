// The upgrade panel's buttons: speed and capacity climb one meat price
// ladder, strength is paid with power, any step can come from a rewarded
// video, and the shown pay button always offers the next step.
#include "game/core/ad_requests.h"
#include "tests/game/interaction/hunt_world.h"

namespace game::test {
namespace {

// The rewarded placement: every video is watched to the end at once, or
// never when `watched` is false.
class Rewarded : public RewardedPlacement {
  SV_COMPONENT(Rewarded)

 public:
  // Read at each ask, so a test can flip it between two clicks on the same placement.
  bool watched = true;
  // Counts unwatched asks too, which tells a withheld reward from a click that never reached the
  // placement.
  int asks = 0;
  // The reward runs before this returns, so a test can check its effect right after the click
  // without stepping the world.
  void ShowRewardAd(std::function<void()> onReward) override {
    ++asks;
    if (watched) onReward();
  }
};
inline void Rewarded::Describe(sv::TypeBuilder<Rewarded>&) {}

// Four buttons cover the steps from level 1 to level 5: button i offers the step out of level i +
// 1.
constexpr int kButtons = 4;

class Upgrades : public HuntWorld {
 protected:
  // Meat and levels as a relaunch finds them.
  void MakeWith(int zebra, int ostrich, int buffalo, int capacity = 1, int strength = 1,
                int speed = 1, int power = 0) {
    // The save is filled before the world is made, because levels, stock and power are loaded from
    // it as the world comes up.
    flushing.SetInt("PowerAmount", power);
    flushing.SetInt("MeatCountZebra", zebra);
    flushing.SetInt("MeatCountOstrich", ostrich);
    flushing.SetInt("MeatCountBuffalo", buffalo);
    flushing.SetInt("CapacityLevel", capacity);
    flushing.SetInt("StrengthLevel", strength);
    flushing.SetFloat("Health", 1.f);
    flushing.SetFloat("MaxHealth", 120.f);
    flushing.SetInt("SpeedLevel", speed);
    flushing.SetInt("PlayerDamage", 50);
    flushing.SetFloat("PlayerScale", 1.f);
    MakeHuntWorld([this] {
      // Makes one track's buttons, puts them in the hub's list and returns the same objects for
      // the test to watch. They start hidden, so a button that Shown reports later was switched on
      // by the code under test.
      auto track = [&](const char* name, std::vector<sv::Ref<sv::Object>>& list) {
        std::vector<sv::Object*> made;
        for (int i = 0; i < kButtons; ++i) {
          sv::Object* b = build->CreateObject(name + std::to_string(i));
          b->SetActive(false);
          list.emplace_back(b);
          made.push_back(b);
        }
        return made;
      };
      speedPay = track("SpeedPay", hub->speedPayButtons);
      capacityPay = track("CapacityPay", hub->capacityPayButtons);
      strengthPay = track("StrengthPay", hub->strengthPayButtons);
    });
    Steps(1);
  }
  // Zero-based indices of the active buttons: at level 3 the result is {2}. Collecting all of them
  // also catches an old button left on beside the new one.
  static std::vector<int> Shown(const std::vector<sv::Object*>& buttons) {
    std::vector<int> out;
    for (size_t i = 0; i < buttons.size(); ++i) {
      if (buttons[i]->activeSelf()) out.push_back(static_cast<int>(i));
    }
    return out;
  }
  Rewarded* Placement(bool watched = true) {
    auto* r = scene.CreateObject("Rewarded")->AddComponent<Rewarded>();
    r->watched = watched;
    return r;
  }

  // Empty until MakeWith has run; the order matches the hub's lists, so an index means the same
  // button in both.
  std::vector<sv::Object*> speedPay, capacityPay, strengthPay;
};

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// One step of the ladder, for speed and for capacity alike.
struct LadderCase {
  // Names the op to call, picks the track by whether it contains "Speed", and supplies the case's
  // test name.
  const char* handler;
  int level;  // before
  // The stock loaded before the step. The price is what is gone afterwards: 7 zebra with 2 left
  // means a price of 5.
  int zebra, ostrich, buffalo;
  const char* stockKey;
  int stockAfter;
};
// Lets GoogleTest print a failing case by its handler instead of as raw bytes.
void PrintTo(const LadderCase& c, std::ostream* os) { *os << c.handler; }

class Ladder : public Upgrades, public ::testing::WithParamInterface<LadderCase> {};

TEST_P(Ladder, AStepTakesItsPriceRaisesTheLevelAndOffersTheNextStep) {
  const LadderCase& c = GetParam();
  const bool speed = std::string(c.handler).find("Speed") != std::string::npos;
  // Only the track under test starts at the case's level; the other one stays at 1.
  MakeWith(c.zebra, c.ostrich, c.buffalo, speed ? 1 : c.level, 1, speed ? c.level : 1);
  auto& pay = speed ? speedPay : capacityPay;
  ASSERT_THAT(Shown(pay), ElementsAre(c.level - 1)) << "placed from the loaded level";
  ASSERT_TRUE(hub->CallOp(c.handler));
  EXPECT_EQ(flushing.flushedInts[c.stockKey], c.stockAfter);
  if (speed) {
    EXPECT_EQ(lion->speedLevel, c.level + 1);
    EXPECT_EQ(flushing.flushedInts["SpeedLevel"], c.level + 1) << "flushed with the stock";
  } else {
    EXPECT_EQ(hub->capacityLevel, c.level + 1);
    EXPECT_EQ(flushing.flushedInts["CapacityLevel"], c.level + 1);
  }
  // From level 2 the step leads to button index 2 and "Lvl. 3". From level 4 it leads to level 5,
  // which has no button, so the label reads Max instead.
  if (c.level < 4) {
    EXPECT_THAT(Shown(pay), ElementsAre(c.level)) << "the next step's button replaces this one";
    EXPECT_EQ((speed ? speedLabel : capacityLabel)->text, "Lvl. " + std::to_string(c.level + 1));
  } else {
    EXPECT_EQ((speed ? speedLabel : capacityLabel)->text, "Lvl. Max");
    EXPECT_FALSE((speed ? speedButtons : capacityButtons)->activeSelf()) << "the group goes";
  }
  EXPECT_FALSE(noMeatPanel->activeSelf());
}

// The prices are 5 zebra, 10 zebra, 10 ostrich and 10 buffalo for levels 1 to 4. The name drops 26
// characters, the length of "CheckMeatForUpgradeInSpeed", so speed cases become "Lvl1" and
// capacity cases "ityLvl1"; the two tracks still get distinct names.
INSTANTIATE_TEST_SUITE_P(
    Steps, Ladder,
    ::testing::Values(
        LadderCase{"CheckMeatForUpgradeInSpeedLvl1", 1, 7, 0, 0, "MeatCountZebra", 2},
        LadderCase{"CheckMeatForUpgradeInSpeedLvl2", 2, 12, 0, 0, "MeatCountZebra", 2},
        LadderCase{"CheckMeatForUpgradeInSpeedLvl3", 3, 0, 10, 0, "MeatCountOstrich", 0},
        LadderCase{"CheckMeatForUpgradeInSpeedLvl4", 4, 0, 0, 11, "MeatCountBuffalo", 1},
        LadderCase{"CheckMeatForUpgradeInCapacityLvl1", 1, 5, 0, 0, "MeatCountZebra", 0},
        LadderCase{"CheckMeatForUpgradeInCapacityLvl3", 3, 0, 10, 0, "MeatCountOstrich", 0},
        LadderCase{"CheckMeatForUpgradeInCapacityLvl4", 4, 3, 3, 10, "MeatCountBuffalo", 0}),
    [](const auto& info) { return std::string(info.param.handler).substr(26); });

TEST_F(Upgrades, ShortOfMeatShowsThePanelAndChangesNothing) {
  // Nine zebra is one short of the level 2 price of 10, and both tracks stand at level 2.
  MakeWith(9, 0, 0, 2, 1, 2);
  // Taken after loading, so that only a save made by the two refused steps would change the count.
  const int saves = flushing.saves;
  hub->CallOp("CheckMeatForUpgradeInSpeedLvl2");
  hub->CallOp("CheckMeatForUpgradeInCapacityLvl2");
  EXPECT_TRUE(noMeatPanel->activeSelf());
  EXPECT_EQ(hub->meatCountZebra, 9);
  EXPECT_EQ(lion->speedLevel, 2);
  EXPECT_EQ(hub->capacityLevel, 2);
  EXPECT_EQ(flushing.saves, saves);
  EXPECT_THAT(Shown(speedPay), ElementsAre(1));
  // The panel has to close by itself: nothing but 2.1 seconds of world time passes here.
  Steps(static_cast<int>(2.1f / kStep));
  EXPECT_FALSE(noMeatPanel->activeSelf());
}

TEST_F(Upgrades, CapacityFourIsWorthFourPerDeliveredPiece) {
  MakeWith(0, 10, 0, 3);
  hub->CallOp("CheckMeatForUpgradeInCapacityLvl3");
  ASSERT_EQ(hub->capacityLevel, 4);
  EXPECT_EQ(hub->meatCountOstrich, 0);
  // The carried piece is set by hand instead of hunted. Zebra stock starts at 0 and the step was
  // paid in ostrich, so the 4 counted at the end come from this one delivery.
  hub->meatIns = scene.CreateObject("ZebraMeat");
  hub->hasMeat = true;
  GoHome();
  Steps(3);
  EXPECT_EQ(hub->meatCountZebra, 4);
}

TEST_F(Upgrades, TheTopCapacityLevelReadsMaxWithItsGroupHiddenAfterARelaunchToo) {
  MakeWith(0, 0, 0, 5);
  EXPECT_EQ(capacityLabel->text, "Lvl. Max");
  EXPECT_FALSE(capacityButtons->activeSelf());
  EXPECT_THAT(Shown(capacityPay), IsEmpty()) << "no fifth button to place";
}

TEST_F(Upgrades, StrengthPaidWithPowerGrowsTheLionAndAtLevelFourHidesTheTrack) {
  MakeWith(0, 0, 0, 1, 4, 1, 500);
  ASSERT_THAT(Shown(strengthPay), ElementsAre(3));
  // Baselines are read after loading, so the checks below measure only what this one step adds.
  const float health = lion->maxHealth;
  const int damage = lion->playerDamage;
  // The caller passes the price: 500 power less 300 leaves 200.
  hub->CheckPowerForUpgradeInStrength(300);
  EXPECT_EQ(gm->powerAmount, 200);
  EXPECT_EQ(flushing.flushedInts["PowerAmount"], 200);
  EXPECT_EQ(hub->strengthLevel, 5);
  EXPECT_EQ(strengthLabel->text, "Lvl. Max");
  EXPECT_FALSE(strengthButtons->activeSelf());
  EXPECT_THAT(Shown(strengthPay), IsEmpty()) << "no next button after the top step";
  EXPECT_FLOAT_EQ(lion->maxHealth, health + 120.f);
  EXPECT_EQ(lion->playerDamage, damage + 50);
  EXPECT_NEAR(player->transform.localScale().x, 1.075f, 1e-4f);
  EXPECT_EQ(flushing.GetInt("StrengthLevel"), 5);
}

TEST_F(Upgrades, StrengthShortOfPowerShowsTheNoPowerPanelAndChangesNothing) {
  // One power short of the 100 asked below, the closest a refusal can be.
  MakeWith(0, 0, 0, 1, 2, 1, 99);
  hub->CheckPowerForUpgradeInStrength(100);
  EXPECT_TRUE(noPowerPanel->activeSelf());
  EXPECT_EQ(gm->powerAmount, 99);
  EXPECT_EQ(hub->strengthLevel, 2);
  EXPECT_THAT(Shown(strengthPay), ElementsAre(1));
}

TEST_F(Upgrades, ARewardedStepCostsNothingAndAnUnwatchedOrMissingVideoChangesNothing) {
  // Three zebra could not buy the step out of capacity level 4, which costs 10 buffalo, so
  // reaching level 5 below can only come from the video.
  MakeWith(3, 0, 0, 4, 1, 1);
  hub->UpgradeCapacityWithRewardIsClicked();  // no placement in the scene: the call ends
  EXPECT_EQ(hub->capacityLevel, 4);
  Rewarded* ads = Placement(false);
  hub->UpgradeCapacityWithRewardIsClicked();
  EXPECT_EQ(ads->asks, 1);
  EXPECT_EQ(hub->capacityLevel, 4);
  ads->watched = true;
  hub->UpgradeCapacityWithRewardIsClicked();
  EXPECT_EQ(hub->capacityLevel, 5);
  EXPECT_EQ(hub->meatCountZebra, 3) << "the stock is not touched";
  EXPECT_EQ(flushing.flushedInts["CapacityLevel"], 5);
  EXPECT_EQ(capacityLabel->text, "Lvl. Max");
  EXPECT_FALSE(capacityButtons->activeSelf());
  hub->UpgradeSpeedWithRewardIsClicked();
  EXPECT_EQ(lion->speedLevel, 2);
  EXPECT_EQ(flushing.flushedInts["SpeedLevel"], 2);
  EXPECT_THAT(Shown(speedPay), ElementsAre(1));
  hub->UpgradeStrengthWithRewardIsClicked();
  EXPECT_EQ(hub->strengthLevel, 2);
  EXPECT_EQ(flushing.flushedInts["StrengthLevel"], 2);
  // Power was 0 from the start, so the strength step cannot have been paid for.
  EXPECT_EQ(gm->powerAmount, 0);
}

}  // namespace
}  // namespace game::test
