/*
 * Drives a world's music, ambience and stings through the scene's sv::Audio, and leaves sound
 * alone where the scene has none. Start collects the water surfaces and launches the composing on
 * another thread; Update polls that future without waiting, and StartPlaying begins the music and
 * ambience. From then on Update only sends how near the listener is to water. A run that renders
 * no sound takes the same path with null sounds, so the names of what plays still reach the audio.
 */
#include "game/sound/soundscape.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/audio/audio.h"
#include "engine/core/scene.h"
#include "engine/render/water_renderer.h"

namespace game {
namespace {

// Horizontal distance from `p` to the edge of a water surface (0 inside).
float DistanceToWater(const sv::WaterRenderer& w, const sv::Vec3& p) {
  const sv::Transform& t = w.gameObject().transform;
  const sv::Vec3 c = t.position();
  const sv::Vec3 s = t.lossyScale();
  const float dx = p.x - c.x, dz = p.z - c.z;
  if (w.shape == "rect") {
    // Each axis counts only what lies beyond the half extent. A 10 by 6 surface at scale 1 with
    // the point 8 and 7 from its centre gives 3 and 4, so 5 to the corner.
    const float ox = std::max(0.f, std::fabs(dx) - 0.5f * w.size.x * std::fabs(s.x));
    const float oz = std::max(0.f, std::fabs(dz) - 0.5f * w.size.y * std::fabs(s.z));
    return std::sqrt(ox * ox + oz * oz);
  }
  // Any other shape is measured as a circle whose radius is the mean of the two half extents: 20
  // by 10 at scale 1 gives 0.25 * 30 = 7.5.
  const float r = 0.25f * (w.size.x * std::fabs(s.x) + w.size.y * std::fabs(s.z));
  return std::max(0.f, std::sqrt(dx * dx + dz * dz) - r);
}

}  // namespace

void Soundscape::Describe(sv::TypeBuilder<Soundscape>& t) {
  SV_FIELDS(t, score, listener, waterNear, waterFar);
}

std::string Soundscape::ValidateContent() const {
  if (score != "Savanna" && score != "Rivers") return "score: \"Savanna\" or \"Rivers\"";
  // The negated comparisons also turn away NaN, which compares false with everything.
  if (!(waterNear >= 0.f) || waterNear > 1000.f) return "waterNear: 0 to 1000";
  // WaterLevel divides by waterFar - waterNear, so the two must differ.
  if (!(waterFar > waterNear) || waterFar > 1000.f)
    return "waterFar: above waterNear, at most 1000";
  return {};
}

sound::Piece Soundscape::Piece() const {
  return score == "Rivers" ? sound::Piece::Rivers : sound::Piece::Savanna;
}

void Soundscape::Start() {
  for (sv::WaterRenderer* w : scene().FindObjectsOfType<sv::WaterRenderer>())
    waters_.emplace_back(w);
  sv::Audio* audio = scene().Get<sv::Audio>();
  if (!audio) return;
  if (audio->rendersSound()) {
    // Composing takes a moment: the world starts at once and its music
    // fades in when ready.
    composing_ = std::async(std::launch::async, &sound::SoundsOf, Piece());
  } else {
    StartPlaying();  // a run that makes no sound composes nothing, but names what plays
  }
}

const sound::WorldSounds* Soundscape::Sounds() {
  if (!sounds_ && composing_.valid()) sounds_ = composing_.get();
  return sounds_.get();
}

void Soundscape::StartPlaying() {
  sv::Audio* audio = scene().Get<sv::Audio>();
  if (!audio || playing_) return;
  playing_ = true;
  const sound::WorldSounds* sounds = Sounds();
  audio->PlayMusic(score, sounds ? sounds->music : nullptr);
  // Any level differs from -1 by at least 1, so the Update below surely sends one, without a
  // glide. It needs playing_ already set, or it would take its waiting branch.
  sentLevel_ = -1.f;
  Update();
  audio->PlayAmbience(score, sounds ? sounds->ambience : nullptr);
}

float Soundscape::WaterLevel() const {
  const sv::Object* ears = listener.get();
  if (!ears) return 0.f;
  const sv::Vec3 p = ears->transform.position();
  // Starting from waterFar makes a world without active water come out at 0.
  float nearest = waterFar;
  for (const auto& ref : waters_) {
    const sv::WaterRenderer* w = ref.get();
    if (w && w->gameObject().activeInHierarchy())
      nearest = std::min(nearest, DistanceToWater(*w, p));
  }
  // With 4 and 30, a distance of 17 gives 13 / 26 = 0.5; closer than 4 would pass 1 and is
  // clamped.
  return std::clamp((waterFar - nearest) / (waterFar - waterNear), 0.f, 1.f);
}

void Soundscape::Update() {
  sv::Audio* audio = scene().Get<sv::Audio>();
  if (!audio) return;
  if (!playing_) {
    if (!composing_.valid() ||
        composing_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
      return;
    }
    StartPlaying();
    return;
  }
  const float level = WaterLevel();
  // The comparison is with the last level sent, not the last one computed, so a slow drift still
  // adds up until it is sent.
  if (std::fabs(level - sentLevel_) < 0.02f) return;
  // The first level is there at once; later ones glide.
  audio->SetAmbienceLevel(sound::kNearWater, level, sentLevel_ < 0.f ? 0.f : 0.5f);
  sentLevel_ = level;
}

void Soundscape::PlaySting(sound::Moment moment) {
  sv::Audio* audio = scene().Get<sv::Audio>();
  if (!audio) return;
  const sound::WorldSounds* sounds = audio->rendersSound() ? Sounds() : nullptr;
  audio->PlaySting(sound::MomentName(moment),
                   sounds ? sounds->stings[static_cast<size_t>(moment)] : nullptr);
}

void Soundscape::Sting(sv::Scene& scene, sound::Moment moment) {
  if (Soundscape* s = scene.FindObjectOfType<Soundscape>()) s->PlaySting(moment);
}

}  // namespace game
