/*
 * Forwards a component's enable changes, sequences and timed calls to the scene that holds its
 * object. Methods that check for a scene do nothing, or return false or an empty id, when there is
 * none. CallOp needs no scene: it looks the operation up in the type's table.
 */
#include "engine/core/component.h"

#include <algorithm>

#include "engine/core/scene.h"

namespace sv {

Component::~Component() = default;

// Precondition: the object is in a scene, since the pointer is dereferenced unchecked.
Scene& Component::scene() const { return *object_->scene(); }

const TimeState& Component::Time() const { return object_->scene()->time; }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  Scene* s = object_->scene();
  // The new flag is already stored, so an early return here skips just the delivery.
  if (!s || !s->isLive() || !awoken_ || dead_ || !object_->activeInHierarchy()) return;
  s->Deliver(*this, enabled);
}

SequenceId Component::StartSequence(Sequence seq) {
  Scene* s = object_->scene();
  // An inactive object cannot run one: deactivation stops its sequences anyway.
  if (!s || !s->isLive() || !object_->activeInHierarchy() || dead_) return {};
  const TimeState& t = s->time;
  // Drop ids of finished sequences so the list stays short.
  std::erase_if(sequences_, [s](SequenceId id) { return !s->sequences.IsRunning(id); });
  SequenceId id = s->sequences.Start(std::move(seq), this, t.time, t.frameCount, t.fixedStepCount);
  if (id.valid()) sequences_.push_back(id);
  return id;
}

void Component::StopSequence(SequenceId id) {
  // The id stays in sequences_ until a later StartSequence prunes it or StopAllSequences empties
  // the list.
  if (Scene* s = object_->scene()) s->sequences.Stop(id);
}

void Component::StopAllSequences() {
  Scene* s = object_->scene();
  if (!s) return;
  // Copy: stopping may run destructors that start or stop others.
  auto ids = std::move(sequences_);
  // Sequences started during the loop land in this emptied list and are not stopped by it.
  sequences_.clear();
  for (SequenceId id : ids) s->sequences.Stop(id);
}

bool Component::IsRunning(SequenceId id) const {
  Scene* s = object_->scene();
  return s && s->sequences.IsRunning(id);
}

void Component::Invoke(std::string_view op, float delay) {
  if (Scene* s = object_->scene()) s->Invoke(*this, op, delay, 0.f);
}

void Component::InvokeRepeating(std::string_view op, float delay, float rate) {
  // A rate of 0 means a single call in Invoke above, so 0 or a negative rate becomes 0.0001.
  if (Scene* s = object_->scene()) s->Invoke(*this, op, delay, std::max(rate, 0.0001f));
}

bool Component::IsInvoking(std::string_view op) const {
  Scene* s = object_->scene();
  return s && s->IsInvoking(*this, op);
}

bool Component::IsInvoking() const {
  Scene* s = object_->scene();
  return s && s->IsInvoking(*this, {});
}

void Component::CancelInvoke(std::string_view op) {
  if (Scene* s = object_->scene()) s->CancelInvoke(*this, op);
}

void Component::CancelInvoke() {
  if (Scene* s = object_->scene()) s->CancelInvoke(*this, {});
}

bool Component::CallOp(std::string_view name, const OpArg& arg) {
  const OpInfo* op = type_->Op(name);
  if (!op) return false;
  OpArg converted;
  // On a failed conversion the operation is never called.
  if (!ConvertArg(arg, op->arg, converted)) return false;
  op->call(*this, converted);
  return true;
}

}  // namespace sv
