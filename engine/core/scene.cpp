/*
 * Runs a world of objects: it owns them, indexes them by tag and class, wakes and sleeps their
 * components, and drives the frame. Tick goes through input, pending Starts, fixed steps, Update,
 * timed calls, sequences, systems, LateUpdate, destruction, scene loading and rendering in that
 * order. Changes made by callbacks are mostly queued: new components wait in added_, Starts in
 * startQueue_ and destroys in their own queues until Tick reaches the matching stage. While
 * suspendWake_ is above zero, objects can be built without waking. Refs guard the places where a
 * callback may destroy what comes next.
 */
#include "engine/core/scene.h"

#include <algorithm>

#include "engine/core/log.h"

namespace sv {
namespace {
// One counter serves objects and components in all scenes, so numbers stay unique when AdoptRoots
// moves objects between scenes.
uint64_t g_seq = 0;

// Lower type order runs first and attach order breaks ties: order 0 with seq 9 comes before order
// 5 with seq 2. Since seq numbers are unique, two components never compare equal.
bool ByOrder(const Component* a, const Component* b) {
  int oa = a->Type().order, ob = b->Type().order;
  return oa != ob ? oa < ob : a->seq() < b->seq();
}
}  // namespace

Scene::Scene() {
  SetSequenceErrorReporter([](const std::string& line) { LogError(line); });
}

Scene::~Scene() {
  sequences.Clear();
  // Iterates over a copy because DestroyNow removes roots from roots_. Passing false skips
  // OnDisable and OnDestroy during teardown.
  for (Object* r : std::vector<Object*>(roots_)) DestroyNow(*r, false);
  pool_.clear();
}

std::unique_ptr<Scene> Scene::MakeTemplate() {
  auto s = std::make_unique<Scene>();
  // With live_ off, objects here stay inactive and their components are neither woken nor queued
  // for updates.
  s->live_ = false;
  return s;
}

Object* Scene::CreateObject(std::string name, Object* parent) {
  // Object's constructor is private and Scene is a friend, so make_unique could not call it.
  auto o = std::unique_ptr<Object>(new Object());
  Object* raw = o.get();
  raw->name = std::move(name);
  raw->scene_ = this;
  raw->seq_ = ++g_seq;
  raw->poolIndex_ = pool_.size();
  pool_.push_back(std::move(o));
  byTag_[raw->tag.str()].insert(raw);
  if (parent) {
    raw->transform.parent_ = &parent->transform;
    parent->transform.children_.push_back(&raw->transform);
  } else {
    roots_.push_back(raw);
  }
  // The new object has no components yet, so setting the flag is enough and nothing needs waking.
  // Under suspension it stays false until CollectWakeable sets it.
  if (live_ && suspendWake_ == 0 && (!parent || parent->activeInHierarchy_)) {
    raw->activeInHierarchy_ = true;
  }
  return raw;
}

Object* Scene::Find(std::string_view path) const {
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  if (path.empty()) return nullptr;
  size_t slash = path.find('/');
  std::string_view head = path.substr(0, slash);
  for (Object* r : roots_) {
    // Several roots may share a name. For "a/b" the search goes on past a root "a" that has no
    // child "b".
    if (r->name != head) continue;
    if (slash == std::string_view::npos) return r;
    if (Transform* t = r->transform.Find(path.substr(slash + 1))) return &t->gameObject();
  }
  return nullptr;
}

void Scene::ForEachObject(const std::function<void(Object&)>& fn) const {
  // Roots and children are pushed in reverse, so they pop in scene order, parent before children.
  // Children are read after fn returns, so ones that fn adds to the current object are visited
  // too. fn must not free objects still waiting on the stack.
  std::vector<Object*> stack(roots_.rbegin(), roots_.rend());
  while (!stack.empty()) {
    Object* o = stack.back();
    stack.pop_back();
    fn(*o);
    const auto& ch = o->transform.children();
    for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(&(*it)->gameObject());
  }
}

Object* Scene::FindWithTag(std::string_view tag) const {
  auto it = byTag_.find(tag);
  if (it == byTag_.end()) return nullptr;
  Object* found = nullptr;
  for (Object* o : it->second) {
    // The whole tag set is scanned, keeping the active object that stands earliest in the
    // hierarchy, so the result does not depend on the set's own order.
    if (o->activeInHierarchy_ && (!found || ComesBefore(*o, *found))) found = o;
  }
  return found;
}

std::vector<Object*> Scene::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<Object*> out;
  auto it = byTag_.find(tag);
  if (it == byTag_.end()) return out;
  for (Object* o : it->second) {
    if (o->activeInHierarchy_) out.push_back(o);
  }
  std::sort(out.begin(), out.end(),
            [this](const Object* a, const Object* b) { return ComesBefore(*a, *b); });
  return out;
}

