// Vultures made from the shipped prefab, beside a zebra corpse on flat
// ground: the visit from the perch to the corpse and home again, the piece
// of meat it steals and what that costs the lion, a corpse gone bare before
// it lands, the bite that kills it and pays once, the perches the manager
// fills, and the number keys of the animation preview.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/progression/game_manager.h"
#include "game/scavengers/register.h"
#include "game/scavengers/vulture_controller.h"
#include "game/scavengers/vulture_hunting_sensor.h"
#include "game/scavengers/vulture_preview.h"
#include "game/scavengers/vulture_sensor.h"
#include "game/scavengers/vultures_manager.h"
#include "tests/game/core/threat_stand_ins.h"
#include "tests/game/prey/prey_world.h"

namespace game::test {
namespace {

using sv::Vec3;

struct Bird {
  sv::Object* root = nullptr;
  VultureController* controller = nullptr;
  VultureSensor* sensor = nullptr;
  sv::Animator* animator = nullptr;
};

class VultureWorld : public PreyWorld {
 protected:
  static constexpr int kWallet = 200;

  void SetUp() override {
    PreyWorld::SetUp();
    // Comes before the components below are added, since their types must be known by then.
    RegisterScavengersTypes();
    Floor();
    gm = build->CreateObject("GameManager")->AddComponent<GameManager>();
    manager = build->CreateObject("Vultures")->AddComponent<VulturesManager>();
    player = build->CreateObject("Player");
    // Sixty units away, so the lion is clear of the corpses and perches unless a test moves it.
    player->transform.SetPosition(Vec3(0.f, 0.f, -60.f));
    lion = player->AddComponent<Lion>();
    wallet = build->CreateObject("Sensor", player)->AddComponent<Wallet>();
    manager->playerT = player;
    meatTemplate = build->Instantiate(*content->Prefab("meat_piece"));
    // Inactive, so it serves as the pattern for stolen pieces and takes no part in the scene
    // itself.
    meatTemplate->SetActive(false);
  }

  // A vulture on a perch `height` above `at`.
  Bird MakeVulture(const Vec3& at, float height = 5.f, bool firstPerch = true) {
    // The perch is an object of its own, so it stays where it is when the bird leaves and can be
    // measured against on the return.
    sv::Object* perch = Point("Perch", at + Vec3(0.f, height, 0.f));
    Bird b;
    b.root = build->Instantiate(*content->Prefab("vulture"));
    b.root->transform.SetPosition(perch->transform.position());
    b.controller = b.root->GetComponent<VultureController>();
    // The argument lets the search include inactive children.
    b.sensor = b.root->GetComponentInChildren<VultureSensor>(true);
    b.animator = b.root->GetComponent<sv::Animator>();
    b.controller->firstPlace = perch;
    b.controller->zebraMeat = meatTemplate;
    b.controller->vulturesManager = manager;
    // Decides which of the manager's flags the bird's death sets; the bite test reads
    // firstZoneIsEmpty for it.
    b.controller->firstVulture = firstPerch;
    b.sensor->playerSecondSensor = wallet;
    b.sensor->playerController = lion;
    return b;
  }
  void StartWith(int power) {
    Wake();
    // Set after Wake, so nothing that runs during start-up can replace the amount.
    gm->powerAmount = power;
  }
  // Kills the zebra as the lion does (its trigger off until the roll ends).
  void Kill(Prey& zebra) {
    zebra.sensor->MakePreyDeadd(player->transform);
    zebra.sensorCollider->SetEnabled(false);
  }
  // Null before a piece is taken and again once it is eaten, because the reference empties when
  // its object is destroyed.
  sv::Object* Piece(const Bird& b) const { return b.controller->meatIns.get(); }

