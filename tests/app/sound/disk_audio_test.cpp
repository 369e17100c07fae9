// The game in a window with sound on, its output written by SDL's disk
// audio driver: each world is heard from its first seconds, with nobody
// playing.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "tests/scenarios/foundation/run_game.h"

namespace scenario {
namespace {

std::vector<float> ReadSamples(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<float> out;
  float s;
  while (in.read(reinterpret_cast<char*>(&s), sizeof s)) out.push_back(s);
  return out;
}

class DiskAudio : public ::testing::TestWithParam<int> {};

TEST_P(DiskAudio, AWindowedRunWritesItsWorldsSound) {
  const fs::path dir = FreshDir("sound-" + std::to_string(GetParam()));
  const fs::path raw = dir / "out.raw";
  ::setenv("SDL_AUDIODRIVER", "disk", 1);
  ::setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
  RunResult r = RunGame("--window 360x640 --scene " + std::to_string(GetParam()) +
                        " --seconds 8 --data-dir " + Quote((dir / "data").string()));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  std::vector<float> samples = ReadSamples(raw);  // mono, 32-bit float, 44.1 kHz
  ASSERT_GT(samples.size(), 22050u) << r.output;
  double sum = 0.0;
  size_t from = samples.size() / 2;  // past the music's fade-in
  bool finite = true;
  for (size_t i = from; i < samples.size(); ++i) {
    finite = finite && std::isfinite(samples[i]) && std::fabs(samples[i]) <= 1.f;
    sum += static_cast<double>(samples[i]) * samples[i];
  }
  EXPECT_TRUE(finite);
  const double db =
      10.0 * std::log10(std::max(sum / static_cast<double>(samples.size() - from), 1e-20));
  EXPECT_GT(db, -45.0) << samples.size() << " samples";
  // From the moment the sound starts, something is heard nearly all the time
  // (50 ms windows above -50 dBFS), the first second of its fade-in included.
  int windows = 0, heard = 0;
  for (size_t at = 0; at + 2205 <= samples.size(); at += 2205, ++windows) {
    double e = 0.0;
    for (size_t i = at; i < at + 2205; ++i) e += static_cast<double>(samples[i]) * samples[i];
    heard += 10.0 * std::log10(std::max(e / 2205, 1e-20)) > -50.0;
  }
  EXPECT_GE(heard, windows * 9 / 10) << heard << " of " << windows;
}

INSTANTIATE_TEST_SUITE_P(BothWorlds, DiskAudio, ::testing::Values(1, 2),
                         [](const auto& info) { return info.param == 1 ? "Lion" : "Croc"; });

}  // namespace
}  // namespace scenario
