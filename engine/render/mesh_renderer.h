#pragma once
// A primitive shape with a material: simple props and test scenes.
#include <string>

#include "engine/render/renderable.h"

namespace sv {

class MeshRenderer : public Renderable {
  SV_COMPONENT(MeshRenderer)
 public:
  // "box", "sphere", "cylinder", "capsule", "cone" or "plane".
  std::string shape = "box";
  Vec3 size{1.f};
  // Faceted (low-poly) or smooth shading.
  bool faceted = true;
};

}  // namespace sv
