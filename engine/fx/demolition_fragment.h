#pragma once
// One piece of a demolished object. The renderer draws it as a unit cube
// with the object's transform (position, rotation, scale), in `color` at
// opacity `alpha`. A rigid body moves it where the scene has physics;
// otherwise (`ownMotion`) it flies on a simple ballistic motion, bounces and
// slides to rest on a flat ground at `groundHeight`. Either way it fades
// after `fadeDelay` and is destroyed.
#include "engine/core/component.h"
#include "engine/math/math.h"

namespace sv {

class DemolitionFragment : public Component {
  SV_COMPONENT(DemolitionFragment)

  Vec4 color{0.55f, 0.45f, 0.35f, 1.f};
  float alpha = 1.f;
  Vec3 velocity{0.f};
  Vec3 angularVelocity{0.f};  // degrees per second about the world axes
  float gravity = 9.81f;
  float groundHeight = 0.f;
  float bounce = 0.3f;    // share of the falling speed kept by a bounce
  float friction = 0.5f;  // share of the sliding speed lost per bounce
  float fadeDelay = 2.f;  // seconds before fading starts
  float fadeSeconds = 1.f;
  float age = 0.f;
  bool ownMotion = true;

  bool resting() const { return resting_; }

  void FixedUpdate() override;
  void Update() override;

 private:
  bool resting_ = false;
};

}  // namespace sv