// --- the index --------------------------------------------------------------

void Scene::Retagged(Object& o, const std::string& from, const std::string& to) {
  auto it = byTag_.find(from);
  if (it != byTag_.end()) {
    it->second.erase(&o);
    // Dropping empty sets keeps the map limited to tags in use.
    if (it->second.empty()) byTag_.erase(it);
  }
  byTag_[to].insert(&o);
}

void Scene::AddToIndex(Object& o) {
  byTag_[o.tag.str()].insert(&o);
  for (auto& c : o.components_) {
    // Keyed by the object's actual C++ class rather than its registered name, so two names for one
    // class share an entry.
    if (!c->dead_) byType_[std::type_index(typeid(*c))].insert(c.get());
  }
}

void Scene::RemoveFromIndex(Object& o) {
  if (auto it = byTag_.find(o.tag.str()); it != byTag_.end()) {
    it->second.erase(&o);
    if (it->second.empty()) byTag_.erase(it);
  }
  for (auto& c : o.components_) {
    if (auto it = byType_.find(std::type_index(typeid(*c))); it != byType_.end()) {
      it->second.erase(c.get());
      if (it->second.empty()) byType_.erase(it);
    }
  }
}

// Orders two objects as a depth-first walk of the hierarchy would meet them. The deeper one is
// raised to the other's level: with depths 3 and 1, a climbs two parents. If they meet, one holds
// the other and the holder comes first. Otherwise both climb until they are siblings, and the
// sibling list or root list decides.
bool Scene::ComesBefore(const Object& a, const Object& b) const {
  auto depth = [](const Object* o) {
    int d = 0;
    for (const Transform* t = o->transform.parent(); t; t = t->parent()) ++d;
    return d;
  };
  const Object* x = &a;
  const Object* y = &b;
  int dx = depth(x), dy = depth(y);
  for (; dx > dy; --dx) x = &x->transform.parent()->gameObject();
  if (x == y) return false;  // b holds a
  for (; dy > dx; --dy) y = &y->transform.parent()->gameObject();
  if (x == y) return true;  // a holds b
  // Stops at a shared parent, or at two roots, where both parents are null.
  while (x->transform.parent() != y->transform.parent()) {
    x = &x->transform.parent()->gameObject();
    y = &y->transform.parent()->gameObject();
  }
  if (const Transform* p = x->transform.parent()) {
    for (const Transform* c : p->children()) {
      if (c == &x->transform) return true;
      if (c == &y->transform) return false;
    }
    return false;
  }
  for (const Object* r : roots_) {
    if (r == x) return true;
    if (r == y) return false;
  }
  return false;
}

// Components on one object follow their attach order; otherwise their objects decide. Equal
// arguments give false, as std::sort requires.
bool Scene::ComesBefore(const Component& a, const Component& b) const {
  if (a.object_ != b.object_) return ComesBefore(*a.object_, *b.object_);
  for (const auto& c : a.object_->components_) {
    if (c.get() == &a) return &a != &b;
    if (c.get() == &b) return false;
  }
  return false;
}

void Scene::SortBySceneOrder(std::vector<Component*>& list) const {
  std::sort(list.begin(), list.end(),
            [this](const Component* a, const Component* b) { return ComesBefore(*a, *b); });
}

