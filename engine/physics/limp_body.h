#pragma once
// A ragdoll switch: every rigid body on this object and below it is kinematic
// (it follows the animated bones) until the body goes limp, when they are
// simulated, joined by their joints. With `keepMomentum` the bones carry on at
// the speed their animation moved them; otherwise they start from rest and
// only the pushes the game gives move them.
#include "engine/core/component.h"

namespace sv {

class LimpBody : public Component {
  SV_COMPONENT(LimpBody)

 public:
  bool limp = false;  // state applied when the component wakes
  bool keepMomentum = false;

  void Awake() override;
  void SetLimp(bool limp);
  bool IsLimp() const { return limp; }
  void GoLimp() { SetLimp(true); }
  void Stiffen() { SetLimp(false); }

 private:
  void Apply();
};

}  // namespace sv
