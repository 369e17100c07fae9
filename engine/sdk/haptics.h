#pragma once
// Haptic pulses: soft and heavy impacts. They go to a game controller's
// rumble (or an SDL haptic device) where one is present; otherwise the pulse
// is only recorded, and logged for the automation dump.
#include <cstdint>
#include <deque>
#include <memory>

namespace sv {

class Scene;
struct TimeState;

enum class HapticPulse { Soft, Heavy };

struct HapticRecord {
  float time = 0.f;  // game time
  HapticPulse pulse = HapticPulse::Soft;
  bool onDevice = false;
};

struct HapticsOptions {
  bool useDevices = true;  // false: never touch SDL (headless, tests)
  bool logPulses = true;   // a log line for each pulse no device played
};

class Haptics {
 public:
  static constexpr size_t kRecordLimit = 4096;

  explicit Haptics(const HapticsOptions& options = {}, const TimeState* clock = nullptr);
  ~Haptics();
  Haptics(const Haptics&) = delete;
  Haptics& operator=(const Haptics&) = delete;

  void SoftImpact() { Pulse(HapticPulse::Soft); }
  void HeavyImpact() { Pulse(HapticPulse::Heavy); }
  void Pulse(HapticPulse pulse);
  // The player's setting: off records nothing and plays nothing.
  void SetEnabled(bool enabled) { enabled_ = enabled; }
  bool enabled() const { return enabled_; }

  const std::deque<HapticRecord>& pulses() const { return pulses_; }
  bool hasDevice() const;

 private:
  bool PlayOnDevice(HapticPulse pulse);
  void FindDevice();
  void CloseDevice();

  const TimeState* clock_;
  HapticsOptions options_;
  bool enabled_ = true;
  std::deque<HapticRecord> pulses_;
  bool subsystemUp_ = false;
  bool subsystemFailed_ = false;
  bool hapticUp_ = false;
  float nextSearch_ = 0.f;      // unscaled time of the next look for a device
  void* controller_ = nullptr;  // SDL_GameController
  void* haptic_ = nullptr;      // SDL_Haptic
};

}  // namespace sv
