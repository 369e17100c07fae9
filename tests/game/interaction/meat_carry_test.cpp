// Filling meat at a corpse, carrying the piece in the mouth and delivering it
// at the haven's hole, where it becomes stock and power.
#include "tests/game/interaction/hunt_world.h"

namespace game::test {
namespace {

using sv::Vec3;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// One kind of meat at one capacity level. A delivery adds `capacity` pieces to the stock, while
// `power` is the whole sum paid for it.
struct DeliveryCase {
  const char* name;
  const char* corpseTag;
  int capacity;
  const char* piece;  // template name
  const char* key;
  int power;
};
void PrintTo(const DeliveryCase& c, std::ostream* os) { *os << c.name; }

class FillAndDeliver : public HuntWorld, public ::testing::WithParamInterface<DeliveryCase> {};

TEST_P(FillAndDeliver, ACorpseFillsThePieceAndTheHoleTurnsItIntoStockAndPower) {
  const DeliveryCase& c = GetParam();
  // The whole store is written before the world is made, because stock, levels and wallet are
  // loaded while it comes up. The three stocks start at 1, so adding to a count can be told from
  // overwriting it.
  flushing.SetInt("PowerAmount", 100);
  flushing.SetInt("MeatCountZebra", 1);
  flushing.SetInt("MeatCountOstrich", 1);
  flushing.SetInt("MeatCountBuffalo", 1);
  flushing.SetInt("CapacityLevel", c.capacity);
  flushing.SetInt("StrengthLevel", 1);
  MakeHuntWorld();
  PreySensor* corpse = Corpse(c.corpseTag, Vec3(0.f, 0.8f, 1.f));

  // Filling: the lion stands eating while the circle fills for about a second.
  Steps(2);
  EXPECT_TRUE(fillingCanvas->activeSelf());
  EXPECT_TRUE(lion->stopMoving);
  EXPECT_GT(fillingCircle->fillAmount(), 0.f);
  const int steps = StepsUntil([&] { return hub->hasMeat; }, 200);
  // Adds the two frames stepped before StepsUntil began counting, as the circle was already
  // filling in them.
  EXPECT_NEAR(static_cast<float>(steps + 2) * kStep, 1.f, 0.05f);
  EXPECT_FALSE(fillingCanvas->activeSelf());
  EXPECT_FALSE(lion->stopMoving);
  EXPECT_FLOAT_EQ(hub->fillingAmount, 0.f);
  EXPECT_EQ(PiecesTaken(*corpse), 1);

  sv::Object* piece = hub->meatIns.get();
  ASSERT_NE(piece, nullptr);
  EXPECT_EQ(piece->name, c.piece);
  EXPECT_EQ(piece->transform.parent(), &mouth->transform);
  EXPECT_NEAR(sv::Magnitude(piece->transform.localPosition()), 0.f, 1e-5f);
  EXPECT_NEAR(piece->transform.localEulerAngles().x, 90.f, 1e-3f);
  // A fifth more for each level above the first: level 1 keeps 0.5, level 3 gives 0.7 and level 5
  // gives 0.9.
  const float scale = kTemplateScale * (1.f + 0.2f * static_cast<float>(c.capacity - 1));
  EXPECT_NEAR(piece->transform.localScale().x, scale, 1e-5f);
  EXPECT_NEAR(piece->transform.localScale().z, scale, 1e-5f);

  // Carried home, the piece drops into the hole.
  Steps(10);
  EXPECT_EQ(piece->transform.parent(), &mouth->transform) << "it stays in the mouth on the way";
  GoHome();
  Steps(2);
  EXPECT_FALSE(hub->hasMeat);
  // Let go by the mouth, so the piece can sink into the hole instead of following the lion.
  EXPECT_EQ(piece->transform.parent(), nullptr);
  // The capacity is added to the starting 1: the ostrich case at level 3 saves 4, the buffalo case
  // at level 5 saves 6.
  EXPECT_EQ(flushing.flushedInts[c.key], 1 + c.capacity);
  ASSERT_FALSE(ads->asks.empty());
  EXPECT_FLOAT_EQ(ads->asks.back().delay, 1.5f);

  // Power counts in one unit a frame at most; the wallet is written once, at the end.
  int frames = 0, previous = gm->powerAmount, writtenEarly = 0;
  // The limit of 200 ends the loop if the power never arrives; the checks after it then fail
  // instead of the test hanging.
  while (gm->powerAmount < 100 + c.power && frames < 200) {
    Steps(1);
    ++frames;
    EXPECT_LE(gm->powerAmount - previous, 1);
    previous = gm->powerAmount;
    // A save copies the integers of the whole store, so a wallet stored halfway would show up here
    // as, say, 101 at the next save of anything.
    if (gm->powerAmount < 100 + c.power && flushing.flushedInts["PowerAmount"] != 100) {
      ++writtenEarly;
    }
  }
  // Up to two units may have been paid in the two frames stepped after GoHome, hence the
  // allowance: 25 power needs at least 23 more frames.
  EXPECT_GE(frames, c.power - 2);
  EXPECT_EQ(writtenEarly, 0);
  // Further frames after the target is reached, to catch a payment that overshoots it.
  Steps(30);
  EXPECT_EQ(gm->powerAmount, 100 + c.power);
  EXPECT_EQ(flushing.flushedInts["PowerAmount"], 100 + c.power);
  EXPECT_EQ(powerLabel->text, std::to_string(100 + c.power));
  EXPECT_FALSE(hub->collectingPower);

  // Below the hole for good; the piece is gone once it has sunk.
  Steps(40);
  // The reference turns null once the object is destroyed; the raw pointer `piece` must not be
  // used from here on.
  EXPECT_EQ(hub->meatIns.get(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Kinds, FillAndDeliver,
                         ::testing::Values(DeliveryCase{"Zebra", "ZebraCorpse", 1, "ZebraMeat",
                                                        "MeatCountZebra", 25},
                                           DeliveryCase{"Ostrich", "OstrichCorpse", 3,
                                                        "OstrichMeat", "MeatCountOstrich", 35},
                                           DeliveryCase{"BuffaloAtTopCapacity", "BuffaloCorpse", 5,
                                                        "BuffaloMeat", "MeatCountBuffalo", 45}),
                         [](const auto& info) { return std::string(info.param.name); });

using Carrying = HuntWorld;

TEST_F(Carrying, TwoCorpsesAtOnceFillTwiceAsFastAndGiveOnePiece) {
  MakeHuntWorld();
  PreySensor* a = Corpse("ZebraCorpse", Vec3(-0.4f, 0.8f, 1.f));
  PreySensor* b = Corpse("OstrichCorpse", Vec3(0.4f, 0.8f, 1.f));
  const int steps = StepsUntil([&] { return hub->hasMeat; }, 200);
  // Each corpse adds its own share every frame, which halves the usual second.
  EXPECT_NEAR(static_cast<float>(steps) * kStep, 0.5f, 0.05f);
  EXPECT_EQ(PiecesTaken(*a) + PiecesTaken(*b), 1);
  // More frames after the first piece: neither corpse may start another fill while the mouth is
  // full.
  Steps(30);
  EXPECT_EQ(PiecesTaken(*a) + PiecesTaken(*b), 1);
  EXPECT_EQ(mouth->transform.childCount(), 1u);
}

TEST_F(Carrying, LeavingACorpseEmptiesTheCircleButTheFillStartsAgainAndCompletes) {
  MakeHuntWorld();
  PreySensor* corpse = Corpse("ZebraCorpse", Vec3(0.f, 0.8f, 1.f));
  // Long enough to pass 0.4 of the circle but short of completing it, so leaving interrupts a real
  // fill.
  Steps(25);
  ASSERT_GT(hub->fillingAmount, 0.4f);
  GoAway();
  Steps(1);
  EXPECT_LT(hub->fillingAmount, 0.1f) << "the circle was emptied";
  Steps(1);
  EXPECT_TRUE(fillingCanvas->activeSelf()) << "and filling goes on";
  // The two frames since leaving are added below, which shows that the new fill takes a full
  // second from empty and keeps nothing of the old progress.
  const int steps = StepsUntil([&] { return hub->hasMeat; }, 200);
  EXPECT_NEAR(static_cast<float>(steps + 2) * kStep, 1.f, 0.06f);
  EXPECT_EQ(PiecesTaken(*corpse), 1);
}

TEST_F(Carrying, APickedUpPieceIsCarriedUntouchedAndNoFillTakesAnother) {
  flushing.SetInt("PowerAmount", 10);
  flushing.SetInt("MeatCountZebra", 0);
  flushing.SetInt("CapacityLevel", 2);
  MakeHuntWorld();
  sv::Object* loose = scene.CreateObject("BuffaloMeatDropped");
  loose->tag = "Meat";
  loose->transform.SetLocalScale(sv::vec3::one * 0.7f);
  auto* body = loose->AddComponent<sv::Rigidbody>();
  loose->AddComponent<sv::SphereCollider>()->radius = 0.3f;
  hub->PickUpTheMeat(loose);
  EXPECT_TRUE(hub->hasMeat);
  // Physics must let go of a carried piece: with a free body or a live collider it could fall or
  // push against the lion.
  EXPECT_TRUE(body->isKinematic);
  EXPECT_FALSE(ColliderOf(loose)->enabled());
  EXPECT_EQ(loose->transform.parent(), &mouth->transform);
  // Capacity level 2 would make a template piece 0.6, so 0.7 shows that no scaling was applied to
  // a found piece.
  EXPECT_NEAR(loose->transform.localScale().x, 0.7f, 1e-5f) << "its size is its own";

  PreySensor* corpse = Corpse("ZebraCorpse", Vec3(0.f, 0.8f, 1.f));
  // Longer than a whole fill takes, so a fill wrongly begun would have finished by now.
  Steps(80);
  EXPECT_FALSE(lion->stopMoving);
  EXPECT_FALSE(fillingCanvas->activeSelf());
  EXPECT_EQ(PiecesTaken(*corpse), 0);
  EXPECT_EQ(hub->meatIns.get(), loose);

  GoHome();
  StepsUntilPowerSettles();
  EXPECT_EQ(hub->meatCountBuffalo, 2);
  // 10 in the wallet plus 45 for the buffalo. The kind comes from the piece's name, which here
  // only begins like the template's.
  EXPECT_EQ(gm->powerAmount, 55);
}

TEST_F(Carrying, APieceNamedAfterNoKindAddsNothing) {
  flushing.SetInt("PowerAmount", 10);
  MakeHuntWorld();
  sv::Object* odd = scene.CreateObject("Bone");
  // This object has neither body nor collider, so picking up must also cope without them.
  hub->PickUpTheMeat(odd);
  GoHome();
  StepsUntilPowerSettles(100);
  EXPECT_FALSE(hub->hasMeat);
  EXPECT_EQ(gm->powerAmount, 10);
  EXPECT_EQ(hub->meatCountZebra + hub->meatCountOstrich + hub->meatCountBuffalo, 0);
}

TEST_F(Carrying, DroppingTheCarriedPieceDestroysIt) {
  MakeHuntWorld();
  sv::Object* piece = scene.CreateObject("ZebraMeat");
  hub->PickUpTheMeat(piece);
  hub->CheckHasMeat();
  // One frame lets the destruction take effect before the reference is checked.
  Steps(1);
  EXPECT_FALSE(hub->hasMeat);
  EXPECT_EQ(hub->meatIns.get(), nullptr);
  GoHome();
  Steps(40);
  // With no stored PowerAmount the wallet starts at 50, so 50 means that nothing was paid.
  EXPECT_EQ(gm->powerAmount, 50) << "nothing is delivered";
}

struct ArrowCase {
  const char* name;
  // The stock before the piece is added, which is the number the lesson goes by.
  int zebraBefore;
  bool lakeIsSeen;
  bool zebrasTutsIsDone;
  std::vector<std::string> steps;
};
void PrintTo(const ArrowCase& c, std::ostream* os) { *os << c.name; }

class DeliveryLesson : public HuntWorld, public ::testing::WithParamInterface<ArrowCase> {};

TEST_P(DeliveryLesson, TheZebraStockBeforeADeliveryPicksTheArrowsNextTarget) {
  const ArrowCase& c = GetParam();
  MakeHuntWorld();
  // The arrow's steps belong to the tutorial, so without it the comparisons below would say
  // nothing.
  ASSERT_TRUE(gm->tutorial);
  hub->meatCountZebra = c.zebraBefore;
  hub->lakeIsSeen = c.lakeIsSeen;
  arrowStub->zebrasTutsIsDone = c.zebrasTutsIsDone;
  // Put straight into the mouth, so no corpse or fill adds steps of its own to the arrow's list.
  hub->PickUpTheMeat(scene.CreateObject("ZebraMeat"));
  GoHome();
  Steps(2);
  EXPECT_EQ(arrowStub->steps, c.steps);
  EXPECT_EQ(arrowStub->lastMeatTut, c.zebrasTutsIsDone);
}

// At a stock of 1 lakeIsSeen decides between lake and stone. At 3 the arrow stays silent unless
// zebrasTutsIsDone is set, which sends it back to the meat place.
INSTANTIATE_TEST_SUITE_P(
    Stock, DeliveryLesson,
    ::testing::Values(ArrowCase{"NoneYet", 0, false, false, {"TargetIsPrey"}},
                      ArrowCase{"OneBeforeTheLake", 1, false, false, {"TargetIsLake"}},
                      ArrowCase{"OneAfterTheLake", 1, true, false, {"TargetIsUpgradeStone"}},
                      ArrowCase{"Two", 2, false, false, {"TargetIsMother"}},
                      ArrowCase{"Three", 3, false, false, {}},
                      ArrowCase{"LastMeatLesson", 3, false, true, {"TargetIsMeatPlaceAgain"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game::test
