/*
 * Stores local values as the truth and treats the world matrix as a cache. Local setters write a
 * value and mark the subtree dirty; the next matrix read rebuilds what it needs, going up through
 * the parents. World setters convert into the parent's space and end in the local setters, so they
 * invalidate the same way.
 */
#include "engine/core/transform.h"

#include <algorithm>

#include "engine/core/object.h"

namespace sv {

void Transform::MarkDirty() {
  if (dirty_) return;  // children of a dirty transform are dirty already
  dirty_ = true;
  for (Transform* c : children_) c->MarkDirty();
}

void Transform::SetLocalPosition(const Vec3& p) {
  localPosition_ = p;
  MarkDirty();
}
void Transform::SetLocalRotation(const Quat& q) {
  // Normalised so that repeated products, as in Rotate, do not drift away from unit length.
  localRotation_ = glm::normalize(q);
  MarkDirty();
}
void Transform::SetLocalScale(const Vec3& s) {
  localScale_ = s;
  MarkDirty();
}

const Mat4& Transform::localToWorldMatrix() const {
  if (dirty_) {
    Mat4 local = TRS(localPosition_, localRotation_, localScale_);
    // The recursion refreshes dirty ancestors first, so a clean transform never sits under a dirty
    // one. The early return in MarkDirty depends on that.
    world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
    dirty_ = false;
  }
  return world_;
}

Mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vec3 Transform::position() const { return Vec3(localToWorldMatrix()[3]); }

// Multiplies the local rotations up the chain instead of reading the matrix, where scale is mixed
// in.
Quat Transform::rotation() const {
  Quat q = localRotation_;
  for (Transform* p = parent_; p; p = p->parent_) q = p->localRotation_ * q;
  return q;
}

// Per-axis product that ignores rotation, so it is only approximate under a rotated parent with
// uneven scale.
Vec3 Transform::lossyScale() const {
  Vec3 s = localScale_;
  for (Transform* p = parent_; p; p = p->parent_) s *= p->localScale_;
  return s;
}

// With a parent at (10,0,0), unrotated and scaled by 2, world (14,0,0) is stored as local (2,0,0).
void Transform::SetPosition(const Vec3& p) {
  SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(const Quat& q) {
  // Solves parent * local = q for local.
  SetLocalRotation(parent_ ? Inverse(parent_->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
  SetRotation(q);
  SetPosition(p);
}

Vec3 Transform::TransformPoint(const Vec3& p) const {
  return Vec3(localToWorldMatrix() * Vec4(p, 1.f));
}

Vec3 Transform::TransformVector(const Vec3& v) const {
  return Vec3(localToWorldMatrix() * Vec4(v, 0.f));
}

Vec3 Transform::InverseTransformPoint(const Vec3& p) const {
  return Vec3(worldToLocalMatrix() * Vec4(p, 1.f));
}

void Transform::LookAt(const Vec3& target, const Vec3& worldUp) {
  Vec3 d = target - position();
  // Closer than about 1e-6 units there is no usable direction, so the rotation stays as it is.
  if (SqrMagnitude(d) < 1e-12f) return;
  SetRotation(LookRotation(d, worldUp));
}

void Transform::Rotate(const Vec3& eulers, Space space) {
  Quat q = Euler(eulers);
  if (space == Space::Self) {
    // Multiplying on the right turns about the object's own axes; on the left, as below, about the
    // world's.
    SetLocalRotation(localRotation_ * q);
  } else {
    SetRotation(q * rotation());
  }
}

void Transform::RotateAround(const Vec3& point, const Vec3& axis, float degrees) {
  Quat q = AngleAxis(degrees, axis);
  SetPosition(point + q * (position() - point));
  SetRotation(q * rotation());
}

void Transform::Translate(const Vec3& v, Space space) {
  // Self space applies rotation only, so scale does not stretch the distance moved.
  SetPosition(position() + (space == Space::Self ? TransformDirection(v) : v));
}

void Transform::Detach() {
  if (!parent_) return;
  auto& sib = parent_->children_;
  sib.erase(std::find(sib.begin(), sib.end(), this));
  parent_ = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  // IsChildOf walks up parent links until null, and a cycle would keep it from ending.
  if (parent && (parent == this || parent->IsChildOf(*this))) return;  // no cycles
  object_->Reparent(parent, worldPositionStays);
}

// Takes the first child with a matching name at each level and does not backtrack to a later
// namesake. Empty segments are skipped, so "Head//Jaw" equals "Head/Jaw", and an empty path
// returns this transform.
Transform* Transform::Find(std::string_view path) const {
  const Transform* t = this;
  while (!path.empty() && t) {
    size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (head.empty()) continue;
    const Transform* next = nullptr;
    for (Transform* c : t->children_) {
      if (c->object_->name == head) {
        next = c;
        break;
      }
    }
    t = next;
  }
  return const_cast<Transform*>(t);
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

// A transform counts as a child of itself.
bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->parent_) {
    if (t == &other) return true;
  }
  return false;
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return object_->RootIndex();
  auto& sib = parent_->children_;
  return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& sib = parent_->children_;
  sib.erase(std::find(sib.begin(), sib.end(), this));
  // Clamped after the removal, so index is the final place: in A, B, C, moving A to 2 gives B, C,
  // A.
  index = std::clamp(index, 0, static_cast<int>(sib.size()));
  sib.insert(sib.begin() + index, this);
}

}  // namespace sv
