// The crocodile world's economy beside the lion's: deer fill the zebra stock,
// the delivery lesson introduces the mate once, the defenders' post takes an
// empty wallet silently and opens by itself, and the grow-meat place holds 36.
#include <gtest/gtest.h>

#include <string>

#include "game/interaction/meat_catcher.h"
#include "game/interaction/power_station.h"
#include "game/interaction/register.h"
#include "tests/game/interaction/hunt_world.h"

namespace game::test {
namespace {

using sv::Vec3;

// Fixture for the crocodile's sensor. crocWorld stays false, so the choice rests on sensorType
// alone: the sensor runs under another registered name in the otherwise unchanged lion world.
class CrocEconomy : public HuntWorld {
 protected:
  // Registers the type names and sets sensorType before the build, because BuildLionParts reads it
  // to add the sensor by name. A later change would not reach the sensor already made.
  void MakeCrocSensor(const std::function<void()>& before = {}) {
    RegisterInteractionTypes();
    sensorType = "PlayerSecondSensorCroc";
    MakeHuntWorld(before);
  }
  // Fills from a corpse of `tag` and carries the piece home; the power paid.
  int FillAndDeliver(const char* tag) {
    PreySensor* corpse = Corpse(tag, Vec3(0.f, 0.8f, 1.f));
    corpse->meatPower = 25;
    StepsUntil([&] { return hub->hasMeat; }, 200);
    // Read once the piece is in the mouth, so the returned difference covers the delivery alone.
    const int before = gm->powerAmount;
    GoHome();
    // Power is paid over many frames; measuring before the wallet rests would give only a part of
    // the sum.
    StepsUntilPowerSettles();
    GoAway();
    Steps(2);
    return gm->powerAmount - before;
  }
};

TEST_F(CrocEconomy, ADeerCorpseFillsTheZebraStockAndAZebraCorpseIsNoMeat) {
  MakeCrocSensor();
  EXPECT_EQ(FillAndDeliver("DeerCorpse"), 25);
  EXPECT_EQ(hub->meatCountZebra, 1);
  EXPECT_EQ(flushing.flushedInts["MeatCountZebraCroc"], 1);
  // The field is the same, meatCountZebra, but the key is the crocodile's own, so saving this
  // stock must leave the lion's key alone.
  EXPECT_FALSE(flushing.HasKey("MeatCountZebra"));
  player->transform.SetPosition(Vec3(-40.f, 0.f, 0.f));
  PreySensor* zebra = Corpse("ZebraCorpse", Vec3(-40.f, 0.8f, 1.f));
  Steps(60);
  EXPECT_EQ(PiecesTaken(*zebra), 0) << "the crocodile world has no zebras";
  EXPECT_EQ(hub->meatCountZebra, 1);
}

TEST_F(CrocEconomy, TheDeliveryAtAStockOfTwoStartsTheMateLessonOnce) {
  MakeCrocSensor();
  // The default of -1 tells a missing key from a stored 0, so a pass means both keys were really
  // written.
  EXPECT_EQ(flushing.GetInt("MotherTutCroc", -1), 0);
  EXPECT_EQ(flushing.GetInt("FirstZebraTutCroc", -1), 0);
  // The lesson looks at the stock as it was before the delivery. From 1 the first delivery makes 2
  // without a lesson; the second finds 2, starts it and leaves 3.
  hub->meatCountZebra = 1;
  FillAndDeliver("DeerCorpse");
  EXPECT_FALSE(hub->motherCrocTut) << "the stock before was 1";
  FillAndDeliver("DeerCorpse");
  EXPECT_TRUE(hub->motherCrocTut);
  EXPECT_EQ(flushing.flushedInts["MotherTutCroc"], 1);
  EXPECT_EQ(flushing.flushedInts["FirstZebraTutCroc"], 1);
  // Reset by hand: a later delivery from 2 must not start it again.
  flushing.SetInt("MotherTutCroc", 0);
  // Back to the stock that started the lesson. If it ran again, the key cleared above would read
  // 1.
  hub->meatCountZebra = 2;
  FillAndDeliver("DeerCorpse");
  EXPECT_EQ(flushing.GetInt("MotherTutCroc"), 0);
}

TEST_F(CrocEconomy, ARelaunchAfterTheLessonShowsTheMateAndHidesTheFirstPreyHint) {
  sv::Object* mate = nullptr;
  sv::Object* hint = nullptr;
  // The store is filled before MakeWorld, since the sensor reads it while the world comes up.
  flushing.SetInt("MeatCountZebraCroc", 3);
  flushing.SetInt("MotherTutCroc", 1);
  flushing.SetInt("FirstZebraTutCroc", 1);
  RegisterInteractionTypes();
  sensorType = "PlayerSecondSensorCroc";
  // The sensor loads on waking: its references must be set before.
  WorldOptions o;
  Box(Vec3(0.f, -0.5f, 0.f), Vec3(400.f, 1.f, 400.f));
  o.more = [&] {
    sv::Object* holder = build->CreateObject("Sensor", player);
    mate = build->CreateObject("Mother");
    // Hidden to begin with, so its being active afterwards must come from the stored lesson.
    mate->SetActive(false);
    hint = build->CreateObject("FirstDeer");
    hub = holder->AddComponent<PlayerSecondSensor>(sensorType);
    hub->mother = mate;
    hub->firstZebra = hint;
  };
  MakeWorld(Vec3(0.f), o);
  EXPECT_TRUE(hub->motherCrocTut);
  EXPECT_TRUE(mate->activeSelf());
  EXPECT_FALSE(hint->activeSelf());
  EXPECT_EQ(hub->meatCountZebra, 3);
}

struct EmptyWalletCase {
  const char* sensor;
  bool panel;
};
void PrintTo(const EmptyWalletCase& c, std::ostream* os) { *os << c.sensor; }

class EmptyWalletAtThePost : public HuntWorld,
                             public ::testing::WithParamInterface<EmptyWalletCase> {};

TEST_P(EmptyWalletAtThePost, ShowsTheNoPowerPanelOnlyInTheLionWorld) {
  RegisterInteractionTypes();
  sensorType = GetParam().sensor;
  MakeHuntWorld();
  gm->powerAmount = 0;
  // Asked before the stone, because a panel already opened by the stone could not tell whether the
  // post had shown it.
  hub->GivePowerForDangerFighter(sv::Ref<sv::Object>(scene.CreateObject("Post")));
  Steps(1);
  EXPECT_EQ(noPowerPanel->activeSelf(), GetParam().panel);
  hub->GivePowerForStone(sv::Ref<sv::Object>(scene.CreateObject("Stone")));
  Steps(1);
  EXPECT_TRUE(noPowerPanel->activeSelf()) << "the other stations show it in both worlds";
}

INSTANTIATE_TEST_SUITE_P(Worlds, EmptyWalletAtThePost,
                         ::testing::Values(EmptyWalletCase{"PlayerSecondSensor", true},
                                           EmptyWalletCase{"PlayerSecondSensorCroc", false}),
                         [](const auto& info) { return std::string(info.param.sensor); });

TEST_F(CrocEconomy, TheCrocodileDefendersPostOpensOnItsFirstActiveFrameUnpaid) {
  MakeCrocSensor();
  gm->powerAmount = 0;
  sv::Object* post = scene.CreateObject("DangerFighterPostZone");
  // Inactive before the component is added, so the two frames below can show that it waits for its
  // first active frame.
  post->SetActive(false);
  post->AddComponent(*sv::FindType("DangerFighterUnlockerCroc"));
  Steps(2);
  EXPECT_FALSE(flushing.HasKey("DangerFighterUnlockedCroc")) << "not while inactive";
  post->SetActive(true);
  Steps(2);
  EXPECT_EQ(flushing.flushedInts["DangerFighterUnlockedCroc"], 1);
  EXPECT_FALSE(post->activeSelf());
  EXPECT_EQ(gm->powerAmount, 0);
  EXPECT_FALSE(flushing.HasKey("DangerFighterUnlocked"));
}

TEST_F(CrocEconomy, TheGrowMeatPlaceCountsAtMostThirtySixPieces) {
  MakeCrocSensor();
  // Stored before the component is added: the catcher has its count as soon as AddComponent
  // returns, with no frame run.
  flushing.SetInt("GrowMeatAmountCroc", 35);
  sv::Object* place = scene.CreateObject("MeatCatcher");
  auto* catcher = static_cast<MeatCatcher*>(place->AddComponent(*sv::FindType("MeatCatcherCroc")));
  ASSERT_EQ(catcher->growMeatAmount, 35);
  // The first piece takes the count from 35 to 36; the other two leave it there but are hidden all
  // the same.
  for (int piece = 0; piece < 3; ++piece) {
    sv::Object* meat = Thing("Meat", Vec3(80.f, 0.f, 80.f));
    catcher->OnTriggerEnter(*ColliderOf(meat));
    EXPECT_FALSE(meat->activeSelf()) << "every arriving piece goes";
  }
  EXPECT_EQ(catcher->growMeatAmount, 36);
  EXPECT_EQ(flushing.GetInt("GrowMeatAmountCroc"), 36);
}

}  // namespace
}  // namespace game::test
