#pragma once
// Herds for the herd tests: animals made from the shipped prefabs, their
// alarm triggers (and, for herds that refill, their ragdolls) wired to a
// manager of their kind, and attackers made like the lion's sensors: a
// kinematic trigger tagged "PlayerAttacker" on the "Sensor" layer.
#include <string>
#include <vector>

#include "game/prey/herd_manager.h"
#include "game/prey/hunting_sensor.h"
#include "tests/game/prey/prey_world.h"

namespace game::test {

using Animals = std::vector<sv::Ref<PreyController>>;

// One kind of herd and how an animal joins it.
struct HerdKind {
  const char* name;
  const char* manager;  // the registered names of its manager and alarm trigger
  const char* sensor;
  const char* prefab;  // deer borrow the zebra's body
  bool deer = false;   // a deer's ragdoll and trigger are rewired
  bool refills = false;
  const char* refillCheck = "";  // the timed call the remover makes
};
inline void PrintTo(const HerdKind& k, std::ostream* os) { *os << k.name; }

inline const HerdKind kZebras{"Zebras", "ZebrasManager",      "HuntingSensorZebra", "zebra", false,
                              true,     "CheckNumberOfZebras"};
inline const HerdKind kDeers{"Deers", "DeersManager", "HuntingSensorDeer", "zebra",
                             true,    true,           "CheckNumberOfDeers"};
inline const HerdKind kOstriches{"Ostriches", "OstrichesManager", "HuntingSensorOstrich",
                                 "ostrich"};
inline const HerdKind kBuffalos{"Buffalos", "BuffalosManager", "HuntingSensorBuffalo", "buffalo"};

inline const HerdKind kAllHerds[] = {kZebras, kDeers, kOstriches, kBuffalos};

struct Herd {
  sv::Object* object = nullptr;
  HerdManager* manager = nullptr;
  std::vector<Prey> animals;
};

class HerdWorld : public PreyWorld {
 protected:
  // A herd at `at` whose animals stand at `positions`, facing +z.
  Herd MakeHerd(const HerdKind& kind, const std::vector<sv::Vec3>& positions,
                const sv::Vec3& at = sv::Vec3(0.f), const std::vector<sv::Object*>& route = {}) {
    Herd h;
    h.object = build->CreateObject(kind.name);
    h.object->transform.SetPosition(at);
    h.manager = h.object->AddComponent<HerdManager>(kind.manager);
    for (const sv::Vec3& p : positions) {
      h.animals.push_back(MakePrey(kind.prefab, p, 0.f, route));
      Wire(kind, *h.manager, h.animals.back());
      h.manager->animals.emplace_back(h.animals.back().mover);
    }
    return h;
  }
  // Wires the animal's alarm trigger (and ragdoll) to the herd.
  static void Wire(const HerdKind& kind, HerdManager& herd, const Prey& p) {
    HuntingSensor* sensor = p.hunterSensor->GetComponent<HuntingSensor>();
    if (kind.deer) {
      // The zebra body's trigger gives way to a deer's.
      sensor->SetEnabled(false);
      sensor = p.hunterSensor->AddComponent<HuntingSensor>(kind.sensor);
      // A deer's ragdoll tells its own herd, as in the crocodile scene.
      p.ragdoll->itsZebra = false;
      p.ragdoll->itsDeer = true;
      p.ragdoll->deersManager = &herd;
    }
    sensor->herd = &herd;
    if (kind.refills && !kind.deer) p.ragdoll->zebrasManager = &herd;
  }
  // The herd's template: a switched-off animal wired like the others.
  sv::Object* MakeTemplate(const HerdKind& kind, const Herd& herd,
                           const std::vector<sv::Object*>& route = {}) {
    Prey t = MakePrey(kind.prefab, sv::Vec3(0.f, 0.f, -70.f), 0.f, route);
    Wire(kind, *herd.manager, t);
    t.root->SetActive(false);
    return t.root;
  }
  sv::Object* Attacker(const sv::Vec3& at, const char* tag = "PlayerAttacker") {
    sv::Object* o = build->CreateObject("Attacker");
    o->tag = tag;
    o->layer = sv::LayerMask::NameToLayer("Sensor");
    o->transform.SetPosition(at);
    auto* rb = o->AddComponent<sv::Rigidbody>();
    rb->isKinematic = true;
    rb->useGravity = false;
    auto* trigger = o->AddComponent<sv::SphereCollider>();
    trigger->isTrigger = true;
    trigger->radius = 1.f;
    return o;
  }
  // Puts `attacker` `distance` units to the -x side of the animal's alarm trigger.
  void Beside(sv::Object& attacker, const Prey& animal, float distance) {
    attacker.transform.SetPosition(animal.hunterSensor->transform.position() -
                                   sv::Vec3(distance, 0.f, 0.f));
  }
  // Every animal of the list is in the given mode.
  static bool AllRunning(const Animals& herd) {
    for (const auto& a : herd) {
      if (a->eating || a->walking) return false;
    }
    return !herd.empty();
  }
  static bool AllWalking(const Animals& herd) {
    for (const auto& a : herd) {
      if (a->eating || !a->walking) return false;
    }
    return !herd.empty();
  }
  static bool AllEating(const Animals& herd) {
    for (const auto& a : herd) {
      if (!a->eating) return false;
    }
    return !herd.empty();
  }
};

}  // namespace game::test
