#pragma once
// Components: the behaviours attached to scene objects. The scene calls their
// lifecycle in the documented frame order.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/type_info.h"
#include "engine/time/clock.h"
#include "engine/time/sequence.h"

namespace sv {

class Collider;
struct Collision;
class Scene;

class Component : public Handled {
 public:
  static constexpr const char* kTypeName = "Component";  // any component
  Component() = default;
  ~Component() override;

  Object& gameObject() const { return *object_; }
  Transform& transform() const { return object_->transform; }
  Scene& scene() const;
  const TypeInfo& Type() const { return *type_; }
  const std::string& name() const { return object_->name; }
  bool CompareTag(std::string_view t) const { return object_->tag == t; }

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const { return delivered_; }
  // Creation order (file order for loaded scenes).
  uint64_t seq() const { return seq_; }

  // Lifecycle; override what the behaviour needs.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void FixedUpdate() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerStay(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}
  virtual void OnCollisionEnter(Collision&) {}
  virtual void OnCollisionExit(Collision&) {}
  // Called by the content loader once every field of the scene is set; a
  // non-empty text is a content error ("field: what is wrong").
  virtual std::string ValidateContent() const { return {}; }

  // Sequences owned by this component.
  SequenceId StartSequence(Sequence seq);
  void StopSequence(SequenceId id);
  void StopAllSequences();
  bool IsRunning(SequenceId id) const;

  // Timed calls of this component's own operations, by name.
  void Invoke(std::string_view op, float delay);
  void InvokeRepeating(std::string_view op, float delay, float rate);
  bool IsInvoking(std::string_view op) const;
  bool IsInvoking() const;
  void CancelInvoke(std::string_view op);
  void CancelInvoke();

  // Calls a registered operation; false when there is none of that name or
  // the argument does not fit.
  bool CallOp(std::string_view op, const OpArg& arg = {});

  // The settings of the name this component was made under, when its class
  // serves under several names (RegisterTypeAs); null otherwise.
  template <class V>
  const V* NameSettings() const {
    return std::any_cast<V>(&type_->variant);
  }

  template <class T>
  T* GetComponent() const {
    return object_->GetComponent<T>();
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    return object_->GetComponentInChildren<T>(includeInactive);
  }
  template <class T>
  T* GetComponentInParent() const {
    return object_->GetComponentInParent<T>();
  }

  const TimeState& Time() const;

 private:
  friend class Object;
  friend class Scene;

