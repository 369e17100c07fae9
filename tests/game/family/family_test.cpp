// The family in a small lion world: the roster of cubs kept by the
// progression manager, a cub eating at the grow-meat place, and grown
// children delivering meat on the player's account.
#include <string>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_system.h"
#include "engine/ui/image.h"
#include "game/family/child_controller.h"
#include "game/family/croc_egg_controller.h"
#include "game/family/grown_child_controller.h"
#include "game/family/register.h"
#include "game/family/swimmng_sensor.h"
#include "game/interaction/meat_catcher.h"
#include "game/interaction/register.h"
#include "game/progression/game_manager.h"
#include "tests/game/interaction/hunt_world.h"

namespace game::test {
namespace {

// Builds a small world out of plain objects, loads a fake store with counts and checks how cubs
// are restored, fed, grown up and replaced by grown children that hunt and deliver. A test fills
// the store first and then builds the world, because waking components read the store. After that
// it drives the behaviours by hand, calling trigger and animation-event methods directly and
// stepping the world in between. Results are read twice over: from the live objects and from the
// values flushed to the store. The derived fixtures switch to the crocodile types and keys before
// building, and the egg fixture reuses the cub template as its hatchling.
class FamilyWorld : public HuntWorld {
 protected:
  // The world with a cub template, the places cubs use and the grow-meat
  // place's catcher; `stored` is in the store before anything wakes.
  void MakeFamilyWorld(const std::function<void()>& before = {}) {
    // `before` runs at the very end of this callback, so it can rely on everything set up here,
    // such as `gm->child`, while still running before the world wakes. It is captured by value, so
    // the callback holds its own copy.
    MakeHuntWorld([this, before] {
      waitPlace = build->CreateObject("WaitForMeatPlace");
      waitPlace->transform.SetPosition(sv::Vec3(30.f, 0.f, 0.f));
      growPlace = build->CreateObject("GrowPlace");
      growPlace->transform.SetPosition(sv::Vec3(30.f, 0.f, 0.2f));
      catcherObject = build->CreateObject("MeatCatcher");
      catcherObject->AddComponent<sv::SphereCollider>()->isTrigger = true;
      // The crocodile variant is asked for by its type name, while the C++ class stays the same.
      // The name has to be registered by then, which the crocodile fixtures do in their SetUp.
      catcher = crocWorld ? catcherObject->AddComponent<MeatCatcher>("MeatCatcherCroc")
                          : catcherObject->AddComponent<MeatCatcher>();
      sv::Object* templates = build->CreateObject("Templates");
      // The templates hang under a switched-off parent, so they are inactive in the hierarchy.
      // Grown() depends on this to leave the grown template out of its count.
      templates->SetActive(false);
      sv::Object* root = build->CreateObject("Cub", templates);
      // Off in the template on purpose: RosterRestore expects this collider to be on for a
      // restored cub, which shows that restoring switched it on.
      root->AddComponent<sv::BoxCollider>()->SetEnabled(false);
      sv::Object* body = build->CreateObject("CubBody", root);
      auto* trigger = body->AddComponent<sv::SphereCollider>();
      trigger->isTrigger = true;
      auto* cub = crocWorld ? body->AddComponent<ChildController>("ChildControllerCroc")
                            : body->AddComponent<ChildController>();
      // This is the cub's own grown body, which is freed when the cub grows. It carries no
      // GrownChildController, so Grown() does not count it; the counted ones come from
      // `grownTemplate` below.
      sv::Object* grown = build->CreateObject("GrownChild", root);
      grown->SetActive(false);
      cub->childContainer = root;
      cub->body = body;
      cub->grownChild = grown;
      cub->growPlace = growPlace;
      cub->waitPlaceForMeat = waitPlace;
      cub->meatCatcher = catcher;
      sv::Object* canvas = build->CreateObject("EatingCanvas", body);
      canvas->SetActive(false);
      cub->eatingCanvas = canvas;
      cub->eatingBar = canvas->AddComponent<sv::Image>();
      cub->eatingBar->SetFillAmount(0.f);
      sv::Object* grownTemplate = build->CreateObject("GrownChildTemplate", templates);
      grownTemplate->AddComponent<GrownChildController>();
      gm->child = root;
      gm->grownChild = grownTemplate;
      // Waiting, birth and after-birth places are one and the same point, so a newborn has no
      // distance to cover before it counts as arrived.
      gm->waitForMeatPlace = waitPlace;
      gm->childBirthT = waitPlace;
      gm->afterBirthT = waitPlace;
      if (before) before();
    });
  }
  std::vector<ChildController*> Roster() const {
    std::vector<ChildController*> out;
    // The manager's list holds a more general type, and the cast is unchecked. It holds because
    // both worlds put ChildController objects in the list.
    for (const auto& c : gm->childControllers)
      out.push_back(static_cast<ChildController*>(c.get()));
    return out;
  }
  // The cub's own trigger stands for its readiness to take meat. Tests that call OnTriggerEnter
  // directly bypass it, so readiness has to be checked separately.
  static bool Accepts(const ChildController* c) { return c->_collider->enabled(); }
  int Grown() const {
    int n = 0;
    for (GrownChildController* g : scene.FindObjectsOfType<GrownChildController>()) {
      // The bool adds 0 or 1, so inactive controllers add nothing.
      n += g->gameObject().activeInHierarchy();
    }
    return n;
  }
  sv::Collider& MeatPiece() {
    sv::Object* o = Thing("Meat", sv::Vec3(30.f, 2.f, 0.f), 0.3f);
    return *o->GetComponent<sv::Collider>();
  }
  // A piece flies into the grow-meat place and past the cub's trigger.
  void Deliver(ChildController& cub) {
    // One and the same piece goes to both. The cub is told first and starts eating before the
    // catcher has counted the piece, so the callers step the world before the first bite.
    sv::Collider& piece = MeatPiece();
    cub.OnTriggerEnter(piece);
    catcher->OnTriggerEnter(piece);
  }

