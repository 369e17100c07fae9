// What the enemies' content may set: values a scene gives outside their
// range stop the load with a line that names the object and the reason.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/content/loader.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "game/enemies/register.h"

namespace game::test {
namespace {

struct BadValue {
  const char* name;
  const char* component;  // the component entry with its one bad field
  const char* reason;
};
void PrintTo(const BadValue& c, std::ostream* os) { *os << c.name; }

// Each case gets its own content directory, named by process id and case name, so test processes
// running side by side do not overwrite each other's files.
class EnemyContent : public ::testing::TestWithParam<BadValue> {
 protected:
  void SetUp() override {
    sv::SetLogQuiet(true);
    // The component types must be registered before the load, or the scene would fail on an
    // unknown type instead of the bad value.
    RegisterEnemiesTypes();
    dir = std::filesystem::temp_directory_path() /
          ("savanna-enemies-" + std::to_string(::getpid()) + "-" + GetParam().name);
    std::filesystem::create_directories(dir / "scenes");
    Write("scenes/index.json", R"({"scenes": ["bad"]})");
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  void Write(const std::string& file, const std::string& text) {
    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // the loader reads it. It creates no directories; SetUp has to make them first.
    std::ofstream(dir / file) << text;
  }
  std::filesystem::path dir;
};

TEST_P(EnemyContent, ABadValueStopsTheLoadNamingTheObjectAndWhy) {
  Write("scenes/bad.scene.json", std::string(R"({"objects": [{"name": "Enemy", "components": [)") +
                                     GetParam().component + "]}]}");
  sv::Scene scene;
  // Stays empty if nothing is thrown, which fails both substring checks; an exception of another
  // type leaves the test body and fails it too.
  std::string error;
  try {
    sv::ContentLoader(dir.string()).LoadSceneFile(scene, (dir / "scenes/bad.scene.json").string());
  } catch (const sv::ContentError& e) {
    error = e.what();
  }
  EXPECT_THAT(error, ::testing::HasSubstr("/Enemy"));
  EXPECT_THAT(error, ::testing::HasSubstr(GetParam().reason));
  EXPECT_EQ(scene.Find("/Enemy"), nullptr) << "nothing of the file is loaded";
}

// Two cases break a field's own range. GiveUpInsideNotice breaks a rule between fields: 6 and 4
// are both non-negative, but 4 does not exceed 6. The last has the wrong JSON type, and its error
// need only name the field.
INSTANTIATE_TEST_SUITE_P(
    Values, EnemyContent,
    ::testing::Values(
        BadValue{"NegativeRest", R"({"type": "EnemyRaids", "rest": -1})", "must not be negative"},
        BadValue{"GiveUpInsideNotice",
                 R"({"type": "EnemyRaids", "noticeDistance": 6, "giveUpDistance": 4})",
                 "giveUpDistance must exceed noticeDistance"},
        BadValue{"NegativeReach", R"({"type": "EnemyCrocController", "remainTargetDistance": -2})",
                 "must not be negative"},
        BadValue{"WalkSpeedNotANumber", R"({"type": "EnemyController", "maxSpeed": "fast"})",
                 "maxSpeed"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game::test
