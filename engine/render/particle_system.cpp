/*
 * Keeps a table of named effects and runs the component that spawns and moves their particles.
 * Play, PlayAt and Emit only add to a pending count; Simulate later turns that count into
 * particles, adds the loop's steady flow, moves everything and removes what has outlived its life.
 * Whether a burst counts as playing depends on game time alone, not on the particles left. Fields
 * left at their defaults fall back to the effect's own values through def().
 */
#include "engine/render/particle_system.h"

#include <cctype>

#include "engine/core/object.h"
#include "engine/core/scene.h"

namespace sv {

namespace {

constexpr Vec4 C(float r, float g, float b, float a = 1.f) { return Vec4(r, g, b, a); }

// The effects the game uses, tuned to read at phone size.
const ParticleEffectDef kEffects[] = {
    {"dust", ParticleShape::Soft, C(0.86f, 0.74f, 0.55f, 0.7f), C(0.9f, 0.82f, 0.66f, 0.f), 0.6f,
     1.1f, 0.6f, 1.6f, 0.45f, 1.3f, -0.3f, 1.5f, 70.f, 0.3f, 10, 14.f, 0.6f, false},
    {"blood", ParticleShape::Drop, C(0.85f, 0.05f, 0.08f), C(0.55f, 0.f, 0.02f, 0.f), 0.45f, 0.8f,
     2.5f, 5.f, 0.22f, 0.1f, 9.f, 0.5f, 45.f, 0.15f, 16, 20.f, 0.6f, false},
    {"sparkles", ParticleShape::Star, C(1.f, 0.95f, 0.5f), C(1.f, 0.75f, 0.2f, 0.f), 0.5f, 1.f,
     1.5f, 3.5f, 0.45f, 0.05f, -0.5f, 1.f, 80.f, 0.4f, 14, 16.f, 0.8f, true},
    {"splash", ParticleShape::Drop, C(0.85f, 0.95f, 1.f, 0.9f), C(0.6f, 0.85f, 1.f, 0.f), 0.5f,
     0.9f, 3.f, 6.f, 0.3f, 0.12f, 12.f, 0.3f, 30.f, 0.4f, 22, 30.f, 0.7f, false},
    {"leaves", ParticleShape::Leaf, C(0.36f, 0.7f, 0.22f), C(0.55f, 0.75f, 0.2f, 0.f), 0.8f, 1.4f,
     1.5f, 3.f, 0.3f, 0.25f, 2.5f, 1.2f, 75.f, 0.5f, 14, 10.f, 1.f, false},
    {"smoke", ParticleShape::Soft, C(0.45f, 0.45f, 0.45f, 0.55f), C(0.7f, 0.7f, 0.7f, 0.f), 1.f,
     1.8f, 0.5f, 1.2f, 0.5f, 1.6f, -0.8f, 0.8f, 20.f, 0.2f, 8, 8.f, 1.5f, false},
    {"hearts", ParticleShape::Heart, C(1.f, 0.3f, 0.45f), C(1.f, 0.5f, 0.7f, 0.f), 1.f, 1.6f, 0.8f,
     1.6f, 0.5f, 0.7f, -0.6f, 0.6f, 35.f, 0.5f, 8, 5.f, 1.5f, false},
    {"muzzle", ParticleShape::Star, C(1.f, 0.9f, 0.5f), C(1.f, 0.45f, 0.1f, 0.f), 0.08f, 0.16f, 3.f,
     6.f, 0.6f, 0.2f, 0.f, 4.f, 15.f, 0.02f, 6, 30.f, 0.15f, true},
    {"fountain", ParticleShape::Drop, C(0.75f, 0.9f, 1.f, 0.85f), C(0.55f, 0.8f, 1.f, 0.f), 0.9f,
     1.3f, 4.f, 5.5f, 0.22f, 0.12f, 9.f, 0.1f, 12.f, 0.1f, 20, 40.f, 1.f, false},
    {"wind", ParticleShape::Soft, C(1.f, 1.f, 1.f, 0.35f), C(1.f, 1.f, 1.f, 0.f), 0.3f, 0.5f, 4.f,
     7.f, 0.15f, 0.05f, 0.f, 0.f, 10.f, 0.8f, 6, 18.f, 0.5f, true},
    {"glow", ParticleShape::Soft, C(1.f, 0.85f, 0.35f, 0.6f), C(1.f, 0.7f, 0.2f, 0.f), 0.8f, 1.4f,
     0.3f, 0.9f, 0.35f, 0.15f, -0.8f, 0.3f, 30.f, 1.f, 10, 10.f, 1.f, true},
    {"ripples", ParticleShape::Ripple, C(0.9f, 0.97f, 1.f, 0.75f), C(0.8f, 0.92f, 1.f, 0.f), 1.4f,
     2.f, 0.f, 0.f, 0.3f, 2.6f, 0.f, 0.f, 0.f, 0.9f, 3, 2.5f, 1.5f, false},
};

}  // namespace

// Ignores case and accepts two alternative spellings. The result points into the static table, so
// it stays valid and must not be freed; an unknown name gives null.
const ParticleEffectDef* FindParticleEffect(std::string_view name) {
  std::string lower(name);
  // The cast to unsigned char is needed because tolower is undefined for negative char values.
  for (auto& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  if (lower == "splashes") lower = "splash";
  if (lower == "sparkle") lower = "sparkles";
  for (const auto& e : kEffects) {
    if (lower == e.name) return &e;
  }
  return nullptr;
}

void ParticleSystem::Describe(TypeBuilder<ParticleSystem>& t) {
  SV_FIELDS(t, effect, loop, playOnAwake, duration, rate, burst, color, size, speed, burstOrigin);
  SV_OPS(t, Play, Stop, Clear, Emit);
}

const ParticleEffectDef& ParticleSystem::def() const {
  const ParticleEffectDef* d = FindParticleEffect(effect);
  // An unknown effect name falls back to the first table entry, so reordering the table changes
  // the fallback.
  return d ? *d : kEffects[0];
}

void ParticleSystem::Play() {
  playing_ = true;
  startTime_ = gameObject().scene() ? Time().time : 0.f;
  emitCarry_ = 0.f;
  // Adds rather than sets, so two dust bursts before the next Simulate give 20 particles. A burst
  // of 0 means none; only a negative one takes the effect's count. Loops get theirs from the rate
  // instead.
  if (!loop) pendingBurst_ += burst >= 0 ? burst : def().burst;
  pinned_ = false;
  burstOrigin = transform().position();
}

void ParticleSystem::PlayAt(const Vec3& worldPoint) {
  // Play has to come first, since it clears the pin and moves burstOrigin to the object.
  Play();
  pinned_ = true;
  burstOrigin = worldPoint;
}

void ParticleSystem::Stop() {
  playing_ = false;
  pendingBurst_ = 0;
  pinned_ = false;
}

void ParticleSystem::Clear() {
  // Leaves playing_ alone, so a loop goes on emitting after a Clear.
  particles_.clear();
  pendingBurst_ = 0;
}

void ParticleSystem::Emit(int count) {
  if (count > 0) pendingBurst_ += count;
}

bool ParticleSystem::isPlaying() const {
  if (!playing_) return false;
  if (loop) return true;
  float len = duration > 0.f ? duration : def().duration;
  // Dust started at 2.0 with no duration of its own counts as playing until 2.6. playing_ itself
  // stays set until Stop.
  return Time().time - startTime_ < len;
}

void ParticleSystem::OnEnable() {
  // Every system starts from the same seed; mixing in the handle index makes different objects
  // draw different sequences.
  rng_ ^= static_cast<uint32_t>(gameObject().handleId().index * 2654435761u);
  if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
  Stop();
  Clear();
}

float ParticleSystem::Rand01() {
  // xorshift: cheap, and kept apart from the game's seeded generator.
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  // A float holds 24 bits exactly, so the result reaches 0 but stays below 1.
  return float(rng_ & 0xffffffu) / float(0x1000000);
}

void ParticleSystem::Spawn(int count, const ParticleEffectDef& d, const Vec3* at) {
  constexpr size_t kMaxParticles = 512;
  const Mat4& m = transform().localToWorldMatrix();
  Vec3 origin = at ? *at : Vec3(m[3]);
  Vec3 up = Normalized(Vec3(m[1]));
  Vec3 right = Normalized(Vec3(m[0]));
  Vec3 fwd = Normalized(Vec3(m[2]));
  // The up axis alone sets the scale for radius, speed and size; the floor keeps it above zero on
  // a flattened object.
  float scale = std::max(0.01f, glm::length(Vec3(m[1])));
  bool tinted = color.a > 0.f;
  // The cap counts live particles too. Whatever does not fit is dropped, not kept for a later
  // frame.
  for (int i = 0; i < count && particles_.size() < kMaxParticles; ++i) {
    Particle p;
    // The square root spreads points evenly over the disc: a draw of 0.25 gives half the radius,
    // which encloses a quarter of the area.
    float a = Rand01() * 2.f * kPi, r = std::sqrt(Rand01()) * d.emitRadius * scale;
    p.position = origin + (right * std::cos(a) + fwd * std::sin(a)) * r;
    float cone = d.spread * kDeg2Rad * std::sqrt(Rand01());
    float az = Rand01() * 2.f * kPi;
    Vec3 dir = up * std::cos(cone) + (right * std::cos(az) + fwd * std::sin(az)) * std::sin(cone);
    p.velocity = dir * glm::mix(d.speedMin, d.speedMax, Rand01()) * speed * scale;
    p.life = glm::mix(d.lifeMin, d.lifeMax, Rand01());
    // One random factor serves both sizes, so particles differ in size but grow or shrink in the
    // same proportion.
    float s = glm::mix(0.75f, 1.25f, Rand01()) * size * scale;
    p.size0 = d.sizeStart * s;
    p.size1 = d.sizeEnd * s;
    p.spin = (Rand01() - 0.5f) * 6.f;
    p.color0 = tinted ? color : d.colorStart;
    p.color1 = tinted ? Vec4(Vec3(color), 0.f) : d.colorEnd;
    particles_.push_back(p);
  }
}

void ParticleSystem::Simulate(float dt) {
  const ParticleEffectDef& d = def();
  if (pendingBurst_ > 0) {
    // Runs even when nothing is playing, so Emit works after Stop. The pin lasts for this one
    // spawn.
    Spawn(pendingBurst_, d, pinned_ ? &burstOrigin : nullptr);
    pendingBurst_ = 0;
    pinned_ = false;
  }
  if (playing_ && loop && isActiveAndEnabled()) {
    emitCarry_ += dt * (rate > 0.f ? rate : d.rate);
    int n = static_cast<int>(emitCarry_);
    // Carries the fraction over, so slow rates still emit. At 14 a second and 60 frames a second
    // each frame adds 0.233; the fifth reaches 1.167, spawns one and keeps 0.167.
    emitCarry_ -= float(n);
    Spawn(n, d);
  }
  // Clamped so that a long frame stops particles instead of reversing them: drag 4 over 0.3
  // seconds would give -0.2.
  float keep = std::max(0.f, 1.f - d.drag * dt);
  for (auto& p : particles_) {
    p.age += dt;
    p.velocity.y -= d.gravity * dt;
    p.velocity *= keep;
    p.position += p.velocity * dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });
}

}  // namespace sv
