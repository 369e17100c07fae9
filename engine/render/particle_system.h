#pragma once
// Particle effects: bursts and loops (dust, blood, sparkles, splashes, ...).
// Playing state is kept in game time so headless runs see the same
// isPlaying(); the particles themselves only move when a frame is drawn.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"

namespace sv {

// Ripple is a ring lying flat, on water; 6 is the renderer's own shadow blob.
enum class ParticleShape : uint8_t { Soft, Star, Drop, Ring, Heart, Leaf, Ripple = 7 };

// How one kind of effect looks and moves.
struct ParticleEffectDef {
  const char* name;
  ParticleShape shape;
  Vec4 colorStart, colorEnd;
  float lifeMin, lifeMax;
  float speedMin, speedMax;
  float sizeStart, sizeEnd;
  float gravity;     // units/s² down (negative rises)
  float drag;        // share of speed lost a second
  float spread;      // cone half-angle in degrees around the object's up
  float emitRadius;  // spawn disc radius
  int burst;         // particles per Play for a burst
  float rate;        // particles a second while a loop plays
  float duration;    // seconds a burst counts as playing
  bool additive;
};
const ParticleEffectDef* FindParticleEffect(std::string_view name);

struct Particle {
  Vec3 position;
  Vec3 velocity;
  float age = 0.f, life = 1.f;
  float size0 = 0.2f, size1 = 0.f;
  float spin = 0.f;
  Vec4 color0{1.f}, color1{1.f};
};

class ParticleSystem : public Component {
  SV_COMPONENT(ParticleSystem)
 public:
  // "dust", "blood", "sparkles", "splash", "leaves", "smoke", "hearts",
  // "muzzle", "fountain", "wind", "glow", "ripples".
  std::string effect = "dust";
  bool loop = false;
  bool playOnAwake = true;  // plays each time the object is enabled
  float duration = 0.f;     // 0 takes the effect's own
  float rate = 0.f;         // 0 takes the effect's own
  int burst = -1;           // -1 takes the effect's own
  Vec4 color{0.f};          // alpha 0 keeps the effect's colours
  float size = 1.f;
  float speed = 1.f;
  Vec3 burstOrigin{0.f};  // where the last burst starts, in world space

  void Play();
  // A burst from a world point rather than from this object: an effect that
  // rides on a runner shows where the hit landed, not where the runner went.
  void PlayAt(const Vec3& worldPoint);
  void Stop();  // stops emitting; live particles fade out
  void Clear();
  void Emit(int count);
  bool isPlaying() const;

  void OnEnable() override;
  void OnDisable() override;

  // --- drawing side (the renderer) ---
  // Spawns what is due and moves the particles by `dt`.
  void Simulate(float dt);
  const std::vector<Particle>& particles() const { return particles_; }
  const ParticleEffectDef& def() const;

 private:
  float Rand01();
  void Spawn(int count, const ParticleEffectDef& d, const Vec3* at = nullptr);

  std::vector<Particle> particles_;
  bool playing_ = false;
  float startTime_ = 0.f;
  int pendingBurst_ = 0;
  bool pinned_ = false;  // the pending burst starts at burstOrigin
  float emitCarry_ = 0.f;
  uint32_t rng_ = 0x9e3779b9u;
};

}  // namespace sv
