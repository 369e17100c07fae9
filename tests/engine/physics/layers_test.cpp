// The layer table: the shipped file, names and masks, and bad files.
#include "engine/physics/layers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace sv {
namespace {

TEST(Layers, TheGamesTableComesFromItsContentFile) {
  // Nothing of the game is built in: before the file, only neutral names.
  PhysicsSettings d = PhysicsSettings::Defaults();
  EXPECT_EQ(d.LayerIndex("Default"), 0);
  EXPECT_EQ(d.LayerIndex("Ignore Raycast"), LayerMask::kIgnoreRaycastLayer);
  for (const char* n : {"Player", "Prey", "Corpse", "Alarm", "UI"}) EXPECT_EQ(d.LayerIndex(n), -1);
  // One 32-bit mask per layer, bit b for layer b: with every bit set, everything collides until a
  // file says otherwise.
  for (int a = 0; a < kLayerCount; ++a) EXPECT_EQ(d.collides[size_t(a)], 0xFFFFFFFFu);

  const PhysicsSettings& s =
      UseContentPhysicsSettings(std::string(SAVANNA_SOURCE_DIR) + "/content");
  // The loaded table is installed as the current one and returned by reference, so s is the shared
  // table, not a copy.
  EXPECT_EQ(&s, &CurrentPhysicsSettings());
  EXPECT_EQ(s.LayerIndex("Default"), 0);
  EXPECT_EQ(s.LayerIndex("Ignore Raycast"), LayerMask::kIgnoreRaycastLayer);
  EXPECT_EQ(s.LayerIndex("Corpse"), 11);
  for (int a = 0; a < kLayerCount; ++a) {
    // Whoever asks may name the two layers in either order.
    for (int b = 0; b < kLayerCount; ++b) EXPECT_EQ(s.LayersCollide(a, b), s.LayersCollide(b, a));
  }
  // The file's three rules: ignored pairs, a layer touching nothing, a
  // layer meeting only some.
  EXPECT_FALSE(s.LayersCollide(11, s.LayerIndex("Player")));
  EXPECT_TRUE(s.LayersCollide(11, 0));
  // This takes in UI against itself.
  for (int k = 0; k < kLayerCount; ++k) EXPECT_FALSE(s.LayersCollide(s.LayerIndex("UI"), k)) << k;
  int alarm = s.LayerIndex("Alarm");
  EXPECT_TRUE(s.LayersCollide(alarm, s.LayerIndex("Sensor")));
  // Alarm is in the list too: it does not even meet its own layer.
  for (const char* n : {"Default", "Ground", "Prey", "Ragdoll", "Alarm"}) {
    EXPECT_FALSE(s.LayersCollide(alarm, s.LayerIndex(n))) << n;
  }
  // The default folder is the same one.
  SetCurrentPhysicsSettings(PhysicsSettings::Defaults());
  EXPECT_EQ(UseContentPhysicsSettings().layers, s.layers);
}

TEST(Layers, AMissingOrBadContentFileIsReportedAndChangesNothing) {
  // Settings are global to the process, so the test starts from a known table; the last line
  // compares with it after both failed loads.
  SetCurrentPhysicsSettings(PhysicsSettings::Defaults());
  const std::string dir = testing::TempDir() + "/layers_content";
  std::filesystem::create_directories(dir + "/config");
  try {
    UseContentPhysicsSettings(dir);
    // Reached when nothing was thrown. Catching by hand instead of EXPECT_THROW lets the message
    // be checked as well.
    ADD_FAILURE() << "a folder without the file loaded";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("physics.json"), std::string::npos) << e.what();
  }
  // The unnamed stream is destroyed at the end of this statement, which closes the file before it
  // is loaded.
  std::ofstream(dir + "/config/physics.json") << R"({"layers": ["Default", "Default"]})";
  try {
    UseContentPhysicsSettings(dir);
    ADD_FAILURE() << "a bad file loaded";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("named twice"), std::string::npos) << e.what();
  }
  EXPECT_EQ(CurrentPhysicsSettings().layers, PhysicsSettings::Defaults().layers);
}

TEST(Layers, NamesAndMasks) {
  // The LayerMask lookups read the current settings, so the content table has to be in place
  // first; after the reset below, the same names are unknown again.
  UseContentPhysicsSettings(std::string(SAVANNA_SOURCE_DIR) + "/content");
  EXPECT_EQ(LayerMask::NameToLayer("Prey"), 7);
  EXPECT_EQ(LayerMask::NameToLayer("Nope"), -1);
  EXPECT_EQ(LayerMask::LayerToName(6), "Player");
  EXPECT_EQ(LayerMask::LayerToName(40), "");
  // An unknown name adds no bit: 1 | 128 = 129.
  EXPECT_EQ(LayerMask::GetMask({"Default", "Prey", "Nope"}), 1 | (1 << 7));
  SetCurrentPhysicsSettings(PhysicsSettings::Defaults());
  EXPECT_EQ(LayerMask::NameToLayer("Prey"), -1);
  EXPECT_EQ(LayerMask::LayerToName(6), "");
}

struct BadFile {
  const char* name;
  const char* text;
};
// Each row is wrong in one way. TooManyLayers names 33, one more than a 32-bit mask can hold.
const BadFile kBad[] = {
    {"NotJson", "{ layers: "},
    {"NoLayers", R"({"gravity": [0, -9.8, 0]})"},
    {"TooManyLayers", R"({"layers": [)"
                      R"("a","b","c","d","e","f","g","h","i","j","k","l","m","n","o","p",)"
                      R"("q","r","s","t","u","v","w","x","y","z","A","B","C","D","E","F","G"]})"},
    {"NameTwice", R"({"layers": ["Default", "Default"]})"},
    {"UnknownPairName", R"({"layers": ["Default"], "ignoreCollisions": [["Default", "Sky"]]})"},
    {"BadGravity", R"({"layers": ["Default"], "gravity": [0, "down", 0]})"},
    {"HugeGravity", R"({"layers": ["Default"], "gravity": [0, -1e9, 0]})"},
    {"BadIterations", R"({"layers": ["Default"], "solverIterations": 0})"},
    {"OnlyWithUnknown", R"({"layers": ["Default"], "collidesOnlyWith": {"Default": ["Sky"]}})"},
    {"OnlyWithNotAList", R"({"layers": ["Default"], "collidesOnlyWith": {"Default": "Sky"}})"},
};

class BadSettings : public ::testing::TestWithParam<BadFile> {};

TEST_P(BadSettings, AreRefusedWithAReasonAndChangeNothing) {
  PhysicsSettings s = PhysicsSettings::Defaults();
  std::string error;
  EXPECT_FALSE(ParsePhysicsSettings(GetParam().text, s, error));
  EXPECT_FALSE(error.empty());
  // Parsing must not leave a half-filled table: rows such as BadGravity have good layers, and
  // these must not reach s either.
  EXPECT_EQ(s.layers, PhysicsSettings::Defaults().layers);
}

INSTANTIATE_TEST_SUITE_P(Files, BadSettings, ::testing::ValuesIn(kBad),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Layers, CommentsAreAllowed) {
  PhysicsSettings s;
  std::string error;
  // The newline after the second comment matters: without it the closing brace would be part of
  // the comment. No rules are given, so the two layers collide.
  ASSERT_TRUE(
      ParsePhysicsSettings("// top\n{\"layers\": [\"Default\", \"Sky\"] // two\n}", s, error))
      << error;
  EXPECT_EQ(s.LayerIndex("Sky"), 1);
  EXPECT_TRUE(s.LayersCollide(0, 1));
}

}  // namespace
}  // namespace sv
