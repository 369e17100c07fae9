// The pack manager against the lion's stock and distance: packs of one to
// three copies far from the lion only while it holds zebra meat, and the
// turns kept when it holds none; its content check; and the first warning,
// which only the lion's attack collider sets off, once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/collider.h"
#include "game/predators/danger_controller.h"
#include "game/predators/danger_manager.h"
#include "game/predators/danger_ragdoll.h"
#include "game/predators/first_danger_warner.h"
#include "game/predators/register.h"
#include "tests/game/predators/pack_world.h"

namespace game::test {
namespace {

using sv::Vec3;

// Test world with one template hyena and one zone, so every copy the manager makes comes from the
// same source.
class Packs : public PackWorld {
 public:
  // The two waits lie far apart so that the countdown after a look shows which of them was set.
  static constexpr float kQuick = 2.f, kLong = 30.f;

 protected:
  void Make(int meat, const Vec3& zoneAt) {
    // Stored before the world is made, because the lion's stock is loaded from here when it wakes.
    flushing.SetInt("MeatCountZebra", meat);
    MakePackWorld([&] {
      sv::Object* templates = build->CreateObject("Templates");
      // Under an inactive parent the template itself never walks or raids; only its copies do.
      templates->SetActive(false);
      Hyena t = MakeHyena(Vec3(0.f), 0.f, templates);
      // The copies take this role over, which is why a fresh pack sets out for the haven.
      t.controller->havenDanger = true;
      t.root->name = "PackHyena";
      manager = build->CreateObject("DangerManager")->AddComponent<DangerManager>();
      manager->quickTimer = kQuick;
      manager->longTimer = kLong;
      manager->playerT = player;
      manager->playerSecondSensor = hub;
      manager->dangers.emplace_back(t.root);
      zone = build->CreateObject("Zone");
      zone->transform.SetPosition(zoneAt);
      manager->zones.emplace_back(zone);
    });
  }
  // Finds hyenas by their tagged sensors and climbs to the root. The template's root is the
  // inactive Templates object, so the name check leaves it out and only live copies are counted.
  std::vector<sv::Object*> Copies() {
    std::vector<sv::Object*> out;
    for (sv::Object* o : scene.FindGameObjectsWithTag("DangerSensor")) {
      sv::Object* root = &o->transform.root().gameObject();
      if (root->name == "PackHyena" && root->activeInHierarchy()) out.push_back(root);
    }
    return out;
  }
  DangerManager* manager = nullptr;
  sv::Object* zone = nullptr;
};

TEST_F(Packs, FarFromTheLionWithZebraMeatAPackOfOneToThreeComesAndRaids) {
  // The zone is 25 units from the origin, beyond the 20 at which the lion still holds a pack back.
  Make(3, Vec3(0.f, 0.f, 25.f));
  // A tenth of a second past the first countdown, so exactly one look has happened.
  Seconds(kQuick + 0.1f);
  std::vector<sv::Object*> pack = Copies();
  ASSERT_GE(pack.size(), 1u);
  ASSERT_LE(pack.size(), 3u);
  EXPECT_EQ(static_cast<int>(pack.size()), manager->howMany);
  // The look restarts the countdown at 30; about 0.1 s later it reads near 29.9, above the 29.8
  // asked for here.
  EXPECT_GT(manager->timeRemaining, kLong - 0.2f);
  Seconds(0.5f);
  for (sv::Object* h : pack) {
    EXPECT_TRUE(h->GetComponent<sv::Animator>()->GetBool("IsWalking"));  // on its raid
  }
}

struct HeldCase {
  const char* name;
  int meat;
  float zoneDistance;
  float wait;  // the countdown set by the look
};
void PrintTo(const HeldCase& c, std::ostream* os) { *os << c.name; }

class HeldBack : public Packs, public ::testing::WithParamInterface<HeldCase> {};

TEST_P(HeldBack, NothingComesAndTheTurnsStay) {
  const HeldCase& c = GetParam();
  Make(c.meat, Vec3(0.f, 0.f, c.zoneDistance));
  Seconds(kQuick + 0.1f);
  EXPECT_TRUE(Copies().empty());
  // With the lion near, the manager looks again soon (2 - 0.1 = 1.9 left); with no meat it waits
  // long (30 - 0.1 = 29.9 left).
  EXPECT_NEAR(manager->timeRemaining, c.wait - 0.1f, 0.05f);
  EXPECT_EQ(manager->zoneIndex, 0);
  EXPECT_EQ(manager->dangerIndex, 0);
}

// A distance of exactly 20 still counts as near. The second case is far enough at 25, so only the
// empty stock holds it back.
INSTANTIATE_TEST_SUITE_P(Cases, HeldBack,
                         ::testing::Values(HeldCase{"LionWithin20", 3, 20.f, Packs::kQuick},
                                           HeldCase{"NoZebraMeat", 0, 25.f, Packs::kLong}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DangerManagerContent, NeedsAZoneAndATemplate) {
  DangerManager m;
  EXPECT_NE(m.ValidateContent(), "");
  // A null entry is enough here: the check asks that the list is not empty, not what it holds.
  m.zones.emplace_back(nullptr);
  EXPECT_NE(m.ValidateContent().find("dangers"), std::string::npos);
  m.dangers.emplace_back(nullptr);
  EXPECT_EQ(m.ValidateContent(), "");
  // Both lists are filled by now, so the negative timer alone causes the refusal.
  m.longTimer = -1.f;
  EXPECT_NE(m.ValidateContent(), "");
}

// A predator that raids the haven once it lets the lion go carries the piece
// to its eating place: one without that place is refused, or it would stand
// on the haven for good. The crocodile world's patrol raids too.
TEST(DangerControllerContent, ARaiderNeedsAPlaceToEat) {
  // FindType looks the controllers up by name, so they must be registered first.
  RegisterPredatorTypes();
  struct Case {
    const char* type;
    // Pointer to the role flag the case switches on; the other roles keep their defaults.
    bool DangerController::*role;
    bool needsZone;
  } cases[] = {
      {"DangerController", &DangerController::havenDanger, true},
      {"DangerController", &DangerController::familyDanger, true},
      {"DangerController", &DangerController::preyDanger, false},
      {"DangerControllerCroc", &DangerController::havenDanger, true},
      {"DangerControllerCroc", &DangerController::preyDanger, true},
  };
  sv::Scene scene;
  sv::Object* point = scene.CreateObject("Point");
  for (const Case& c : cases) {
    auto* d = static_cast<DangerController*>(
        scene.CreateObject("Hyena")->AddComponent(*sv::FindType(c.type)));
    d->*c.role = true;
    d->points.emplace_back(point);
    // Searches for the field's name, so a refusal for another reason does not pass as this one.
    EXPECT_EQ(d->ValidateContent().find("dangerZone") != std::string::npos, c.needsZone)
        << c.type << " " << d->ValidateContent();
    d->dangerZone = point;
    EXPECT_EQ(d->ValidateContent(), "") << c.type;
  }
}

// The limp body's bounds, one bad value a case; the defaults are fine.
TEST(DangerRagdollContent, RefusesEachValueOutOfItsRange) {
  // The defaults must pass, or a refusal below would not show that the spoiled value caused it.
  EXPECT_EQ(DangerRagdoll().ValidateContent(), "");
  struct Case {
    const char* field;
    void (*spoil)(DangerRagdoll&);
  } cases[] = {
      {"attackerPower", [](DangerRagdoll& r) { r.attackerPower = -1.f; }},
      {"torquePower", [](DangerRagdoll& r) { r.torquePower = -1.f; }},
      {"stopTorqueTime", [](DangerRagdoll& r) { r.stopTorqueTime = 11.f; }},
      {"stopTorqueTime", [](DangerRagdoll& r) { r.stopTorqueTime = -0.1f; }},
      {"_maxAngulaVelocity", [](DangerRagdoll& r) { r._maxAngulaVelocity = 0.f; }},
  };
  for (const Case& c : cases) {
    // A fresh body each time keeps one case's bad value out of the next; stopTorqueTime is tried
    // beyond both ends, at 11 and at -0.1.
    DangerRagdoll r;
    c.spoil(r);
    EXPECT_NE(r.ValidateContent().find(c.field), std::string::npos) << c.field;
  }
}

// --- the first warning --------------------------------------------------------

class PackWorldWarner : public PackWorld {};

TEST_F(PackWorldWarner, OnlyTheLionsAttackColliderSetsItOffAndOnlyOnce) {
  sv::Object* group = nullptr;
  FirstDangerWarner* warner = nullptr;
  sv::Collider* volume = nullptr;
  sv::Object* stranger = nullptr;
  MakePackWorld([&] {
    group = build->CreateObject("FirstDanger");
    group->SetActive(false);
    sv::Object* w = build->CreateObject("Warner");
    w->transform.SetPosition(Vec3(0.f, 0.f, 30.f));
    auto* box = w->AddComponent<sv::BoxCollider>();
    box->isTrigger = true;
    // Centred on z 30 and 6 deep, the volume spans z 27 to 33: the lion at 28 is inside, at the
    // origin outside.
    box->size = Vec3(6.f, 3.f, 6.f);
    volume = box;
    warner = w->AddComponent<FirstDangerWarner>();
    warner->firstDanger = group;
    warner->camCam = cam;
    stranger = build->CreateObject("Stranger");
    stranger->tag = "DangerFighter";
    stranger->AddComponent<sv::SphereCollider>()->isTrigger = true;
  });
  // Called directly, since the stranger stands nowhere near the volume.
  warner->OnTriggerEnter(*stranger->GetComponent<sv::Collider>());
  EXPECT_FALSE(group->activeSelf());
  EXPECT_TRUE(volume->enabled());
  player->transform.SetPosition(Vec3(0.f, 0.f, 28.f));
  // The steps let physics report the overlap, so this entry comes through the real trigger.
  Steps(2);
  EXPECT_TRUE(group->activeSelf());
  // The volume switches itself off, which is what keeps a second entry from setting it off.
  EXPECT_FALSE(volume->enabled());
  EXPECT_TRUE(lion->stopMoving);
  EXPECT_TRUE(cam->notShowingPlayer);  // the camera tours the group
  // Gone out and back in: nothing more.
  group->SetActive(false);
  // The steps outside make the return a new entry; the group was hidden first, so a second warning
  // would show it again.
  player->transform.SetPosition(Vec3(0.f));
  Steps(2);
  player->transform.SetPosition(Vec3(0.f, 0.f, 28.f));
  Steps(2);
  EXPECT_FALSE(group->activeSelf());
}

}  // namespace
}  // namespace game::test
