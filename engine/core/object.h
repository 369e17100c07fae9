#pragma once
// A scene object: name, tag, layer, active flag, a transform, components.
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/transform.h"

namespace sv {

class Component;
class Object;
class Scene;
struct TypeInfo;

// An object's tag. It reads like a string; setting it keeps the scene's
// index of tags current, so lookups by tag never walk the scene.
class Tag {
 public:
  explicit Tag(Object& owner) : owner_(owner) {}
  Tag(const Tag&) = delete;
  Tag& operator=(const Tag& other) {
    Set(other.value_);
    return *this;
  }
  Tag& operator=(std::string value) {
    Set(std::move(value));
    return *this;
  }
  operator const std::string&() const { return value_; }
  const std::string& str() const { return value_; }
  const char* c_str() const { return value_.c_str(); }
  bool empty() const { return value_.empty(); }
  size_t find(std::string_view s, size_t pos = 0) const { return value_.find(s, pos); }
  friend bool operator==(const Tag& a, std::string_view b) { return a.value_ == b; }
  friend std::ostream& operator<<(std::ostream& out, const Tag& t);

 private:
  void Set(std::string value);
  Object& owner_;
  std::string value_ = "Untagged";
};

class Object : public Handled {
 public:
  std::string name;
  Tag tag{*this};
  int layer = 0;
  Transform transform{*this};

  ~Object() override;

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  bool CompareTag(std::string_view t) const { return tag == t; }

  // Null for a template held outside the live scene (a prefab).
  Scene* scene() const { return scene_; }
  bool isLive() const;
  // Destroy() has been called on it or on a parent.
  bool destroyRequested() const { return destroyRequested_; }

  template <class T>
  T* AddComponent();
  // A component of class T made under one of its registered names; null when
  // no such name is registered for T.
  template <class T>
  T* AddComponent(std::string_view typeName);
  Component* AddComponent(const TypeInfo& type);

  template <class T>
  T* GetComponent() const;
  template <class T>
  void GetComponents(std::vector<T*>& out) const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;
  Component* GetComponent(const TypeInfo& type) const;
  Component* GetComponent(std::string_view typeName) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Index among the scene's root objects (-1 when not a root).
  int RootIndex() const;

 private:
  friend class Scene;
  friend class Tag;
  friend class Transform;
  Object() = default;
  void Reparent(Transform* parent, bool worldPositionStays);
  Component* Attach(std::unique_ptr<Component> c, const TypeInfo& type);

  Scene* scene_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroyRequested_ = false;
  bool keepOnLoad_ = false;
  uint64_t seq_ = 0;  // creation order, for file order within a batch
  size_t poolIndex_ = 0;
};

}  // namespace sv