  sv::Object* waitPlace = nullptr;
  sv::Object* growPlace = nullptr;
  sv::Object* catcherObject = nullptr;
  MeatCatcher* catcher = nullptr;
};

// --- the roster ---------------------------------------------------------------------

struct RosterCase {
  const char* name;
  // What the store holds before the world is built.
  int childCount, eaten, grownCount;
  // What the manager must make of it: cubs in the roster, meals of the first cub, and active grown
  // children.
  int cubs, oldestEaten, grownChildren;
};
void PrintTo(const RosterCase& c, std::ostream* os) { *os << c.name; }

class RosterRestore : public FamilyWorld, public ::testing::WithParamInterface<RosterCase> {};

TEST_P(RosterRestore, TheStoreGivesBackCubsTheOldestsMealsAndGrownChildren) {
  const RosterCase& c = GetParam();
  flushing.SetInt("PowerAmount", 100);
  // One more than cubs and grown children together: TwoCubsOneGrown gives 2 + 1 + 1 = 4.
  flushing.SetInt("ChildLevelCost", c.childCount + c.grownCount + 1);
  flushing.SetInt("ChildCount", c.childCount);
  flushing.SetInt("ChildIndex", c.childCount);
  flushing.SetInt("FirstChildEatenCount", c.eaten);
  flushing.SetInt("GrownChildCount", c.grownCount);
  MakeFamilyWorld();
  const auto roster = Roster();
  ASSERT_EQ(static_cast<int>(roster.size()), c.cubs);
  for (size_t i = 0; i < roster.size(); ++i) {
    EXPECT_NEAR(
        sv::Distance(roster[i]->Root()->transform.position(), waitPlace->transform.position()), 0.f,
        1e-3f);
    EXPECT_TRUE(roster[i]->Root()->GetComponent<sv::Collider>()->enabled());
    // The roster is ordered by age, so index 0 is the cub whose meals are restored and whose
    // trigger is open.
    EXPECT_EQ(Accepts(roster[i]), i == 0) << "only the oldest takes meat, cub " << i;
  }
  if (!roster.empty()) {
    EXPECT_EQ(roster[0]->numberOfEatenMeats, c.oldestEaten);
  }
  EXPECT_EQ(Grown(), c.grownChildren);
  // The counters must follow the objects really made, not the stored numbers: NegativeCounts
  // stores -4 cubs and has to end at 0.
  EXPECT_EQ(gm->childCount, c.cubs);
  EXPECT_EQ(gm->grownChildCount, c.grownChildren);
}

// The case name becomes part of the test name, where googletest wants unique names of letters,
// digits and underscores. EatenPastGrowCost stores 9 meals against a grow cost of 3, and 3 - 1 = 2
// remain.
INSTANTIATE_TEST_SUITE_P(Stores, RosterRestore,
                         ::testing::Values(RosterCase{"TwoCubsOneGrown", 2, 2, 1, 2, 2, 1},
                                           RosterCase{"OnlyGrown", 0, 0, 3, 0, 0, 3},
                                           RosterCase{"OneCubNothingEaten", 1, 0, 0, 1, 0, 0},
                                           // A damaged store: counts below zero hold nothing, a
                                           // meal count past the grow cost leaves one piece to eat.
                                           RosterCase{"NegativeCounts", -4, 0, -1, 0, 0, 0},
                                           RosterCase{"EatenPastGrowCost", 1, 9, 0, 1, 2, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FamilyWorld, BirthsAndGrowingUpAreFlushedSoARelaunchRebuildsThem) {
  flushing.SetInt("PowerAmount", 500);
  MakeFamilyWorld();
  gm->CreateChild();
  gm->CreateChild();
  // These checks read what was flushed rather than the manager's fields, since a relaunch has
  // nothing else to go by.
  EXPECT_EQ(flushing.flushedInts["ChildCount"], 2);
  EXPECT_EQ(flushing.flushedInts["ChildIndex"], 2);
  auto roster = Roster();
  ASSERT_EQ(roster.size(), 2u);
  // The newborns walk to the waiting place (here their birth place) and then
  // the oldest takes meat.
  Steps(150);
  EXPECT_TRUE(Accepts(roster[0]));
  EXPECT_FALSE(Accepts(roster[1]));
  // The catcher is filled by hand, with no piece flying in. Each CheckGrowing call takes one of
  // the three, so the third call is the one that makes the cub grow.
  catcher->growMeatAmount = 3;
  catcher->thereIsMeat = true;
  for (int i = 0; i < 3; ++i) roster[0]->CheckGrowing();
  EXPECT_FALSE(roster[0]->Root()->activeSelf());
  EXPECT_TRUE(Accepts(roster[1])) << "the next cub's trigger opens when the first grows";
  EXPECT_EQ(flushing.flushedInts["ChildCount"], 1);
  EXPECT_EQ(flushing.flushedInts["ChildIndex"], 1);
  EXPECT_EQ(flushing.flushedInts["GrownChildCount"], 1);
  // The meal count belongs to whichever cub is oldest. It has to go back to 0 here, or the next
  // cub would inherit three meals after a relaunch.
  EXPECT_EQ(flushing.flushedInts["FirstChildEatenCount"], 0);
}

// --- a cub eating ---------------------------------------------------------------------

TEST_F(FamilyWorld, ACubEatsWhatArrivesWaitsWhenItRunsOutAndGrowsAtItsCost) {
  flushing.SetInt("PowerAmount", 100);
  flushing.SetInt("ChildLevelCost", 2);
  flushing.SetInt("ChildCount", 1);
  flushing.SetInt("ChildIndex", 1);
  MakeFamilyWorld();
  // at() throws on an empty roster instead of reading past its end. The roster is a temporary, but
  // it holds only pointers, so the reference to the cub stays valid after it is gone.
  ChildController& cub = *Roster().at(0);
  // Read before the first bite, to compare with the scale after it.
  const float bornScale = cub.body->transform.localScale().x;
  Deliver(cub);
  EXPECT_FALSE(Accepts(&cub)) << "eating: the trigger is off";
  Steps(2);
  cub.CheckGrowing();  // the eating animation's bite
  // The bite comes first and the check second: the check has to see the store after the piece was
  // taken, here 1 - 1 = 0, to send the cub back to waiting.
  cub.CheckMeatAmount();
  EXPECT_EQ(cub.numberOfEatenMeats, 1);
  EXPECT_EQ(flushing.flushedInts["FirstChildEatenCount"], 1);
  EXPECT_EQ(flushing.flushedInts["GrowMeatAmount"], 0);
  EXPECT_TRUE(Accepts(&cub)) << "the place is empty: it waits for the next piece";
  EXPECT_GT(cub.body->transform.localScale().x, bornScale) << "it grows visibly";
  // The bar moves by 0.33 a meal. An exact third, 0.3333, would miss this tolerance of 0.0001.
  EXPECT_NEAR(cub.eatingBar->fillAmount(), 0.33f, 1e-4f);

  // Meat carried past the cub sets it eating, but with nothing stored it
  // eats nothing and waits again.
  cub.OnTriggerEnter(MeatPiece());
  Steps(2);
  cub.CheckGrowing();
  cub.CheckMeatAmount();
  EXPECT_EQ(cub.numberOfEatenMeats, 1);
  EXPECT_TRUE(Accepts(&cub));

  // Two pieces are stored and one bite follows, so 2 - 1 = 1 is left. That is why the check
  // afterwards keeps the cub eating with its trigger off.
  Deliver(cub);
  Deliver(cub);
  EXPECT_FALSE(Accepts(&cub));
  Steps(2);
  cub.CheckGrowing();
  cub.CheckMeatAmount();
  EXPECT_FALSE(Accepts(&cub)) << "meat is left: it goes on eating";
  EXPECT_EQ(flushing.flushedInts["FirstChildEatenCount"], 2);
  EXPECT_EQ(flushing.flushedInts["GrowMeatAmount"], 1);
  // Fetched before the last bite, because that bite takes the grown child out of the cub.
  sv::Object* grown = cub.grownChild.get();
  // The third meal, 1 + 1 + 1, reaches the grow cost. It also uses up the last stored piece, so
  // the flushed meat amount ends at 0.
  cub.CheckGrowing();
  EXPECT_FALSE(cub.Root()->activeSelf());
  ASSERT_NE(grown, nullptr);
  EXPECT_TRUE(grown->activeInHierarchy()) << "the grown child is freed from the cub";
  EXPECT_EQ(grown->transform.parent(), nullptr);
  EXPECT_EQ(flushing.flushedInts["GrowMeatAmount"], 0);
  EXPECT_EQ(flushing.flushedInts["FirstChildEatenCount"], 0);
  EXPECT_EQ(flushing.flushedInts["ChildCount"], 0);
  EXPECT_EQ(flushing.flushedInts["GrownChildCount"], 1);
  EXPECT_TRUE(gm->childControllers.empty());
}

// --- grown children delivering ------------------------------------------------------------

struct DeliveryCase {
  // The piece's name alone sets the kind apart: it decides both the counter key and the power
  // gained.
  const char* piece;
  const char* meatKey;
  int power;
};
void PrintTo(const DeliveryCase& c, std::ostream* os) { *os << c.piece; }

class GrownChildDelivery : public FamilyWorld,
                           public ::testing::WithParamInterface<DeliveryCase> {};

TEST_P(GrownChildDelivery, EachPieceCountsForThePlayerAndIsSaved) {
  const DeliveryCase& c = GetParam();
  flushing.SetInt("PowerAmount", 100);
  std::vector<GrownChildController*> children;
  MakeHuntWorld([&] {
    for (int i = 0; i < 3; ++i) {
      sv::Object* o = build->CreateObject("GrownChild" + std::to_string(i));
      auto* g = o->AddComponent<GrownChildController>();
      g->meatHole = hole;
      children.push_back(g);
    }
  });
  // References rather than raw pointers: the pieces are destroyed during the test, and a reference
  // then reads as null, which the last check relies on.
  std::vector<sv::Ref<sv::Object>> pieces;
  for (GrownChildController* g : children) {
    sv::Object* piece = scene.CreateObject(c.piece);
    pieces.emplace_back(piece);
    g->meatIns = piece;
    g->hasMeat = true;
    // The three deliveries happen without a step between them, so each must add to the sum while
    // earlier gains are still pending. For zebra that is 100 + 3 * 25 = 175.
    g->OnTriggerEnter(*hole->GetComponent<sv::Collider>());
    EXPECT_FALSE(g->hasMeat);
  }
  StepsUntilPowerSettles();
  EXPECT_EQ(gm->powerAmount, 100 + 3 * c.power);
  EXPECT_EQ(flushing.flushedInts["PowerAmount"], 100 + 3 * c.power);
  EXPECT_EQ(flushing.flushedInts[c.meatKey], 3);
  Steps(80);
  for (const auto& piece : pieces) EXPECT_EQ(piece.get(), nullptr) << "gone once dropped";
}

INSTANTIATE_TEST_SUITE_P(Kinds, GrownChildDelivery,
                         ::testing::Values(DeliveryCase{"ZebraMeat", "MeatCountZebra", 25},
                                           DeliveryCase{"OstrichMeat", "MeatCountOstrich", 30},
                                           DeliveryCase{"BuffaloMeat", "MeatCountBuffalo", 35}),
                         [](const auto& info) { return std::string(info.param.piece); });

TEST_F(FamilyWorld, AGrownChildKillsAPreyItTouchesAndEatsFromTheCorpse) {
  flushing.SetInt("PowerAmount", 100);
  GrownChildController* g = nullptr;
  MakeHuntWorld([&] {
    sv::Object* o = build->CreateObject("GrownChild");
    g = o->AddComponent<GrownChildController>();
    g->meat = hub->zebraMeat;
  });
  PreySensor* prey = PreyHit(*Thing("PreySensor", sv::Vec3(40.f, 0.f, 40.f)));
  // The same collider is touched twice. The first touch kills the prey and turns its tag into a
  // corpse tag; the second finds a corpse and starts the meal, which takes some steps to yield a
  // piece.
  g->OnTriggerEnter(*prey->gameObject().GetComponent<sv::Collider>());
  EXPECT_EQ(prey->gameObject().tag, "ZebraCorpse");
  EXPECT_TRUE(g->hittedPrey);
  g->OnTriggerEnter(*prey->gameObject().GetComponent<sv::Collider>());
  Steps(120);
  EXPECT_TRUE(g->hasMeat);
  ASSERT_NE(g->meatIns.get(), nullptr);
  EXPECT_NE(g->meatIns->name.find("Zebra"), std::string::npos);
  EXPECT_EQ(PiecesTaken(*prey), 1);
}

// --- the crocodile world: the egg and the hatchling -------------------------------------

class CrocFamily : public FamilyWorld {
 protected:
  void SetUp() override {
    // Set before any world is built, since MakeFamilyWorld picks the component types by this flag.
    // The Register calls below likewise come before those types are asked for by name.
    crocWorld = true;
    sensorType = "PlayerSecondSensorCroc";
    FamilyWorld::SetUp();
    RegisterInteractionTypes();
    RegisterFamilyTypes();
  }
  // The world with an egg template laid at `eggAt` facing +x, carrying a
  // hatchling built like a cub; a wall's face at x = `wallFace`.
  void MakeEggWorld(const sv::Vec3& eggAt, float wallFace) {
    MakeFamilyWorld([this, eggAt, wallFace] {
      // The box is one unit thick, so its centre lies half a unit behind the face: a face at 31
      // puts the centre at 31.5. It spans heights 0 to 2, which covers the egg at 0.6.
      Box(sv::Vec3(wallFace + 0.5f, 1.f, 0.f), sv::Vec3(1.f, 2.f, 10.f));
      danger = build->CreateObject("DangerManager");
      danger->SetActive(false);
      gm->dangerManager = danger;
      sv::Object* templates = build->CreateObject("EggTemplates");
      templates->SetActive(false);
      sv::Object* egg = build->CreateObject("CrocEgg", templates);
      egg->transform.SetPosition(eggAt);
      // A quarter turn about the up axis brings forward from +z to +x, towards the wall.
      egg->transform.SetRotation(sv::AngleAxis(90.f, sv::vec3::up));
      auto* body = egg->AddComponent<sv::Rigidbody>();
      body->useGravity = false;
      auto* trigger = egg->AddComponent<sv::SphereCollider>();
      trigger->isTrigger = true;
      // The slide ends when this ball reaches the wall, so its radius enters the distances
      // expected in EggCase.
      trigger->radius = 0.3f;
      eggController = egg->AddComponent<CrocEggController>();
      eggController->power = 2.f;
      eggController->breakPower = 1.f;
      sv::Object* broken = build->CreateObject("BrokenEgg", egg);
      broken->SetActive(false);
      eggController->brokenEgg = broken;
      for (const char* half : {"Top", "Bottom"}) {
        sv::Object* part = build->CreateObject(half, broken);
        auto* rb = part->AddComponent<sv::Rigidbody>();
        rb->useGravity = false;
        auto* c = part->AddComponent<sv::SphereCollider>();
        c->radius = 0.1f;
        // The order of the names makes index 0 the top half, matching `topPartRb`.
        eggController->partColliders.emplace_back(c);
        (std::string(half) == "Top" ? eggController->topPartRb : eggController->bottomPartRb) = rb;
      }
      // The hatchling rides inside the egg: the cub template moved in.
      sv::Object* baby = gm->child.get();
      // This moves the template itself, not a copy, so `gm->child` now points into the egg. Since
      // it is switched off below, cubs restored from it have to be switched on, which the relaunch
      // test checks.
      baby->transform.SetParent(&egg->transform, false);
      baby->transform.SetLocalPosition(sv::Vec3(0.f));
      baby->SetActive(false);
      eggController->crocBaby = baby;
      // The baby has just been switched off, hence the `true`, which makes the search take in
      // inactive objects.
      eggController->childControllerCroc = baby->GetComponentInChildren<ChildController>(true);
      eggTemplate = egg;
      gm->crocEgg = egg;
    });
  }
  CrocEggController* LaidEgg() const {
    // The egg template has the same component but sits under a switched-off parent, so the
    // activity check skips it. The result is null when no egg is laid.
    for (CrocEggController* e : scene.FindObjectsOfType<CrocEggController>()) {
      if (e->gameObject().activeInHierarchy()) return e;
    }
    return nullptr;
  }
  // Adding a half before the cast rounds to the nearest step. Truncation alone could lose a step
  // when the division comes out a hair below a whole number.
  void Seconds(float s) { Steps(static_cast<int>(s / kStep + 0.5f)); }

  sv::Object* danger = nullptr;
  sv::Object* eggTemplate = nullptr;
  CrocEggController* eggController = nullptr;
};

struct EggCase {
  const char* name;
  float wallFace;          // the wall's face, ahead of the egg laid at x = 27
  // With the wall's face at 31 the egg has 31 - 27 - 0.3 = 3.7 units to slide, inside 3.5 to 3.8.
  // With the face at 27.1 the ball already overlaps the wall, so almost no slide is allowed.
  float slidMin, slidMax;  // how far it slid before the break
};
void PrintTo(const EggCase& c, std::ostream* os) { *os << c.name; }

class CrocEgg : public CrocFamily, public ::testing::WithParamInterface<EggCase> {};

TEST_P(CrocEgg, SlidesForwardBreaksAtItsFirstContactAndHatchesThere) {
  const EggCase& c = GetParam();
  MakeEggWorld(sv::Vec3(27.f, 0.6f, 0.f), c.wallFace);
  gm->CreateCrocEgg();
  CrocEggController* egg = LaidEgg();
  ASSERT_NE(egg, nullptr);
  sv::Ref<CrocEggController> laid(egg);
  StepsUntil([&] { return egg->isBroken; }, 400);
  ASSERT_TRUE(egg->isBroken);
  const sv::Vec3 breakAt = egg->transform().position();
  EXPECT_GE(breakAt.x - 27.f, c.slidMin);
  EXPECT_LE(breakAt.x - 27.f, c.slidMax);
  EXPECT_NEAR(breakAt.z, 0.f, 1e-3f) << "it slides straight ahead";
  // With the main collider off the egg can't break a second time, which the roster size of 1
  // confirms further down.
  EXPECT_FALSE(egg->mainCollider->enabled());
  EXPECT_TRUE(egg->brokenEgg->activeInHierarchy());
  // The hatchling stands where the egg broke, free, facing 150 degrees.
  ChildController* baby = static_cast<ChildController*>(gm->childControllers.at(0).get());
  sv::Object* root = baby->Root();
  EXPECT_EQ(root->transform.parent(), nullptr);
  EXPECT_TRUE(root->activeInHierarchy());
  EXPECT_NEAR(sv::Distance(root->transform.position(), breakAt), 0.f, 1e-3f);
  EXPECT_NEAR(sv::EulerAngles(root->transform.rotation()).y, 150.f, 0.1f);
  EXPECT_EQ(flushing.flushedInts["ChildCountCroc"], 1);
  EXPECT_EQ(flushing.flushedInts["ChildIndexCroc"], 1);
  EXPECT_EQ(flushing.flushedInts["GrowManagerIsUnlockedCroc"], 1);
  Steps(5);
  EXPECT_NEAR(sv::Distance(egg->transform().position(), breakAt), 0.f, 1e-3f) << "it stops";
  EXPECT_EQ(gm->childControllers.size(), 1u) << "later contacts hatch nothing more";

  // The halves fly apart for 3 s, then fall still and sink slowly.
  EXPECT_GT(glm::length(egg->topPartRb->velocity()), 0.f);
  // The five steps above already count towards the 3 s, so together with these 2.9 s they must
  // stay below it. More stepping before this point would break the next check.
  Seconds(2.9f);
  EXPECT_TRUE(egg->partColliders[0]->enabled());
  Seconds(0.2f);
  for (const auto& part : egg->partColliders) EXPECT_FALSE(part->enabled());
  EXPECT_TRUE(egg->topPartRb->isKinematic);
  EXPECT_TRUE(egg->bottomPartRb->isKinematic);
  const float before = egg->transform().position().y;
  Seconds(1.f);
  const float sunk = before - egg->transform().position().y;
  EXPECT_GT(sunk, 0.f);
  // The egg sinks towards height -1, so `before + 1` is the way left. From about 0.6 that is 1.6,
  // which allows 0.16 in this second.
  EXPECT_LE(sunk, 0.1f * (before + 1.f) + 1e-3f) << "a tenth of the way a second at most";
  // Moving by a share of what is left gets slower and slower, hence the generous step limit. The
  // egg switches itself off near the bottom rather than exactly at it.
  StepsUntil([&] { return !egg->gameObject().activeSelf(); }, 20000);
  EXPECT_FALSE(egg->gameObject().activeSelf());
  EXPECT_NEAR(egg->transform().position().y, -1.f, 0.5f);
  EXPECT_TRUE(root->activeInHierarchy()) << "the hatchling stays";
}

INSTANTIATE_TEST_SUITE_P(Contacts, CrocEgg,
                         ::testing::Values(EggCase{"WallAhead", 31.f, 3.5f, 3.8f},
                                           // Laid touching the wall: it breaks where it lies.
                                           EggCase{"WallAtTheEgg", 27.1f, 0.f, 0.05f}),
                         [](const auto& info) { return std::string(info.param.name); });

struct HatchlingCase {
  int pieces;
  int eaten;
  bool grown;
};
void PrintTo(const HatchlingCase& c, std::ostream* os) { *os << c.pieces << "Pieces"; }

class Hatchling : public CrocFamily, public ::testing::WithParamInterface<HatchlingCase> {};

TEST_P(Hatchling, WalksToTheWaitingPlaceEatsAndGrowsAtThreePieces) {
  const HatchlingCase& c = GetParam();
  MakeEggWorld(sv::Vec3(27.f, 0.6f, 0.f), 31.f);
  gm->CreateCrocEgg();
  StepsUntil([&] { return !gm->childControllers.empty(); }, 400);
  ASSERT_EQ(gm->childControllers.size(), 1u);
  ChildController& baby = *static_cast<ChildController*>(gm->childControllers[0].get());
  // The egg breaks near x = 30.7 at height 0.6, and the waiting place is at x = 30 on the ground.
  // That is about 0.92 away, within the 2 units set here.
  baby.remainTargetDistance = 2.f;  // it has no agent here: the break point is near enough
  Seconds(1.5f);
  EXPECT_TRUE(Accepts(&baby)) << "at the waiting place it takes meat";
  EXPECT_TRUE(baby.eatingCanvas->activeSelf());
  for (int i = 0; i < c.pieces; ++i) {
    // Refilled on each round because CheckGrowing uses up the piece. The catcher is set by hand,
    // so the meals don't depend on its trigger.
    catcher->growMeatAmount = 1;
    catcher->thereIsMeat = true;
    baby.CheckGrowing();
  }
  EXPECT_EQ(baby.numberOfEatenMeats, c.eaten);
  EXPECT_EQ(baby.Root()->activeSelf(), !c.grown);
  EXPECT_EQ(danger->activeSelf(), c.grown) << "the first grown hatchling lets the packs loose";
  EXPECT_EQ(flushing.flushedInts["DangerManagerIsEnabled"], c.grown ? 1 : 0);
  // Growing resets the stored count to 0, while the hatchling object itself keeps its 3 meals.
  EXPECT_EQ(flushing.flushedInts["FirstChildEatenCountCroc"], c.grown ? 0 : c.eaten);
  EXPECT_EQ(flushing.flushedInts["GrownChildCountCroc"], c.grown ? 1 : 0);
  EXPECT_EQ(flushing.flushedInts["ChildCountCroc"], c.grown ? 0 : 1);
  // Asks whether the key was flushed at all. Comparing its value with 0 could not tell a missing
  // key from a stored 0.
  EXPECT_FALSE(flushing.flushedInts.count("ChildTutIsDone")) << "no tutorial step";
  EXPECT_FALSE(flushing.flushedInts.count("FirstChildEatenCount")) << "no lion key";
}

INSTANTIATE_TEST_SUITE_P(Meals, Hatchling,
                         ::testing::Values(HatchlingCase{1, 1, false}, HatchlingCase{2, 2, false},
                                           HatchlingCase{3, 0 + 3, true}),
                         [](const auto& info) {
                           return std::to_string(info.param.pieces) + "Pieces";
                         });

TEST_F(CrocFamily, ARelaunchRebuildsHatchlingsGrownChildrenAndThePacks) {
  flushing.SetInt("PowerAmountCroc", 10);
  flushing.SetInt("ChildLevelCostCroc", 4);
  flushing.SetInt("ChildCountCroc", 2);
  flushing.SetInt("ChildIndexCroc", 2);
  flushing.SetInt("FirstChildEatenCountCroc", 1);
  flushing.SetInt("GrownChildCountCroc", 1);
  flushing.SetInt("GrowManagerIsUnlockedCroc", 1);
  flushing.SetInt("DangerManagerIsEnabled", 1);
  MakeEggWorld(sv::Vec3(27.f, 0.6f, 0.f), 31.f);
  const auto roster = Roster();
  ASSERT_EQ(roster.size(), 2u);
  for (size_t i = 0; i < roster.size(); ++i) {
    EXPECT_TRUE(roster[i]->Root()->activeInHierarchy()) << "hatchling " << i << " is shown";
    // The restored cubs must be of the crocodile type, which uses its own set of store keys.
    EXPECT_EQ(roster[i]->Type().name, "ChildControllerCroc");
    EXPECT_EQ(Accepts(roster[i]), i == 0);
  }
  EXPECT_EQ(roster[0]->numberOfEatenMeats, 1);
  EXPECT_EQ(Grown(), 1);
  // The stored flag alone has to switch the object on: it was built inactive, and no hatchling
  // grows in this test.
  EXPECT_TRUE(danger->activeSelf());
  EXPECT_TRUE(gm->dangerManagerIsEnabled);
}

// --- the crocodile world's grown child beside the lion world's ------------------------------

struct CorpseCase {
  const char* name;
  bool croc;
  const char* corpseTag;
  bool eats;
};
void PrintTo(const CorpseCase& c, std::ostream* os) { *os << c.name; }

class GrownChildTwins : public FamilyWorld, public ::testing::WithParamInterface<CorpseCase> {
 protected:
  void SetUp() override {
    // googletest makes the parameter available before SetUp runs, so the case can choose the world
    // here.
    crocWorld = GetParam().croc;
    if (crocWorld) sensorType = "PlayerSecondSensorCroc";
    FamilyWorld::SetUp();
    RegisterInteractionTypes();
    RegisterFamilyTypes();
  }
};

TEST_P(GrownChildTwins, EachWorldEatsItsOwnCorpsesAndDeliversThemAsZebra) {
  const CorpseCase& c = GetParam();
  flushing.SetInt(c.croc ? "PowerAmountCroc" : "PowerAmount", 100);
  GrownChildController* g = nullptr;
  MakeHuntWorld([&] {
    sv::Object* o = build->CreateObject("GrownChild");
    g = c.croc ? o->AddComponent<GrownChildController>("GrownChildControllerCroc")
               : o->AddComponent<GrownChildController>();
    g->meat = hub->zebraMeat;
    g->meatHole = hole;
  });
  PreySensor* prey = PreyHit(*Thing("PreySensor", sv::Vec3(40.f, 0.f, 40.f)));
  // PreyHit has already made the corpse. Overwriting the tag selects the case, so a single touch
  // is enough to start the meal or be ignored.
  prey->gameObject().tag = c.corpseTag;
  g->OnTriggerEnter(*prey->gameObject().GetComponent<sv::Collider>());
  Steps(120);
  EXPECT_EQ(g->hasMeat, c.eats);
  EXPECT_EQ(PiecesTaken(*prey), c.eats ? 1 : 0);
  // Without a piece there is nothing to deliver, so the remaining checks apply to the eating cases
  // only.
  if (!c.eats) return;
  g->OnTriggerEnter(*hole->GetComponent<sv::Collider>());
  StepsUntilPowerSettles();
  // The crocodile's deer corpse is also counted under a zebra key, and with the zebra gain: 100 +
  // 25 = 125.
  EXPECT_EQ(flushing.flushedInts[c.croc ? "MeatCountZebraCroc" : "MeatCountZebra"], 1);
  EXPECT_EQ(flushing.flushedInts[c.croc ? "PowerAmountCroc" : "PowerAmount"], 125);
}

INSTANTIATE_TEST_SUITE_P(Worlds, GrownChildTwins,
                         ::testing::Values(CorpseCase{"LionZebra", false, "ZebraCorpse", true},
                                           CorpseCase{"LionDeer", false, "DeerCorpse", false},
                                           CorpseCase{"CrocDeer", true, "DeerCorpse", true},
                                           CorpseCase{"CrocZebra", true, "ZebraCorpse", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CrocFamily, AGrownCrocodileSwimsInSwimVolumesAndSplashesOnlyThere) {
  GrownChildController* g = nullptr;
  SwimmngSensor* swim = nullptr;
  sv::Animator* anim = nullptr;
  std::vector<sv::ParticleSystem*> splashes;
  MakeHuntWorld([&] {
    sv::Object* o = build->CreateObject("GrownCroc");
    anim = o->AddComponent<sv::Animator>();
    anim->SetController(ContentAnimator("grown_croc"));
    g = o->AddComponent<GrownChildController>("GrownChildControllerCroc");
    g->waterExplosionPlace = build->CreateObject("SplashPlace", o);
    // The parent stands at the origin, so this local offset is also the world position where the
    // splash is expected below.
    g->waterExplosionPlace->transform.SetLocalPosition(sv::Vec3(3.f, 0.f, 4.f));
    swim = build->CreateObject("SwimSensor", o)->AddComponent<SwimmngSensor>();
    swim->gChildControllerCroc = g;
    for (int i = 0; i < 3; ++i) {
      auto* p = build->CreateObject("Splash")->AddComponent<sv::ParticleSystem>();
      // Off, so that a playing system can only mean that a splash was asked for.
      p->playOnAwake = false;
      splashes.push_back(p);
      gm->waterExplosions.emplace_back(p);
    }
  });
  // Nothing in the setup assigns this field; the component has to find the manager by itself.
  ASSERT_EQ(g->gameManagerCroc.get(), gm) << "it finds its world's manager";
  sv::Collider& water = *Thing("Swim", sv::Vec3(60.f, 0.f, 60.f))->GetComponent<sv::Collider>();
  sv::Collider& land = *Thing("Untagged", sv::Vec3(70.f, 0.f, 60.f))->GetComponent<sv::Collider>();
  g->ExplodeWater();
  EXPECT_FALSE(splashes[0]->isPlaying()) << "no splash on land";
  swim->OnTriggerStay(land);
  EXPECT_FALSE(g->gChildswimming);
  swim->OnTriggerStay(water);
  EXPECT_TRUE(g->gChildswimming);
  g->ExplodeWater();
  EXPECT_TRUE(splashes[0]->isPlaying());
  EXPECT_NEAR(splashes[0]->transform().position().x, 3.f, 1e-4f);
  EXPECT_NEAR(splashes[0]->transform().position().z, 4.f, 1e-4f);
  // Its swim: the stroke's animation event splashes.
  EXPECT_TRUE(anim->GetBool("IsSwimming"));
  // The call on land did not move the index, and the one in the water used system 0, so system 1
  // is next.
  ASSERT_EQ(gm->waterIndex, 1);
  // Long enough to enter the swim state and reach one stroke event, but not a second: the index
  // must go from 1 to exactly 2.
  Steps(60);
  EXPECT_TRUE(anim->IsInState("Swim"));
  EXPECT_EQ(gm->waterIndex, 2) << "a stroke, a splash";
  swim->OnTriggerExit(water);
  EXPECT_FALSE(g->gChildswimming);
  EXPECT_FALSE(anim->GetBool("IsSwimming"));
  Steps(30);
  EXPECT_FALSE(anim->IsInState("Swim"));
  g->ExplodeWater();
  // Systems 0 and 1 have been used, so a splash now would have started system 2.
  EXPECT_FALSE(splashes[2]->isPlaying()) << "out of the water: no splash";
}

}  // namespace
}  // namespace game::test
