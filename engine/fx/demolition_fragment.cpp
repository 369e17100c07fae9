/*
 * Runs one fragment's life on two clocks. The fixed step integrates its flight and ground contact
 * until it rests, and the frame update ages it, derives its opacity and asks the scene to destroy
 * it. Fading runs on even when a rigid body does the moving.
 */
#include "engine/fx/demolition_fragment.h"

#include <cmath>

#include "engine/core/scene.h"

namespace sv {

void DemolitionFragment::Describe(TypeBuilder<DemolitionFragment>& t) {
  SV_FIELDS(t, color, alpha, velocity, angularVelocity, gravity, groundHeight, bounce, friction,
            fadeDelay, fadeSeconds, age, ownMotion);
}

void DemolitionFragment::FixedUpdate() {
  if (resting_ || !ownMotion) return;
  float dt = Time().deltaTime;
  Transform& t = transform();
  velocity.y -= gravity * dt;
  Vec3 p = t.position() + velocity * dt;
  float spin = Magnitude(angularVelocity);
  // The guard avoids dividing by zero when there is no spin; multiplying on the left turns about
  // world axes.
  if (spin > 0.f) t.SetRotation(AngleAxis(spin * dt, angularVelocity / spin) * t.rotation());

  // Half the height of the turned box: how far its lowest corner is below the centre.
  Vec3 s = t.lossyScale();
  Quat r = t.rotation();
  float half = 0.5f * (std::fabs((r * vec3::right).y * s.x) + std::fabs((r * vec3::up).y * s.y) +
                       std::fabs((r * vec3::forward).y * s.z));
  if (p.y - half < groundHeight) {
    p.y = groundHeight + half;
    // Only a falling piece is reversed: with bounce 0.3, falling at 5 becomes rising at 1.5.
    if (velocity.y < 0.f) velocity.y = -velocity.y * bounce;
    velocity.x *= 1.f - friction;
    velocity.z *= 1.f - friction;
    angularVelocity *= 1.f - friction;
    // Too slow to rise again: it lies still from here on.
    if (velocity.y < 0.5f && Magnitude(Vec3(velocity.x, 0.f, velocity.z)) < 0.1f) {
      velocity = angularVelocity = Vec3(0.f);
      resting_ = true;
    }
  }
  t.SetPosition(p);
}

void DemolitionFragment::Update() {
  age += Time().deltaTime;
  // With delay 2 and fade 1, age 2.25 gives alpha 0.75; zero fadeSeconds switches at once.
  float fade = fadeSeconds > 0.f ? (age - fadeDelay) / fadeSeconds : (age >= fadeDelay ? 1.f : 0.f);
  alpha = 1.f - Clamp01(fade);
  if (age >= fadeDelay + fadeSeconds && !gameObject().destroyRequested()) {
    scene().Destroy(&gameObject());
  }
}

}  // namespace sv
