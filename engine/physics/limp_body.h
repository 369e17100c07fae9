#pragma once
// A ragdoll switch: every rigid body on this object and below it is kinematic
// (it follows the animated bones) until the body goes limp, when they are
// simulated, joined by their joints, and keep the speed the bones had.
#include "engine/core/component.h"

namespace sv {

class LimpBody : public Component {
  SV_COMPONENT(LimpBody)

 public:
  bool limp = false;  // state applied when the component wakes

  void Awake() override;
  void SetLimp(bool limp);
  bool IsLimp() const { return limp; }
  void GoLimp() { SetLimp(true); }
  void Stiffen() { SetLimp(false); }

 private:
  void Apply();
};

}  // namespace sv
