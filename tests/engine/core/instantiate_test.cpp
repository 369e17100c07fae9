/*
 * Checks that instantiating an object copies its tree, wakes the copy when it is active and points
 * references at the right objects, and that transforms agree between world and local space.
 * Recorder components log their lifecycle calls to the shared journal, which the fixture clears
 * before each test. The tests then read back the calls for one label. The transform test needs no
 * journal and works on a scene of its own.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "recorder.h"

namespace sv::test {
namespace {

using ::testing::ElementsAre;

class InstantiateTest : public ::testing::Test {
 protected:
  // The journal is shared by the whole program, so entries of an earlier test would otherwise show
  // up in this one.
  void SetUp() override { Journal().clear(); }
  Scene scene;
};

TEST_F(InstantiateTest, CopyIsAwakeBeforeReturnAndStartsNextFrame) {
  Object* tmpl = scene.CreateObject("Zebra");
  tmpl->SetActive(false);
  tmpl->AddComponent<Recorder>()->label = "z";
  Journal().clear();
  Object* copy = scene.Instantiate(*tmpl);
  EXPECT_TRUE(Journal().empty());  // the template is inactive, so is the copy
  copy->SetActive(true);
  EXPECT_THAT(CallsOf("z"), ElementsAre("Awake", "OnEnable"));
  // Awake and OnEnable were logged under "z". With the label changed before the tick, the first
  // entry under "copy" is the first call of the next frame.
  copy->GetComponent<Recorder>()->label = "copy";  // set fields before Start
  scene.Tick(1.f / 60.f, false);
  EXPECT_EQ(CallsOf("copy").front(), "Start");
}

TEST_F(InstantiateTest, ReferencesInsideTheTreeAreRemappedOutsideOnesKept) {
  Object* outside = scene.CreateObject("Haven");
  Object* root = scene.CreateObject("Zebra");
  Object* sensor = scene.CreateObject("Sensor", root);
  sensor->tag = "PreySensor";
  sensor->transform.SetLocalPosition({0, 1, 2});
  auto* a = root->AddComponent<Recorder>();
  auto* b = sensor->AddComponent<Recorder>();
  a->target = sensor;
  // The two recorders point at each other, so the copy has to handle a cycle, and a reference from
  // child to parent as well as from parent to child.
  a->peer = b;
  b->target = outside;
  b->peer = a;
  a->counter = 7;

  Object* copy = scene.Instantiate(*root, {10, 0, 0}, QuatIdentity());
  Object* copySensor =
      copy->transform.Find("Sensor") ? &copy->transform.Find("Sensor")->gameObject() : nullptr;
  ASSERT_NE(copySensor, nullptr);
  auto* ca = copy->GetComponent<Recorder>();
  auto* cb = copySensor->GetComponent<Recorder>();
  EXPECT_EQ(ca->target.get(), copySensor);
  EXPECT_EQ(ca->peer.get(), cb);
  // Haven is not part of the copied tree, so the copy keeps pointing at the very same object.
  EXPECT_EQ(cb->target.get(), outside);
  EXPECT_EQ(cb->peer.get(), ca);
  EXPECT_EQ(ca->counter, 7);
  EXPECT_EQ(copySensor->tag, "PreySensor");
  // The copied root stands at x = 10 and the sensor keeps its local (0, 1, 2), which gives world x
  // = 10 and z = 2.
  EXPECT_FLOAT_EQ(copySensor->transform.position().x, 10.f);
  EXPECT_FLOAT_EQ(copySensor->transform.position().z, 2.f);
  EXPECT_EQ(a->target.get(), sensor);  // the original is untouched
}

TEST_F(InstantiateTest, TemplateSceneNeverWakesAndCopiesIntoLiveScene) {
  auto prefabs = Scene::MakeTemplate();
  Object* tmpl = prefabs->CreateObject("Meat");
  tmpl->AddComponent<Recorder>()->label = "m";
  EXPECT_TRUE(Journal().empty());
  Object* copy = scene.Instantiate(*tmpl);
  // The copy belongs to the scene that made it, not to the scene of its template, and that is why
  // it wakes.
  EXPECT_EQ(copy->scene(), &scene);
  EXPECT_TRUE(copy->activeInHierarchy());
  EXPECT_THAT(CallsOf("m"), ElementsAre("Awake", "OnEnable"));
}

TEST(TransformTest, WorldAndLocalStayConsistentThroughParents) {
  Scene scene;
  Object* p = scene.CreateObject("P");
  Object* c = scene.CreateObject("C", p);
  p->transform.SetPosition({1, 0, 0});
  p->transform.SetRotation(Euler(0, 90, 0));
  p->transform.SetLocalScale({2, 2, 2});
  c->transform.SetLocalPosition({0, 0, 1});
  // Yaw 90 turns forward (+z) to the right (+x).
  Vec3 w = c->transform.position();
  // The child's local (0, 0, 1) is scaled to (0, 0, 2), turned to (2, 0, 0) and moved by the
  // parent's (1, 0, 0), which gives x = 3.
  EXPECT_NEAR(w.x, 3.f, 1e-5);
  EXPECT_NEAR(w.z, 0.f, 1e-5);
  EXPECT_NEAR(c->transform.forward().x, 1.f, 1e-5);
  c->transform.SetPosition({1, 0, 4});
  // World (1, 0, 4) is (0, 0, 4) away from the parent. Undoing the yaw gives (-4, 0, 0), and
  // dividing by the scale of 2 gives x = -2.
  EXPECT_NEAR(c->transform.localPosition().x, -2.f, 1e-5);
  c->transform.SetParent(nullptr);  // keeps its world place
  EXPECT_NEAR(c->transform.position().z, 4.f, 1e-5);
  // The scale taken from the parent has to stay with the child once it is detached.
  EXPECT_NEAR(c->transform.lossyScale().x, 2.f, 1e-5);
  Vec3 back = p->transform.InverseTransformPoint(p->transform.TransformPoint({1, 2, 3}));
  EXPECT_NEAR(back.y, 2.f, 1e-5);
  // The parent stands at (1, 0, 0), so the target lies straight along -z, a yaw of 180.
  p->transform.LookAt(Vec3(1, 0, -5));
  EXPECT_NEAR(p->transform.eulerAngles().y, 180.f, 1e-3);
}

}  // namespace
}  // namespace sv::test
