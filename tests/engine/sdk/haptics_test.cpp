// Haptics without a device: every pulse is recorded and logged for the dump.
#include "engine/sdk/haptics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/time/clock.h"

namespace sv {
namespace {

TEST(Haptics, WithoutADevicePulsesAreRecordedAndLogged) {
  SetLogQuiet(true);
  ClearLogLines();
  TimeState clock;
  Haptics h({.useDevices = false, .logPulses = true}, &clock);
  clock.time = 1.5f;
  h.SoftImpact();
  h.HeavyImpact();
  ASSERT_EQ(h.pulses().size(), 2u);
  EXPECT_EQ(h.pulses()[0].pulse, HapticPulse::Soft);
  EXPECT_EQ(h.pulses()[1].pulse, HapticPulse::Heavy);
  EXPECT_FLOAT_EQ(h.pulses()[1].time, 1.5f);
  EXPECT_FALSE(h.pulses()[0].onDevice);
  EXPECT_EQ(LogLines(), (std::vector<std::string>{"haptic soft", "haptic heavy"}));

  h.SetEnabled(false);  // the player's setting
  h.HeavyImpact();
  EXPECT_EQ(h.pulses().size(), 2u);
  EXPECT_EQ(LogLines().size(), 2u);
}

}  // namespace
}  // namespace sv
