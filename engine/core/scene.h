#pragma once
// The live scene: every object, the frame order, time, sequences, timed
// calls, services and scene loading. One Scene lives for the whole run;
// LoadScene replaces its objects.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/time/clock.h"
#include "engine/time/sequence.h"

namespace sv {

// Engine services that join the frame (physics, animators, navigation,
// tweens, input, rendering). Each says which steps it takes part in.
class System {
 public:
  virtual ~System() = default;
  virtual void SampleInput(Scene&) {}      // step 1
  virtual void PhysicsStep(Scene&) {}      // step 3, after FixedUpdate
  virtual void AfterFixedStep(Scene&) {}   // step 3, trigger and collision reports
  virtual void Animate(Scene&) {}          // step 5, animators
  virtual void Navigate(Scene&) {}         // step 5, after animators
  virtual void AfterLateUpdate(Scene&) {}  // step 6, tweens
  virtual void Render(Scene&) {}           // step 8
  // Objects of the old scene are gone; drop what referred to them.
  virtual void OnSceneUnloaded(Scene&) {}
  int priority = 0;  // lower runs first within a step
};

class Scene {
 public:
  Scene();
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // A template scene (prefabs, staging) never wakes its objects.
  static std::unique_ptr<Scene> MakeTemplate();
  bool isLive() const { return live_; }

  // --- objects ---
  Object* CreateObject(std::string name, Object* parent = nullptr);
  const std::vector<Object*>& roots() const { return roots_; }
  // "/Root/Child/Leaf"; inactive objects are found too.
  Object* Find(std::string_view path) const;
  Object* FindWithTag(std::string_view tag) const;  // first active, scene order
  std::vector<Object*> FindGameObjectsWithTag(std::string_view tag) const;
  // Calls fn for every active object with the tag, in no set order, without
  // building a list (for what looks every frame).
  template <class F>
  void ForEachWithTag(std::string_view tag, F&& fn) const {
    auto it = byTag_.find(tag);
    if (it == byTag_.end()) return;
    for (Object* o : it->second) {
      if (o->activeInHierarchy()) fn(*o);
    }
  }
  template <class T>
  T* FindObjectOfType() const;
  template <class T>
  std::vector<T*> FindObjectsOfType() const;
  // Calls fn for every object, parents before children, in scene order.
  void ForEachObject(const std::function<void(Object&)>& fn) const;

  // Deep copy through reflection; references inside the copied tree point
  // at the copies. The copy is awake (if active) before this returns.
  Object* Instantiate(const Object& original, Object* parent = nullptr);
  Object* Instantiate(const Object& original, const Vec3& position, const Quat& rotation,
                      Object* parent = nullptr);
  // Takes effect at the end of the frame (children first).
  void Destroy(Object* obj, float delay = 0.f);
  void Destroy(Component* c, float delay = 0.f);
  void DontDestroyOnLoad(Object* obj);
  // Frees an object at once without callbacks (template scenes and load failures).
  void DestroyImmediate(Object* obj);

  // Moves every root of a template scene into this one and wakes them in
  // execution order, then file order.
  void AdoptRoots(Scene& from);

  // --- frame ---
  TimeState time;
  SequenceScheduler sequences;
  // Runs one frame of `unscaledDelta` seconds (steps 1 to 8).
  void Tick(float unscaledDelta, bool render = true);
  // A paused scene's frame samples input (step 1) and draws (step 8) and
  // nothing else: game time, fixed steps, updates, timed calls, sequences,
  // animators and tweens all wait. Unscaled time keeps running.
  void SetPaused(bool paused) { paused_ = paused; }
  bool paused() const { return paused_; }
  void AddSystem(System* system);
  void RemoveSystem(System* system);

  // --- scenes ---
  // Loads by build index at the end of the frame.
  void LoadScene(int buildIndex);
  int sceneIndex() const { return sceneIndex_; }
  bool loadPending() const { return pendingLoad_ >= 0; }
  // Installed by the content layer: fills this scene with scene `index`.
  std::function<void(Scene&, int)> sceneLoader;
  // Loads now (used at start and between frames).
  void LoadSceneNow(int buildIndex);
  // Destroys every object that does not survive a scene change, now.
  void UnloadAll(bool keepSurvivors = true);

  // --- services, by type ---
  template <class T>
  T* Get() const {
    auto it = services_.find(std::type_index(typeid(T)));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second);
  }
  template <class T>
  void Provide(T* service) {
    if (service) {
      services_[std::type_index(typeid(T))] = service;
    } else {
      services_.erase(std::type_index(typeid(T)));
    }
  }

  // --- timed calls ---
  void Invoke(Component& c, std::string_view op, float delay, float repeat);
  bool IsInvoking(const Component& c, std::string_view op) const;
  void CancelInvoke(const Component& c, std::string_view op);

  size_t objectCount() const { return pool_.size(); }
  // Bumped whenever a component is added or removed anywhere in the scene.
  uint64_t componentRevision() const { return componentRevision_; }

 private:
  friend class Object;
  friend class Component;
  friend class Tag;

