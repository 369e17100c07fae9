#pragma once
// What every drawn thing shares: a material by name, a tint, shadows, and
// parameter overrides for this one renderer.
#include <map>
#include <string>
#include <string_view>

#include "engine/core/component.h"

namespace sv {

class Renderable : public Component {
  SV_COMPONENT(Renderable)
 public:
  ~Renderable() override = 0;

  // Shared material by name; empty keeps the model's own colours.
  std::string material;
  Vec4 color{1.f};  // tint over the material
  bool castShadows = true;

  // Swaps the material of this renderer only (the hit blink).
  void SetMaterial(std::string name) { material = std::move(name); }
  // A parameter for this renderer only, over its shared material.
  void SetFloat(std::string_view parameter, float value);
  // The override, or NaN when this renderer has none for `parameter`.
  float GetFloat(std::string_view parameter) const;
  void ClearOverrides() { overrides_.clear(); }
  const std::map<std::string, float, std::less<>>& overrides() const { return overrides_; }

 private:
  std::map<std::string, float, std::less<>> overrides_;
};

}  // namespace sv
