#pragma once
// On the player: a bullet that touches the player's body hurts it by 20,
// shows a hit effect where the bullet met it (on the side of the hunterman),
// blinks the player's look and is spent.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/time/sequence.h"
#include "game/core/world.h"

namespace sv {
class Renderable;
}

namespace game {

class PlayerController;

class BulletTaker : public sv::Component {
  SV_COMPONENT_VARIANTS(BulletTaker, Twin)

  static constexpr float kBulletDamage = 20.f;

  std::vector<sv::Ref<sv::Object>> hitParticles;  // used in turn
  int hitIndex = 0;
  int hitParticlesCount = 0;  // taken when it starts
  sv::Ref<sv::Object> huntermanT;
  sv::Ref<sv::Renderable> modelRenderer;
  std::string normalMaterial;  // empty: the model's own colours
  std::string shinyMaterial = "Shine";
  sv::WaitForSeconds pointOneSecondDelay{0.1f};
  sv::Ref<PlayerController> playerController;

  void Awake() override;
  void Start() override;
  void OnTriggerEnter(sv::Collider& other) override;
};

}  // namespace game
