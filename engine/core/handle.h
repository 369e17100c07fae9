#pragma once
// Weak handles: a Ref<T> reads null once its object or component is gone.
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace sv {

struct HandleId {
  uint32_t index = UINT32_MAX;
  uint32_t generation = 0;
  friend bool operator==(const HandleId&, const HandleId&) = default;
};

// Base of everything a Ref can point at. Takes a slot on construction and
// frees it (bumping the generation) on destruction.
class Handled {
 public:
  Handled();
  virtual ~Handled();
  Handled(const Handled&) = delete;
  Handled& operator=(const Handled&) = delete;
  HandleId handleId() const { return id_; }

 private:
  HandleId id_;
};

Handled* ResolveHandle(HandleId id);

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) {
    if (p) id_ = static_cast<const Handled*>(p)->handleId();
  }
  Ref(T& p) : Ref(&p) {}
  template <class U, class = std::enable_if_t<std::is_base_of_v<T, U> && !std::is_same_v<T, U>>>
  Ref(const Ref<U>& o) : id_(o.id()) {}

  T* get() const {
    Handled* h = ResolveHandle(id_);
    return h ? static_cast<T*>(h) : nullptr;
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  HandleId id() const { return id_; }
  void reset() { id_ = {}; }

  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

 private:
  HandleId id_;
};

}  // namespace sv
