#pragma once
// The game's sound cues by name, synthesized once at start so the game needs
// no sound files.
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace sv {

struct CueBuffer {
  std::vector<float> samples;  // mono, synth::kSampleRate
  float seconds() const;
};

class CueBank {
 public:
  // Synthesizes every cue of the game.
  CueBank();
  const CueBuffer* Find(std::string_view name) const;
  std::vector<std::string> Names() const;

 private:
  std::map<std::string, CueBuffer, std::less<>> cues_;
};

}  // namespace sv
