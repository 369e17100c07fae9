#include "game/scavengers/hunterman_shooting_sensor.h"

#include <algorithm>

#include "engine/physics/collider.h"
#include "game/scavengers/hunterman.h"

namespace game {

void HuntermanShootingSensor::Describe(sv::TypeBuilder<HuntermanShootingSensor>& t,
                                       const Twin& twin) {
  t.Field(TwinName(twin, "hunterman").c_str(), &HuntermanShootingSensor::hunterman);
}

void HuntermanShootingSensor::OnTriggerEnter(sv::Collider& other) {
  if (!other.CompareTag("PlayerAttacker")) return;
  std::erase_if(inside_, [](const sv::Ref<sv::Collider>& c) { return !c.get(); });
  if (std::find(inside_.begin(), inside_.end(), sv::Ref<sv::Collider>(&other)) == inside_.end()) {
    inside_.emplace_back(&other);
  }
  Hunterman* h = hunterman.get();
  if (!h) return;
  if (IsRunning(aiming_)) {
    if (h->shooting) return;
    // Left and back before the old aim saw it: one aim, not two.
    StopSequence(aiming_);
  }
  aiming_ = StartSequence(h->RotateTowardsPlayer());
}

void HuntermanShootingSensor::OnTriggerExit(sv::Collider& other) {
  if (!other.CompareTag("PlayerAttacker")) return;
  // A collider switched off inside the range leaves without a word: only
  // those still on and still touching it count.
  const sv::Collider* range = gameObject().GetComponent<sv::Collider>();
  std::erase_if(inside_, [&other, range](const sv::Ref<sv::Collider>& ref) {
    const sv::Collider* c = ref.get();
    if (!c || c == &other || !c->isActiveAndEnabled()) return true;
    if (!range) return false;
    const sv::Vec3 near = range->ClosestPoint(c->bounds().center());
    return sv::Distance(c->ClosestPoint(near), near) > 0.01f;
  });
  if (!inside_.empty()) return;
  if (Hunterman* h = hunterman.get()) h->shooting = false;
}

void HuntermanShootingSensor::OnDisable() { inside_.clear(); }

}  // namespace game
