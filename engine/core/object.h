#pragma once
// A scene object: name, tag, layer, active flag, a transform, components.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/transform.h"

namespace sv {

class Component;
class Scene;
struct TypeInfo;

class Object : public Handled {
 public:
  std::string name;
  std::string tag = "Untagged";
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