// --- activation -------------------------------------------------------------

void Scene::ComponentAttached(Component& c) {
  // Numbered before any waking, because WakeBatch sorts by this value.
  c.seq_ = ++g_seq;
  ++componentRevision_;
  byType_[std::type_index(typeid(c))].insert(&c);
  if (!live_) return;
  const TypeInfo& t = c.Type();
  // Queued rather than put straight into the update lists, which Tick may be walking at this
  // moment.
  if (t.hasUpdate || t.hasFixedUpdate || t.hasLateUpdate) added_.push_back(&c);
  if (suspendWake_ == 0 && c.object_->activeInHierarchy_) {
    std::vector<Component*> batch{&c};
    WakeBatch(batch);
  }
}

// Gathers the live components of a tree in hierarchy order and marks its objects active. An object
// switched off itself cuts off its whole subtree. The caller must already know that everything
// above root is active.
void Scene::CollectWakeable(Object& root, std::vector<Component*>& out) {
  Scratch<Object*>::Lease stack(objectLists_);
  stack->push_back(&root);
  while (!stack->empty()) {
    Object* o = stack->back();
    stack->pop_back();
    if (!o->activeSelf_) continue;
    // Flags are set for the whole tree before the first Awake runs, so callbacks see their
    // neighbours as active.
    o->activeInHierarchy_ = true;
    for (auto& c : o->components_) {
      if (!c->dead_) out.push_back(c.get());
    }
    const auto& ch = o->transform.children();
    for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack->push_back(&(*it)->gameObject());
  }
}

void Scene::WakeBatch(std::vector<Component*>& batch) {
  std::sort(batch.begin(), batch.end(), ByOrder);  // a total order: no buffer needed
  Scratch<Ref<Component>>::Lease refs(refLists_);
  // Awake and OnEnable can destroy components later in the batch. Refs then read null instead of
  // leaving dangling pointers.
  refs->assign(batch.begin(), batch.end());
  for (auto& r : *refs) {
    Component* c = r.get();
    if (!c || c->dead_ || !c->object_->activeInHierarchy_) continue;
    if (!c->awoken_) {
      // Set before the call, so a nested activation from inside Awake cannot run it twice.
      c->awoken_ = true;
      c->Awake();
    }
    // Everything is tested again because Awake may have disabled, deactivated or destroyed the
    // component. One that is disabled gets its Awake but no OnEnable.
    if (!c->dead_ && c->object_->activeInHierarchy_ && c->enabled_ && !c->delivered_) {
      Deliver(*c, true);
    }
  }
}

// Sends OnEnable or OnDisable and records which came last in delivered_. The flag changes before
// the callback, so nested calls see the new state and do not repeat it.
void Scene::Deliver(Component& c, bool enable) {
  if (enable) {
    c.delivered_ = true;
    c.OnEnable();
    // Start is queued once and runs later from RunStarts, not straight after OnEnable.
    if (!c.started_ && !c.startQueued_) {
      c.startQueued_ = true;
      startQueue_.emplace_back(&c);
    }
  } else if (c.delivered_) {
    c.delivered_ = false;
    c.OnDisable();
  }
}

void Scene::ActivateTree(Object& root) {
  Scratch<Component*>::Lease batch(componentLists_);
  CollectWakeable(root, *batch);
  WakeBatch(*batch);
}

void Scene::DeactivateTree(Object& root) {
  // Works in two passes: the first clears the flags over the whole tree, the second sends
  // callbacks, so an OnDisable sees the complete tree as inactive.
  Scratch<Object*>::Lease order(objectLists_), stack(objectLists_);
  stack->push_back(&root);
  while (!stack->empty()) {
    Object* o = stack->back();
    stack->pop_back();
    // An inactive object has no active descendants, so its branch can be skipped.
    if (!o->activeInHierarchy_) continue;
    o->activeInHierarchy_ = false;
    order->push_back(o);
    for (Transform* c : o->transform.children()) stack->push_back(&c->gameObject());
  }
  for (Object* o : *order) {
    // Indexed, with the size read again each time, because OnDisable may attach components and
    // make the vector reallocate.
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      c.StopAllSequences();
      if (c.delivered_) Deliver(c, false);
    }
  }
}