  Object* object_ = nullptr;
  const TypeInfo* type_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool delivered_ = false;  // OnEnable delivered, OnDisable not yet
  bool startQueued_ = false;
  bool listed_ = false;  // in the scene's per-frame lists
  bool dead_ = false;    // destroyed; waiting to be freed
  uint64_t seq_ = 0;
  std::vector<SequenceId> sequences_;
};

// Declares a component type's name and its reflection description.
#define SV_COMPONENT(T)                             \
 public:                                            \
  static constexpr const char* kTypeName = #T;      \
  static void Describe(::sv::TypeBuilder<T>& type); \
                                                    \
 public:

// A class that serves under several names declares its settings type and a
// Describe that takes them; the fields and operations may be named per name.
#define SV_COMPONENT_VARIANTS(T, V)                                         \
 public:                                                                    \
  static constexpr const char* kTypeName = #T;                              \
  using Variant = V;                                                        \
  static void Describe(::sv::TypeBuilder<T>& type, const V& variant);       \
  static void Describe(::sv::TypeBuilder<T>& type) { Describe(type, V{}); } \
                                                                            \
 public:

namespace detail {
// Builds a type's table once; `create` is null for abstract types. Kept out
// of line so that each component type costs its users two small functions.
const TypeInfo* MakeTypeInfo(const char* name, std::unique_ptr<Component> (*create)(),
                             bool hasUpdate, bool hasFixedUpdate, bool hasLateUpdate,
                             unsigned triggerCalls, void (*describe)(TypeInfo&));

template <class T>
std::unique_ptr<Component> Create() {
  return std::unique_ptr<Component>(new T());
}

template <class T>
void DescribeInto(TypeInfo& info) {
  TypeBuilder<T> b(info);
  T::Describe(b);
}
}  // namespace detail

template <class T>
const TypeInfo& TypeOf() {
  static_assert(std::is_base_of_v<Component, T>);
  static const TypeInfo* info = [] {
    std::unique_ptr<Component> (*create)() = nullptr;
    if constexpr (!std::is_abstract_v<T>) create = &detail::Create<T>;
    using Trigger = void (Component::*)(Collider&);
    unsigned triggers =
        (std::is_same_v<decltype(&T::OnTriggerEnter), Trigger> ? 0u : TypeInfo::kTriggerEnter) |
        (std::is_same_v<decltype(&T::OnTriggerStay), Trigger> ? 0u : TypeInfo::kTriggerStay) |
        (std::is_same_v<decltype(&T::OnTriggerExit), Trigger> ? 0u : TypeInfo::kTriggerExit);
    return detail::MakeTypeInfo(T::kTypeName, create,
                                !std::is_same_v<decltype(&T::Update), void (Component::*)()>,
                                !std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>,
                                !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>,
                                triggers, &detail::DescribeInto<T>);
  }();
  return *info;
}

// Makes a type known to the loader by name. Each library lists its types in
// one Register...Types() function, called by the app and the tests.
template <class T>
void RegisterType() {
  detail::RegisterTypeName(TypeOf<T>());
}

namespace detail {
// The table of `name` when it is registered already, else null.
const TypeInfo* RegisteredAs(std::string_view name, const std::type_info& cls);
// Keeps a table made for another name for the rest of the run.
TypeInfo& KeepTypeInfo(std::unique_ptr<TypeInfo> info);
}  // namespace detail

// Makes class T known under another name, with that name's settings: one
// behaviour, many names, each costing one line. The fields and operations are
// those T::Describe(type, variant) lists for these settings. Registering a
// name twice keeps the first table, so components made earlier stay valid.
template <class T>
const TypeInfo& RegisterTypeAs(const char* name, const typename T::Variant& variant) {
  if (const TypeInfo* known = detail::RegisteredAs(name, typeid(T))) return *known;
  TypeInfo* info = &detail::KeepTypeInfo(std::make_unique<TypeInfo>());
  const TypeInfo& own = TypeOf<T>();
  info->name = name;
  info->order = own.order;
  info->create = own.create;
  info->hasUpdate = own.hasUpdate;
  info->hasFixedUpdate = own.hasFixedUpdate;
  info->hasLateUpdate = own.hasLateUpdate;
  info->triggerCalls = own.triggerCalls;
  info->variant = variant;
  info->cls = &typeid(T);
  TypeBuilder<T> b(*info);
  T::Describe(b, variant);
  detail::RegisterTypeName(*info);
  return *info;
}

template <class T>
T* Object::AddComponent() {
  return static_cast<T*>(Attach(std::unique_ptr<Component>(new T()), TypeOf<T>()));
}

template <class T>
T* Object::AddComponent(std::string_view typeName) {
  const TypeInfo* type = FindType(typeName);
  if (!type || !type->create) return nullptr;
  std::unique_ptr<Component> made = type->create();
  if (!dynamic_cast<T*>(made.get())) return nullptr;
  return static_cast<T*>(Attach(std::move(made), *type));
}

template <class T>
T* Object::GetComponent() const {
  for (const auto& c : components_) {
    if (c->dead_) continue;
    if (auto* t = dynamic_cast<T*>(c.get())) return t;
  }
  return nullptr;
}

template <class T>
void Object::GetComponents(std::vector<T*>& out) const {
  for (const auto& c : components_) {
    if (c->dead_) continue;
    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  }
}

template <class T>
T* Object::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_ && isLive()) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (Transform* c : transform.children()) {
    if (T* t = c->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> Object::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  std::vector<const Object*> stack{this};
  while (!stack.empty()) {
    const Object* o = stack.back();
    stack.pop_back();
    if (!includeInactive && !o->activeInHierarchy_ && o->isLive()) continue;
    o->GetComponents<T>(out);
    const auto& ch = o->transform.children();
    for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(&(*it)->gameObject());
  }
  return out;
}

template <class T>
T* Object::GetComponentInParent() const {
  for (const Transform* t = &transform; t; t = t->parent()) {
    if (T* c = t->gameObject().GetComponent<T>()) return c;
  }
  return nullptr;
}

}  // namespace sv
