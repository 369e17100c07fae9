#pragma once
// The grow-meat place, where the cubs eat: the lion standing in it feeds it
// zebra meat from its stock, and it shows the stored pieces lying on it.
#include <vector>

#include "engine/core/component.h"
#include "game/core/world.h"

namespace sv {
class Collider;
}

namespace game {

class PlayerSecondSensor;

// The crocodile world's grow-meat place shows and counts at most this many pieces.
inline constexpr int kCrocMeatPlaceHolds = 36;

class GrowMeatManager : public sv::Component {
  SV_COMPONENT_VARIANTS(GrowMeatManager, Twin)

  sv::Ref<PlayerSecondSensor> playerSecondSensor;
  sv::Ref<sv::Object> powerPlace;
  std::vector<sv::Ref<sv::Object>> meats;  // shown in list order
  int meatIndex = 0;                       // pieces shown

  void Awake() override;
  void OnTriggerEnter(sv::Collider& other) override;
  void OnTriggerExit(sv::Collider& other) override;

  // One more piece shown, one fewer; past either end of the list nothing
  // changes, so the place shows at most the pieces it has.
  void ActivateMeat();
  void DisableMeat();
  void SetMeatsOnLoad(int meatAmount);
  // Shows as many pieces as `amount`, as far as the list reaches.
  void ShowAmount(int amount);
};

}  // namespace game
