// The ad configuration: the forms of the key and the unit ids, and that a
// fault is reported by field without ever repeating a value.
#include "engine/sdk/ad_config.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace sv {
namespace {

// The parts add up to 40 + 40 + 6 = 86 characters. The tail brings in digits, the dash and the
// underscore beside letters of both cases, so the good key also exercises the two punctuation
// characters that the form allows.
const std::string kKey = std::string(40, 'A') + std::string(40, 'z') + "09-_Qq";  // 86
const std::string kId = "0123456789abcdef";

// The key with one character changed.
std::string KeyWith(size_t at, char c) {
  // The index must lie within the 86 characters, because operator[] does not check it. The length
  // stays the same, so a refusal can only come from the changed character.
  std::string k = kKey;
  k[at] = c;
  return k;
}

// The three unit ids differ from each other, so a parser that stored one under another's name
// would be caught when the file test compares the fields.
nlohmann::json GoodConfig() {
  return {{"sdkKey", kKey},
          {"bannerAdUnitId", kId},
          {"interstitialAdUnitId", "fedcba9876543210"},
          {"rewardedAdUnitId", "00ff00ff00ff00ff"}};
}

struct FieldCase {
  const char* what;
  const char* field;
  std::string value;
  bool valid;
};

// GoogleTest finds this by argument lookup and prints the label when a row fails, instead of a
// dump of the struct's bytes.
void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.what; }

class AdConfigFieldTest : public ::testing::TestWithParam<FieldCase> {};

TEST_P(AdConfigFieldTest, AcceptsOnlyTheRightFormAndNeverEchoesTheValue) {
  const FieldCase& c = GetParam();
  nlohmann::json j = GoodConfig();
  // One field of an otherwise valid configuration is replaced, so the result depends on that field
  // alone.
  j[c.field] = c.value;
  AdConfigResult r = ParseAdConfig(j, "ads.json");
  EXPECT_EQ(r.ok, c.valid);
  if (c.valid) {
    EXPECT_TRUE(r.error.empty());
    return;
  }
  EXPECT_NE(r.error.find(c.field), std::string::npos) << r.error;
  EXPECT_NE(r.error.find("ads.json"), std::string::npos) << r.error;
  // Short values are left out because they could occur in a message by chance. The empty key would
  // fail outright, since find("") returns 0 and not npos.
  if (c.value.size() >= 4) {
    EXPECT_EQ(r.error.find(c.value), std::string::npos) << r.error;
  }
  // Nor any other value of the file.
  EXPECT_EQ(r.error.find(kKey.substr(0, 20)), std::string::npos);
}

// The rows for a bad character keep the right length, so they test the alphabet and not the size:
// KeyWith changes positions 0, 40, 84 and 85, and the id starting with 0x still has 16 characters.
// The newline row has 15 digits plus the newline, also 16, which catches a check that overlooks a
// line end at the end of the text.
INSTANTIATE_TEST_SUITE_P(
    Table, AdConfigFieldTest,
    ::testing::Values(
        FieldCase{"good key", "sdkKey", kKey, true},
        FieldCase{"key of 85", "sdkKey", kKey.substr(0, 85), false},
        FieldCase{"key of 87", "sdkKey", kKey + "a", false},
        FieldCase{"key with a plus", "sdkKey", KeyWith(85, '+'), false},
        FieldCase{"key with a dot", "sdkKey", KeyWith(0, '.'), false},
        FieldCase{"key with a space", "sdkKey", KeyWith(40, ' '), false},
        FieldCase{"key with a non-ASCII byte", "sdkKey", KeyWith(84, '\xc3'), false},
        FieldCase{"empty key", "sdkKey", "", false},
        FieldCase{"good banner id", "bannerAdUnitId", kId, true},
        FieldCase{"id with uppercase", "bannerAdUnitId", "0123456789ABCDEF", false},
        FieldCase{"id with one uppercase", "interstitialAdUnitId", "0123456789abcdeF", false},
        FieldCase{"id of 15", "rewardedAdUnitId", kId.substr(0, 15), false},
        FieldCase{"id of 17", "rewardedAdUnitId", kId + "0", false},
        FieldCase{"id with g", "interstitialAdUnitId", "0123456789abcdeg", false},
        FieldCase{"id with 0x", "bannerAdUnitId", "0x23456789abcdef", false},
        FieldCase{"id with a newline", "rewardedAdUnitId", "0123456789abcde\n", false}));

