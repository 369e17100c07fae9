/*
 * Turns stress from hits into a decaying shake that moves the camera only while a frame is drawn.
 * LateUpdate lowers the trauma and samples noise into offsets without touching the transform. The
 * rig registers two render systems, one on each side of the renderer: the first saves the rest
 * pose and adds the offsets, the second puts that pose back. Shakes join the rig when enabled and
 * leave it when disabled.
 */
#include "engine/sdk/camera_shake.h"

#include <cmath>
#include <cstdint>

namespace sv {
namespace {

// Hashes a lattice point to a repeatable slope: the low 16 bits map 0 to -1 and 65535 to 1.
float Gradient(int32_t i, uint32_t seed) {
  uint32_t h = static_cast<uint32_t>(i) * 0x9E3779B1u ^ seed * 0x85EBCA77u;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  return static_cast<float>(h & 0xFFFF) / 32767.5f - 1.f;
}

// Smooth 1D gradient noise in about [-1, 1]; zero at whole numbers.
float SmoothNoise(float x, uint32_t seed) {
  float fl = std::floor(x);
  auto i = static_cast<int32_t>(fl);
  float f = x - fl;
  float a = Gradient(i, seed) * f;
  float b = Gradient(i + 1, seed) * (f - 1.f);
  // Fade weight with zero slope at both ends, so neighbouring cells join smoothly: f = 0.5 gives
  // 0.125 * 4 = 0.5.
  float u = f * f * f * (f * (f * 6.f - 15.f) + 10.f);
  return 2.f * (a + (b - a) * u);
}

}  // namespace

void CameraShake::Describe(TypeBuilder<CameraShake>& t) {
  SV_FIELDS(t, maximumTranslationShake, maximumAngularShake, frequency, traumaExponent,
            recoverySpeed, trauma);
  t.Op("InduceStress", &CameraShake::InduceStress);
}

void CameraShake::InduceStress(float stress) {
  // A NaN or infinity is dropped here, as a NaN in trauma would persist through every later decay.
  if (!std::isfinite(stress)) return;
  trauma = Clamp01(trauma + stress);
}

float CameraShake::shake() const { return std::pow(Clamp01(trauma), traumaExponent); }

void CameraShake::OnEnable() {
  if (Scene* s = gameObject().scene()) {
    if (auto* rig = s->Get<CameraShakeRig>()) rig->Add(*this);
  }
}

void CameraShake::OnDisable() {
  // The rest pose goes back first, since the rig no longer reaches this shake once it is removed.
  RemoveOffset();
  positionOffset_ = rotationOffset_ = Vec3(0.f);
  if (Scene* s = gameObject().scene()) {
    if (auto* rig = s->Get<CameraShakeRig>()) rig->Remove(*this);
  }
}

void CameraShake::LateUpdate() {
  float dt = Time().deltaTime;
  trauma = Clamp01(trauma - recoverySpeed * dt);
  // The test on trauma matters when traumaExponent is 0: pow(0, 0) is 1, which would shake at full
  // strength forever.
  float k = trauma > 0.f ? shake() : 0.f;
  if (k <= 0.f) {
    positionOffset_ = rotationOffset_ = Vec3(0.f);
    return;
  }
  noiseTime_ += dt * frequency;
  float x = noiseTime_;
  // Each axis has its own seed, so the six curves differ although they share one noise time.
  positionOffset_ = k * Vec3(maximumTranslationShake.x * SmoothNoise(x, 1),
                             maximumTranslationShake.y * SmoothNoise(x, 2),
                             maximumTranslationShake.z * SmoothNoise(x, 3));
  rotationOffset_ =
      k * Vec3(maximumAngularShake.x * SmoothNoise(x, 4), maximumAngularShake.y * SmoothNoise(x, 5),
               maximumAngularShake.z * SmoothNoise(x, 6));
}

void CameraShake::ApplyOffset() {
  if (applied_) return;
  Transform& t = transform();
  restPosition_ = t.localPosition();
  restRotation_ = t.localRotation();
  // Set even when the offset is zero, so a second call cannot save an already shaken pose as the
  // rest pose.
  applied_ = true;
  if (positionOffset_ == Vec3(0.f) && rotationOffset_ == Vec3(0.f)) return;
  // The offset is turned by the rest rotation, so x, y and z follow the camera's own axes.
  t.SetLocalPosition(restPosition_ + restRotation_ * positionOffset_);
  t.SetLocalRotation(restRotation_ * Euler(rotationOffset_));
}

void CameraShake::RemoveOffset() {
  if (!applied_) return;
  applied_ = false;
  // Restored exactly, not by subtracting, so the rest pose never drifts.
  transform().SetLocalPosition(restPosition_);
  transform().SetLocalRotation(restRotation_);
}

CameraShakeRig::CameraShakeRig(Scene& scene) : scene_(scene) {
  apply_.rig = this;
  apply_.priority = kApplyPriority;
  remove_.rig = this;
  remove_.priority = kRemovePriority;
  scene_.AddSystem(&apply_);
  scene_.AddSystem(&remove_);
  scene_.Provide<CameraShakeRig>(this);
  // Shakes enabled before the rig existed join now.
  for (CameraShake* s : scene_.FindObjectsOfType<CameraShake>()) {
    if (s->isActiveAndEnabled()) Add(*s);
  }
}

CameraShakeRig::~CameraShakeRig() {
  RemoveAll();
  scene_.RemoveSystem(&apply_);
  scene_.RemoveSystem(&remove_);
  if (scene_.Get<CameraShakeRig>() == this) scene_.Provide<CameraShakeRig>(nullptr);
}

void CameraShakeRig::Add(CameraShake& shake) {
  for (const auto& r : shakes_) {
    if (r.get() == &shake) return;
  }
  shakes_.emplace_back(&shake);
}

void CameraShakeRig::Remove(CameraShake& shake) {
  std::erase_if(shakes_, [&](const Ref<CameraShake>& r) { return !r || r.get() == &shake; });
}

void CameraShakeRig::ApplyAll() {
  std::erase_if(shakes_, [](const Ref<CameraShake>& r) { return !r; });
  for (const auto& r : shakes_) r->ApplyOffset();
}

void CameraShakeRig::RemoveAll() {
  for (const auto& r : shakes_) {
    if (CameraShake* s = r.get()) s->RemoveOffset();
  }
}

}  // namespace sv
