#pragma once
// A small room for the music bus: four damped feedback delays in parallel,
// then two all-pass stages, mixed under the dry sound. Notes ring a little
// into each other instead of stopping dead, as they would in a real space.
#include <array>
#include <cstddef>
#include <vector>

namespace sv {

class RoomReverb {
 public:
  RoomReverb();
  // Adds the room's sound of `io` to it, in place; `wet` is its level.
  void Process(float* io, int frames, float wet);

 private:
  struct Comb {
    std::vector<float> line;
    size_t at = 0;
    float low = 0.f;
  };
  struct AllPass {
    std::vector<float> line;
    size_t at = 0;
  };
  std::array<Comb, 4> combs_;
  std::array<AllPass, 2> allPasses_;
};

}  // namespace sv