  // Lists lent out for one pass of waking, switching off or starting, and
  // kept afterwards with their room: a steady frame allocates nothing. A
  // pass that starts inside another gets a list of its own.
  template <class T>
  class Scratch {
   public:
    class Lease {
     public:
      Lease(Scratch& pool) : pool_(pool), list_(pool.Take()) {}
      ~Lease() { pool_.Give(std::move(list_)); }
      Lease(const Lease&) = delete;
      Lease& operator=(const Lease&) = delete;
      std::vector<T>& operator*() { return *list_; }
      std::vector<T>* operator->() { return list_.get(); }

     private:
      Scratch& pool_;
      std::unique_ptr<std::vector<T>> list_;
    };

   private:
    std::unique_ptr<std::vector<T>> Take() {
      if (free_.empty()) return std::make_unique<std::vector<T>>();
      auto list = std::move(free_.back());
      free_.pop_back();
      return list;
    }
    void Give(std::unique_ptr<std::vector<T>> list) {
      list->clear();
      free_.push_back(std::move(list));
    }
    std::vector<std::unique_ptr<std::vector<T>>> free_;
  };

  struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };

  struct Timed {
    Ref<Component> target;
    const std::string* op;  // interned: a timed call allocates nothing once its name is known
    float due;
    float repeat;
    bool cancelled = false;
  };
  struct Delayed {
    Ref<Object> obj;
    Ref<Component> comp;
    float due;
  };

  bool paused_ = false;

  void ComponentAttached(Component& c);
  // The index of tags and component classes.
  void Retagged(Object& o, const std::string& from, const std::string& to);
  void AddToIndex(Object& o);
  void RemoveFromIndex(Object& o);
  // `a` comes first in scene order (parents before children, roots and
  // siblings in their order); components of one object in their order.
  bool ComesBefore(const Object& a, const Object& b) const;
  bool ComesBefore(const Component& a, const Component& b) const;
  void SortBySceneOrder(std::vector<Component*>& list) const;
  // Wakes (Awake, OnEnable, queue Start) every component in the batch, by
  // execution order then creation order.
  void WakeBatch(std::vector<Component*>& batch);
  void ActivateTree(Object& root);
  void DeactivateTree(Object& root);
  void Deliver(Component& c, bool enable);
  void CollectWakeable(Object& o, std::vector<Component*>& out);
  void RunStarts();
  void MergeNewComponents();
  void FlushDestroys();
  void DestroyNow(Object& o, bool callbacks);
  void DestroyComponentNow(Component& c, bool callbacks);
  void Free(Object& o);
  Object* CloneTree(const Object& src, Object* parent, RemapTable& remap,
                    std::vector<std::pair<const Component*, Component*>>& pairs);
  template <class F>
  void ForEachSystem(F&& f) {
    for (size_t i = 0; i < systems_.size(); ++i) f(*systems_[i]);
  }

  bool live_ = true;
  int suspendWake_ = 0;
  std::vector<std::unique_ptr<Object>> pool_;
  std::vector<Object*> roots_;
  std::vector<Component*> update_, fixed_, late_, added_;
  std::vector<Ref<Component>> startQueue_;
  std::vector<Ref<Object>> destroyQueue_;
  std::vector<Ref<Component>> destroyComponents_;
  std::vector<Delayed> delayed_;
  std::vector<Timed> timed_;
  std::vector<System*> systems_;
  std::unordered_map<std::type_index, void*> services_;
  FixedStepper stepper_;
  int pendingLoad_ = -1;
  int sceneIndex_ = -1;
  bool listsDirty_ = false;
  uint64_t componentRevision_ = 0;
  Scratch<Object*> objectLists_;
  Scratch<Component*> componentLists_;
  Scratch<Ref<Component>> refLists_;
  // Every object by tag and every living component by class, so that lookups
  // never walk the scene.
  std::unordered_map<std::string, std::unordered_set<Object*>, TextHash, std::equal_to<>> byTag_;
  std::unordered_map<std::type_index, std::unordered_set<Component*>> byType_;
};

template <class T>
T* Scene::FindObjectOfType() const {
  Component* found = nullptr;
  for (const auto& [cls, list] : byType_) {
    // One class per list: its first member tells whether the class is a T.
    if (list.empty() || !dynamic_cast<T*>(*list.begin())) continue;
    for (Component* c : list) {
      if (c->object_->activeInHierarchy() && (!found || ComesBefore(*c, *found))) found = c;
    }
  }
  return found ? dynamic_cast<T*>(found) : nullptr;
}

template <class T>
std::vector<T*> Scene::FindObjectsOfType() const {
  std::vector<Component*> found;
  for (const auto& [cls, list] : byType_) {
    if (list.empty() || !dynamic_cast<T*>(*list.begin())) continue;
    for (Component* c : list) {
      if (c->object_->activeInHierarchy() || !live_) found.push_back(c);
    }
  }
  SortBySceneOrder(found);
  std::vector<T*> out;
  out.reserve(found.size());
  for (Component* c : found) out.push_back(dynamic_cast<T*>(c));
  return out;
}

}  // namespace sv
