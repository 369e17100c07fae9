#pragma once
// A label that shows what another label shows: the same level or count in two
// places (the HUD's corner and a panel) is set once and never disagrees.
#include <string>

#include "engine/core/component.h"

namespace sv {

class Text;

class TextEcho : public Component {
  SV_COMPONENT(TextEcho)

 public:
  Ref<Text> source;
  std::string prefix;  // put before the source's text

  void LateUpdate() override;
};

}  // namespace sv