  GameManager* gm = nullptr;
  VulturesManager* manager = nullptr;
  sv::Object* player = nullptr;
  Lion* lion = nullptr;
  Wallet* wallet = nullptr;
  sv::Object* meatTemplate = nullptr;
};

// --- the visit -----------------------------------------------------------------------

TEST_F(VultureWorld, FliesFromItsPerchToTheCorpseStealsAPieceAndEatsItBackHome) {
  Prey zebra = MakePrey("zebra", Vec3(12.f, 0.f, 0.f));
  Bird v = MakeVulture(Vec3(0.f, 0.f, 0.f));
  const Vec3 perch = v.controller->firstPlace->transform.position();
  StartWith(kWallet);
  Kill(zebra);
  const sv::Object* corpse = &zebra.sensor->gameObject();

  // The corpse comes into the range once it has stopped rolling.
  ASSERT_LT(SecondsUntil([&] { return v.controller->isHunting; }, 5.f), 5.f);
  EXPECT_EQ(v.controller->corpse.get(), corpse);
  EXPECT_FALSE(v.controller->huntingCollider->enabled()) << "no other corpse during a visit";

  // It turns on the perch first, then flies without ever going faster than
  // its speed, and lands on the ground by the corpse.
  const float step = v.controller->flyingSpeed * kFrame;
  Vec3 last = v.root->transform.position();
  while (!v.controller->isFlying) {
    ASSERT_LT(sv::Distance(v.root->transform.position(), perch), 1e-4f) << "moves while turning";
    last = v.root->transform.position();
    Frames(1);
  }
  // The direction is taken level, without the five units of height between perch and corpse,
  // because the bird turns on the spot and does not tilt. A dot product above 0.999 means within
  // about 2.6 degrees.
  const Vec3 toCorpse = sv::Normalized(Vec3(corpse->transform.position().x - perch.x, 0.f,
                                            corpse->transform.position().z - perch.z));
  EXPECT_GT(glm::dot(v.root->transform.forward(), toCorpse), 0.999f);
  EXPECT_LE(sv::Distance(v.root->transform.position(), perch), step + 1e-3f);
  last = v.root->transform.position();
  EXPECT_TRUE(v.animator->GetBool("IsFlying"));
  float lowest = 1e9f;
  // Checks every frame of the flight, not just its end, so a jump to the landing place would be
  // caught.
  while (v.controller->isFlying) {
    Frames(1);
    const Vec3 p = v.root->transform.position();
    EXPECT_LE(sv::Distance(p, last), step + 1e-3f);
    last = p;
    lowest = std::min(lowest, p.y);
  }
  // The lowest point must be the ground itself, within one frame's movement and a small margin:
  // neither hovering above it nor sinking through.
  EXPECT_NEAR(lowest, 0.f, step + 0.06f) << "stands on the ground";
  EXPECT_LT(sv::Distance(last, corpse->transform.position()), 2.5f);
  // The animator's flag is read one frame after the controller's, which gives it time to follow.
  Frames(1);
  EXPECT_FALSE(v.animator->GetBool("IsFlying"));

  // A second of looking, two of tearing, then the piece is in its beak.
  EXPECT_EQ(gm->powerAmount, kWallet);
  // Just past the second of looking. Two more seconds bring the total to 3.1, just past the end of
  // the tearing.
  Seconds(1.1f);
  EXPECT_TRUE(v.animator->GetBool("IsEating"));
  Seconds(2.f);
  ASSERT_NE(Piece(v), nullptr);
  EXPECT_EQ(Piece(v)->transform.parent(), &v.controller->vultureMouth->transform);
  EXPECT_TRUE(v.controller->hasMeat);
  // One piece gone from the zebra's three.
  EXPECT_EQ(zebra.sensor->numberOfRemainMeat, 2);
  EXPECT_EQ(gm->powerAmount, kWallet - zebra.sensor->meatPower) << "the lion pays for the piece";

  // Home again, on the perch within a tenth; it eats the piece away there.
  ASSERT_LT(SecondsUntil([&] { return v.controller->isFlying; }, 5.f), 5.f);
  ASSERT_LT(SecondsUntil([&] { return !v.controller->isFlying; }, 10.f), 10.f);
  EXPECT_LT(sv::Distance(v.root->transform.position(), perch), VultureController::kHomeDistance);
  Frames(1);
  EXPECT_TRUE(v.animator->GetBool("IsEating"));
  ASSERT_LT(SecondsUntil([&] { return !v.controller->isHunting; }, 10.f), 10.f);
  EXPECT_EQ(Piece(v), nullptr);
  EXPECT_FALSE(v.animator->GetBool("IsEating"));
  // Switched on again, so the next corpse in range can start a new visit.
  EXPECT_TRUE(v.controller->huntingCollider->enabled());
  EXPECT_EQ(gm->powerAmount, kWallet - zebra.sensor->meatPower) << "charged once";
}

TEST_F(VultureWorld, ACorpseOfferedWhileAVisitRunsIsIgnored) {
  Prey first = MakePrey("zebra", Vec3(12.f, 0.f, 0.f));
  Prey second = MakePrey("ostrich", Vec3(-12.f, 0.f, 0.f));
  Bird v = MakeVulture(Vec3(0.f, 0.f, 0.f));
  StartWith(kWallet);
  Kill(first);
  Kill(second);
  // Both finish rolling in the same frame; the first in the range wins.
  ASSERT_LT(SecondsUntil([&] { return v.controller->isHunting; }, 5.f), 5.f);
  // Which of the two was noticed first is left open; the test just remembers it and expects it to
  // stay.
  const sv::Object* visited = v.controller->corpse.get();
  // Offers both corpses by hand, so one of the calls names the corpse being visited and the other
  // a different one; neither may change the visit.
  v.controller->GoToOstrichCorpse(&second.sensor->gameObject());
  v.controller->GoToZebraCorpse(&first.sensor->gameObject());
  EXPECT_EQ(v.controller->corpse.get(), visited);
  ASSERT_LT(SecondsUntil([&] { return !v.controller->isHunting; }, 40.f), 40.f);
  // Three pieces on each corpse make 6, less the one stolen. The sum holds whichever corpse was
  // chosen.
  EXPECT_EQ(first.sensor->numberOfRemainMeat + second.sensor->numberOfRemainMeat, 5)
      << "one piece from one corpse";
}

TEST_F(VultureWorld, ACorpseLeftBareBeforeItLandsGivesNothingAndItFliesHome) {
  Prey zebra = MakePrey("zebra", Vec3(12.f, 0.f, 0.f));
  Bird v = MakeVulture(Vec3(0.f, 0.f, 0.f));
  StartWith(kWallet);
  Kill(zebra);
  // Waits until the bird is in the air, so the corpse changes after the visit was decided and
  // before the landing.
  ASSERT_LT(SecondsUntil([&] { return v.controller->isFlying; }, 8.f), 8.f);
  // The lion takes the last pieces meanwhile.
  zebra.sensor->numberOfRemainMeat = 1;
  // Runs the same sequence that takes a piece for the lion: 1 falls to 0 and the corpse loses its
  // tag. The check on the next line runs without a frame between, so this must happen as the
  // sequence starts.
  wallet->StartSequence(zebra.sensor->ShineEffect(false));
  ASSERT_EQ(zebra.sensor->gameObject().tag, "Untagged");
  ASSERT_LT(SecondsUntil([&] { return !v.controller->isHunting; }, 30.f), 30.f);
  EXPECT_FALSE(v.controller->hasMeat);
  EXPECT_EQ(Piece(v), nullptr);
  // No piece was taken, so there is no charge.
  EXPECT_EQ(gm->powerAmount, kWallet);
  EXPECT_LT(
      sv::Distance(v.root->transform.position(), v.controller->firstPlace->transform.position()),
      VultureController::kHomeDistance);
}

TEST_F(VultureWorld, APieceTheWalletCannotPayForIsStillTakenButCostsNothing) {
  Prey zebra = MakePrey("zebra", Vec3(12.f, 0.f, 0.f));
  Bird v = MakeVulture(Vec3(0.f, 0.f, 0.f));
  // Less than the price of a piece. The power stays at exactly 10 at the end, so nothing is taken
  // in part and it does not fall below zero.
  StartWith(10);
  Kill(zebra);
  ASSERT_LT(SecondsUntil([&] { return v.controller->hasMeat; }, 15.f), 15.f);
  EXPECT_EQ(zebra.sensor->numberOfRemainMeat, 2);
  EXPECT_EQ(gm->powerAmount, 10);
}

// --- the bite ------------------------------------------------------------------------

struct BiteCase {
  const char* name;
  float damage;
  bool kills;
  // A fraction of full health, which is 10 points here: 1 - 9 / 10 = 0.1. It may go below zero, as
  // 1 - 1000 / 10 = -99.
  float healthLeft;
};
void PrintTo(const BiteCase& c, std::ostream* os) { *os << c.name; }

class VultureBite : public VultureWorld, public ::testing::WithParamInterface<BiteCase> {};

// A bite of 9.5 leaves 0.05 and still kills, while 9 leaves 0.1 and does not, so death comes
// slightly before health reaches zero.
TEST_P(VultureBite, KillsAtOnceFromNinePointFiveGoesLimpPaysOnceAndSinksAway) {
  const BiteCase& c = GetParam();
  Bird v = MakeVulture(Vec3(0.f, 0.f, 0.f), 0.f);
  StartWith(kWallet);
  sv::Object* hitSensor = &v.sensor->gameObject();
  sv::Rigidbody* pelvis = v.controller->pelvisRb.get();
  // Guards the starting state, so that the changes checked after the bite can be put down to the
  // bite.
  ASSERT_TRUE(pelvis->isKinematic);
  ASSERT_EQ(hitSensor->tag, "Vulture");

  v.sensor->DangerTakesDamage(*player, c.damage, 0);
  EXPECT_NEAR(v.sensor->health, c.healthLeft, 1e-4f);
  if (c.kills) {
    // Health must stay at the first bite's result; for the 9.5 case a second one that counted
    // would bring it to -0.9.
    v.sensor->DangerTakesDamage(*player, c.damage, 0);  // the same frame: nothing
    EXPECT_NEAR(v.sensor->health, c.healthLeft, 1e-4f);
  }
  EXPECT_EQ(v.sensor->isDead, c.kills);
  EXPECT_EQ(hitSensor->tag, c.kills ? "Untagged" : "Vulture");
  EXPECT_EQ(pelvis->isKinematic, !c.kills);
  // Both colliders go off with death, so the body can neither be bitten again nor notice a corpse.
  EXPECT_EQ(v.controller->hittingCollider->enabled(), !c.kills);
  EXPECT_EQ(v.controller->huntingCollider->enabled(), !c.kills);
  EXPECT_EQ(manager->firstZoneIsEmpty, c.kills) << "its perch is free";

  // Long enough for the reward to arrive; a bird that survived must still have paid nothing by
  // then.
  Seconds(2.2f);
  if (!c.kills) {
    EXPECT_TRUE(wallet->paid.empty());
    return;
  }
  ASSERT_EQ(wallet->paid.size(), 1u) << "pays once";
  EXPECT_EQ(wallet->paid[0].first, v.sensor->powerBonus);
  EXPECT_EQ(wallet->paid[0].second, hitSensor);
  EXPECT_EQ(lion->heals, 1);
  for (const auto& col : v.controller->ragColliders) {
    // Every part of the limp body has to move to the corpse layer, not just the pelvis.
    EXPECT_EQ(col->gameObject().layer, VultureController::kCorpseLayer);
  }
  // Six seconds after its death it sinks and is switched off.
  Seconds(4.f);
  // 2.2 + 4 = 6.2 seconds after the death it is still there. The switch-off comes later, once it
  // has sunk more than four units.
  EXPECT_TRUE(v.root->activeSelf());
  EXPECT_LT(SecondsUntil([&] { return !v.root->activeSelf(); }, 60.f), 60.f);
  EXPECT_LT(v.root->transform.position().y, -4.f);
  EXPECT_EQ(wallet->paid.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Vultures, VultureBite,
                         ::testing::Values(BiteCase{"TheLionsBite", 1000.f, true, -99.f},
                                           BiteCase{"JustEnough", 9.5f, true, 0.05f},
                                           BiteCase{"JustShort", 9.f, false, 0.1f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VultureWorld, KilledWithMeatInItsBeakItDropsThePieceOntoTheGroundUnderIt) {
  Prey zebra = MakePrey("zebra", Vec3(12.f, 0.f, 0.f));
  Bird v = MakeVulture(Vec3(0.f, 0.f, 0.f));
  StartWith(kWallet);
  Kill(zebra);
  ASSERT_LT(SecondsUntil([&] { return v.controller->hasMeat; }, 15.f), 15.f);
  // Waits until it has climbed above two units on the way home, so there is a real height for the
  // piece to fall from.
  ASSERT_LT(SecondsUntil([&] { return v.root->transform.position().y > 2.f; }, 10.f), 10.f);
  sv::Object* piece = Piece(v);
  ASSERT_NE(piece, nullptr);
  // Noted before the bite, because the piece is moved during that very call.
  const Vec3 at = piece->transform.position();
  v.sensor->DangerTakesDamage(*player, 1000.f, 0);
  EXPECT_FALSE(v.controller->hasMeat);
  EXPECT_EQ(piece->transform.parent(), nullptr);
  EXPECT_NEAR(piece->transform.position().x, at.x, 1e-3f);
  EXPECT_NEAR(piece->transform.position().z, at.z, 1e-3f);
  // No frame has run since the bite, so the piece was put on the ground directly and did not fall
  // there. Its x and z are kept.
  EXPECT_NEAR(piece->transform.position().y, 0.f, 1e-3f);
  EXPECT_TRUE(piece->GetComponent<sv::Collider>()->enabled());
  // In the beak the piece is a carried thing; on the ground it gets its collider and a moving
  // body, so physics handles it from here.
  EXPECT_FALSE(piece->GetComponent<sv::Rigidbody>()->isKinematic);
  // Its visit is over for good: it never takes a second piece.
  Seconds(5.f);
  EXPECT_EQ(zebra.sensor->numberOfRemainMeat, 2);
}

// --- the perches -----------------------------------------------------------------------

struct RefillCase {
  const char* name;
  bool empty[3];
  int lionNearPerch;  // -1: far from all
  int filled;         // the perch that gets a vulture, -1: none
  bool quick;         // the next look comes after quickTimer
};
void PrintTo(const RefillCase& c, std::ostream* os) { *os << c.name; }

class PerchRefill : public VultureWorld, public ::testing::WithParamInterface<RefillCase> {};

// One look by the manager is tested per row: which perch it fills, which flag it clears and which
// timer it starts.
TEST_P(PerchRefill, TheFirstEmptyPerchGetsAFreshVultureUnlessTheLionIsNearIt) {
  const RefillCase& c = GetParam();
  std::vector<sv::Object*> templates;
  for (int i = 0; i < 3; ++i) {
    // Perches stand 40 apart at x = 0, 40 and 80, so a lion near one is not near the next.
    const Vec3 zone(40.f * static_cast<float>(i), 5.f, 40.f);
    manager->zones.emplace_back(Point("Zone" + std::to_string(i), zone));
    // One template per perch, with a name of its own, so the copy's name later shows which one it
    // came from.
    sv::Object* t = build->Instantiate(*content->Prefab("vulture"));
    t->name = "Template" + std::to_string(i);
    t->SetActive(false);
    manager->vultures.emplace_back(t);
    templates.push_back(t);
  }
  manager->quickTimer = 2.f;
  manager->longTimer = 30.f;
  Wake();
  if (c.lionNearPerch >= 0) {
    // On the ground, 15 in front of the perch and 5 below it: about 15.8 away in a straight line.
    // In the row for the third perch the lion stands by the second, which must not matter.
    player->transform.SetPosition(
        manager->zones[static_cast<size_t>(c.lionNearPerch)]->transform.position() +
        Vec3(0.f, -5.f, 15.f));
  }
  // Set after Wake and before the first look, which comes when the quick timer runs out.
  manager->firstZoneIsEmpty = c.empty[0];
  manager->secondZoneIsEmpty = c.empty[1];
  manager->thirdZoneIsEmpty = c.empty[2];
  ASSERT_NEAR(manager->timeRemaining, manager->quickTimer, kFrame * 2.f);
  // Just past the two seconds of quickTimer, so exactly one look has happened.
  Seconds(2.1f);

  sv::Object* made = manager->vultureIns.get();
  if (c.filled < 0) {
    EXPECT_EQ(made, nullptr);
  } else {
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->activeInHierarchy());
    // The new bird is a copy; the template itself stays inactive and can be used again.
    EXPECT_NE(made, templates[static_cast<size_t>(c.filled)]);
    EXPECT_EQ(made->GetComponent<VultureController>()->name(),
              templates[static_cast<size_t>(c.filled)]->name);
    const Vec3 zone = manager->zones[static_cast<size_t>(c.filled)]->transform.position();
    EXPECT_LT(sv::Distance(made->transform.position(), zone), 1e-3f);
    EXPECT_EQ(manager->zoneIndex, c.filled);
  }
  const bool stillEmpty[3] = {manager->firstZoneIsEmpty, manager->secondZoneIsEmpty,
                              manager->thirdZoneIsEmpty};
  // Just the filled perch loses its flag. In the first row of two empty ones, the second stays
  // marked and waits for a later look.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(stillEmpty[i], c.empty[i] && i != c.filled) << i;
  // About a tenth of a second has run since the look, which the 0.2 covers; 2 and 30 are too far
  // apart to be confused. With no perch empty the long wait is used as well.
  EXPECT_NEAR(manager->timeRemaining, c.quick ? manager->quickTimer : manager->longTimer, 0.2f);
}

INSTANTIATE_TEST_SUITE_P(
    Vultures, PerchRefill,
    ::testing::Values(RefillCase{"NoneEmpty", {false, false, false}, -1, -1, false},
                      RefillCase{"FirstEmptyAndClear", {true, true, false}, -1, 0, false},
                      RefillCase{"OnlyTheThird", {false, false, true}, 1, 2, false},
                      // The lion near the first empty perch holds the far second one back.
                      RefillCase{"LionNearTheFirst", {true, true, false}, 0, -1, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(VultureWorld, AFreshCopyDestroysTheCopyThatDiedBeforeIt) {
  manager->zones.emplace_back(Point("Zone0", Vec3(40.f, 5.f, 40.f)));
  sv::Object* t = build->Instantiate(*content->Prefab("vulture"));
  t->SetActive(false);
  manager->vultures.emplace_back(t);
  // Holds the template by reference, so the last checks can tell whether it was destroyed together
  // with the dead copy.
  const sv::Ref<sv::Object> templ = t;
  manager->quickTimer = 1.f;
  // Equal to the quick timer, so looks come at about one and two seconds, one within each wait of
  // 1.1.
  manager->longTimer = 1.f;
  Wake();
  manager->firstZoneIsEmpty = true;
  Seconds(1.1f);
  sv::Ref<sv::Object> first = manager->vultureIns;
  ASSERT_NE(first.get(), nullptr);
  // It dies and sinks away (switched off); its perch is empty again.
  first->SetActive(false);
  manager->firstZoneIsEmpty = true;
  Seconds(1.1f);
  ASSERT_NE(manager->vultureIns.get(), nullptr);
  EXPECT_NE(manager->vultureIns.get(), first.get());
  // The reference is empty, so the old copy is gone from the scene and not merely inactive.
  EXPECT_EQ(first.get(), nullptr) << "the dead copy is destroyed";
  ASSERT_NE(templ.get(), nullptr) << "the template stays";
  EXPECT_FALSE(templ->activeSelf());
}

// --- the animation preview ---------------------------------------------------------------

class Preview : public VultureWorld {
 protected:
  void SetUp() override {
    VultureWorld::SetUp();
    auto c = std::make_shared<sv::AnimatorController>();
    c->name = "preview";
    for (const char* p :
         {"walk", "run", "idle", "takeoff", "fly", "glide", "landing", "jump", "eat", "die"}) {
      // All ten flags begin as false.
      c->parameters.push_back({p, sv::AnimatorParameterType::Bool, 0.f, 0, false});
    }
    sv::AnimatorState idle;
    idle.name = "Idle";
    c->states.push_back(idle);
    // One list of transitions per state, left empty. With nowhere to go, the animator stays in its
    // single state, and the tests look at the flags alone.
    c->transitionsFrom.resize(1);
    sv::Object* o = build->CreateObject("Preview");
    animator = o->AddComponent<sv::Animator>();
    animator->SetController(c);
    // Added to the object that already has its animator and controller, and woken after that, so
    // both are in place when it starts.
    o->AddComponent<Vulture>();
    Wake();
  }
  sv::Animator* animator = nullptr;
};

TEST_F(Preview, KeysReadInOrderLeaveTheLaterKeysBools) {
  // Set beforehand, so its being false at the end shows that the keys cleared it.
  animator->SetBool("idle", true);
  HoldKey("Alpha1", true);
  // Both keys are down in the same frame. The first one's walk is overwritten by the second one's
  // run, because the second is read later.
  HoldKey("Alpha2", true);
  Frames(1);
  EXPECT_TRUE(animator->GetBool("run"));
  EXPECT_FALSE(animator->GetBool("walk"));
  EXPECT_FALSE(animator->GetBool("idle"));
}

TEST_F(Preview, TakeOffTurnsIntoFlightAndAJumpBackIntoStanding) {
  HoldKey("Alpha3", true);
  Frames(1);
  // Released after one frame, so what follows comes from the sequence it started and not from the
  // key.
  HoldKey("Alpha3", false);
  EXPECT_TRUE(animator->GetBool("takeoff"));
  Seconds(1.f);
  // A second after the key it is still taking off; at 1.2 seconds the flags have changed over, so
  // the switch lies between the two.
  EXPECT_FALSE(animator->GetBool("fly"));
  Seconds(0.2f);
  EXPECT_TRUE(animator->GetBool("fly"));
  EXPECT_FALSE(animator->GetBool("takeoff"));

  HoldKey("Alpha8", true);
  Frames(1);
  HoldKey("Alpha8", false);
  EXPECT_TRUE(animator->GetBool("jump"));
  EXPECT_FALSE(animator->GetBool("idle"));
  // The jump is shorter than the take-off: within 0.8 seconds it has ended and idle is set again
  // without a key.
  Seconds(0.8f);
  EXPECT_FALSE(animator->GetBool("jump"));
  EXPECT_TRUE(animator->GetBool("idle"));
}

}  // namespace
}  // namespace game::test
