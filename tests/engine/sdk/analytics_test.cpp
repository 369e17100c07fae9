// Analytics: what lands in memory, in the dump's form and in analytics.jsonl,
// and that a data folder that cannot be written never stops the game.
#include "engine/sdk/analytics.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/time/clock.h"

namespace sv {
namespace {

namespace fs = std::filesystem;

// Gives every test an empty folder named after it, a quiet log with no lines in it, and a clock
// that the test moves by hand.
class AnalyticsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetLogQuiet(true);
    ClearLogLines();
    dir_ = fs::temp_directory_path() /
           (std::string("sv_analytics_") +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an interrupted earlier run may have left, since leftover lines would change the
    // counts the tests expect.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // Gives the owner full rights on the test's folder again, so that its contents can be removed.
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(dir_);
  }
  // Parses line by line, so an event spread over several lines, or a line cut short, throws here
  // and fails the test. A missing file gives an empty list.
  std::vector<nlohmann::json> FileLines() {
    std::ifstream in(dir_ / Analytics::kFileName);
    std::vector<nlohmann::json> out;
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
  }
  // Mixes texts and integers so that the tests can check that both kinds keep their type on the
  // way to the file.
  static AnalyticsParams LevelStart() {
    return {{"level_number", std::string("lion_extend_level_0")},
            {"level_count", 1},
            {"level_diff", std::string("easy")},
            {"level_loop", 1},
            {"level_name", std::string("Level_1.0")}};
  }

  fs::path dir_;
  // Analytics holds a pointer to this clock, so a test sets the time of the next event by writing
  // to it. As a fixture member it outlives the Analytics objects made in the test bodies.
  TimeState clock_;
};

TEST_F(AnalyticsTest, EventsGoToMemoryAndOneJsonLineEachInTheFile) {
  Analytics a(&clock_);
  a.SetDataDir(dir_.string());
  clock_.time = 0.f;
  a.ReportEvent("level_start", LevelStart());
  clock_.time = 95.7f;
  a.ReportEvent("level_finish", {{"time", 95},
                                 {"level_name", std::string("lion_extend_level_1")},
                                 {"level_number", 1},
                                 {"result", std::string("win")}});

  ASSERT_EQ(a.events().size(), 2u);
  EXPECT_EQ(a.events()[1].name, "level_finish");
  nlohmann::json expected = nlohmann::json::parse(R"([
    {"time": 0.0, "name": "level_start",
     "params": {"level_number": "lion_extend_level_0", "level_count": 1, "level_diff": "easy",
                "level_loop": 1, "level_name": "Level_1.0"}},
    {"time": 95.7, "name": "level_finish",
     "params": {"time": 95, "level_name": "lion_extend_level_1", "level_number": 1,
                "result": "win"}}])");
  // JSON numbers compare exactly, and 95.7f widened to double is about 95.699997. The comparison
  // with 95.7 therefore holds only if the time is turned into a short decimal value on its way
  // out.
  EXPECT_EQ(a.EventsJson(), expected);
  // Integers stay integers and texts stay texts, in the file too.
  std::vector<nlohmann::json> lines = FileLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], expected[0]);
  EXPECT_EQ(lines[1], expected[1]);
  EXPECT_TRUE(lines[0]["params"]["level_number"].is_string());
  EXPECT_TRUE(lines[0]["params"]["level_count"].is_number_integer());
  EXPECT_TRUE(LogLines().empty());
}

TEST_F(AnalyticsTest, ALaterRunAppendsToTheSameFile) {
  {
    // The inner scope destroys the first instance before the second one starts, as when the game
    // is closed and started again.
    Analytics a(&clock_);
    a.SetDataDir(dir_.string());
    a.ReportEvent("level_start", LevelStart());
  }
  Analytics b(&clock_);
  b.SetDataDir(dir_.string());
  b.ReportEvent("video_ads_watch", {{"ad_type", std::string("rewarded")}});
  std::vector<nlohmann::json> lines = FileLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["name"], "level_start");
  EXPECT_EQ(lines[1]["name"], "video_ads_watch");
  EXPECT_EQ(b.events().size(), 1u);  // memory holds this run only
}

// Three different obstacles must end the same way: the write is marked as failed, all three events
// are still in memory, and the log has a single line although three reports were made.
TEST_F(AnalyticsTest, AnUnwritableFolderIsLoggedOnceAndEventsStayInMemory) {
  struct Case {
    const char* what;
    fs::path dir;
  } cases[] = {
      {"a file stands where the folder should be", dir_ / "file"},
      {"a folder without write permission", dir_ / "locked"},
      // Never written through: the events land in our folder or nowhere.
      {"a link stands where the file should be", dir_ / "linked"},
  };
  std::ofstream(dir_ / "file") << "x";
  std::ofstream(dir_ / "outside") << "not the game's";
  fs::create_directories(dir_ / "linked");
  fs::create_symlink(dir_ / "outside", dir_ / "linked" / Analytics::kFileName);
  fs::create_directories(dir_ / "locked");
  // Read and execute without write lets the folder be entered and listed, but no file can be
  // created in it.
  fs::permissions(dir_ / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  bool rootCanWriteAnyway = false;
  {
    // Root ignores permission bits, so the test tries a real write to learn whether the locked
    // folder stops this user. If it does not, that case is skipped.
    std::ofstream probe(dir_ / "locked" / "probe");
    rootCanWriteAnyway = probe.good();
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.dir == dir_ / "locked" && rootCanWriteAnyway) continue;  // running as root
    ClearLogLines();
    Analytics a(&clock_);
    a.SetDataDir(c.dir.string());
    for (int i = 0; i < 3; ++i) a.ReportEvent("level_start", LevelStart());
    EXPECT_TRUE(a.writeFailed());
    EXPECT_EQ(a.events().size(), 3u);
    ASSERT_EQ(LogLines().size(), 1u);
    EXPECT_NE(LogLines()[0].find("analytics"), std::string::npos);
  }
  // The link pointed at this file, so unchanged contents show that no event was written through
  // it.
  std::ifstream outside(dir_ / "outside");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(outside), {}), "not the game's");
}

// The bytes FF and FE can never occur in UTF-8. Each becomes the replacement character U+FFFD,
// which is EF BF BD when encoded, so two bad bytes turn into six good ones. The last check matters
// because dump() throws on invalid UTF-8 by default, so the copy in memory has to be repaired too.
TEST_F(AnalyticsTest, TextThatIsNotUtf8IsRepairedRatherThanLosingTheEvent) {
  Analytics a(&clock_);
  a.SetDataDir(dir_.string());
  a.ReportEvent("level_start", {{"level_name", std::string("Level_\xff\xfe")}});
  std::vector<nlohmann::json> lines = FileLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["params"]["level_name"], "Level_\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_NO_THROW((void)a.EventsJson().dump());
}

// SetDataDir is never called here, and having nowhere to write counts neither as a failure nor as
// something to log.
TEST_F(AnalyticsTest, WithoutADataFolderEventsAreKeptInMemoryOnly) {
  Analytics a(&clock_);
  a.ReportEvent("level_start", LevelStart());
  EXPECT_EQ(a.events().size(), 1u);
  EXPECT_FALSE(a.writeFailed());
  EXPECT_TRUE(LogLines().empty());
}

}  // namespace
}  // namespace sv