// Moves ownership of the objects instead of copying them, so their addresses and existing Refs
// stay valid. Waking is held back until both the pool and the roots have been transferred.
void Scene::AdoptRoots(Scene& from) {
  std::vector<Object*> adopted;
  ++suspendWake_;
  for (auto& up : from.pool_) {
    Object* o = up.get();
    from.RemoveFromIndex(*o);
    AddToIndex(*o);
    o->scene_ = this;
    o->poolIndex_ = pool_.size();
    pool_.push_back(std::move(up));
    for (auto& c : o->components_) {
      const TypeInfo& t = c->Type();
      // ComponentAttached returned early in a template scene, so its components have not been
      // queued for updates and must be added here.
      if (live_ && (t.hasUpdate || t.hasFixedUpdate || t.hasLateUpdate)) {
        added_.push_back(c.get());
      }
    }
  }
  for (Object* r : from.roots_) {
    roots_.push_back(r);
    adopted.push_back(r);
  }
  from.pool_.clear();
  from.roots_.clear();
  --suspendWake_;
  if (!live_) return;
  std::vector<Component*> batch;
  // Collects from all roots before waking, so type order applies across the whole batch and not
  // root by root.
  for (Object* r : adopted) CollectWakeable(*r, batch);
  WakeBatch(batch);
}

// --- Instantiate ------------------------------------------------------------

Object* Scene::CloneTree(const Object& src, Object* parent, RemapTable& remap,
                         std::vector<std::pair<const Component*, Component*>>& pairs) {
  Object* o = CreateObject(src.name, parent);
  // Goes through Tag::Set, which moves the copy from the default tag to the right one in the
  // index.
  o->tag = src.tag;
  o->layer = src.layer;
  o->activeSelf_ = src.activeSelf_;
  o->transform.localPosition_ = src.transform.localPosition_;
  o->transform.localRotation_ = src.transform.localRotation_;
  o->transform.localScale_ = src.transform.localScale_;
  o->transform.MarkDirty();
  remap[&src] = o;
  for (const auto& c : src.components_) {
    if (c->dead_ || !c->Type().create) continue;
    Component* copy = o->AddComponent(c->Type());
    copy->enabled_ = c->enabled_;
    remap[c.get()] = copy;
    // Field values are not copied yet; the pair is remembered until the whole tree exists.
    pairs.emplace_back(c.get(), copy);
  }
  for (Transform* ch : src.transform.children()) CloneTree(ch->gameObject(), o, remap, pairs);
  return o;
}

Object* Scene::Instantiate(const Object& original, Object* parent) {
  RemapTable remap;
  std::vector<std::pair<const Component*, Component*>> pairs;
  ++suspendWake_;
  Object* copy = CloneTree(original, parent, remap, pairs);
  // A second pass, because a field may refer to an object cloned later. By now remap holds an
  // entry for each cloned object and component, so references inside the tree can be redirected to
  // their copies.
  for (auto& [src, dst] : pairs) {
    for (const auto& f : src->Type().fields) f.copy(*src, *dst, remap);
  }
  --suspendWake_;
  if (live_ && suspendWake_ == 0 && copy->activeSelf_ && (!parent || parent->activeInHierarchy_)) {
    ActivateTree(*copy);
  } else {
    copy->activeInHierarchy_ = false;
  }
  return copy;
}

Object* Scene::Instantiate(const Object& original, const Vec3& position, const Quat& rotation,
                           Object* parent) {
  // Place the copy before it wakes, so its Awake sees where it stands.
  ++suspendWake_;
  Object* copy = Instantiate(original, parent);
  --suspendWake_;
  copy->transform.SetPositionAndRotation(position, rotation);
  if (live_ && suspendWake_ == 0 && copy->activeSelf_ && (!parent || parent->activeInHierarchy_)) {
    ActivateTree(*copy);
  }
  return copy;
}

