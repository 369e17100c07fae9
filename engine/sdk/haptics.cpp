/*
 * Plays impact pulses on a rumble device and keeps a record of them. A pulse first tries the open
 * device, looking for one if none is open, and is then recorded with whether it was played. SDL is
 * started lazily on the first search, and a device that fails is closed so that a later pulse can
 * search again.
 */
#include "engine/sdk/haptics.h"

#include <SDL.h>

#include "engine/core/log.h"
#include "engine/time/clock.h"

namespace sv {
namespace {

struct Strength {
  Uint16 low, high;
  Uint32 ms;
  float hapticStrength;
};

Strength StrengthOf(HapticPulse p) {
  // A soft pulse is a short light tick; a heavy one a firm thump.
  return p == HapticPulse::Soft ? Strength{0x2000, 0x5000, 35, 0.3f}
                                : Strength{0xA000, 0xFFFF, 90, 1.f};
}

constexpr float kSearchInterval = 2.f;  // seconds between looks for a device

}  // namespace

Haptics::Haptics(const HapticsOptions& options, const TimeState* clock)
    : clock_(clock), options_(options) {}

Haptics::~Haptics() {
  // Devices are closed before the subsystems they belong to are shut down, and only subsystems
  // that did start are quit.
  CloseDevice();
  if (hapticUp_) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
  if (subsystemUp_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool Haptics::hasDevice() const { return controller_ || haptic_; }

void Haptics::Pulse(HapticPulse pulse) {
  if (!enabled_) return;
  bool played = options_.useDevices && PlayOnDevice(pulse);
  // The oldest record makes room, so the list never grows past kRecordLimit.
  if (pulses_.size() >= kRecordLimit) pulses_.pop_front();
  pulses_.push_back({clock_ ? clock_->time : 0.f, pulse, played});
  if (!played && options_.logPulses) {
    Log(pulse == HapticPulse::Soft ? "haptic soft" : "haptic heavy");
  }
}

void Haptics::CloseDevice() {
  if (controller_) SDL_GameControllerClose(static_cast<SDL_GameController*>(controller_));
  if (haptic_) SDL_HapticClose(static_cast<SDL_Haptic*>(haptic_));
  controller_ = nullptr;
  haptic_ = nullptr;
}

void Haptics::FindDevice() {
  float now = clock_ ? clock_->unscaledTime : 0.f;
  if (now < nextSearch_) return;
  // Set before the search, so failed looks are spaced out too: one at 10 s holds off the next
  // until 12 s.
  nextSearch_ = now + kSearchInterval;
  if (!subsystemUp_) {
    if (subsystemFailed_) return;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
      // Remembered so that a failed start is not tried again.
      subsystemFailed_ = true;
      return;
    }
    subsystemUp_ = true;
    // Plain haptic devices are a bonus: controllers rumble without this.
    hapticUp_ = SDL_InitSubSystem(SDL_INIT_HAPTIC) == 0;
  }
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (!SDL_IsGameController(i)) continue;
    SDL_GameController* c = SDL_GameControllerOpen(i);
    // A controller is kept only if it can rumble; others are closed at once and the loop goes on.
    if (c && SDL_GameControllerHasRumble(c)) {
      controller_ = c;
      return;
    }
    if (c) SDL_GameControllerClose(c);
  }
  // Reached only when no controller was kept; the loop is skipped if the haptic subsystem did not
  // start.
  for (int i = 0; hapticUp_ && i < SDL_NumHaptics(); ++i) {
    SDL_Haptic* h = SDL_HapticOpen(i);
    if (h && SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0) {
      haptic_ = h;
      return;
    }
    if (h) SDL_HapticClose(h);
  }
}

bool Haptics::PlayOnDevice(HapticPulse pulse) {
  // A detached controller is dropped first, so this same pulse can already look for a replacement.
  if (controller_ &&
      !SDL_GameControllerGetAttached(static_cast<SDL_GameController*>(controller_))) {
    CloseDevice();
  }
  if (!hasDevice()) FindDevice();
  Strength s = StrengthOf(pulse);
  if (controller_) {
    if (SDL_GameControllerRumble(static_cast<SDL_GameController*>(controller_), s.low, s.high,
                                 s.ms) == 0) {
      return true;
    }
    CloseDevice();  // unplugged or refused: look again later
    return false;
  }
  if (haptic_) {
    if (SDL_HapticRumblePlay(static_cast<SDL_Haptic*>(haptic_), s.hapticStrength, s.ms) == 0) {
      return true;
    }
    CloseDevice();
  }
  return false;
}

}  // namespace sv
