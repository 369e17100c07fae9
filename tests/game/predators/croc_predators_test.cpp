// The crocodile world's hyena against the lion world's, side by side on the
// same patch: which corpses its nose follows, and what it does after giving
// up on the player.
#include <gtest/gtest.h>

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/prey/prey_sensor.h"
#include "tests/game/predators/pack_world.h"

namespace game::test {
namespace {

using sv::Vec3;

class WorldHyena : public PackWorld {
 protected:
  // A prey predator of `prefab` patrolling three points, and a corpse tagged
  // `corpseTag` within its nose.
  void Make(const char* prefab, const char* corpseTag) {
    // Saved before the world is made, so the wallet opens with 100 and a loss can be seen in it.
    flushing.SetInt("PowerAmount", 100);
    MakePackWorld([&] {
      h = MakeHyena(Vec3(20.f, 0.f, 10.f), 0.f, nullptr, prefab);
      h.controller->preyDanger = true;
      // The patrol loop; its first point lies 6 units straight ahead of the hyena's start.
      for (const Vec3& p : {Vec3(20.f, 0.f, 16.f), Vec3(26.f, 0.f, 16.f), Vec3(26.f, 0.f, 10.f)}) {
        sv::Object* o = build->CreateObject("Point");
        o->transform.SetPosition(p);
        h.controller->points.emplace_back(o);
      }
      sv::Object* corpse = build->CreateObject("Corpse");
      corpse->tag = corpseTag;
      corpse->transform.SetPosition(Vec3(30.f, 0.f, 20.f));
      // Kinematic, so gravity does not move the corpse from its spot, and its box is a trigger, so
      // it can be sensed without blocking the way.
      corpse->AddComponent<sv::Rigidbody>()->isKinematic = true;
      auto* box = corpse->AddComponent<sv::BoxCollider>();
      box->isTrigger = true;
      box->size = Vec3(1.f, 1.f, 2.f);
      auto* sensor = corpse->AddComponent<PreySensor>();
      sensor->corpseTag = corpseTag;
      // The amount the wallet loses when this corpse is fetched: 100 becomes 75.
      sensor->meatPower = 25;
      sensor->LionLevel = true;
    });
  }
  // Filled while the world is being built, so its pointers are null until Make has run.
  Hyena h;
};

struct CorpseCase {
  const char* name;
  const char* prefab;
  const char* corpseTag;
  bool fetches;
};
void PrintTo(const CorpseCase& c, std::ostream* os) { *os << c.name; }

class CorpseKinds : public WorldHyena, public ::testing::WithParamInterface<CorpseCase> {};

TEST_P(CorpseKinds, ItsNoseFollowsOnlyItsWorldsFirstPreyCorpses) {
  const CorpseCase& c = GetParam();
  Make(c.prefab, c.corpseTag);
  const float limit = 30.f;
  // The wait ends at the pickup or at the limit, so a result under 30 means the meat was taken in
  // time. A case that expects no fetch runs the whole 30 seconds.
  const bool fetched = SecondsUntil([&] { return h.controller->hasMeat; }, limit) < limit;
  EXPECT_EQ(fetched, c.fetches);
  EXPECT_EQ(gm->powerAmount, c.fetches ? 75 : 100);
}

// Each prefab is tried with a corpse it follows and one it ignores. Zebra and deer swap roles
// between the two, so a nose that followed every corpse, or none, would fail.
INSTANTIATE_TEST_SUITE_P(
    Worlds, CorpseKinds,
    ::testing::Values(CorpseCase{"LionZebra", "hyena", "ZebraCorpse", true},
                      CorpseCase{"LionDeer", "hyena", "DeerCorpse", false},
                      CorpseCase{"CrocDeer", "hyena_croc", "DeerCorpse", true},
                      CorpseCase{"CrocZebra", "hyena_croc", "ZebraCorpse", false},
                      CorpseCase{"CrocOstrich", "hyena_croc", "OstrichCorpse", true}),
    [](const auto& info) { return std::string(info.param.name); });

struct GiveUpCase {
  const char* name;
  const char* prefab;
  bool patrolsAgain;  // else it walks to the haven
  // Whether LeavePlayer switches the first danger sensor's collider on again.
  bool reachBackOn;
};
void PrintTo(const GiveUpCase& c, std::ostream* os) { *os << c.name; }

class LeavingThePlayer : public WorldHyena, public ::testing::WithParamInterface<GiveUpCase> {};

TEST_P(LeavingThePlayer, APreyPredatorPatrolsInTheLionWorldAndRaidsTheHavenInTheCrocodiles) {
  const GiveUpCase& c = GetParam();
  // The corpse is still there but must not draw the hyena off, or the distances measured below
  // would mean nothing.
  Make(c.prefab, "BuffaloCorpse");
  sv::Collider* reach = h.controller->dangerFirstSensorCollider.get();
  ASSERT_NE(reach, nullptr);
  Seconds(0.2f);
  // Puts the hyena in the middle of an attack by hand, without a real fight. With the collider off
  // beforehand, finding it on later shows that it was switched back on after giving up.
  reach->SetEnabled(false);
  h.controller->attacking = true;
  h.controller->LeavePlayer();
  Seconds(0.2f);
  EXPECT_FALSE(h.controller->attacking);
  EXPECT_EQ(h.controller->isTrackingPoints, c.patrolsAgain);
  EXPECT_EQ(reach->enabled(), c.reachBackOn);
  // Ground distance, with height ignored, taken before the walk so that the raid can be judged by
  // the ground it gains.
  const float before = Flat(h.root->transform.position(), havenObject->transform.position());
  Seconds(3.f);
  const float after = Flat(h.root->transform.position(), havenObject->transform.position());
  // After 3 seconds the patrolling hyena must still be over 10 units from the haven, while the
  // raiding one must have come more than 2 units closer.
  if (c.patrolsAgain) {
    EXPECT_GT(after, 10.f) << "it stays on its loop";
  } else {
    EXPECT_LT(after, before - 2.f) << "it walks to the haven";
  }
}

INSTANTIATE_TEST_SUITE_P(Worlds, LeavingThePlayer,
                         ::testing::Values(GiveUpCase{"Lion", "hyena", true, true},
                                           GiveUpCase{"Croc", "hyena_croc", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game::test