// --- destruction ------------------------------------------------------------

void Scene::Destroy(Object* obj, float delay) {
  if (!obj || obj->scene_ != this) return;
  if (delay > 0.f) {
    // Due times follow scaled game time: at time 10, a delay of 2.5 falls due at 12.5, and pausing
    // holds it back. The Ref reads null if the object goes sooner.
    delayed_.push_back({Ref<Object>(obj), {}, time.time + delay});
    return;
  }
  // The flag keeps an object from being queued twice.
  if (obj->destroyRequested_) return;
  obj->destroyRequested_ = true;
  destroyQueue_.emplace_back(obj);
}

void Scene::Destroy(Component* c, float delay) {
  if (!c || c->object_->scene_ != this) return;
  if (delay > 0.f) {
    delayed_.push_back({{}, Ref<Component>(c), time.time + delay});
    return;
  }
  destroyComponents_.emplace_back(c);
}

void Scene::DontDestroyOnLoad(Object* obj) {
  if (!obj) return;
  Object* root = &obj->transform.root().gameObject();
  // Set on the root because UnloadAll tests only roots, so the whole tree around obj survives.
  root->keepOnLoad_ = true;
}

// Ends a component's life but leaves its memory to the caller, so pointers in the update lists
// remain readable until those lists are purged. Sequences and timed calls stop before the
// callbacks run.
void Scene::DestroyComponentNow(Component& c, bool callbacks) {
  if (c.dead_) return;
  c.StopAllSequences();
  CancelInvoke(c, {});
  if (callbacks) {
    if (c.delivered_) Deliver(c, false);
    // A component that was never awake gets no OnDestroy.
    if (c.awoken_) c.OnDestroy();
  }
  c.dead_ = true;
  c.delivered_ = false;
  listsDirty_ = true;
  ++componentRevision_;
  if (auto it = byType_.find(std::type_index(typeid(c))); it != byType_.end()) {
    it->second.erase(&c);
    if (it->second.empty()) byType_.erase(it);
  }
}

// Ends a whole tree without freeing it. Children go first, so a parent's OnDestroy runs after
// theirs. A non-root object stays linked to its parent until Free detaches it.
void Scene::DestroyNow(Object& o, bool callbacks) {
  // Children first.
  auto children = o.transform.children();
  for (Transform* ch : children) DestroyNow(ch->gameObject(), callbacks);
  for (size_t i = 0; i < o.components_.size(); ++i)
    DestroyComponentNow(*o.components_[i], callbacks);
  o.activeInHierarchy_ = false;
  o.destroyRequested_ = true;
  if (!o.transform.parent_) {
    roots_.erase(std::remove(roots_.begin(), roots_.end(), &o), roots_.end());
  }
}

void Scene::Free(Object& o) {
  // Detach the tree, then release every object in it.
  o.transform.Detach();
  // The full list is gathered first, because deletion would break the child links this walk
  // follows.
  std::vector<Object*> all;
  std::vector<Object*> stack{&o};
  while (!stack.empty()) {
    Object* x = stack.back();
    stack.pop_back();
    all.push_back(x);
    for (Transform* c : x->transform.children()) stack.push_back(&c->gameObject());
  }
  for (Object* x : all) {
    x->transform.children_.clear();
    x->transform.parent_ = nullptr;
    // Must come before deletion, since the class index is keyed by the live components.
    RemoveFromIndex(*x);
    size_t idx = x->poolIndex_;
    if (idx < pool_.size() && pool_[idx].get() == x) {
      // Fills the gap with the last entry instead of shifting the rest: removing index 2 of 5
      // moves the object at 4 to 2, and its poolIndex_ is updated to match.
      std::swap(pool_[idx], pool_.back());
      pool_[idx]->poolIndex_ = idx;
      pool_.pop_back();  // deletes x
    }
  }
}

