// The soak script: a short soak of this build passes, and one whose game
// loses memory every frame fails and says so.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "tests/app/autoplay/autoplay_runs.h"

namespace scenario {
namespace {

struct SoakCase {
  const char* name;
  const char* leak;  // SAVANNA_TEST_LEAK, bytes a frame ("" for none)
  bool passes;
  const char* says;
};

// Names the case in test listings instead of its bytes.
void PrintTo(const SoakCase& c, std::ostream* os) { *os << c.name; }

class SoakScript : public AutoplayRuns, public ::testing::WithParamInterface<SoakCase> {};

TEST_P(SoakScript, ReportsTheRunAndFailsOnALeak) {
  const SoakCase& c = GetParam();
  std::string cmd = std::string("SAVANNA_TEST_LEAK=") + c.leak +
                    " SOAK_BUILD=" + Quote(SAVANNA_BUILD_DIR) + " SOAK_WARMUP_SECONDS=2 " +
                    Quote(std::string(SAVANNA_SOURCE_DIR) + "/scripts/soak") + " 0.25";
  RunResult r = RunCommand(cmd);
  EXPECT_EQ(r.exitCode == 0, c.passes) << r.output;
  EXPECT_THAT(r.output, testing::HasSubstr(c.says));
  // Whatever the outcome, the report is there.
  EXPECT_THAT(r.output, testing::HasSubstr("resident memory: start"));
  EXPECT_THAT(r.output, testing::HasSubstr("frame time (ms): p50"));
  EXPECT_THAT(r.output, testing::HasSubstr("upgrade stone bought"));
}

INSTANTIATE_TEST_SUITE_P(Builds, SoakScript,
                         ::testing::Values(SoakCase{"Sound", "", true, "soak: passed"},
                                           SoakCase{"Leaking", "4096", false, "soak: FAILED"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SoakScriptArguments, ABadDurationIsRefused) {
  for (const char* bad : {"0", "-1", "ten", "2000"}) {
    RunResult r = RunCommand(Quote(std::string(SAVANNA_SOURCE_DIR) + "/scripts/soak") + " " + bad);
    EXPECT_EQ(r.exitCode, 2) << bad << ": " << r.output;
    EXPECT_THAT(r.output, testing::HasSubstr("MINUTES")) << bad;
  }
}

}  // namespace
}  // namespace scenario
