#pragma once
// What a world sounds like: its music loop, its ambience (louder near
// water) and a sting at each of its big moments. One lives in each world's
// scene; the moments reach it through Soundscape::Sting.
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "game/sound/score.h"

namespace sv {
class WaterRenderer;
}

namespace game {

class Soundscape : public sv::Component {
  SV_COMPONENT(Soundscape)

  std::string score = "Savanna";  // "Savanna" or "Rivers"
  sv::Ref<sv::Object> listener;   // whose ears; the player
  float waterNear = 4.f;          // the water's sound is full this close to its edge
  float waterFar = 30.f;          // and gone beyond this

  void Start() override;
  void Update() override;
  std::string ValidateContent() const override;

  // Plays the moment's sting of the world being played; nothing where no
  // world has a soundscape.
  static void Sting(sv::Scene& scene, sound::Moment moment);
  void PlaySting(sound::Moment moment);
  // 0..1: how near the listener is to water.
  float WaterLevel() const;

 private:
  sound::Piece Piece() const;
  // The world's sounds, composed off the game thread the first time.
  const sound::WorldSounds* Sounds();
  void StartPlaying();
  std::future<std::shared_ptr<const sound::WorldSounds>> composing_;
  std::shared_ptr<const sound::WorldSounds> sounds_;
  bool playing_ = false;
  std::vector<sv::Ref<sv::WaterRenderer>> waters_;
  float sentLevel_ = -1.f;
};

}  // namespace game
