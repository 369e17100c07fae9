// The lion's body: loose meat it bumps into goes into its mouth unless it
// carries some, and living prey it runs into are shoved aside rather than
// passed through.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/physics.h"
#include "tests/game/avatar/lion_world.h"

namespace game::test {
namespace {

using sv::Vec3;

// Stands in for the interaction sensor's mouth.
class MouthHub : public InteractionHub {
  SV_COMPONENT(MouthHub)

 public:
  bool carrying = false;
  std::vector<sv::Object*> taken;
  void StopGivingPower() override {}
  void EnableSecondCollider() override {}
  void DisableSecondCollider() override {}
  void SetPayButtonForSpeed(int) override {}
  void CollectPower(int, sv::Ref<sv::Object>) override {}
  bool CarriesMeat() const override { return carrying; }
  // Filling the mouth here makes `CarriesMeat` true from the first piece on, so a lion that keeps
  // touching the meat has no reason to take it again.
  void PickUpTheMeat(sv::Ref<sv::Object> meat) override {
    taken.push_back(meat.get());
    carrying = true;
  }
};
inline void MouthHub::Describe(sv::TypeBuilder<MouthHub>&) {}

class PlayerContacts : public LionWorld {
 protected:
  // The ground box is one unit thick and centred at -0.5, which puts its top at height 0. `more`
  // runs last in the hook, when the body and the mouth already exist, so a test can add its own
  // objects to the same build.
  void MakeBodyWorld(const std::function<void()>& more = {}) {
    Box(Vec3(0.f, -0.5f, 0.f), Vec3(400.f, 1.f, 400.f));
    WorldOptions o;
    o.more = [this, more] {
      auto* body = player->AddComponent<sv::Rigidbody>();
      // A kinematic body is not moved by forces or contacts, so stopping at prey and shoving it
      // have to come from the lion's own code.
      body->isKinematic = true;
      body->useGravity = false;
      auto* capsule = player->AddComponent<sv::CapsuleCollider>();
      capsule->radius = 0.45f;
      capsule->height = 1.9f;
      capsule->direction = 2;
      capsule->center = Vec3(0.f, 0.6f, 0.f);
      player->layer = 6;
      mouth = build->CreateObject("Mouth", player)->AddComponent<MouthHub>();
      lion->playerSecondSensor = mouth;
      // Bit 7 matches the layer given to the prey in `BodyPush`; loose meat is on layer 13 and so
      // falls outside this mask.
      lion->bodyPushLayerMask = 1 << 7;
      if (more) more();
    };
    MakeWorld(Vec3(0.f), o);
    Steps(1);
  }
  // A loose piece lying just ahead, that falls onto the ground.
  sv::Object* Loose(const Vec3& at) {
    sv::Object* m = scene.CreateObject("ZebraMeatLoose");
    m->tag = "Meat";
    m->layer = 13;
    m->transform.SetPosition(at);
    m->AddComponent<sv::Rigidbody>()->mass = 0.5f;
    m->AddComponent<sv::SphereCollider>()->radius = 0.25f;
    return m;
  }
  MouthHub* mouth = nullptr;
};

class LooseMeat : public PlayerContacts, public ::testing::WithParamInterface<bool> {};

TEST_P(LooseMeat, BumpedIntoItGoesIntoTheMouthOnlyWhenTheMouthIsEmpty) {
  const bool carrying = GetParam();
  MakeBodyWorld();
  // Set before the meat exists, so no contact can happen with the wrong state.
  mouth->carrying = carrying;
  sv::Object* meat = Loose(Vec3(0.f, 0.3f, 2.5f));
  // The piece starts with its underside at 0.3 - 0.25 = 0.05 above the ground, and these steps let
  // it drop before the lion sets off.
  Steps(20);
  Stick(sv::Vec2(0.f, 0.5f));
  // With a full mouth the condition does not come true, so all 150 steps run and the lion gets the
  // whole time to pick something up wrongly.
  StepsUntil([&] { return !mouth->taken.empty(); }, 150);
  Stick(std::nullopt);
  if (carrying) {
    EXPECT_TRUE(mouth->taken.empty());
  } else {
    // Stops the test before `taken[0]` is read from an empty list, and also catches a piece taken
    // twice.
    ASSERT_EQ(mouth->taken.size(), 1u);
    EXPECT_EQ(mouth->taken[0], meat);
    EXPECT_TRUE(lion->noSpine) << "the spine holds still while touching";
  }
}

INSTANTIATE_TEST_SUITE_P(Meat, LooseMeat, ::testing::Bool(), [](const auto& info) {
  return std::string(info.param ? "Carrying" : "EmptyMouth");
});

struct PushCase {
  const char* name;
  bool walker;  // the body walks on the ground and so can give way
};
// GoogleTest finds this by argument type and prints the case's name in failures instead of its raw
// bytes.
void PrintTo(const PushCase& c, std::ostream* os) { *os << c.name; }

class BodyPush : public PlayerContacts, public ::testing::WithParamInterface<PushCase> {};

TEST_P(BodyPush, RunningIntoPreyNeverPassesThroughIt) {
  sv::Object* prey = nullptr;
  sv::BoxCollider* box = nullptr;
  // `prey` and `box` are filled through the reference capture, so they are null until this call
  // returns.
  MakeBodyWorld([&] {
    prey = build->CreateObject("Zebra");
    prey->layer = 7;
    prey->transform.SetPosition(Vec3(0.f, 0.f, 5.f));
    box = prey->AddComponent<sv::BoxCollider>();
    // Placed at z = 5, the box reaches from 4.05 to 5.95 in z and from 0.15 to 1.35 in height.
    box->size = Vec3(0.65f, 1.2f, 1.9f);
    box->center = Vec3(0.f, 0.75f, 0.f);
    if (GetParam().walker) prey->AddComponent<GroundFitter>();
  });
  const float preyStart = prey->transform.position().z;
  Stick(sv::Vec2(0.f, 1.f));
  float nearest = 1e9f;
  // The distance is sampled after each step, so a brief dip into the prey counts even if the lion
  // comes out again.
  for (int i = 0; i < static_cast<int>(3.f / kStep); ++i) {
    Steps(1);
    // This is the centre of the lion's capsule. Its height of 0.6 lies within the box's, so the
    // gap measured is horizontal; from inside the box the closest point is the point itself and
    // the distance drops to 0.
    const Vec3 nose = player->transform.position() + Vec3(0.f, 0.6f, 0.f);
    nearest = std::min(nearest, sv::Distance(box->ClosestPoint(nose), nose));
  }
  // The lion's middle never gets inside, nor much nearer than its radius.
  EXPECT_GT(nearest, 0.3f);
  EXPECT_LT(player->transform.position().z, prey->transform.position().z);
  if (GetParam().walker) {
    EXPECT_GT(prey->transform.position().z, preyStart + 1.f) << "shoved ahead";
  } else {
    // A fixed body may not creep at all, hence equality rather than a tolerance.
    EXPECT_FLOAT_EQ(prey->transform.position().z, preyStart);
  }
}

INSTANTIATE_TEST_SUITE_P(Bodies, BodyPush,
                         ::testing::Values(PushCase{"PreyGiveWayByHalf", true},
                                           PushCase{"AFixedBodyStandsFirm", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game::test
