// The player's two volumes in a zone: in while either is inside, out when
// the last leaves, and a volume switched off inside (the player's death)
// counted as gone.
#include "game/core/player_volumes.h"

#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/physics/collider.h"

namespace game {
namespace {

struct Volumes : ::testing::Test {
  sv::Scene scene;
  sv::Collider* Volume(const char* name, const char* tag = "PlayerAttacker") {
    sv::Object* o = scene.CreateObject(name);
    o->tag = tag;
    return o->AddComponent<sv::SphereCollider>();
  }
};

TEST_F(Volumes, InWhileEitherIsInsideOutWhenTheLastLeaves) {
  sv::Collider* range = Volume("Range");
  sv::Collider* sensor = Volume("Sensor");
  sv::Collider* prey = Volume("Prey", "PreySensor");
  PlayerVolumes zone;
  EXPECT_FALSE(zone.Enter(*prey));
  EXPECT_TRUE(zone.Enter(*range));
  EXPECT_FALSE(zone.Enter(*sensor));
  EXPECT_FALSE(zone.Exit(*range));
  EXPECT_FALSE(zone.Exit(*prey));
  EXPECT_TRUE(zone.Exit(*sensor));
  EXPECT_FALSE(zone.Exit(*sensor)) << "an exit without an entry changes nothing";
}

TEST_F(Volumes, VolumesSwitchedOffInsideHaveLeftUnseen) {
  sv::Collider* range = Volume("Range");
  sv::Collider* sensor = Volume("Sensor");
  PlayerVolumes zone;
  ASSERT_TRUE(zone.Enter(*range));
  zone.Enter(*sensor);
  // The death switches both off inside the zone: no exit is reported.
  range->SetEnabled(false);
  sensor->SetEnabled(false);
  range->SetEnabled(true);
  sensor->SetEnabled(true);
  // Back on, the next visit brings the player in again, whichever enters first.
  EXPECT_TRUE(zone.Enter(*sensor));
  EXPECT_FALSE(zone.Enter(*range));
  EXPECT_FALSE(zone.Exit(*sensor));
  EXPECT_TRUE(zone.Exit(*range));
  // One still off when the other enters is not counted.
  ASSERT_TRUE(zone.Enter(*range));
  zone.Enter(*sensor);
  sensor->SetEnabled(false);
  EXPECT_TRUE(zone.Exit(*range));
}

}  // namespace
}  // namespace game