void Scene::DestroyImmediate(Object* obj) {
  if (!obj || obj->scene_ != this) return;
  DestroyNow(*obj, false);
  // Empties added_, which may still point at components about to be freed; dead ones are dropped
  // on the way.
  MergeNewComponents();
  auto dead = [](Component* c) { return c->dead_; };
  std::erase_if(update_, dead);
  std::erase_if(fixed_, dead);
  std::erase_if(late_, dead);
  Free(*obj);
}

// Carries out the queued destroys: overdue delayed requests join the queues, callbacks run, the
// update lists are purged, and only then is memory released.
void Scene::FlushDestroys() {
  if (!delayed_.empty()) {
    for (auto& d : delayed_) {
      if (d.due > time.time) continue;
      if (Object* o = d.obj.get()) Destroy(o);
      if (Component* c = d.comp.get()) Destroy(c);
      // Marks the entry as handled, so erase_if can remove it after the loop.
      d.due = -1e30f;
    }
    std::erase_if(delayed_, [](const Delayed& d) { return d.due == -1e30f; });
  }
  if (destroyQueue_.empty() && destroyComponents_.empty()) return;
  std::vector<Object*> graveyard;
  // Repeats because OnDisable and OnDestroy can request further destroys, which are then handled
  // in the same flush.
  while (!destroyQueue_.empty() || !destroyComponents_.empty()) {
    auto objs = std::move(destroyQueue_);
    destroyQueue_.clear();
    auto comps = std::move(destroyComponents_);
    destroyComponents_.clear();
    for (auto& r : comps) {
      if (Component* c = r.get()) DestroyComponentNow(*c, true);
    }
    for (auto& r : objs) {
      Object* o = r.get();
      if (!o) continue;
      bool already = std::find(graveyard.begin(), graveyard.end(), o) != graveyard.end();
      if (already) continue;
      DestroyNow(*o, true);
      graveyard.push_back(o);
    }
  }
  // Nothing may point at freed components from the per-frame lists.
  auto dead = [](Component* c) { return c->dead_; };
  std::erase_if(update_, dead);
  std::erase_if(fixed_, dead);
  std::erase_if(late_, dead);
  std::erase_if(added_, dead);
  listsDirty_ = false;
  // Free destroyed components that sit on surviving objects.
  for (auto& up : pool_) {
    Object& o = *up;
    // Objects being destroyed are freed whole, so only survivors need their dead components
    // removed.
    if (o.destroyRequested_) continue;
    std::erase_if(o.components_, [](const std::unique_ptr<Component>& c) { return c->dead_; });
  }
  // Free object trees (a destroyed child of a destroyed parent goes with it).
  for (Object* o : graveyard) {
    bool parentDying = false;
    for (Transform* p = o->transform.parent_; p; p = p->parent_) {
      if (std::find(graveyard.begin(), graveyard.end(), &p->gameObject()) != graveyard.end()) {
        parentDying = true;
        break;
      }
    }
    if (!parentDying) Free(*o);
  }
}

// --- frame ------------------------------------------------------------------

void Scene::AddSystem(System* system) {
  systems_.push_back(system);
  // A stable sort keeps systems of equal priority in the order they were added. The list holds
  // bare pointers, so remove a system before deleting it.
  std::stable_sort(systems_.begin(), systems_.end(),
                   [](System* a, System* b) { return a->priority < b->priority; });
}

void Scene::RemoveSystem(System* system) { std::erase(systems_, system); }

void Scene::MergeNewComponents() {
  if (added_.empty()) return;
  auto add = [](std::vector<Component*>& list, std::vector<Component*>& fresh) {
    if (fresh.empty()) return;
    size_t mid = list.size();
    list.insert(list.end(), fresh.begin(), fresh.end());
    // Both halves are already sorted, so merging avoids sorting the full list again. The fresh
    // half takes its order from the sort of added_ below.
    std::inplace_merge(list.begin(), list.begin() + mid, list.end(), ByOrder);
  };
  std::stable_sort(added_.begin(), added_.end(), ByOrder);
  std::vector<Component*> u, f, l;
  for (Component* c : added_) {
    // listed_ stops a component from entering the update lists twice.
    if (c->dead_ || c->listed_) continue;
    c->listed_ = true;
    if (c->Type().hasUpdate) u.push_back(c);
    if (c->Type().hasFixedUpdate) f.push_back(c);
    if (c->Type().hasLateUpdate) l.push_back(c);
  }
  added_.clear();
  add(update_, u);
  add(fixed_, f);
  add(late_, l);
}

