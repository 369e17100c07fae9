// The reports of a step: pairs that began, stayed and ended, delivered to the
// components of both sides.
#include <algorithm>

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/world_impl.h"

namespace sv {

// Walks two lists sorted by key in step, as in a merge: a key only in `prev` has ended, one only
// in `cur` has begun, one in both goes on. With keys 3 and 7 in `prev` and 5 and 7 in `cur`, 3
// ends, 5 starts and 7 stays. Nothing is delivered here; the events wait in `events` for Dispatch.
// A key should come once in `cur`, since a second record of it would count as another start.
void PhysicsWorldImpl::Diff() {
  std::sort(cur.begin(), cur.end(),
            [](const PairRec& a, const PairRec& b) { return a.key() < b.key(); });
  events.clear();
  auto ended = [&](const PairRec& r) {
    // A pair whose collider went away (disabled, deactivated, destroyed) just ends.
    if (!LiveCollider(r.slotLo, r.lo) || !LiveCollider(r.slotHi, r.hi)) return;
    PairRec e = r;
    // The record dates from the last step that saw the pair, so the velocity is worked out afresh,
    // at the old contact point.
    if (!r.trigger) e.relVel = VelocityAt(r.slotHi, r.point) - VelocityAt(r.slotLo, r.point);
    events.push_back({r.trigger ? EventKind::TriggerExit : EventKind::CollisionExit, e});
  };
  auto started = [&](const PairRec& r) {
    events.push_back({r.trigger ? EventKind::TriggerEnter : EventKind::CollisionEnter, r});
  };
  size_t i = 0, j = 0;
  while (i < prev.size() || j < cur.size()) {
    if (j == cur.size() || (i < prev.size() && prev[i].key() < cur[j].key())) {
      ended(prev[i++]);
    } else if (i == prev.size() || cur[j].key() < prev[i].key()) {
      started(cur[j++]);
    } else {
      // Same two colliders, but the pair changed between trigger and collision: the old kind must
      // end before the new one begins, or its exit would never be sent.
      if (prev[i].trigger != cur[j].trigger) {
        ended(prev[i]);
        started(cur[j]);
      } else if (cur[j].trigger && ((cols[cur[j].slotLo]->calls | cols[cur[j].slotHi]->calls) &
                                    TypeInfo::kTriggerStay)) {
        // Stays are queued only when a component on either side takes them; a lasting collision
        // makes no event.
        events.push_back({EventKind::TriggerStay, cur[j]});
      }
      ++i;
      ++j;
    }
  }
  overlaps = contacts = 0;
  for (const PairRec& r : cur) (r.trigger ? overlaps : contacts)++;
  // The sorted list becomes the next step's `prev`, which the merge relies on; swapping also keeps
  // the room of both vectors.
  prev.swap(cur);
  cur.clear();
  // Drops the whole map once it far outgrows the live contact lists: with 1500 manifolds it is
  // emptied above 6000 entries, with 100 only above 4096.
  if (manifoldPairs.size() > 4096 &&
      manifoldPairs.size() > 4 * static_cast<size_t>(dispatcher.getNumManifolds())) {
    manifoldPairs.clear();
  }
}

// Records are stored as `lo` sees them: the normal points out of `hi`, the velocity is `hi` minus
// `lo`. Negating both for `hi` gives each side the same meaning: the other's velocity relative to
// its own, and a normal towards itself.
void PhysicsWorldImpl::Deliver(EventKind k, const PairRec& r, Collider& self, Collider& other,
                               int selfBody, int otherBody, bool selfIsLo) {
  bool trigger =
      k == EventKind::TriggerEnter || k == EventKind::TriggerStay || k == EventKind::TriggerExit;
  // One report at each depth of nesting (a report may step the world),
  // kept so its contact list allocates only the first time.
  if (reports.size() <= static_cast<size_t>(dispatchDepth)) reports.resize(dispatchDepth + 1);
  Collision& col = reports[static_cast<size_t>(dispatchDepth)];
  col.contacts.clear();
  if (!trigger) {
    col.collider = &other;
    col.thisCollider = &self;
    col.rigidbody = otherBody >= 0 && static_cast<size_t>(otherBody) < bodies.size()
                        ? bodies[static_cast<size_t>(otherBody)]->rb
                        : nullptr;
    col.relativeVelocity = selfIsLo ? r.relVel : -r.relVel;
    col.contacts.push_back({r.point, selfIsLo ? r.normal : -r.normal, r.separation});
  }
  Object* targets[2] = {&self.gameObject(), nullptr};
  if (selfBody >= 0 && static_cast<size_t>(selfBody) < bodies.size() &&
      bodies[static_cast<size_t>(selfBody)]->rb) {
    Object* bo = &bodies[static_cast<size_t>(selfBody)]->rb->gameObject();
    // A collider on the same object as its body leaves the second target null, so its components
    // hear of the pair once.
    if (bo != targets[0]) targets[1] = bo;
  }
  for (Object* o : targets) {
    if (!o) continue;
    const auto& list = o->components();
    // Goes by index and asks the size again each turn, because a handler may add components and so
    // move the list's storage.
    for (size_t i = 0; i < list.size(); ++i) {
      Component* c = list[i].get();
      if (!c->isActiveAndEnabled()) continue;
      switch (k) {
        case EventKind::TriggerEnter:
          c->OnTriggerEnter(other);
          break;
        case EventKind::TriggerStay:
          c->OnTriggerStay(other);
          break;
        case EventKind::TriggerExit:
          c->OnTriggerExit(other);
          break;
        case EventKind::CollisionEnter:
          c->OnCollisionEnter(col);
          break;
        case EventKind::CollisionExit:
          c->OnCollisionExit(col);
          break;
      }
    }
  }
}

void PhysicsWorldImpl::Dispatch() {
  // Deliver from a list of our own (a report may step the world), keeping
  // both lists' room from step to step.
  std::vector<Event> nested;
  std::vector<Event>& list = dispatchDepth++ ? nested : dispatching;
  list.clear();
  // Takes the events out of the member list first: a handler that steps the world runs Diff again,
  // which clears `events`.
  list.swap(events);
  for (const Event& ev : list) {
    // The registration id is checked along with the slot, as a freed slot can by now hold another
    // collider.
    Collider* lo = LiveCollider(ev.rec.slotLo, ev.rec.lo);
    Collider* hi = LiveCollider(ev.rec.slotHi, ev.rec.hi);
    if (!lo || !hi) continue;  // switched off by an earlier report
    ColEntry& elo = *cols[ev.rec.slotLo];
    ColEntry& ehi = *cols[ev.rec.slotHi];
    int blo = elo.role == Role::Child ? elo.body : elo.attached;
    int bhi = ehi.role == Role::Child ? ehi.body : ehi.attached;
    // Both sides hear about the pair, even if the first side's answer switched
    // the other off.
    Deliver(ev.kind, ev.rec, *lo, *hi, blo, bhi, true);
    Deliver(ev.kind, ev.rec, *hi, *lo, bhi, blo, false);
  }
  list.clear();
  --dispatchDepth;
}

// Ors together the bits of the components on the collider's object and, if different, its body's
// object. Disabled components count too, so switching one on or off does not change the result.
unsigned PhysicsWorldImpl::CallsOf(const ColEntry& e) const {
  unsigned calls = 0;
  auto add = [&calls](const Object& o) {
    for (const auto& c : o.components()) calls |= c->Type().triggerCalls;
  };
  add(e.c->gameObject());
  int b = e.role == Role::Child ? e.body : e.attached;
  if (b >= 0 && static_cast<size_t>(b) < bodies.size() && bodies[static_cast<size_t>(b)]->rb) {
    const Object& bo = bodies[static_cast<size_t>(b)]->rb->gameObject();
    if (&bo != &e.c->gameObject()) add(bo);
  }
  return calls;
}

void PhysicsWorldImpl::CheckListeners() {
  uint64_t rev = scene->componentRevision();
  if (rev == componentRevision) return;
  componentRevision = rev;
  for (auto& ep : cols) {
    ColEntry& e = *ep;
    if (!e.c || e.dirty) continue;
    unsigned calls = CallsOf(e);
    // Only a change between no reports and some needs a rebuild. Going from enter alone to enter
    // and stay just updates `calls`, which Diff reads for its stays.
    if ((calls != 0) != (e.calls != 0)) {
      e.dirty = true;
      structureDirty = true;
    }
    e.calls = calls;
  }
}

}  // namespace sv
