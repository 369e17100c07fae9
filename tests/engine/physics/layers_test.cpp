// The layer table: the shipped file, names and masks, and bad files.
#include "engine/physics/layers.h"

#include <gtest/gtest.h>

namespace sv {
namespace {

TEST(Layers, ShippedFileMatchesTheBuiltInTable) {
  PhysicsSettings s;
  std::string error;
  ASSERT_TRUE(LoadPhysicsSettings(std::string(SAVANNA_SOURCE_DIR) + "/content/config/physics.json",
                                  s, error))
      << error;
  PhysicsSettings d = PhysicsSettings::Defaults();
  EXPECT_EQ(s.layers, d.layers);
  EXPECT_EQ(s.collides, d.collides);
  EXPECT_EQ(s.gravity, d.gravity);
  EXPECT_EQ(s.solverIterations, d.solverIterations);
  for (const char* n : {"Default", "Ground", "Water", "Player", "Prey", "Predator",
                        "Ignore Raycast", "UI", "Corpse"}) {
    EXPECT_GE(s.LayerIndex(n), 0) << n;
  }
  EXPECT_EQ(s.LayerIndex("Default"), 0);
  EXPECT_EQ(s.LayerIndex("Ignore Raycast"), 2);
  EXPECT_EQ(s.LayerIndex("Corpse"), 11);
  for (int a = 0; a < kLayerCount; ++a) {
    for (int b = 0; b < kLayerCount; ++b) EXPECT_EQ(s.LayersCollide(a, b), s.LayersCollide(b, a));
  }
  EXPECT_FALSE(s.LayersCollide(11, s.LayerIndex("Player")));
  EXPECT_TRUE(s.LayersCollide(11, 0));
  int alarm = s.LayerIndex("Alarm");
  EXPECT_TRUE(s.LayersCollide(alarm, s.LayerIndex("Sensor")));
  for (const char* n : {"Default", "Ground", "Prey", "Ragdoll", "Alarm"}) {
    EXPECT_FALSE(s.LayersCollide(alarm, s.LayerIndex(n))) << n;
  }
}

TEST(Layers, NamesAndMasks) {
  SetCurrentPhysicsSettings(PhysicsSettings::Defaults());
  EXPECT_EQ(LayerMask::NameToLayer("Prey"), 7);
  EXPECT_EQ(LayerMask::NameToLayer("Nope"), -1);
  EXPECT_EQ(LayerMask::LayerToName(6), "Player");
  EXPECT_EQ(LayerMask::LayerToName(40), "");
  EXPECT_EQ(LayerMask::GetMask({"Default", "Prey", "Nope"}), 1 | (1 << 7));
}

struct BadFile {
  const char* name;
  const char* text;
};
const BadFile kBad[] = {
    {"NotJson", "{ layers: "},
    {"NoLayers", R"({"gravity": [0, -9.8, 0]})"},
    {"TooManyLayers", R"({"layers": [)"
                      R"("a","b","c","d","e","f","g","h","i","j","k","l","m","n","o","p",)"
                      R"("q","r","s","t","u","v","w","x","y","z","A","B","C","D","E","F","G"]})"},
    {"NameTwice", R"({"layers": ["Default", "Default"]})"},
    {"UnknownPairName", R"({"layers": ["Default"], "ignoreCollisions": [["Default", "Sky"]]})"},
    {"BadGravity", R"({"layers": ["Default"], "gravity": [0, "down", 0]})"},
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
  EXPECT_EQ(s.layers, PhysicsSettings::Defaults().layers);
}

INSTANTIATE_TEST_SUITE_P(Files, BadSettings, ::testing::ValuesIn(kBad),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Layers, CommentsAreAllowed) {
  PhysicsSettings s;
  std::string error;
  ASSERT_TRUE(
      ParsePhysicsSettings("// top\n{\"layers\": [\"Default\", \"Sky\"] // two\n}", s, error))
      << error;
  EXPECT_EQ(s.LayerIndex("Sky"), 1);
  EXPECT_TRUE(s.LayersCollide(0, 1));
}

}  // namespace
}  // namespace sv
