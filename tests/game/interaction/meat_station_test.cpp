// The grow-meat place fed with zebra meat and counted by its catcher, the
// defender's revive station, and the upgrade panel's zone.
#include "game/core/ad_requests.h"
#include "game/core/defender.h"
#include "game/interaction/danger_fighter_revive_manager.h"
#include "game/interaction/grow_meat_manager.h"
#include "game/interaction/meat_catcher.h"
#include "game/interaction/register.h"
#include "game/progression/panel_manager.h"
#include "tests/game/interaction/hunt_world.h"

namespace game::test {
namespace {

using sv::Vec3;

// Fixture for the feeding chain: the sensor's pooled pieces fly to the catcher, which counts them
// and has the place show as many lying pieces as its list allows.
class GrowMeat : public HuntWorld {
 protected:
  // A place `pieces` pieces can show, 10 units ahead of the lion.
  void MakePlace(int pieces, int zebra = 0, std::optional<int> stored = {}) {
    // Needed before the build, as the catcher is added by its registered name.
    RegisterInteractionTypes();
    flushing.SetInt("PowerAmount", 0);
    flushing.SetInt("MeatCountZebra", zebra);
    // Written only when given, so a test can also start with no such key in the store.
    if (stored) flushing.SetInt("GrowMeatAmount", *stored);
    MakeHuntWorld([this, pieces] {
      sv::Object* placeObject = build->CreateObject("GrowMeatPlace");
      placeObject->transform.SetPosition(Vec3(0.f, 0.f, 10.f));
      auto* zone = placeObject->AddComponent<sv::BoxCollider>();
      zone->isTrigger = true;
      zone->size = Vec3(4.f, 3.f, 4.f);
      // Raised by half its height, the zone stands on the ground and covers z = 8 to 12 around the
      // place.
      zone->center = Vec3(0.f, 1.5f, 0.f);
      place = placeObject->AddComponent<GrowMeatManager>();
      sv::Object* target = build->CreateObject("PowerPlace", placeObject);
      // At z = 13 in the world, one unit beyond the zone's far edge, so pieces really have to fly
      // to the catcher.
      target->transform.SetLocalPosition(Vec3(0.f, 1.f, 3.f));
      place->powerPlace = target;
      for (int i = 0; i < pieces; ++i) {
        sv::Object* p = build->CreateObject("Lying" + std::to_string(i), placeObject);
        // Hidden at first, so a visible piece must have been shown by the place.
        p->SetActive(false);
        lying.push_back(p);
        place->meats.emplace_back(p);
      }
      sv::Object* catcherObject = build->CreateObject("MeatCatcher", target);
      auto* c = catcherObject->AddComponent<sv::SphereCollider>();
      c->isTrigger = true;
      c->radius = 0.8f;
      catcher = catcherObject->AddComponent<MeatCatcher>("MeatCatcher");
      catcher->growMeatManager = place;
      catcher->growMeatText = label = catcherObject->AddComponent<sv::Text>();
      // The flying pieces are caught as meat.
      for (sv::Object* piece : growPieces) {
        // The pool leaves its pieces plain; tag, body and trigger are what let the catcher notice
        // them on arrival.
        piece->tag = "Meat";
        piece->AddComponent<sv::Rigidbody>()->isKinematic = true;
        auto* pc = piece->AddComponent<sv::SphereCollider>();
        pc->isTrigger = true;
        pc->radius = 0.2f;
      }
    });
  }
  int Shown() const {
    int n = 0;
    // Adds the flag as 0 or 1, which counts the visible pieces.
    for (auto* p : lying) n += p->activeSelf();
    return n;
  }
  // A piece arriving at the catcher.
  void Arrive() {
    sv::Object* piece = scene.CreateObject("Piece");
    piece->tag = "Meat";
    // Calls the handler directly, so the count changes at once, without physics or a frame.
    catcher->OnTriggerEnter(*piece->AddComponent<sv::SphereCollider>());
  }

