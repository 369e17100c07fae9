#pragma once
// The grow-meat place's catcher: every meat piece that flies into it is
// stored, counted on its label and saved; a cub eating takes one away.
#include "engine/core/component.h"
#include "game/core/world.h"

namespace sv {
class Collider;
class Text;
}  // namespace sv

namespace game {

class GrowMeatManager;

class MeatCatcher : public sv::Component {
  SV_COMPONENT_VARIANTS(MeatCatcher, Twin)

  sv::Ref<GrowMeatManager> growMeatManager;  // the design calls it GrowMeatManager
  int growMeatAmount = 0;
  sv::Ref<sv::Text> growMeatText;
  bool thereIsMeat = false;  // read by the cubs

  void Awake() override;
  void OnTriggerEnter(sv::Collider& other) override;
  // A cub eats one piece; with none stored there is nothing to take.
  void ReduceGrowMeat();

 private:
  void ShowAndSave();
};

}  // namespace game