TEST(AdConfig, AMissingFieldOrAWrongKindIsNamed) {
  nlohmann::json j = GoodConfig();
  j.erase("rewardedAdUnitId");
  AdConfigResult r = ParseAdConfig(j, "f.json");
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("\"rewardedAdUnitId\" is missing"), std::string::npos) << r.error;

  j = GoodConfig();
  // A JSON number in place of the string has to give the message about the kind, not the one about
  // a missing field.
  j["sdkKey"] = 12345;
  r = ParseAdConfig(j, "f.json");
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("\"sdkKey\" is not a text"), std::string::npos) << r.error;

  // An array has no named fields at all, so the parser has to refuse it before looking any up.
  r = ParseAdConfig(nlohmann::json::array(), "f.json");
  EXPECT_FALSE(r.ok);
}

class AdConfigFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name is part of the folder name, which keeps the tests of this fixture out of
    // each other's files.
    dir_ = std::filesystem::temp_directory_path() /
           ("sv_adcfg_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Write(const std::string& text) {
    std::string path = (dir_ / "ads.json").string();
    // The stream is a temporary that is destroyed at the end of this statement, so the text is
    // flushed and the file closed before the path is handed to the loader.
    std::ofstream(path) << text;
    return path;
  }
  std::filesystem::path dir_;
};

TEST_F(AdConfigFileTest, ReadsAFileWithComments) {
  // Standard JSON has no comments, so this passes only if the loader tells its parser to skip
  // them.
  std::string path = Write("// shipped placeholders\n" + GoodConfig().dump(2));
  AdConfigResult r = LoadAdConfig(path);
  // This is an ASSERT because the fields below mean nothing when loading failed.
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.config.sdkKey, kKey);
  EXPECT_EQ(r.config.bannerAdUnitId, kId);
  EXPECT_EQ(r.config.interstitialAdUnitId, "fedcba9876543210");
  EXPECT_EQ(r.config.rewardedAdUnitId, "00ff00ff00ff00ff");
}

TEST_F(AdConfigFileTest, BrokenJsonIsReportedByPositionNotByContent) {
  // The parser's own message would quote the text near the fault: the key.
  std::string path = Write("{\"sdkKey\": \"" + kKey + "\" \"bannerAdUnitId\": 1}");
  AdConfigResult r = LoadAdConfig(path);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("not valid JSON"), std::string::npos) << r.error;
  // The comma after the key is left out, so the parser stops right behind it. The last 16
  // characters, from position 70 on, are the part that a quote of the nearby text would contain.
  EXPECT_EQ(r.error.find(kKey.substr(70)), std::string::npos) << r.error;
}

TEST_F(AdConfigFileTest, AMissingFileIsAnErrorNotACrash) {
  // The folder exists and only the file is absent, so the error comes from opening the file.
  AdConfigResult r = LoadAdConfig((dir_ / "nope.json").string());
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("cannot be read"), std::string::npos);
}

TEST(AdConfig, TheShippedPlaceholdersHaveTheRightForm) {
  // SV_REPO_DIR has to be a string literal, because it is joined with the path by literal
  // concatenation at compile time.
  AdConfigResult r = LoadAdConfig(SV_REPO_DIR "/content/config/ads.json");
  EXPECT_TRUE(r.ok) << r.error;
}

}  // namespace
}  // namespace sv
