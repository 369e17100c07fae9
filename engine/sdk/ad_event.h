#pragma once
// A notification the game subscribes to. Handlers run on the game thread,
// in subscription order. A handler tied to a component is dropped once that
// component is destroyed, so a scene change never leaves a handler pointing
// at a dead object.
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/component.h"

namespace sv {

template <class... A>
class AdEvent {
 public:
  using Handler = std::function<void(A...)>;

  int Subscribe(Handler fn) { return Add(std::move(fn), nullptr, false); }
  int Subscribe(Component& owner, Handler fn) { return Add(std::move(fn), &owner, true); }
  void Unsubscribe(int id) {
    std::erase_if(handlers_, [id](const Entry& e) { return e.id == id; });
  }
  void Clear() { handlers_.clear(); }
  size_t size() const { return handlers_.size(); }

  // Handlers added while emitting wait for the next notification; handlers
  // removed while emitting are not called.
  void Emit(A... args) {
    std::vector<Entry> now = handlers_;
    for (const Entry& e : now) {
      if (e.owned && !e.owner) {
        Unsubscribe(e.id);
        continue;
      }
      if (!Has(e.id)) continue;
      e.fn(args...);
    }
  }

 private:
  struct Entry {
    int id;
    Handler fn;
    Ref<Component> owner;
    bool owned;
  };
  int Add(Handler fn, Component* owner, bool owned) {
    handlers_.push_back({++lastId_, std::move(fn), Ref<Component>(owner), owned});
    return lastId_;
  }
  bool Has(int id) const {
    for (const Entry& e : handlers_) {
      if (e.id == id) return true;
    }
    return false;
  }
  std::vector<Entry> handlers_;
  int lastId_ = 0;
};

}  // namespace sv
