// The files the engine writes for the player: the log never follows a link
// planted in its place, and a file written whole reports every failure.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/log.h"
#include "engine/core/write_file.h"

namespace sv {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, the same as an empty file. Binary mode
// keeps the bytes as they are for the comparisons.
std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class EngineFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X's in place, so the pattern has to be a writable string, and
    // dir_ is taken from it only after the call.
    std::string pattern = (fs::path(::testing::TempDir()) / "savanna-files-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    SetLogQuiet(true);
    ClearLogLines();
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(EngineFiles, ALogFileThatIsALinkIsNeverWrittenThrough) {
  std::ofstream(dir_ / "outside") << "not the game's";
  // The link is in place before SetLogFile runs, so following it at opening or at writing would
  // both change the text read back below.
  fs::create_symlink(dir_ / "outside", dir_ / "savanna.log");
  SetLogFile((dir_ / "savanna.log").string());
  LogWarn("a line that must not land outside");
  EXPECT_EQ(Read(dir_ / "outside"), "not the game's");
}

TEST_F(EngineFiles, AWholeFileReplacesItsPlaceOrSaysWhyItCouldNot) {
  struct Case {
    const char* name;
    std::string path;
    const char* reason;  // "" when it is written
  } cases[] = {
      {"ANewFile", (dir_ / "dump.json").string(), ""},
      {"AnOldFile", (dir_ / "old.json").string(), ""},
      {"AFolder", dir_.string(), "it is a folder"},
      {"NoSuchFolder", (dir_ / "none" / "dump.json").string(), "No such file or directory"},
      {"AFullDevice", "/dev/full", "No space left on device"},
  };
  // The temporary stream closes at the end of this statement, so the old text is on disk before
  // the loop replaces it.
  std::ofstream(dir_ / "old.json") << "old";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    const bool ok = WriteFileWhole(c.path, "{\"new\": 1}", &error);
    EXPECT_EQ(ok, *c.reason == '\0') << error;
    // An empty reason is found in whatever string is searched, so for the written files this line
    // asks nothing; for the others the error must contain the reason.
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    if (ok) {
      EXPECT_EQ(Read(c.path), "{\"new\": 1}");
    }
  }
  // Nothing half-written is left beside them.
  for (const auto& e : fs::directory_iterator(dir_))
    EXPECT_EQ(e.path().string().find(".part"), std::string::npos) << e.path();
}

}  // namespace
}  // namespace sv