void Scene::RunStarts() {
  if (startQueue_.empty()) return;
  Scratch<Ref<Component>>::Lease queue(refLists_), refs(refLists_);
  // Taking the queue away first means that Starts requested by a running Start wait for the next
  // call.
  queue->swap(startQueue_);
  Scratch<Component*>::Lease live(componentLists_);
  for (auto& r : *queue) {
    if (Component* c = r.get()) {
      c->startQueued_ = false;
      if (!c->dead_) live->push_back(c);
    }
  }
  std::sort(live->begin(), live->end(), ByOrder);
  refs->assign(live->begin(), live->end());
  for (auto& r : *refs) {
    Component* c = r.get();
    // A component disabled before its Start is skipped and stays unstarted. Since startQueued_ was
    // cleared above, its next OnEnable queues it again.
    if (!c || c->dead_ || c->started_ || !c->delivered_) continue;
    c->started_ = true;
    c->Start();
  }
}

void Scene::Tick(float unscaledDelta, bool render) {
  TimeState& t = time;
  t.unscaledDeltaTime = unscaledDelta;
  t.unscaledTime += unscaledDelta;
  // While paused, input and rendering go on and unscaled time still advances, but scaled time,
  // callbacks, timed calls and destroys stand still.
  if (paused_) {
    t.deltaTime = 0.f;
    ++t.frameCount;
    ForEachSystem([&](System& s) { s.SampleInput(*this); });
    if (render) ForEachSystem([&](System& s) { s.Render(*this); });
    return;
  }
  // At a time scale of 0.5, a real step of 0.016 seconds advances the game by 0.008.
  float dt = unscaledDelta * t.timeScale;
  t.deltaTime = dt;
  t.time += dt;
  ++t.frameCount;

  // 1. input
  ForEachSystem([&](System& s) { s.SampleInput(*this); });
  // 2. pending Start
  MergeNewComponents();
  RunStarts();
  // Merges again because a Start may have attached components. Their own Start waits for the next
  // frame, and the started_ test below passes over them until then.
  MergeNewComponents();
  // 3. fixed steps
  int steps = stepper_.Advance(t, dt);
  for (int i = 0; i < steps; ++i) {
    t.inFixedStep = true;
    // During a fixed step deltaTime holds the fixed length, so code reading it gets the right
    // value. The frame's own value is restored after the step.
    t.deltaTime = t.fixedDeltaTime;
    t.fixedTime += t.fixedDeltaTime;
    ++t.fixedStepCount;
    for (size_t k = 0, n = fixed_.size(); k < n; ++k) {
      Component* c = fixed_[k];
      if (c->delivered_ && c->started_ && !c->dead_) c->FixedUpdate();
    }
    ForEachSystem([&](System& s) { s.PhysicsStep(*this); });
    ForEachSystem([&](System& s) { s.AfterFixedStep(*this); });
    sequences.ResumeFixed(t.time, t.frameCount, t.fixedStepCount);
    t.inFixedStep = false;
    t.deltaTime = dt;
  }
  // 4. Update, timed calls, sequences
  for (size_t k = 0, n = update_.size(); k < n; ++k) {
    Component* c = update_[k];
    if (c->delivered_ && c->started_ && !c->dead_) c->Update();
  }
  if (!timed_.empty()) {
    bool removed = false;
    // The count is fixed up front, so calls added by an operation wait for a later frame. Entries
    // are reached by index because such an addition may reallocate timed_.
    for (size_t k = 0, n = timed_.size(); k < n; ++k) {
      if (timed_[k].cancelled) removed = true;
      if (timed_[k].cancelled || timed_[k].due > t.time) continue;
      Component* c = timed_[k].target.get();
      if (!c || c->dead_) {
        timed_[k].cancelled = true;
        removed = true;
        continue;
      }
      // Refers to the string kept by Invoke, not to the entry, so it stays valid if timed_
      // reallocates.
      const std::string& op = *timed_[k].op;
      if (timed_[k].repeat > 0.f) {
        // Advances from the due time, not the current time, so the rhythm does not drift: due at
        // 2.0 and repeating every 0.5, a call made at 2.1 is next due at 2.5. This happens before
        // the call, so the operation can still cancel itself.
        timed_[k].due += timed_[k].repeat;
      } else {
        timed_[k].cancelled = true;
        removed = true;
      }
      c->CallOp(op);
    }
    if (removed) std::erase_if(timed_, [](const Timed& x) { return x.cancelled; });
  }
  sequences.ResumeFrame(t.time, t.frameCount, t.fixedStepCount);
  // 5. animators, then navigation agents
  ForEachSystem([&](System& s) { s.Animate(*this); });
  ForEachSystem([&](System& s) { s.Navigate(*this); });
  // 6. LateUpdate, tweens
  for (size_t k = 0, n = late_.size(); k < n; ++k) {
    Component* c = late_[k];
    if (c->delivered_ && c->started_ && !c->dead_) c->LateUpdate();
  }
  ForEachSystem([&](System& s) { s.AfterLateUpdate(*this); });
  // 7. destroys, then a pending scene load
  FlushDestroys();
  if (pendingLoad_ >= 0) {
    int index = pendingLoad_;
    // Cleared before loading, so a request made during the load is kept for the next frame.
    pendingLoad_ = -1;
    LoadSceneNow(index);
  }
  // 8. render
  if (render) ForEachSystem([&](System& s) { s.Render(*this); });
}

