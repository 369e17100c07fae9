// Shared materials: loading, parameter routing and the swap the hit blink uses.
#include "engine/render/material.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/content/loader.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/render/mesh_data.h"

namespace sv {
namespace {

// Streaming the name into the failure message tells which of the four lookups came back null,
// since they share one loop.
TEST(MaterialLibrary, StartsWithTheLooksTheEngineUses) {
  MaterialLibrary lib;
  for (const char* n : {"Default", "Shine", "Ghost", "Glow"}) EXPECT_NE(lib.Find(n), nullptr) << n;
  EXPECT_TRUE(lib.Find("Ghost")->transparent());
  // The addresses are compared, so Get must fall back to the library's own Default object. An
  // equal copy would not pass.
  EXPECT_EQ(&lib.Get("NoSuchMaterial"), lib.Find("Default"));
}

// The name becomes part of the gtest test name, so it must be unique within the suite and use
// letters, digits or underscores.
struct LoadCase {
  const char* name;
  const char* json;
  const char* errorPart;  // nullptr: loads
};

class MaterialLoad : public testing::TestWithParam<LoadCase> {};

// One body covers both outcomes: a null errorPart means the load must succeed, and anything else
// is a piece of text the error has to contain. Apart from noList, the failing inputs put a valid
// "Good" entry before the faulty one. A loader that stored entries as it went would therefore
// leave "Good" behind and fail the last two checks.
TEST_P(MaterialLoad, AcceptsGoodEntriesAndNamesTheBadOne) {
  const LoadCase& c = GetParam();
  MaterialLibrary lib;
  size_t before = lib.size();
  std::string error;
  bool ok = lib.LoadJson(Json::parse(c.json), &error);
  if (!c.errorPart) {
    EXPECT_TRUE(ok) << error;
    return;
  }
  EXPECT_FALSE(ok);
  EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
  // A file with a bad entry changes nothing, not even its good entries.
  EXPECT_EQ(lib.size(), before);
  EXPECT_EQ(lib.Find("Good"), nullptr);
}

// An entry without a name is reported by its zero-based index, so the second one is materials[1];
// a named entry is reported by its quoted name. In hugeFloat, 1e300 is a valid double, so the JSON
// parses, but it exceeds the float maximum of about 3.4e38 and must be refused when the value is
// read.
INSTANTIATE_TEST_SUITE_P(
    Cases, MaterialLoad,
    testing::Values(
        LoadCase{"hex", R"({"materials": [{"name": "Good", "color": "#FF8000"}]})", nullptr},
        LoadCase{"array", R"({"materials": [{"name": "Good", "color": [1, 0.5, 0, 0.5]}]})",
                 nullptr},
        LoadCase{"all", R"({"materials": [{"name": "Good", "emission": [1, 1, 0], "shine": 0.4,
                 "fill": 0.2, "flash": 0.1, "fillParameter": "Growth", "floats": {"wave": 2}}]})",
                 nullptr},
        LoadCase{"noList", R"({"mats": []})", "materials"},
        LoadCase{"noName", R"({"materials": [{"name": "Good"}, {"color": "#FFFFFF"}]})",
                 "materials[1]"},
        LoadCase{"badHex", R"({"materials": [{"name": "Good"}, {"name": "X", "color": "#FF80"}]})",
                 "\"X\".color"},
        LoadCase{"badColorKind", R"({"materials": [{"name": "Good"}, {"name": "X", "color": 3}]})",
                 "\"X\".color"},
        LoadCase{"alphaEmission",
                 R"({"materials": [{"name": "Good"}, {"name": "X", "emission": [1, 1, 1, 1]}]})",
                 "emission"},
        LoadCase{"unknownKey", R"({"materials": [{"name": "Good"}, {"name": "X", "gloss": 1}]})",
                 "unknown property \"gloss\""},
        LoadCase{"textShine", R"({"materials": [{"name": "Good"}, {"name": "X", "shine": "hi"}]})",
                 "shine"},
        LoadCase{"negativeColor",
                 R"({"materials": [{"name": "Good"}, {"name": "X", "color": [1, -1, 0]}]})",
                 "\"X\".color: expected numbers from 0 to 16"},
        LoadCase{"shineAboveOne", R"({"materials": [{"name": "Good"}, {"name": "X", "shine": 3}]})",
                 "shine: expected 0 to 1"},
        LoadCase{"hugeFloat",
                 R"({"materials": [{"name": "Good"}, {"name": "X", "floats": {"wave": 1e300}}]})",
                 "floats.wave"}),
    [](const auto& info) { return std::string(info.param.name); });

