/*
 * Breaks a box into fragment objects once. Explode picks a grid for the box, places a piece in
 * each chosen cell, and gives it an outward velocity and a spin. These go either to a rigid body
 * or to the fragment's own motion. The random numbers depend only on the seed and the order of the
 * draws, so reordering them changes the scatter.
 */
#include "engine/fx/mesh_demolition.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/core/scene.h"
#include "engine/fx/demolition_fragment.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace sv {
namespace {

// Own generator: breaking things must not shift the game's seeded stream.
class Scatter {
 public:
  explicit Scatter(uint32_t seed) : state_(seed * 747796405u + 2891336453u) {}
  float Range(float lo, float hi) {
    state_ = state_ * 747796405u + 2891336453u;
    uint32_t x = ((state_ >> ((state_ >> 28) + 4)) ^ state_) * 277803737u;
    x = (x >> 22) ^ x;
    // Scales the 32-bit value so that 0 gives lo and the largest value gives hi.
    return lo + (hi - lo) * static_cast<float>(x) / 4294967295.f;
  }

 private:
  uint32_t state_;
};

// Splits `count` pieces into a grid that follows the box's proportions.
void GridFor(int count, const Vec3& size, int n[3]) {
  n[0] = n[1] = n[2] = 1;
  // Size (2, 1, 1) with count 4 goes to 2x1x1, 3x1x1, then 3x2x1: six cells for four pieces. On a
  // tie the lower axis is cut.
  while (n[0] * n[1] * n[2] < count) {
    // Cut across the axis whose cells are longest.
    int axis = 0;
    float best = -1.f;
    for (int a = 0; a < 3; ++a) {
      float cell = std::fabs(size[a]) / static_cast<float>(n[a]);
      if (cell > best) {
        best = cell;
        axis = a;
      }
    }
    ++n[axis];
  }
}

}  // namespace

void MeshDemolition::Describe(TypeBuilder<MeshDemolition>& t) {
  SV_FIELDS(t, fragmentCount, size, center, color, explosionForce, upwardSpeed, spin, fadeDelay,
            fadeSeconds, deactivateOnExplode, seed, usePhysics, fragmentMass, fragmentTag,
            fragmentLayer);
  t.Op("Explode", &MeshDemolition::Explode);
}

void MeshDemolition::Explode() {
  Scene* scene = gameObject().scene();
  // Without a scene it returns before the flag is set, so a later call can still break the object.
  if (exploded_ || !scene) return;
  exploded_ = true;

  Transform& t = transform();
  int n[3];
  // The lower limit also keeps the division by count below valid.
  int count = std::clamp(fragmentCount, 1, 64);
  GridFor(count, size, n);
  Vec3 cell =
      size / Vec3(static_cast<float>(n[0]), static_cast<float>(n[1]), static_cast<float>(n[2]));
  Vec3 scale = t.lossyScale();
  Vec3 worldCenter = t.TransformPoint(center);
  // The box stood on whatever is under its lowest point.
  float ground = worldCenter.y - 0.5f * std::fabs(size.y * scale.y);
  Quat rotation = t.rotation();
  Scatter rnd(static_cast<uint32_t>(seed));
  bool physics = usePhysics && scene->Get<PhysicsWorld>() != nullptr;

  // Cells in a fixed order; when the grid has more cells than wanted, the
  // surplus is skipped evenly.
  int cells = n[0] * n[1] * n[2];
  for (int made = 0; made < count; ++made) {
    // Six cells and four pieces use cells 0, 1, 3 and 4; the 64-bit product cannot overflow.
    int index = static_cast<int>(static_cast<int64_t>(made) * cells / count);
    int ix = index % n[0], iy = (index / n[0]) % n[1], iz = index / (n[0] * n[1]);
    Vec3 local = center - 0.5f * size +
                 cell * Vec3(static_cast<float>(ix) + 0.5f, static_cast<float>(iy) + 0.5f,
                             static_cast<float>(iz) + 0.5f);
    Vec3 at = t.TransformPoint(local);

    Object* piece =
        scene->CreateObject(gameObject().name + " Fragment " + std::to_string(made + 1));
    piece->tag = fragmentTag;
    piece->layer = fragmentLayer >= 0 ? fragmentLayer : gameObject().layer;
    piece->transform.SetPosition(at);
    piece->transform.SetRotation(rotation);
    // The absolute value keeps sizes positive under a mirrored scale, and the random shrink varies
    // the pieces.
    piece->transform.SetLocalScale(glm::abs(cell * scale) * rnd.Range(0.75f, 1.f));

    auto* f = piece->AddComponent<DemolitionFragment>();
    f->color = color;
    f->groundHeight = ground;
    f->fadeDelay = fadeDelay + rnd.Range(0.f, 0.3f);
    f->fadeSeconds = fadeSeconds;
    Vec3 out = Normalized(at - worldCenter);
    // A piece at the box's centre, such as a lone one, has no outward direction and gets a random
    // upward one.
    if (out == Vec3(0.f)) out = Normalized(Vec3(rnd.Range(-1.f, 1.f), 1.f, rnd.Range(-1.f, 1.f)));
    Vec3 v = out * explosionForce * rnd.Range(0.7f, 1.3f) + Vec3(0.f, upwardSpeed, 0.f);
    Vec3 w(rnd.Range(-spin, spin), rnd.Range(-spin, spin), rnd.Range(-spin, spin));
    if (physics) {
      // The body is then the only thing moving the piece.
      f->ownMotion = false;
      piece->AddComponent<BoxCollider>();  // a unit box, scaled with the piece
      auto* body = piece->AddComponent<Rigidbody>();
      body->mass = fragmentMass;
      body->AddForce(v, ForceMode::VelocityChange);
      // The spin is in degrees, so it is converted for the body; the fragment below takes it
      // unconverted.
      body->AddTorque(w * kDeg2Rad, ForceMode::VelocityChange);
    } else {
      f->velocity = v;
      f->angularVelocity = w;
    }
    fragments_.emplace_back(piece);
  }
  if (deactivateOnExplode) gameObject().SetActive(false);
}

}  // namespace sv
