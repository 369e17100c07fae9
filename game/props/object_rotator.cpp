/*
 * Each update adds a turn of speed times the frame's time, so 90 makes a full circle in four
 * seconds at any frame rate.
 */
#include "game/props/object_rotator.h"

namespace game {

void ObjectRotator::Describe(sv::TypeBuilder<ObjectRotator>& t) { SV_FIELDS(t, speed); }

std::string ObjectRotator::ValidateContent() const {
  // A NaN fails both comparisons and is reported too.
  return speed >= -36000.f && speed <= 36000.f ? "" : "speed: from -36000 to 36000";
}

void ObjectRotator::Update() {
  transform().Rotate(sv::Vec3(0.f, 0.f, Time().deltaTime * speed), sv::Space::Self);
}

}  // namespace game
