// A ragdoll: kinematic while alive, limp on demand, and back again.
#include "physics_fixture.h"

namespace sv::test {
namespace {

// Builds a small ragdoll of capsule bones joined by cone-twist joints under one root, then checks
// that it holds or follows its transforms while kinematic, falls as linked bodies once limp, and
// freezes when stiffened. BuildZebra has to run first in a test, since it fills the bone list, the
// root and the LimpBody. It also stores each joint's rest point in the parent's frame, which
// WorstJointGap later uses to see whether limbs have pulled apart. The tests read bone 0 as the
// pelvis and bone 1 as the chest, so they depend on the order of the AddBone calls.
class LimpTest : public PhysicsTest {
 protected:
  struct Bone {
    Object* obj;
    Rigidbody* rb;
    ConeTwistJoint* joint;
    Object* parent;
    Vec3 anchorOnParent;  // the joint's point in the parent bone's frame at rest
  };
  std::vector<Bone> bones;
  Object* root = nullptr;
  LimpBody* limp = nullptr;

  Object* AddBone(const std::string& name, Object* parent, const Vec3& at, float radius,
                  float length, int dir, const Vec3& anchor, const Vec3& axis) {
    Object* o = Make(name, at, parent);
    auto* cap = Add<CapsuleCollider>(o);
    cap->radius = radius;
    cap->height = length;
    cap->direction = dir;
    auto* rb = Body(o, true);
    rb->mass = 5.f;
    ConeTwistJoint* j = nullptr;
    // The bone directly under the root starts the chain and gets no joint, so loops over the bones
    // must expect a null joint there.
    if (parent != root) {
      j = Add<ConeTwistJoint>(o);
      j->anchor = anchor;
      j->axis = axis;
      // The swing axis must not run along the twist axis: the chest's (0, 0, 1) gets (0, 1, 0),
      // while the neck and legs with (0, 1, 0) get (1, 0, 0).
      j->swingAxis = std::fabs(axis.y) > 0.5f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
    }
    bones.push_back({o, rb, j, parent, Vec3(0.f)});
    return o;
  }

