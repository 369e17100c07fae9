// Triggers with no body (alarm and zone volumes), kept in a world of their
// own and met each step by the bodies whose layers they take.
#include "engine/physics/world_impl.h"

namespace sv {

uint32_t PhysicsWorldImpl::LooseLayersMet(const ObjRec& r) const {
  uint32_t met = 0;
  for (uint32_t bits = r.collideMask & looseLayers; bits; bits &= bits - 1) {
    int layer = __builtin_ctz(bits);
    if (CollideMaskOf(layer) & r.layerBits) met |= 1u << layer;
  }
  return met;
}

void PhysicsWorldImpl::RefreshLooseLists() {
  looseLayers = 0;
  looseSlots.clear();
  for (size_t s = 0; s < cols.size(); ++s) {
    const ColEntry& e = *cols[s];
    if (!e.c || !e.obj || !e.loose) continue;
    looseLayers |= e.rec.layerBits;
    looseSlots.push_back(static_cast<uint32_t>(s));
  }
  // Only bodies and the triggers riding on them can meet a loose trigger.
  movers.clear();
  moversOfLayer.fill(0);
  auto add = [&](const btCollisionObject* o, const ObjRec& r) {
    uint32_t met = LooseLayersMet(r);
    if (!met) return;
    movers.push_back({o, met});
    for (uint32_t bits = met; bits; bits &= bits - 1) ++moversOfLayer[__builtin_ctz(bits)];
  };
  for (auto& b : bodies) {
    if (b->rb && b->body && b->inWorld) add(b->body.get(), b->rec);
  }
  for (auto& e : cols) {
    if (e->c && e->obj && !e->loose && e->role == Role::Trigger && e->attached >= 0)
      add(e->obj.get(), e->rec);
  }
}

void PhysicsWorldImpl::LoosePairs() {
  if (!looseCount || movers.empty()) return;
  looseBroadphase.calculateOverlappingPairs(nullptr);
  // Per layer, the smaller side asks the other's tree: a hunter's sensor asks
  // the herds' alarm volumes, a zone asks the herds passing through it.
  uint32_t moversAsk = 0;
  for (uint32_t bits = looseLayers; bits; bits &= bits - 1) {
    int layer = __builtin_ctz(bits);
    if (moversOfLayer[static_cast<size_t>(layer)] <= looseBroadphase.Count(layer))
      moversAsk |= 1u << layer;
  }
  struct Cb : btBroadphaseAabbCallback {
    PhysicsWorldImpl* w;
    const btCollisionObject* self;
    bool selfIsLoose;
    bool process(const btBroadphaseProxy* p) override {
      const auto* other = static_cast<const btCollisionObject*>(p->m_clientObject);
      if (selfIsLoose) {
        const ObjRec* r = w->Rec(other);
        if (r && r->rb >= 0) w->LoosePair(*other, *self);
      } else {
        w->LoosePair(*self, *other);
      }
      return true;
    }
  } cb;
  cb.w = this;
  btVector3 lo, hi;
  if (moversAsk) {
    cb.selfIsLoose = false;
    for (const Mover& m : movers) {
      uint32_t ask = m.layers & moversAsk;
      if (!ask) continue;
      m.obj->getCollisionShape()->getAabb(m.obj->getWorldTransform(), lo, hi);
      cb.self = m.obj;
      looseBroadphase.aabbTest(lo, hi, ask, cb);
    }
  }
  if (moversAsk != looseLayers) {
    cb.selfIsLoose = true;
    for (uint32_t s : looseSlots) {
      const ColEntry& e = *cols[s];
      if (moversAsk & e.rec.layerBits) continue;
      const btCollisionObject* o = e.obj.get();
      o->getCollisionShape()->getAabb(o->getWorldTransform(), lo, hi);
      cb.self = o;
      broadphase.aabbTest(lo, hi, cb);
    }
  }
}

void PhysicsWorldImpl::PushOverlap(int sa, int sb, const overlap::Volume& a,
                                   const overlap::Volume& b) {
  float gap = overlap::Gap(a, b);
  if (gap > 0.f || sa < 0 || sb < 0) return;
  Vec3 n = a.center - b.center;
  float len = glm::length(n);
  n = len > 1e-6f ? n / len : Vec3(0, 1, 0);
  PushRec(static_cast<uint32_t>(sa), static_cast<uint32_t>(sb), gap, ToBt(b.center), ToBt(n), true);
}
// One body (or a trigger riding on one) against one loose trigger.
void PhysicsWorldImpl::LoosePair(const btCollisionObject& o, const btCollisionObject& t) {
  const ObjRec* r = Rec(&o);
  const ObjRec* tr = Rec(&t);
  if (!r || !tr || !PairWanted(*r, *tr)) return;
  overlap::Volume tv;
  int ts = ColliderSlot(*tr, -1);
  if (ts < 0 || !VolumeOf(t, tv)) return;
  auto test = [&](const btCollisionShape* shape, const btTransform& pose, int slot) {
    overlap::Volume v;
    if (slot < 0 || !VolumeOf(shape, pose, v)) return;
    // A part of a body that ignores the trigger's layer does not meet it.
    if (r->multi && !settings.LayersCollide(cols[static_cast<size_t>(slot)]->layer,
                                            cols[static_cast<size_t>(ts)]->layer)) {
      return;
    }
    PushOverlap(slot, ts, v, tv);
  };
  const btCollisionShape* shape = o.getCollisionShape();
  if (r->multi && shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
    const auto* comp = static_cast<const btCompoundShape*>(shape);
    for (int i = 0; i < comp->getNumChildShapes(); ++i) {
      test(comp->getChildShape(i), o.getWorldTransform() * comp->getChildTransform(i),
           ColliderSlot(*r, i));
    }
  } else {
    test(shape, o.getWorldTransform(), ColliderSlot(*r, -1));
  }
}

}  // namespace sv
