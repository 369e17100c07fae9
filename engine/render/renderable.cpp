/*
 * Describes the fields drawn components share and keeps each renderer's float overrides, a later
 * SetFloat replacing the earlier value.
 */
#include "engine/render/renderable.h"

#include <limits>

namespace sv {

// The destructor is pure virtual, yet derived destructors still call it, so it needs a body.
Renderable::~Renderable() = default;

void Renderable::Describe(TypeBuilder<Renderable>& t) {
  SV_FIELDS(t, material, color, castShadows);
  SV_OPS(t, SetMaterial);
}

void Renderable::SetFloat(std::string_view p, float v) {
  auto it = overrides_.find(p);
  if (it != overrides_.end()) {
    it->second = v;
  } else {
    overrides_.emplace(std::string(p), v);
  }
}

float Renderable::GetFloat(std::string_view p) const {
  auto it = overrides_.find(p);
  return it == overrides_.end() ? std::numeric_limits<float>::quiet_NaN() : it->second;
}

}  // namespace sv