  void BuildZebra(const Vec3& at) {
    Ground(100.f);
    root = Make("Zebra", at);
    Object* pelvis = AddBone("Pelvis", root, at, 0.25f, 1.2f, 2, {}, {});
    Object* chest = AddBone("Chest", pelvis, at + Vec3(0, 0.1f, 1.1f), 0.28f, 1.0f, 2,
                            {0, 0, -0.5f}, {0, 0, 1});
    AddBone("Neck", chest, at + Vec3(0, 0.6f, 1.7f), 0.12f, 0.9f, 1, {0, -0.4f, 0}, {0, 1, 0});
    for (float side : {-0.2f, 0.2f}) {
      // With the pelvis at 1.2 a leg's centre is at 0.5, and its length of 1 puts the foot just on
      // the ground at y 0.
      AddBone(side < 0 ? "HindL" : "HindR", pelvis, at + Vec3(side, -0.7f, -0.3f), 0.08f, 1.f, 1,
              {0, 0.45f, 0}, {0, 1, 0});
      AddBone(side < 0 ? "ForeL" : "ForeR", chest, at + Vec3(side, -0.7f, 1.3f), 0.08f, 1.f, 1,
              {0, 0.45f, 0}, {0, 1, 0});
    }
    // Has to happen in the build pose, so that every gap starts at zero. The chest's anchor, for
    // example, is stored as (0, 0.1, 0.6), level with the end of the pelvis's 1.2 long capsule.
    for (Bone& b : bones) {
      if (b.joint)
        b.anchorOnParent = b.parent->transform.InverseTransformPoint(
            b.obj->transform.TransformPoint(b.joint->anchor));
    }
    limp = Add<LimpBody>(root);
  }
  // Carries each joint's point once with the bone and once with its parent, and returns the widest
  // distance between the two, whatever pose the limbs lie in.
  float WorstJointGap() const {
    float worst = 0.f;
    for (const Bone& b : bones) {
      if (!b.joint) continue;
      Vec3 mine = b.obj->transform.TransformPoint(b.joint->anchor);
      Vec3 theirs = b.parent->transform.TransformPoint(b.anchorOnParent);
      worst = std::max(worst, Distance(mine, theirs));
    }
    return worst;
  }
};

TEST_F(LimpTest, StaysPutWhileKinematicThenFallsAndLiesOnTheGround) {
  BuildZebra({0, 1.2f, 0});
  Step(30);
  EXPECT_NEAR(bones[0].obj->transform.position().y, 1.2f, 1e-5f) << "animated bones hold";
  limp->SetLimp(true);
  for (Bone& b : bones) EXPECT_FALSE(b.rb->isKinematic);
  // An impulse of 30 on a mass of 5 adds 6 m/s sideways, so the bones must come to rest from a
  // push as well as from the fall.
  bones[0].rb->AddForce({30, 0, 0}, ForceMode::Impulse);  // the killing blow
  Step(200);
  EXPECT_LT(bones[0].obj->transform.position().y, 0.7f) << "the pelvis fell";
  EXPECT_LT(bones[1].obj->transform.position().y, 0.8f) << "the chest fell";
  for (Bone& b : bones) {
    Vec3 p = b.obj->transform.position();
    EXPECT_GT(p.y, 0.f) << b.obj->name << " stays above the ground";
    EXPECT_LT(Magnitude(b.rb->velocity()), 0.3f) << b.obj->name << " came to rest";
  }
  EXPECT_LT(WorstJointGap(), 0.08f) << "the joints hold the limbs together";
}

TEST_F(LimpTest, GoingLimpKeepsTheRunAndSwitchingBackFreezes) {
  BuildZebra({0, 1.2f, 0});
  limp->keepMomentum = true;
  Add<Slide>(root)->step = {0.1f, 0, 0};  // animated at 5 m/s
  Step(10);
  // With the slide stopped, motion along x after this point has to come from the bodies' own
  // speed.
  root->GetComponent<Slide>()->SetEnabled(false);
  limp->GoLimp();
  Step();
  EXPECT_GT(bones[0].rb->velocity().x, 3.f) << "the body carries on";
  Step(40);
  float tumbling = bones[0].obj->transform.position().x;
  // Ten slides of 0.1 brought the pelvis to x 1, so it must have travelled at least another metre
  // while limp.
  EXPECT_GT(tumbling, 2.f);
  limp->Stiffen();
  for (Bone& b : bones) EXPECT_TRUE(b.rb->isKinematic);
  // The pose to hold is recorded one step after the switch, and from there on the positions must
  // match exactly.
  Step();
  std::vector<Vec3> held;
  for (Bone& b : bones) held.push_back(b.obj->transform.position());
  Step(30);
  for (size_t i = 0; i < bones.size(); ++i) {
    EXPECT_EQ(bones[i].obj->transform.position(), held[i]) << bones[i].obj->name;
  }
  // Kinematic again: the bones follow their transforms.
  root->transform.SetPosition(root->transform.position() + Vec3(0, 3, 0));
  Step();
  RaycastHit hit;
  Vec3 pelvis = bones[0].obj->transform.position();
  ASSERT_TRUE(physics->Raycast(pelvis + Vec3(0, 5, 0), {0, -1, 0}, 10.f, -1, hit));
  // The pelvis capsule has a radius of 0.25, so a ray from above meets it about that far over its
  // centre. The tolerance leaves room for a tilted pelvis.
  EXPECT_NEAR(hit.point.y, pelvis.y + 0.25f, 0.1f);
  limp->keepMomentum = false;  // it was just lifted: no fling
  limp->GoLimp();
  Step(150);
  EXPECT_LT(bones[0].obj->transform.position().y, 0.7f) << "and can go limp again";
}

// As the prey are built: the bones have no shape while the animal lives, and
// their colliders are switched on as it dies.
TEST_F(LimpTest, BonesWithoutShapesWhileAliveCarryTheRunAndHoldTogetherOnceLimp) {
  BuildZebra({0, 1.2f, 0});
  for (Bone& b : bones) b.obj->GetComponent<CapsuleCollider>()->SetEnabled(false);
  limp->keepMomentum = true;
  Add<Slide>(root)->step = {0.1f, 0, 0};  // animated at 5 m/s
  Step(10);
  RaycastHit hit;
  // The ray ends 0.1 above the pelvis's centre: an enabled capsule would be hit after 4.75, and
  // the ground is out of reach.
  EXPECT_FALSE(physics->Raycast(bones[0].obj->transform.position() + Vec3(0, 5, 0), {0, -1, 0},
                                4.9f, -1, hit))
      << "nothing to hit yet";
  EXPECT_NEAR(bones[0].rb->velocity().x, 5.f, 0.05f) << "the speed is known all the same";
  root->GetComponent<Slide>()->SetEnabled(false);
  // The shapes come on before the first limp step, because bones without them would have nothing
  // to stop them at the ground.
  for (Bone& b : bones) b.obj->GetComponent<CapsuleCollider>()->SetEnabled(true);
  limp->GoLimp();
  Step();
  EXPECT_GT(bones[0].rb->velocity().x, 3.f) << "the body carries on";
  Step(200);
  EXPECT_LT(bones[0].obj->transform.position().y, 0.7f) << "the pelvis fell";
  for (Bone& b : bones) EXPECT_GT(b.obj->transform.position().y, 0.f) << b.obj->name;
  EXPECT_LT(WorstJointGap(), 0.08f) << "the joints hold the limbs together";
}

}  // namespace
}  // namespace sv::test