  GrowMeatManager* place = nullptr;
  MeatCatcher* catcher = nullptr;
  sv::Text* label = nullptr;
  std::vector<sv::Object*> lying;
};

TEST_F(GrowMeat, StandingInItFeedsZebraMeatThatTheCatcherCountsShowsAndSaves) {
  MakePlace(4, 3);
  player->transform.SetPosition(Vec3(0.f, 0.f, 10.f));
  // One second of game time as a number of frames, time enough for all three pieces to leave the
  // stock and land.
  Steps(static_cast<int>(1.f / kStep));
  EXPECT_EQ(hub->meatCountZebra, 0);
  EXPECT_EQ(catcher->growMeatAmount, 3);
  EXPECT_TRUE(catcher->thereIsMeat);
  EXPECT_EQ(label->text, "3");
  EXPECT_EQ(Shown(), 3);
  EXPECT_EQ(flushing.flushedInts["GrowMeatAmount"], 3);
  EXPECT_EQ(flushing.flushedInts["MeatCountZebra"], 0)
      << "each piece leaves the stock in the flush that stores it at the place";
  GoAway();
  Steps(3);
  EXPECT_EQ(flushing.flushedInts["MeatCountZebra"], 0) << "the stock is written on leaving";
}

// `pieces` is the length of the place's list and `stored` a saved count, if there is one. First
// `arrive` pieces come, then `eaten` are taken; `amount` and `shown` are the results.
struct RangeCase {
  const char* name;
  int pieces;  // the place can show
  std::optional<int> stored;
  int arrive, eaten;
  int amount, shown;
};
void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.name; }

class GrowMeatRange : public GrowMeat, public ::testing::WithParamInterface<RangeCase> {};

// Count and display part ways once the list is full: five pieces at a place of two count 5 and
// show 2. Eating four then leaves 1, and only there does the display follow down.
TEST_P(GrowMeatRange, TheCountStaysRightAndAtMostTheListsPiecesShow) {
  const RangeCase& c = GetParam();
  MakePlace(c.pieces, 0, c.stored);
  for (int i = 0; i < c.arrive; ++i) Arrive();
  for (int i = 0; i < c.eaten; ++i) catcher->ReduceGrowMeat();
  EXPECT_EQ(catcher->growMeatAmount, c.amount);
  // The text is written on loading a stored count or on an arrival. Eating at an empty place
  // writes none, so the label stays blank instead of reading 0.
  EXPECT_EQ(label->text, c.stored || c.arrive ? std::to_string(c.amount) : "");
  EXPECT_EQ(Shown(), c.shown);
  // The index is both the number of pieces shown and the next free place in the list, so it must
  // stop at the list's length.
  EXPECT_EQ(place->meatIndex, c.shown);
  EXPECT_EQ(catcher->thereIsMeat, c.amount > 0);
  if (c.arrive || c.eaten) {
    EXPECT_EQ(flushing.flushedInts["GrowMeatAmount"], c.amount);
  }
}

// The last case runs through all stages: 3 loaded, 1 arrives and makes 4, 2 are eaten and 2
// remain. Eating more than there is stops at 0, as in the case with 2 pieces and 3 bites.
INSTANTIATE_TEST_SUITE_P(Cases, GrowMeatRange,
                         ::testing::Values(RangeCase{"MoreMeatThanPieces", 2, {}, 5, 0, 5, 2},
                                           RangeCase{"EatingBackBelowTheList", 2, {}, 5, 4, 1, 1},
                                           RangeCase{"TheLastPieceEaten", 3, {}, 1, 1, 0, 0},
                                           RangeCase{"ACubAtAnEmptyPlace", 3, {}, 0, 2, 0, 0},
                                           RangeCase{"ACubWhereNoPieceIsShown", 0, {}, 2, 3, 0, 0},
                                           RangeCase{"LoadedBeyondTheList", 2, 7, 0, 0, 7, 2},
                                           RangeCase{"LoadedAndEaten", 4, 3, 1, 2, 2, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GrowMeat, WalkingInWithoutZebraMeatDoesNothing) {
  MakePlace(4, 0);
  player->transform.SetPosition(Vec3(0.f, 0.f, 10.f));
  Steps(20);
  EXPECT_FALSE(hub->givingMeat);
  EXPECT_EQ(catcher->growMeatAmount, 0);
  // The key must be absent, not 0: a visit without meat may not write at all.
  EXPECT_FALSE(flushing.HasKey("GrowMeatAmount"));
}

// --- the revive station -------------------------------------------------------------

class DangerFighterController : public Defender {
  SV_COMPONENT(DangerFighterController)

 public:
  int revivals = 0;
  // Starts dead, so the station has someone to revive from the first frame.
  DangerFighterController() { isDead = true; }
  void DangerFighterBackAlive() override {
    isDead = false;
    ++revivals;
  }
};
inline void DangerFighterController::Describe(sv::TypeBuilder<DangerFighterController>& t) {
  t.Inherit<Defender>();
}

class Rewarding : public RewardedPlacement {
  SV_COMPONENT(Rewarding)

 public:
  // Grants the reward inside the call, so a test can check the result without stepping. The
  // callback must not be empty, since calling an empty std::function throws.
  void ShowRewardAd(std::function<void()> onReward) override { onReward(); }
};
inline void Rewarding::Describe(sv::TypeBuilder<Rewarding>&) {}

// Fixture with a dead defender and its station at z = 10. The wallet is stored before the build so
// that it is loaded with the world.
class Revive : public HuntWorld {
 protected:
  void MakeWith(int power) {
    sv::RegisterType<DangerFighterController>();
    flushing.SetInt("PowerAmount", power);
    MakeHuntWorld([this] {
      defender = build->CreateObject("Defender")->AddComponent<DangerFighterController>();
      sv::Object* o = build->CreateObject("ReviveStation");
      o->transform.SetPosition(Vec3(0.f, 0.f, 10.f));
      auto* zone = o->AddComponent<sv::BoxCollider>();
      zone->isTrigger = true;
      zone->size = Vec3(4.f, 3.f, 4.f);
      station = o->AddComponent<DangerFighterReviveManager>();
      station->dangerFighterController = defender;
      station->dfRevivePanel = panel = build->CreateObject("RevivePanel");
      // Panel and effect start hidden, so a later change of either is the station's doing.
      panel->SetActive(false);
      station->unlockParticle = effect = build->CreateObject("Effect");
      effect->SetActive(false);
    });
  }
  DangerFighterController* defender = nullptr;
  DangerFighterReviveManager* station = nullptr;
  sv::Object *panel = nullptr, *effect = nullptr;
};

TEST_F(Revive, ThePanelShowsWhileTheLionStandsThereAndTheDefenderIsDead) {
  MakeWith(0);
  player->transform.SetPosition(Vec3(0.f, 0.f, 10.f));
  Steps(3);
  EXPECT_TRUE(panel->activeSelf());
  GoAway();
  Steps(3);
  EXPECT_FALSE(panel->activeSelf());
}

// `left` is the wallet afterwards. With `rewarded` set the ad route is used, otherwise the plain
// payment.
struct ReviveCase {
  const char* name;
  bool rewarded;
  int power, left;
  bool revived;
};
void PrintTo(const ReviveCase& c, std::ostream* os) { *os << c.name; }

class Revival : public Revive, public ::testing::WithParamInterface<ReviveCase> {};

TEST_P(Revival, PaysOrWatchesAndBringsTheDefenderBack) {
  const ReviveCase& c = GetParam();
  MakeWith(c.power);
  if (c.rewarded) {
    scene.CreateObject("Ads")->AddComponent<Rewarding>();
    station->DFreviveWithRewardIsClicked();
  } else {
    station->DangerFighterRevived();
  }
  EXPECT_EQ(gm->powerAmount, c.left);
  EXPECT_EQ(defender->revivals, c.revived ? 1 : 0);
  // A successful revival also switches the station off; a refused one leaves it up and shows the
  // panel about missing power instead.
  EXPECT_EQ(station->gameObject().activeSelf(), !c.revived);
  EXPECT_EQ(effect->activeSelf(), c.revived);
  EXPECT_EQ(noPowerPanel->activeSelf(), !c.revived);
}

// The plain route costs 200: 250 leaves 50, while 150 is refused untouched. With the ad, 150
// leaves 50, so 100 is taken, and 80 is too little for that but still revives for nothing.
INSTANTIATE_TEST_SUITE_P(Cases, Revival,
                         ::testing::Values(ReviveCase{"PaidWith250", false, 250, 50, true},
                                           ReviveCase{"PaidWith150", false, 150, 150, false},
                                           ReviveCase{"RewardedWith80", true, 80, 80, true},
                                           ReviveCase{"RewardedWith150", true, 150, 50, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Revive, ARewardedRevivalWithoutAPlacementEnds) {
  MakeWith(500);
  // With no rewarded placement in the scene the request must end quietly: no revival, no payment
  // and no crash.
  station->DFreviveWithRewardIsClicked();
  EXPECT_EQ(defender->revivals, 0);
  EXPECT_EQ(gm->powerAmount, 500);
}

// --- the upgrade panel's zone ---------------------------------------------------------

TEST_F(GrowMeat, TheUpgradePanelShowsInItsZoneAndLeavingLetsTheLionMoveWithTheLesson) {
  // Only the basic world is needed here; MakePlace is not called, so place, catcher and label stay
  // null.
  MakeHuntWorld();
  sv::Object* o = scene.CreateObject("UpgradeZone");
  // Kept inactive while it is put together, so the panel's component wakes only after UpgradePanel
  // is set.
  o->SetActive(false);
  o->transform.SetPosition(Vec3(0.f, 0.f, 10.f));
  auto* zone = o->AddComponent<sv::BoxCollider>();
  zone->isTrigger = true;
  zone->size = Vec3(4.f, 3.f, 4.f);
  auto* panels = o->AddComponent<PanelManager>();
  sv::Object* upgradePanel = scene.CreateObject("UpgradePanel");
  upgradePanel->SetActive(false);
  panels->UpgradePanel = upgradePanel;
  o->SetActive(true);
  player->transform.SetPosition(Vec3(0.f, 0.f, 10.f));
  Steps(3);
  EXPECT_TRUE(upgradePanel->activeSelf());
  ASSERT_EQ(ads->asks.size(), 1u) << "one ask, though both of the lion's volumes came in";
  EXPECT_FLOAT_EQ(ads->asks[0].delay, 1.f);
  // Stops the lion by hand, so that its being free again below must come from leaving the zone.
  lion->StopMovement();
  // Drops what was noted up to now, so the final check sees only the calls made on leaving. This
  // is the avatar world's arrow, not arrowStub.
  arrow->calls.clear();
  GoAway();
  Steps(3);
  EXPECT_FALSE(upgradePanel->activeSelf());
  EXPECT_FALSE(lion->stopMoving);
  EXPECT_THAT(arrow->calls, ::testing::ElementsAre("TargetIsMother"));
}

}  // namespace
}  // namespace game::test