// --- scenes -------------------------------------------------------------------

void Scene::LoadScene(int buildIndex) { pendingLoad_ = buildIndex; }

void Scene::UnloadAll(bool keepSurvivors) {
  for (Object* r : std::vector<Object*>(roots_)) {
    if (keepSurvivors && r->keepOnLoad_) continue;
    Destroy(r);
  }
  // Flushed at once, so the old objects are gone before systems are notified and before
  // LoadSceneNow calls the loader.
  FlushDestroys();
  ForEachSystem([&](System& s) { s.OnSceneUnloaded(*this); });
}

void Scene::LoadSceneNow(int buildIndex) {
  UnloadAll(true);
  if (sceneLoader) sceneLoader(*this, buildIndex);
  // Set after the loader returns, so sceneIndex_ still holds the previous index while loading
  // runs.
  sceneIndex_ = buildIndex;
}

// --- timed calls --------------------------------------------------------------

void Scene::Invoke(Component& c, std::string_view op, float delay, float repeat) {
  // Keeps one lasting copy of each operation name. Elements of an unordered_set do not move when
  // it grows and none are removed here, so timed entries can hold plain pointers to them.
  static std::unordered_set<std::string, TextHash, std::equal_to<>> names;
  auto name = names.find(op);
  if (name == names.end()) name = names.emplace(op).first;
  // A negative delay counts as zero. A repeat of zero or less makes the call run once.
  timed_.push_back({Ref<Component>(&c), &*name, time.time + std::max(0.f, delay), repeat});
}

bool Scene::IsInvoking(const Component& c, std::string_view op) const {
  for (const auto& t : timed_) {
    // An empty op matches any pending call on the component.
    if (!t.cancelled && t.target.get() == &c && (op.empty() || *t.op == op)) return true;
  }
  return false;
}

void Scene::CancelInvoke(const Component& c, std::string_view op) {
  for (auto& t : timed_) {
    // Only marks entries, because an operation may cancel calls while Tick is walking timed_. Tick
    // removes the marked ones after its loop.
    if (t.target.get() == &c && (op.empty() || *t.op == op)) t.cancelled = true;
  }
}

}  // namespace sv
