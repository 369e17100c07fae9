#pragma once
// A scene with physics, stepped one fixed step a frame, and a listener that
// writes down every trigger and collision report it hears.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/physics/physics.h"

namespace sv::test {

class Listener : public Component {
  SV_COMPONENT(Listener)

 public:
  struct Heard {
    char kind;  // E S X trigger; B F collision begin and finish
    std::string other;
    Collision collision;
  };
  std::vector<Heard> heard;

  void OnTriggerEnter(Collider& c) override { heard.push_back({'E', c.name(), {}}); }
  void OnTriggerStay(Collider& c) override { heard.push_back({'S', c.name(), {}}); }
  void OnTriggerExit(Collider& c) override { heard.push_back({'X', c.name(), {}}); }
  void OnCollisionEnter(Collision& c) override { heard.push_back({'B', c.collider->name(), c}); }
  void OnCollisionExit(Collision& c) override { heard.push_back({'F', c.collider->name(), c}); }

  // "E S11 X": runs of the same report, with their lengths.
  std::string Summary() const {
    std::string out;
    for (size_t i = 0; i < heard.size();) {
      size_t j = i;
      while (j < heard.size() && heard[j].kind == heard[i].kind) ++j;
      if (!out.empty()) out += ' ';
      out += heard[i].kind;
      if (j - i > 1) out += std::to_string(j - i);
      i = j;
    }
    return out;
  }
};
inline void Listener::Describe(TypeBuilder<Listener>&) {}

// Moves its object by `step` each fixed step.
class Slide : public Component {
  SV_COMPONENT(Slide)

 public:
  Vec3 step{0.f};
  void FixedUpdate() override { transform().SetPosition(transform().position() + step); }
};
inline void Slide::Describe(TypeBuilder<Slide>&) {}

class PhysicsTest : public ::testing::Test {
 protected:
  Scene scene;
  std::unique_ptr<PhysicsWorld> physics = InstallPhysics(scene, UseContentPhysicsSettings());

  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) scene.Tick(0.02f, false);
  }
  Object* Make(const std::string& name, const Vec3& at, Object* parent = nullptr) {
    Object* o = scene.CreateObject(name, parent);
    o->transform.SetPosition(at);
    return o;
  }
  template <class C>
  C* Add(Object* o) {
    return o->AddComponent<C>();
  }
  BoxCollider* Box(Object* o, const Vec3& size, bool trigger = false) {
    auto* b = o->AddComponent<BoxCollider>();
    b->size = size;
    b->isTrigger = trigger;
    return b;
  }
  SphereCollider* Ball(Object* o, float r, bool trigger = false) {
    auto* s = o->AddComponent<SphereCollider>();
    s->radius = r;
    s->isTrigger = trigger;
    return s;
  }
  Rigidbody* Body(Object* o, bool kinematic, bool gravity = true) {
    auto* rb = o->AddComponent<Rigidbody>();
    rb->isKinematic = kinematic;
    rb->useGravity = gravity;
    return rb;
  }
  // A flat ground slab whose top is at y = 0.
  Object* Ground(float size = 40.f) {
    Object* g = Make("Ground", {0, -0.5f, 0});
    Box(g, {size, 1, size});
    return g;
  }
};

}  // namespace sv::test
