#include "engine/math/random.h"

namespace sv {
namespace {
// splitmix64 seeding a xoshiro256** state: fast, well distributed, and the
// same on every platform (std distributions are not).
uint64_t g_state[4] = {0x9E3779B97F4A7C15ull, 0xBF58476D1CE4E5B9ull, 0x94D049BB133111EBull, 1};

uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void Random::InitState(uint64_t seed) {
  for (auto& s : g_state) s = SplitMix(seed);
}

uint64_t Random::Next() {
  uint64_t* s = g_state;
  uint64_t result = Rotl(s[1] * 5, 7) * 9;
  uint64_t t = s[1] << 17;
  s[2] ^= s[0];
  s[3] ^= s[1];
  s[1] ^= s[2];
  s[0] ^= s[3];
  s[2] ^= t;
  s[3] = Rotl(s[3], 45);
  return result;
}

int Random::Range(int min, int max) {
  if (max <= min) return min;
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
  // Multiply-shift maps 32 random bits onto the span without modulo bias worth noting.
  uint64_t r = (Next() >> 32) * span >> 32;
  return static_cast<int>(min + static_cast<int64_t>(r));
}

float Random::value() {
  // 24 bits over 2^24 - 1 so both 0 and 1 can come out.
  return static_cast<float>(Next() >> 40) / 16777215.f;
}

float Random::Range(float min, float max) { return min + (max - min) * value(); }

Vec3 Random::insideUnitSphere() {
  for (;;) {
    Vec3 p(Range(-1.f, 1.f), Range(-1.f, 1.f), Range(-1.f, 1.f));
    if (SqrMagnitude(p) <= 1.f) return p;
  }
}

Vec2 Random::insideUnitCircle() {
  for (;;) {
    Vec2 p(Range(-1.f, 1.f), Range(-1.f, 1.f));
    if (glm::dot(p, p) <= 1.f) return p;
  }
}

Vec3 Random::onUnitSphere() {
  for (;;) {
    Vec3 p = insideUnitSphere();
    float l = Magnitude(p);
    if (l > 1e-3f) return p / l;
  }
}

}  // namespace sv
