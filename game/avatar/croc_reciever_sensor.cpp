#include "game/avatar/croc_reciever_sensor.h"

#include "engine/physics/collider.h"

namespace game {

void CrocRecieverSensor::Describe(sv::TypeBuilder<CrocRecieverSensor>& t) {
  SV_FIELDS(t, minHeight, _collider, crocIsVisible);
  SV_OPS(t, SetMinHeight);
}

void CrocRecieverSensor::Awake() {
  if (!_collider) _collider = gameObject().GetComponent<sv::Collider>();
}

void CrocRecieverSensor::Update() {
  // Only a change is applied, so whatever else switches the trigger is left alone.
  const bool above = transform().position().y > minHeight;
  if (above == crocIsVisible) return;
  crocIsVisible = above;
  if (sv::Collider* c = _collider.get()) c->SetEnabled(above);
}

void CrocRecieverSensor::SetMinHeight() {
  sv::Vec3 at = transform().position();
  at.y = kWorkingHeight;
  transform().SetPosition(at);
}

}  // namespace game
