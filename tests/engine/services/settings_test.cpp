/*
 * Writes settings files into a temporary folder, loads or saves them through the settings
 * functions, and compares the result with a Settings object or with parsed JSON. The parameterised
 * suite feeds damaged texts to the loader and expects defaults plus a one-line problem. The
 * remaining tests cover a missing file, a folder in its place, a full round trip and saving over
 * an existing file. Each test works in its own folder, which is created before it and removed
 * after it.
 */
#include "engine/services/settings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace sv::test {
namespace {

namespace fs = std::filesystem;

class SettingsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps parallel runs apart. For a parameterised test gtest's name contains a
    // slash, as in Name/cut_off, so the folder is nested and create_directories has to make both
    // levels.
    dir = fs::temp_directory_path() /
          ("savanna-settings-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The savanna folder is not created here, so a test that saves without calling Write first
    // also shows that saving makes the folder.
    path = (dir / "savanna" / "settings.json").string();
  }
  void TearDown() override { fs::remove_all(dir); }
  // Binary mode keeps the bytes as given, which the cases with broken content depend on.
  void Write(const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  std::string Read() const {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  fs::path dir;
  std::string path;
};

// The text is a std::string because one case holds a NUL byte, where a char pointer would end
// early.
struct BadCase {
  const char* name;
  std::string text;
  const char* problemMentions;
};
// gtest finds this by argument-dependent lookup and prints a case as its name.
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class DamagedSettings : public SettingsFile, public ::testing::WithParamInterface<BadCase> {};

// A file the game cannot use whole never stops it: each unusable value falls
// back to its default (all of them when the file is no settings at all), and
// one line says what happened.
TEST_P(DamagedSettings, FallBackToTheDefaultsWithOneLine) {
  Write(GetParam().text);
  SettingsLoad got = LoadSettingsFile(path);
  EXPECT_TRUE(got.fileFound);
  EXPECT_EQ(got.problem.find('\n'), std::string::npos);
  EXPECT_NE(got.problem.find(GetParam().problemMentions), std::string::npos) << got.problem;
  Settings expected;
  // Cases that pair a bad value with a good showFrameRate expect the good one to survive: with
  // masterVolume 1.5 the volume returns to its default while showFrameRate stays true. The search
  // is literal, so a new case must spell the pair with exactly one space after the colon.
  expected.showFrameRate = GetParam().text.find("\"showFrameRate\": true") != std::string::npos;
  EXPECT_EQ(got.settings, expected);
}

// The names end up in test names, so they must be unique and free of spaces. The binary text gives
// its length of 3 because it starts with a NUL. 1e999 does not fit a double, so the parser refuses
// the whole file, whereas 1.5 parses and is refused as a single volume. In key_bound_twice the
// clash is with a default: Escape already belongs to pause, so screenshot may not take it.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedSettings,
    ::testing::Values(
        BadCase{"cut_off", "{\"masterVolume\": 0.5,", "not valid JSON"},
        BadCase{"not_an_object", "[1, 2]", "not a JSON object"},
        BadCase{"empty", "", "not valid JSON"},
        BadCase{"binary", std::string("\x00\xff\xfe", 3), "not valid JSON"},
        BadCase{"too_deep", std::string(200, '[') + std::string(200, ']'), "nested deeper"},
        BadCase{"too_large", "{\"x\": \"" + std::string(1100000, 'a') + "\"}", "larger than"},
        BadCase{"volume_above_one", "{\"masterVolume\": 1.5, \"showFrameRate\": true}",
                "masterVolume"},
        BadCase{"volume_negative", "{\"effectsVolume\": -0.1}", "effectsVolume"},
        BadCase{"volume_beyond_double", "{\"musicVolume\": 1e999}", "not valid JSON"},
        BadCase{"volume_as_text", "{\"musicVolume\": \"loud\"}", "musicVolume"},
        BadCase{"flag_as_number", "{\"mute\": 1, \"showFrameRate\": true}", "mute"},
        BadCase{"unknown_quality", "{\"quality\": \"ultra\"}", "quality"},
        BadCase{"window_too_small", "{\"windowWidth\": 20, \"windowHeight\": 20}", "windowWidth"},
        BadCase{"window_half_given", "{\"windowWidth\": 800}", "only one given"},
        BadCase{"window_fraction", "{\"windowWidth\": 800.5, \"windowHeight\": 600}",
                "windowWidth"},
        BadCase{"frame_cap_huge", "{\"frameCap\": 99999999999}", "frameCap"},
        BadCase{"unknown_setting", "{\"cheats\": true, \"showFrameRate\": true}", "cheats"},
        BadCase{"unknown_key_name", "{\"keys\": {\"pause\": \"Hyper\"}}", "keys"},
        BadCase{"unknown_action", "{\"keys\": {\"fly\": \"F\"}}", "keys"},
        BadCase{"keys_not_object", "{\"keys\": \"Escape\"}", "keys"},
        BadCase{"key_bound_twice", "{\"keys\": {\"screenshot\": \"Escape\"}}", "keys"},
        BadCase{"position_one_number", "{\"windowPosition\": 40}", "windowPosition"},
        BadCase{"position_three_numbers", "{\"windowPosition\": [1, 2, 3]}", "windowPosition"},
        BadCase{"position_far_away", "{\"windowPosition\": [0, 99999999]}", "windowPosition"},
        BadCase{"position_fraction", "{\"windowPosition\": [0.5, 2]}", "windowPosition"},
        BadCase{"ads_unknown", "{\"ads\": \"none\"}", "ads"},
        BadCase{"ads_as_flag", "{\"ads\": false}", "ads"}),
    [](const auto& info) { return std::string(info.param.name); });

// A first start has no file, so this is no problem to report, unlike a file that exists but cannot
// be used.
TEST_F(SettingsFile, AMissingFileGivesTheDefaultsQuietly) {
  SettingsLoad got = LoadSettingsFile(path);
  EXPECT_FALSE(got.fileFound);
  EXPECT_TRUE(got.problem.empty());
  EXPECT_EQ(got.settings, Settings());
}

TEST_F(SettingsFile, AFolderInPlaceOfTheFileGivesTheDefaults) {
  // Creates a directory at the path of the settings file itself, not just its parents.
  fs::create_directories(path);
  SettingsLoad got = LoadSettingsFile(path);
  EXPECT_NE(got.problem.find("not a regular file"), std::string::npos) << got.problem;
  EXPECT_EQ(got.settings, Settings());
}

// The written JSON is compared as a whole, so an extra key for a setting left at its default would
// fail as much as a missing one. Loading must then fill those gaps from the defaults to equal the
// original.
TEST_F(SettingsFile, ChangedValuesRoundTripAndOnlyTheyAreWritten) {
  Settings s;
  // A quarter is exact in binary, so the float and the 0.25 in the expected JSON compare equal
  // without a tolerance.
  s.masterVolume = 0.25f;
  s.quality = QualityLevel::Low;
  s.windowMode = WindowMode::Fullscreen;
  s.windowWidth = 1280;
  s.windowHeight = 720;
  s.vsync = false;
  s.frameCap = 144;
  s.keys["photo"] = "P";
  s.keys["screenshot"] = "F8";
  s.keys["fullscreen"] = "F9";
  s.windowPlaced = true;
  s.windowX = -1200;  // a display left of the first
  s.windowY = 40;
  s.ads = AdsMode::Off;
  std::string error;
  ASSERT_TRUE(SaveSettingsFile(path, s, &error)) << error;  // its folder is made too
  Json written = Json::parse(Read());
  EXPECT_EQ(written, Json::parse(R"({"masterVolume": 0.25, "quality": "low",
      "windowMode": "fullscreen", "windowWidth": 1280, "windowHeight": 720, "vsync": false,
      "frameCap": 144, "windowPosition": [-1200, 40], "ads": "off",
      "keys": {"photo": "P", "screenshot": "F8", "fullscreen": "F9"}})"));
  SettingsLoad back = LoadSettingsFile(path);
  EXPECT_TRUE(back.problem.empty()) << back.problem;
  EXPECT_EQ(back.settings, s);
  EXPECT_EQ(back.settings.Key("pause"), "Escape");  // unchanged bindings stay bound
}

// The old masterVolume must be gone afterwards, which shows that saving does not merge with what
// was there. A count of one entry in the folder shows that nothing but the settings file is left.
TEST_F(SettingsFile, SavingReplacesTheFileWholeAndLeavesNoTemporaryBehind) {
  Write("{\"masterVolume\": 0.5}");
  Settings s;
  s.mute = true;
  ASSERT_TRUE(SaveSettingsFile(path, s));
  EXPECT_EQ(Json::parse(Read()), Json::parse("{\"mute\": true}"));
  int files = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(fs::path(path).parent_path()))
    ++files;
  EXPECT_EQ(files, 1);
}

TEST_F(SettingsFile, AnUnwritableFolderFailsWithTheReasonAndKeepsTheOldFile) {
  Write("{\"masterVolume\": 0.5}");
  // The settings file itself stays writable and only its folder is locked. The save is expected to
  // fail because it cannot create a new file there, and the old contents must stay untouched.
  fs::permissions(fs::path(path).parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
  // Permission bits do not bind root, so the failure could not be provoked. The rights are
  // restored before skipping so that TearDown can delete the folder.
  if (::access(fs::path(path).parent_path().c_str(), W_OK) == 0) {
    fs::permissions(fs::path(path).parent_path(), fs::perms::owner_all);
    GTEST_SKIP() << "running as a user that may write anywhere";
  }
  std::string error;
  EXPECT_FALSE(SaveSettingsFile(path, Settings(), &error));
  EXPECT_NE(error.find(path), std::string::npos);
  // Restored ahead of the last check, since TearDown needs write access to the folder to remove
  // the file in it.
  fs::permissions(fs::path(path).parent_path(), fs::perms::owner_all);
  EXPECT_EQ(LoadSettingsFile(path).settings.masterVolume, 0.5f);
}

}  // namespace
}  // namespace sv::test
