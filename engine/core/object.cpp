/*
 * Implements scene objects: tag changes, switching on and off, moving in the hierarchy and
 * attaching components. The scene owns the tag index, the root list and the wake-up machinery, so
 * these methods change the object's own state and then call the scene to keep both in step.
 */
#include "engine/core/object.h"

#include <algorithm>
#include <ostream>

#include "engine/core/component.h"
#include "engine/core/scene.h"

namespace sv {

void Tag::Set(std::string value) {
  if (value == value_) return;
  // The index must move the object while value_ still holds the old tag, because that is the key
  // it is filed under.
  if (owner_.scene_) owner_.scene_->Retagged(owner_, value_, value);
  value_ = std::move(value);
}

std::ostream& operator<<(std::ostream& out, const Tag& t) { return out << t.value_; }

// Defined here because destroying components_ needs the full Component type, which the header only
// declares.
Object::~Object() = default;

bool Object::isLive() const { return scene_ && scene_->isLive(); }

void Object::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  // Outside the live scene, or while waking is suspended, just the flag changes. CollectWakeable
  // reads activeSelf_ later.
  if (!isLive() || scene_->suspendWake_ > 0) return;
  Transform* p = transform.parent();
  bool parentActive = !p || p->gameObject().activeInHierarchy_;
  // Under an inactive parent nothing wakes yet; the object joins in when the parent's tree is
  // activated.
  if (active && parentActive) {
    scene_->ActivateTree(*this);
  } else if (!active && activeInHierarchy_) {
    scene_->DeactivateTree(*this);
  }
}

int Object::RootIndex() const {
  if (!scene_ || transform.parent()) return -1;
  const auto& r = scene_->roots_;
  auto it = std::find(r.begin(), r.end(), this);
  return it == r.end() ? -1 : static_cast<int>(it - r.begin());
}

void Object::Reparent(Transform* parent, bool worldPositionStays) {
  // The world pose depends on the old parent, so it is read before the links change.
  Vec3 wp = transform.position();
  Quat wr = transform.rotation();
  Vec3 ws = transform.lossyScale();
  bool wasActive = activeInHierarchy_;
  if (transform.parent_) {
    transform.Detach();
  } else if (scene_) {
    auto& r = scene_->roots_;
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
  }
  if (parent) {
    transform.parent_ = parent;
    parent->children_.push_back(&transform);
  } else if (scene_) {
    scene_->roots_.push_back(this);
  }
  transform.MarkDirty();
  transform.dirty_ = true;
  if (worldPositionStays) {
    transform.SetRotation(wr);
    transform.SetPosition(wp);
    // World scale 6 under a parent scaled by 2 gives local scale 3. A zero parent axis keeps the
    // world value to avoid dividing by zero.
    Vec3 ps = parent ? parent->lossyScale() : Vec3(1.f);
    transform.SetLocalScale(Vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                                 ps.z != 0 ? ws.z / ps.z : ws.z));
  }
  if (!isLive() || scene_->suspendWake_ > 0) return;
  // Comparing with wasActive means a move between two active parents triggers no callbacks.
  bool nowActive = activeSelf_ && (!parent || parent->gameObject().activeInHierarchy_);
  if (nowActive && !wasActive) scene_->ActivateTree(*this);
  if (!nowActive && wasActive) scene_->DeactivateTree(*this);
}

Component* Object::Attach(std::unique_ptr<Component> c, const TypeInfo& type) {
  Component* raw = c.get();
  raw->object_ = this;
  raw->type_ = &type;
  components_.push_back(std::move(c));
  // The scene reads the component's type and object, so both are set before this call.
  if (scene_) scene_->ComponentAttached(*raw);
  return raw;
}

Component* Object::AddComponent(const TypeInfo& type) {
  if (!type.create) return nullptr;
  return Attach(type.create(), type);
}

Component* Object::GetComponent(const TypeInfo& type) const {
  for (const auto& c : components_) {
    if (!c->dead_ && &c->Type() == &type) return c.get();
  }
  return nullptr;
}

Component* Object::GetComponent(std::string_view typeName) const {
  for (const auto& c : components_) {
    if (!c->dead_ && c->Type().name == typeName) return c.get();
  }
  return nullptr;
}

}  // namespace sv
