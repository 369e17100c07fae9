// The crocodile world's predators, defenders, vultures, tribesmen and
// huntermen are the lion classes under other names: each must serve the same
// class with exactly the lion fields and operations, bar its own renames,
// removals and additions.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/register.h"
#include "engine/core/component.h"
#include "engine/core/scene.h"
#include "engine/services/scene_services.h"
#include "game/core/world.h"

namespace game {
namespace {

struct TwinCase {
  const char* croc;
  const char* lion;
  // The lion name must exist on the lion class and be gone from the twin; a twin that served both
  // spellings would fail the comparison.
  std::map<std::string, std::string> renamed;  // lion name -> crocodile name
  std::set<std::string> dropped;               // lion fields the twin lacks
  std::set<std::string> added;                 // fields only the twin has
  // Operations can differ by renaming only. The test passes empty sets for removals and additions,
  // so a twin with one operation more or fewer fails.
  std::map<std::string, std::string> renamedOps;
};

// The cases get no names of their own and are numbered by position, so this printed name is what
// tells a failing twin apart.
void PrintTo(const TwinCase& c, std::ostream* os) { *os << c.croc; }

class ThreatTwin : public ::testing::TestWithParam<TwinCase> {};

std::set<std::string> FieldNames(const sv::TypeInfo& t) {
  std::set<std::string> names;
  for (const sv::FieldInfo& f : t.fields) names.insert(f.name);
  return names;
}

std::set<std::string> OpNames(const sv::TypeInfo& t) {
  std::set<std::string> names;
  for (const sv::OpInfo& o : t.ops) names.insert(o.name);
  return names;
}

// Turns the lion's names into those the twin should have. The set is taken by value, so the edits
// touch a private copy. For DangerControllerCroc, three partner fields swap to their Croc
// spelling, arrowController goes, and nothing is added.
std::set<std::string> Expected(std::set<std::string> lion,
                               const std::map<std::string, std::string>& renamed,
                               const std::set<std::string>& dropped,
                               const std::set<std::string>& added) {
  for (const auto& [from, to] : renamed) {
    // erase returns how many names it removed, so 0 exposes a row that has gone stale since the
    // lion class changed. The check is non-fatal because a fatal one can't be used in a function
    // that returns a value; the set is still completed.
    EXPECT_EQ(lion.erase(from), 1u) << "the lion class has no " << from;
    lion.insert(to);
  }
  // Removals run after the renames, so a field listed here is matched against the already renamed
  // set.
  for (const std::string& d : dropped)
    EXPECT_EQ(lion.erase(d), 1u) << "the lion class has no " << d;
  lion.insert(added.begin(), added.end());
  return lion;
}

TEST_P(ThreatTwin, ServesTheLionClassWithOnlyItsListedDifferences) {
  const TwinCase& c = GetParam();
  app::RegisterAllTypes();
  const sv::TypeInfo* croc = sv::FindType(c.croc);
  const sv::TypeInfo* lion = sv::FindType(c.lion);
  ASSERT_NE(croc, nullptr) << c.croc << " is not registered";
  ASSERT_NE(lion, nullptr);
  // Checked before the comparison below reads through both pointers.
  ASSERT_NE(croc->cls, nullptr);
  ASSERT_NE(lion->cls, nullptr);
  EXPECT_EQ(*croc->cls, *lion->cls) << "a twin is the lion class itself, not a copy";
  // Whole sets are compared, so a difference in either direction fails: a twin field no row lists,
  // or a lion field the twin has silently lost. Adding a field to a lion class under both names
  // needs no change here.
  EXPECT_EQ(FieldNames(*croc), Expected(FieldNames(*lion), c.renamed, c.dropped, c.added));
  EXPECT_EQ(OpNames(*croc), Expected(OpNames(*lion), c.renamedOps, {}, {}));

  // Because both names serve one class, the class itself can't tell the worlds apart. Making one
  // component under each name shows that the world follows the name used.
  sv::Scene scene;
  auto services = sv::InstallSceneServices(scene, {});
  sv::Component* made = scene.CreateObject("Twin")->AddComponent(*croc);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(WorldOf(*made), World::Croc);
  sv::Component* own = scene.CreateObject("Lion")->AddComponent(*lion);
  EXPECT_EQ(WorldOf(*own), World::Lion);
}

// Five renames of the danger sensor's partners, each adding Croc to the lion name. The row below
// copies the map into its case.
const std::map<std::string, std::string> kSensorPartners = {
    {"dangerController", "dangerControllerCroc"},
    {"playerSecondSensor", "playerSecondSensorCroc"},
    {"playerController", "playerControllerCroc"},
    {"hugePreyController", "hugePreyControllerCroc"},
    {"gameManager", "gameManagerCroc"}};

// A row with nothing listed, such as DangerFighterControllerCroc, demands exactly the lion's
// fields and operations. To add a twin, list its differences alone; whatever is left out is held
// to be the same.
INSTANTIATE_TEST_SUITE_P(
    Copies, ThreatTwin,
    ::testing::Values(
        TwinCase{"DangerControllerCroc",
                 "DangerController",
                 {{"dangerFighterController", "dangerFighterControllerCroc"},
                  {"gameManager", "gameManagerCroc"},
                  {"playerSecondSensor", "playerSecondSensorCroc"}},
                 {"arrowController"},
                 {},
                 {{"GoToZebraCorpse", "GoToDeerCorpse"}}},
        TwinCase{"EnemyFirstSensorCroc",
                 "EnemyFirstSensor",
                 {{"dangerController", "dangerControllerCroc"}},
                 {},
                 {},
                 {}},
        TwinCase{"DangerSensorCroc", "DangerSensor", kSensorPartners, {}, {"hugePreyAgent"}, {}},
        TwinCase{"DangerManagerCroc",
                 "DangerManager",
                 {{"playerSecondSensor", "playerSecondSensorCroc"}},
                 {},
                 {},
                 {}},
        TwinCase{"DangerPreyFinderCroc",
                 "DangerPreyFinder",
                 {{"dangerController", "dangerControllerCroc"}},
                 {},
                 {},
                 {}},
        TwinCase{"DangerFighterControllerCroc", "DangerFighterController", {}, {}, {}, {}},
        TwinCase{"DangerFighterDetectorCroc", "DangerFighterDetector", {}, {}, {}, {}},
        TwinCase{"VultureSensorCroc",
                 "VultureSensor",
                 {{"playerSecondSensor", "playerSecondSensorCroc"},
                  {"playerController", "playerControllerCroc"}},
                 {},
                 {},
                 {}},
        TwinCase{"TribeControllerCroc",
                 "TribeController",
                 {{"gameManager", "gameManagerCroc"}},
                 {},
                 {},
                 {}},
        TwinCase{"TribeSensorCroc",
                 "TribeSensor",
                 {{"tribeController", "tribeControllerCroc"},
                  {"playerSecondSensor", "playerSecondSensorCroc"},
                  {"playerController", "playerControllerCroc"},
                  {"gameManager", "gameManagerCroc"}},
                 {},
                 {},
                 {}},
        TwinCase{"HuntermanCroc",
                 "Hunterman",
                 {{"gameManager", "gameManagerCroc"},
                  {"playerSecondSensor", "playerSecondSensorCroc"},
                  {"playerController", "playerControllerCroc"}},
                 {"huntermanScript"},
                 {},
                 {}},
        TwinCase{"HuntermanShootingSensorCroc",
                 "HuntermanShootingSensor",
                 {{"hunterman", "huntermanCroc"}},
                 {},
                 {},
                 {}},
        TwinCase{"BulletTakerCroc",
                 "BulletTaker",
                 {{"playerController", "playerControllerCroc"}},
                 {},
                 {},
                 {}}));

// The components both worlds share have no crocodile name.
TEST(ThreatTwins, TheSharedComponentsHaveNoCrocodileCopy) {
  // Without registration, the check for missing crocodile names would pass on an empty registry,
  // though the one before it would then fail.
  app::RegisterAllTypes();
  for (const char* shared :
       {"DangerRagdoll", "FirstDangerWarner", "VultureController", "VultureHuntingSensor",
        "VulturesManager", "Vulture", "TribeRagdoll", "TribesManager", "HuntermanRagdoll",
        "BulletController", "BulletDestroyer"}) {
    // Keeps the next check honest: a misspelt or removed name in the list would have no crocodile
    // copy either, and would pass unnoticed.
    EXPECT_NE(sv::FindType(shared), nullptr) << shared;
    EXPECT_EQ(sv::FindType(std::string(shared) + "Croc"), nullptr) << shared;
  }
}

}  // namespace
}  // namespace game
