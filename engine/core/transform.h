/*
 * Links each object into a hierarchy through plain pointers, with one parent and an ordered list
 * of children. Callers read and write either local or world values, and both views rest on the
 * same three local fields. Outside code changes parents through SetParent, while Object and Scene,
 * as friends, can reach the links and the dirty flag directly.
 */
#pragma once
// Position, rotation and scale of an object, local to its parent, with the
// world values derived on demand.
#include <string_view>
#include <vector>

#include "engine/math/math.h"

namespace sv {

class Object;

enum class Space { World, Self };

class Transform {
 public:
  explicit Transform(Object& owner) : object_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  Object& gameObject() const { return *object_; }

  // Local values.
  const Vec3& localPosition() const { return localPosition_; }
  const Quat& localRotation() const { return localRotation_; }
  const Vec3& localScale() const { return localScale_; }
  void SetLocalPosition(const Vec3& p);
  void SetLocalRotation(const Quat& q);
  void SetLocalScale(const Vec3& s);
  // Derived from the quaternion, so the angles read back may differ from those set while meaning
  // the same rotation.
  Vec3 localEulerAngles() const { return EulerAngles(localRotation_); }
  void SetLocalEulerAngles(const Vec3& e) { SetLocalRotation(Euler(e)); }

  // World values.
  Vec3 position() const;
  Quat rotation() const;
  Vec3 lossyScale() const;
  void SetPosition(const Vec3& p);
  void SetRotation(const Quat& q);
  void SetPositionAndRotation(const Vec3& p, const Quat& q);
  Vec3 eulerAngles() const { return EulerAngles(rotation()); }
  void SetEulerAngles(const Vec3& e) { SetRotation(Euler(e)); }

  Vec3 forward() const { return rotation() * vec3::forward; }
  Vec3 right() const { return rotation() * vec3::right; }
  Vec3 up() const { return rotation() * vec3::up; }
  void SetForward(const Vec3& f) { SetRotation(LookRotation(f)); }

  // Refers to the cached matrix, whose contents change when it is rebuilt; copy it to keep an old
  // value.
  const Mat4& localToWorldMatrix() const;
  Mat4 worldToLocalMatrix() const;
  Vec3 TransformPoint(const Vec3& p) const;
  // Rotation only, so length is kept; TransformVector also applies scale, and TransformPoint adds
  // the translation too.
  Vec3 TransformDirection(const Vec3& d) const { return rotation() * d; }
  Vec3 TransformVector(const Vec3& v) const;
  Vec3 InverseTransformPoint(const Vec3& p) const;
  Vec3 InverseTransformDirection(const Vec3& d) const { return Inverse(rotation()) * d; }

  // Turns so that forward points at the target.
  void LookAt(const Vec3& target, const Vec3& worldUp = vec3::up);
  void LookAt(const Transform& target, const Vec3& worldUp = vec3::up) {
    LookAt(target.position(), worldUp);
  }
  void Rotate(const Vec3& eulers, Space space = Space::Self);
  void RotateAround(const Vec3& point, const Vec3& axis, float degrees);
  void Translate(const Vec3& v, Space space = Space::Self);

  // Hierarchy.
  Transform* parent() const { return parent_; }
  void SetParent(Transform* parent, bool worldPositionStays = true);
  size_t childCount() const { return children_.size(); }
  // Null when i is out of range.
  Transform* GetChild(size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
  const std::vector<Transform*>& children() const { return children_; }
  // A descendant by relative path of names ("Head/Jaw").
  Transform* Find(std::string_view path) const;
  Transform& root();
  bool IsChildOf(const Transform& other) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);

 private:
  friend class Object;
  friend class Scene;
  void MarkDirty();
  void Detach();

  Object* object_;
  // Null for a root.
  Transform* parent_ = nullptr;
  // Not owned; the order is the sibling order that GetSiblingIndex reports and Find searches in.
  std::vector<Transform*> children_;
  Vec3 localPosition_{0.f};
  // Identity, with w given first.
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1.f};
  // Mutable because const reads fill the cache, here and in the ancestors; such reads therefore
  // count as writes when threads share a hierarchy.
  mutable Mat4 world_{1.f};
  // Starts true so that the first read builds the matrix.
  mutable bool dirty_ = true;
};

}  // namespace sv
