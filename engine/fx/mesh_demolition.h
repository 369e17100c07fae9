#pragma once
// Breaks an object into fragments that fly apart and fade. The object's
// box (`size`, in its local space) is cut into about `fragmentCount` cells;
// each becomes a fragment object (see DemolitionFragment) pushed out from
// the centre. In a scene with physics the fragments are rigid bodies with
// box colliders; without it they fly on their own ballistic motion onto a
// flat ground at the foot of the box. Fragments are root objects, so they
// live on when the broken object is hidden or deactivated.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace sv {

class MeshDemolition : public Component {
  SV_COMPONENT(MeshDemolition)

  int fragmentCount = 8;  // 1 to 64
  Vec3 size{1.f};         // the box broken, in the object's local units
  Vec3 center{0.f};       // its centre, in the object's local space
  Vec4 color{0.55f, 0.45f, 0.35f, 1.f};
  float explosionForce = 4.f;  // outward speed of the pieces
  float upwardSpeed = 2.f;     // added upward speed
  float spin = 360.f;          // largest spin, degrees per second
  float fadeDelay = 2.f;
  float fadeSeconds = 1.f;
  bool deactivateOnExplode = false;  // hides the intact object
  int seed = 1;                      // pieces scatter the same way on every run
  bool usePhysics = true;            // rigid bodies when the scene has physics
  float fragmentMass = 0.3f;
  std::string fragmentTag = "Untagged";
  int fragmentLayer = -1;  // -1: the broken object's layer

  // Breaks the object once; later calls do nothing.
  void Explode();
  bool exploded() const { return exploded_; }
  const std::vector<Ref<Object>>& fragments() const { return fragments_; }

 private:
  bool exploded_ = false;
  std::vector<Ref<Object>> fragments_;
};

}  // namespace sv