// SetFloat resolves a name in several ways: the alias held in fillParameter and the plain property
// names reach the fields, and an unknown name such as "wave" is kept as a free float that GetFloat
// can read back.
TEST(Material, SetFloatReachesTheNamedPropertyOrAFreeOne) {
  Material m;
  m.fillParameter = "Vector1_growth";
  m.SetFloat("Vector1_growth", 0.25f);
  EXPECT_FLOAT_EQ(m.fill, 0.25f);
  m.SetFloat("fill", 0.5f);  // the plain name still works
  EXPECT_FLOAT_EQ(m.fill, 0.5f);
  m.SetFloat("shine", 0.9f);
  EXPECT_FLOAT_EQ(m.shine, 0.9f);
  m.emission = Vec3(2.f, 0.f, 0.f);
  // The number replaces the glow's strength and does not multiply it: red goes from 2 to 0.5,
  // where multiplying would give 1. The zero channels stay zero.
  m.SetFloat("emission", 0.5f);  // keeps the glow's hue
  EXPECT_FLOAT_EQ(m.emission.x, 0.5f);
  EXPECT_FLOAT_EQ(m.emission.y, 0.f);
  m.SetFloat("wave", 3.f);
  EXPECT_FLOAT_EQ(m.GetFloat("wave"), 3.f);
  // The second argument comes back when no such float was ever set.
  EXPECT_FLOAT_EQ(m.GetFloat("missing", -1.f), -1.f);
}

TEST(Material, LerpTowardsBlendsAndKeepsTheName) {
  Material plain, glow;
  plain.name = "Plain";
  plain.color = Vec4(0.f, 0.f, 0.f, 1.f);
  glow.color = Vec4(1.f);
  glow.emission = Vec3(1.f, 0.5f, 0.f);
  // Halfway from black to white gives 0.5, and emission.y goes from its starting 0 to half of 0.5,
  // which is 0.25.
  plain.LerpTowards(glow, 0.5f);
  EXPECT_FLOAT_EQ(plain.color.r, 0.5f);
  EXPECT_FLOAT_EQ(plain.emission.y, 0.25f);
  plain.LerpTowards(glow, 7.f);  // clamped: lands on the target
  EXPECT_FLOAT_EQ(plain.emission.x, 1.f);
  EXPECT_EQ(plain.name, "Plain");
}

// The materials file is content: a fault in it ends the run naming the file,
// a missing one leaves the built-ins.
TEST(InstallMaterials, ABadFileEndsTheRunAndAMissingOneKeepsTheBuiltIns) {
  SetLogQuiet(true);
  struct {
    const char* name;
    // This is a std::string and not a char pointer because the last case carries a NUL in the
    // middle, where a C string would end.
    std::string text;
    const char* expected;
  } bad[] = {
      {"NotJson", "{ not json", "not valid JSON"},
      {"ValueOutOfRange", R"({"materials": [{"name": "Glow", "shine": 7}]})",
       "\"Glow\".shine: expected 0 to 1"},
      {"NotFinite", R"({"materials": [{"name": "Glow", "floats": {"pulse": 1e39}}]})",
       "expected a finite number"},
      {"NulAndJunk", std::string(R"({"materials": []})") + '\0' + "junk", "a NUL byte"},
  };
  Scene scene;
  for (const auto& c : bad) {
    SCOPED_TRACE(c.name);
    std::string path = testing::TempDir() + "/materials_bad.json";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before InstallMaterials reads it. Every case overwrites the same path.
    std::ofstream(path, std::ios::binary) << c.text;
    try {
      InstallMaterials(scene, path);
      // Reached when nothing was thrown. ADD_FAILURE records it and lets the remaining cases run.
      ADD_FAILURE() << "accepted";
    } catch (const ContentError& e) {
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
  }
  // An empty path plays the part of the missing file here, and it must return a usable library
  // without throwing.
  auto missing = InstallMaterials(scene, "");
  EXPECT_NE(missing->Find("Default"), nullptr);
  EXPECT_NE(missing->Find("Shine"), nullptr);
}

TEST(InstallMaterials, TheProjectsMaterialsFileLoads) {
  MaterialLibrary lib;
  std::string error;
  // The path is built from the source directory, so the result does not depend on where the test
  // is started.
  ASSERT_TRUE(
      lib.LoadFile(std::string(SAVANNA_SOURCE_DIR) + "/content/config/materials.json", &error))
      << error;
}

TEST(HexColor, ReadsBothLengthsAndFallsBackToWhite) {
  EXPECT_EQ(HexColor("#FF0000"), Vec4(1.f, 0.f, 0.f, 1.f));
  // The leading # is optional, and the last two of eight digits are alpha: 0x80 is 128, so about
  // 0.502.
  EXPECT_NEAR(HexColor("00FF0080").a, 128.f / 255.f, 1e-6f);
  EXPECT_EQ(HexColor("#GG0000"), Vec4(1.f));
  EXPECT_EQ(HexColor("#12345"), Vec4(1.f));
  // The channels are all 0 or 1, so exact equality holds without any rounding of values in
  // between.
  EXPECT_EQ(UnpackColor(PackColor(Vec4(1.f, 0.f, 1.f, 0.f))), Vec4(1.f, 0.f, 1.f, 0.f));
}

}  // namespace
}  // namespace sv
