#pragma once
// A hunterman who shoots at the player from outside the view is marked by
// an arrow at the edge of the screen, on the side he stands and pointing
// his way: the player sees where the bullets come from. The nearest such
// hunterman is marked; with none, the arrow hides.
#include <vector>

#include "engine/core/component.h"

namespace sv {
class Image;
}

namespace game {

class Hunterman;

class HuntermanEdgeArrow : public sv::Component {
  SV_COMPONENT(HuntermanEdgeArrow)

  std::vector<sv::Ref<Hunterman>> huntermen;
  sv::Ref<sv::Image> arrow;   // its object shows and hides, its sprite turns
  float margin = 0.08f;       // the arrow's centre from the screen's edge, a share of its size
  sv::Ref<Hunterman> marked;  // the one the arrow points at now

  void LateUpdate() override;
  std::string ValidateContent() const override;
};

}  // namespace game
