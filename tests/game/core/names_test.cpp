// The names the registry must agree on: the design names each shared class
// serves under.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "app/register.h"
#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/services/scene_services.h"
#include "game/core/keys.h"
#include "game/core/world.h"
#include "game/prey/herd_manager.h"

namespace game {
namespace {

// --- one class, many names -------------------------------------------------------

struct DesignName {
  const char* type;
  // Only presence is checked for these, so a field added to the shared class breaks no row. A
  // field belongs here when dropping it from the name would lose something the design relies on.
  std::set<std::string> fields;  // at least these
  // Compared as a whole set, so an operation added, removed or renamed on the class needs its row
  // changed too. An empty set means the name must serve no operation at all, as with the four
  // hunting sensors.
  std::set<std::string> ops;     // exactly these
  // Guards the sharing: several names serve one class, so a field meant for one kind could show up
  // under another. ZebrasManager, for example, must not answer to deerControllers, nor
  // DeersManager to zebraControllers.
  std::set<std::string> absent;  // fields that belong to other kinds
};
// GoogleTest finds this by argument lookup and prints the design name in a failure instead of the
// raw bytes of the struct.
void PrintTo(const DesignName& d, std::ostream* os) { *os << d.type; }

class SharedClassNames : public ::testing::TestWithParam<DesignName> {};

TEST_P(SharedClassNames, EachNameHasItsOwnFieldsAndOperations) {
  // The lookup below needs the registry filled, and a case may be run alone, so each one registers
  // for itself. In a full run this means repeated calls in one process, which registration has to
  // tolerate.
  app::RegisterAllTypes();
  const DesignName& d = GetParam();
  const sv::TypeInfo* type = sv::FindType(d.type);
  // Fatal, because the lines below read through this pointer. The field checks that follow are
  // not, so one run lists each wrong field of the name.
  ASSERT_NE(type, nullptr);
  for (const std::string& f : d.fields) EXPECT_NE(type->Field(f), nullptr) << f;
  for (const std::string& f : d.absent) EXPECT_EQ(type->Field(f), nullptr) << f;
  std::set<std::string> ops;
  // Gathered into a set so that the order in which the class registers its operations plays no
  // part in the comparison.
  for (const auto& op : type->ops) ops.insert(op.name);
  EXPECT_EQ(ops, d.ops);
  // A component made under the name keeps it, and so does its copy.
  sv::Scene scene;
  sv::Object* o = scene.CreateObject("Holder");
  sv::Component* made = o->AddComponent(*type);
  ASSERT_NE(made, nullptr);
  // The holder was given just one component, so the front one of the copy is the copy of `made`.
  // Its type name must be the design name it was created under, not that of another name served by
  // the same class.
  sv::Object* copy = scene.Instantiate(*o);
  EXPECT_EQ(copy->components().front()->Type().name, d.type);
}

// Each row's type name also becomes the test's name, so it must be unique here and made of
// letters, digits or underscores. The two ragdoll rows show how close names can be: their listed
// fields agree, and only TribeRagdollToDisappear against RagdollToDisappear tells their operations
// apart.
INSTANTIATE_TEST_SUITE_P(
    Herds, SharedClassNames,
    ::testing::Values(
        DesignName{"ZebrasManager",
                   {"zebraControllers", "managerIsWarned", "maxNumberOfPreys", "minNumberOfPreys",
                    "numberWeNeed", "playerT", "zebra", "zebraIns", "forceWalk"},
                   {"AttackerIsAway", "ZebraRemover", "CheckNumberOfZebras", "MakeThemWalk"},
                   {"deerControllers", "deer", "animals"}},
        DesignName{"DeersManager",
                   {"deerControllers", "deer", "deerIns", "forceWalk", "playerT"},
                   {"AttackerIsAway", "DeerRemover", "CheckNumberOfDeers", "MakeThemWalk"},
                   {"zebraControllers", "zebra"}},
        DesignName{"OstrichesManager",
                   {"ostrichControllers", "managerIsWarned"},
                   {"AttackerIsAway"},
                   {"forceWalk", "maxNumberOfPreys", "playerT", "zebraControllers"}},
        DesignName{"BuffalosManager",
                   {"buffaloControllers", "managerIsWarned"},
                   {"AttackerIsAway"},
                   {"forceWalk", "numberWeNeed"}},
        DesignName{"HuntingSensorZebra", {"zebrasManager", "attackerTag"}, {}, {"deersManager"}},
        DesignName{"HuntingSensorOstrich", {"ostrichesManager", "attackerTag"}, {}, {"herd"}},
        DesignName{"HuntingSensorBuffalo", {"buffalosManager", "attackerTag"}, {}, {}},
        DesignName{"HuntingSensorDeer", {"deersManager", "attackerTag"}, {}, {"zebrasManager"}},
        // The humans' limp bodies: one class, each name its freeze.
        DesignName{"TribeRagdoll",
                   {"ragBodies", "pelvisRb", "attackerPower", "stopTorqueTime"},
                   {"TribeRagdollToDisappear", "StopTorque"},
                   {"zebrasManager"}},
        DesignName{"HuntermanRagdoll",
                   {"ragBodies", "pelvisRb", "attackerPower", "stopTorqueTime"},
                   {"RagdollToDisappear", "StopTorque"},
                   {"zebrasManager"}}),
    [](const auto& info) { return std::string(info.param.type); });

// A plain test under the fixture's name does not clash with the table above, because the
// parameterised cases run in a suite prefixed with Herds.
TEST(SharedClassNames, EachRegisteredNameCarriesItsWorld) {
  app::RegisterAllTypes();
  // The sensors differ by the Croc suffix, but the two herd managers do not: nothing in the
  // spelling of DeersManager says which world it belongs to, so its world must come with the
  // registered name.
  const std::pair<const char*, World> twins[] = {{"PlayerSecondSensor", World::Lion},
                                                 {"PlayerSecondSensorCroc", World::Croc},
                                                 {"ZebrasManager", World::Lion},
                                                 {"DeersManager", World::Croc}};
  sv::Scene scene;
  // Held in a variable so that the services last until the test ends; they are installed before
  // the first component is made.
  auto services = sv::InstallSceneServices(scene, {});
  for (const auto& [name, world] : twins) {
    const sv::TypeInfo* type = sv::FindType(name);
    ASSERT_NE(type, nullptr) << name;
    sv::Component* c = scene.CreateObject(name)->AddComponent(*type);
    // A name whose settings hold a HerdKind is judged by the world stored there. For the others
    // the lookup gives null and WorldOf answers instead.
    const HerdKind* herd = c->NameSettings<HerdKind>();
    EXPECT_EQ(herd ? herd->world : WorldOf(*c), world) << name;
  }
}

TEST(WorldKeys, EachWorldNamesItsKeysByTheSuffixRule) {
  // One row for each way a key can be scoped. With no scope given, the crocodile world appends
  // Croc; a Shared key has one spelling in both worlds, and the CrocOnly key here keeps its bare
  // name in its own world.
  const struct {
    WorldKey key;
    const char* lion;
    const char* croc;
  } cases[] = {
      {{"PowerAmount"}, "PowerAmount", "PowerAmountCroc"},
      {{"LevelNumber", KeyScope::Shared}, "LevelNumber", "LevelNumber"},
      {{"PondAmount", KeyScope::LionOnly}, "PondAmount", ""},
      {{"MotherIsInSleepPlace", KeyScope::CrocOnly}, "", "MotherIsInSleepPlace"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(KeyOf(World::Lion, c.key), c.lion) << c.key.name;
    EXPECT_EQ(KeyOf(World::Croc, c.key), c.croc) << c.key.name;
  }
  // A bare name given without a scope follows the default rule and takes the suffix, which is how
  // names put together at run time get theirs.
  EXPECT_EQ(KeyOf(World::Croc, "GiraffeBigBonus"), "GiraffeBigBonusCroc");
}

// Every saved key of both worlds as the saved-progress table spells it: the
// suffix rule and its exceptions must give exactly these.
TEST(WorldKeys, EveryKeyOfBothWorldsIsSpeltAsSaved) {
  // Spelt out in full rather than built from the rule, so a change to the rule or to a key's scope
  // shows up here. Odd spellings such as DamageParticleMinIdex are part of the key: correcting one
  // would make the game look under another name than the one saved. The suffix can't be guessed
  // from the scope either: MotherTut takes Croc in the crocodile world, while MotherIsInSleepPlace
  // does not.
  const struct {
    WorldKey key;
    const char* lion;
    const char* croc;
  } table[] = {
      {keys::LevelNumber, "LevelNumber", "LevelNumber"},
      {keys::IsMutedIndex, "IsMutedIndex", "IsMutedIndex"},
      {keys::MotherIsInSleepPlace, "", "MotherIsInSleepPlace"},
      {keys::DangerManagerIsEnabled, "", "DangerManagerIsEnabled"},
      {keys::PowerAmount, "PowerAmount", "PowerAmountCroc"},
      {keys::StoneAmount, "StoneAmount", "StoneAmountCroc"},
      {keys::BreedAmount, "BreedAmount", "BreedAmountCroc"},
      {keys::PondAmount, "PondAmount", ""},
      {keys::ShrineAmount, "ShrineAmount", "ShrineAmountCroc"},
      {keys::DangerFighterAmount, "DangerFighterAmount", "DangerFighterAmountCroc"},
      {keys::ExtendShrineLevel, "ExtendShrineLevel", "ExtendShrineLevelCroc"},
      {keys::ChildLevelCost, "ChildLevelCost", "ChildLevelCostCroc"},
      {keys::ChildCount, "ChildCount", "ChildCountCroc"},
      {keys::ChildIndex, "ChildIndex", "ChildIndexCroc"},
      {keys::FirstChildEatenCount, "FirstChildEatenCount", "FirstChildEatenCountCroc"},
      {keys::GrownChildCount, "GrownChildCount", "GrownChildCountCroc"},
      {keys::GrowManagerIsUnlocked, "", "GrowManagerIsUnlockedCroc"},
      {keys::CrocLevelIsUnlocked, "CrocLevelIsUnlocked", ""},
      {keys::Health, "Health", "HealthCroc"},
      {keys::MaxHealth, "MaxHealth", "MaxHealthCroc"},
      {keys::SpeedLevel, "SpeedLevel", "SpeedLevelCroc"},
      {keys::PlayerDamage, "PlayerDamage", "PlayerDamageCroc"},
      {keys::DamageParticleMinIdex, "DamageParticleMinIdex", "DamageParticleMinIdexCroc"},
      {keys::PlayerScale, "PlayerScale", "PlayerScaleCroc"},
      {keys::MeatCountZebra, "MeatCountZebra", "MeatCountZebraCroc"},
      {keys::MeatCountOstrich, "MeatCountOstrich", "MeatCountOstrichCroc"},
      {keys::MeatCountBuffalo, "MeatCountBuffalo", "MeatCountBuffaloCroc"},
      {keys::CapacityLevel, "CapacityLevel", "CapacityLevelCroc"},
      {keys::StrengthLevel, "StrengthLevel", "StrengthLevelCroc"},
      {keys::MotherTut, "", "MotherTutCroc"},
      {keys::FirstZebraTut, "", "FirstZebraTutCroc"},
      {keys::StoneUnlocked, "StoneUnlocked", "StoneUnlockedCroc"},
      {keys::BreedUnlocked, "BreedUnlocked", "BreedUnlockedCroc"},
      {keys::PondUnlocked, "PondUnlocked", ""},
      {keys::ShrineUnlocked, "ShrineUnlocked", "ShrineUnlockedCroc"},
      {keys::DangerFighterUnlocked, "DangerFighterUnlocked", "DangerFighterUnlockedCroc"},
      {keys::DangerFighterIsDead, "DangerFighterIsDead", "DangerFighterIsDeadCroc"},
      {keys::GrowMeatAmount, "GrowMeatAmount", "GrowMeatAmountCroc"},
      {keys::ArrowTargetIndex, "ArrowTargetIndex", ""},
      {keys::ChildTutIsDone, "ChildTutIsDone", ""},
  };
  for (const auto& row : table) {
    EXPECT_EQ(KeyOf(World::Lion, row.key), row.lion) << row.key.name;
    EXPECT_EQ(KeyOf(World::Croc, row.key), row.croc) << row.key.name;
  }
  // These flags have no constant of their own; they are joined from the prey's name and the bonus
  // suffix. The world's suffix must come last, as in GiraffeBigBonusCroc, so KeyOf is applied to
  // the joined name and not to the prey's.
  for (const char* prey : keys::kHugePreyNames) {
    const std::string flag = std::string(prey) + keys::BigBonusSuffix;
    EXPECT_EQ(KeyOf(World::Croc, flag), flag + "Croc");
  }
}

}  // namespace
}  // namespace game
