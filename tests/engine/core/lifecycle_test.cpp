/*
 * Drives a scene frame by frame and checks when components wake, start, update, pause and die, and
 * how timed calls, destruction and scene loads fit into the frame. Recorder components write each
 * lifecycle call into the shared journal, and the tests compare its contents and order. Many tests
 * clear the journal after their set-up, because adding a component to an active object already
 * logs Awake and OnEnable. Frames last 1/60 s unless a test needs a whole fixed step of 0.02 s.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "recorder.h"

namespace sv::test {
namespace {

using ::testing::ElementsAre;

class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override { Journal().clear(); }
  // On an active object the component wakes inside AddComponent, before the label is set, so those
  // first calls are logged under the default "r". On an inactive object nothing is logged until
  // later, and then under the given label.
  Recorder* Add(Object* o, const std::string& label) {
    auto* r = o->AddComponent<Recorder>();
    r->label = label;
    return r;
  }
  // At 1/60 s a frame is shorter than a fixed step, so a single call need not run FixedUpdate.
  // Tests that count fixed steps tick 0.02 s instead.
  void Frame() { scene.Tick(1.f / 60.f, false); }
  Scene scene;
};

TEST_F(LifecycleTest, AddComponentWakesAtOnceAndStartsNextFrameBeforeUpdate) {
  Object* o = scene.CreateObject("A");
  Journal().clear();
  auto* r = o->AddComponent<Recorder>();  // Awake/OnEnable run inside the call, label still "r"
  EXPECT_THAT(Journal(), ElementsAre("r.Awake", "r.OnEnable"));
  r->label = "a";
  Frame();
  auto calls = CallsOf("a");
  // Only the first and last calls are pinned down, as a frame this short may or may not hold a
  // fixed step. The size check guards the indexing below.
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls[0], "Start");
  EXPECT_EQ(calls.back(), "LateUpdate");
}

TEST_F(LifecycleTest, FrameOrderIsStartFixedUpdateLate) {
  Add(scene.CreateObject("A"), "a");
  Journal().clear();
  scene.Tick(0.02f, false);  // exactly one fixed step
  EXPECT_THAT(CallsOf("a"), ElementsAre("Start", "FixedUpdate", "Update", "LateUpdate"));
}

TEST_F(LifecycleTest, FixedStepsAreCappedAtEightPerFrame) {
  Add(scene.CreateObject("A"), "a");
  Journal().clear();
  // One second holds 50 steps of 0.02 s. Eight are run and the other time is dropped, not carried
  // over.
  scene.Tick(1.0f, false);
  auto calls = CallsOf("a");
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "FixedUpdate"), 8);
  Journal().clear();
  scene.Tick(0.02f, false);  // the long frame left no backlog
  calls = CallsOf("a");
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "FixedUpdate"), 1);
}

// A paused frame samples input and draws, and nothing of the game moves:
// no fixed steps, updates, timed calls, sequences or pending starts, and
// game time stands while run time goes on. Resumed, all of it carries on
// where it stood, with no backlog of steps.
TEST_F(LifecycleTest, APausedFrameRunsOnlyInputAndDrawing) {
  // Notes which system hooks the scene calls, so the test can tell input and drawing from the
  // hooks that move the game.
  struct Steps : System {
    std::vector<std::string> seen;
    void SampleInput(Scene&) override { seen.push_back("input"); }
    void PhysicsStep(Scene&) override { seen.push_back("physics"); }
    void Animate(Scene&) override { seen.push_back("animate"); }
    void AfterLateUpdate(Scene&) override { seen.push_back("tweens"); }
    void Render(Scene&) override { seen.push_back("render"); }
  } steps;
  scene.AddSystem(&steps);
  Recorder* a = Add(scene.CreateObject("A"), "a");
  // Runs the Start of "a" before the pause, so that only "b" still has one pending.
  Frame();
  scene.Invoke(*a, "Bump", 0.1f, 0.f);
  Add(scene.CreateObject("B"), "b");  // its Start waits for the game to run
  // The recorder is passed as a parameter, not captured. A coroutine keeps its parameters in its
  // own frame, while captures live in the lambda object.
  auto counting = [](Recorder* r) -> Sequence {
    for (;;) {
      co_await NextFrame();
      r->Add(100);
    }
  };
  a->StartSequence(counting(a));
  Journal().clear();
  steps.seen.clear();
  const float time = scene.time.time, unscaled = scene.time.unscaledTime;
  scene.SetPaused(true);
  // Thirty frames of 1/60 s make the 0.5 s by which unscaled time must grow.
  for (int i = 0; i < 30; ++i) scene.Tick(1.f / 60.f, true);
  EXPECT_TRUE(Journal().empty());
  EXPECT_EQ(a->counter, 0);
  EXPECT_EQ(scene.time.time, time);
  EXPECT_NEAR(scene.time.unscaledTime, unscaled + 0.5f, 1e-4f);
  EXPECT_EQ(std::count(steps.seen.begin(), steps.seen.end(), "input"), 30);
  EXPECT_EQ(std::count(steps.seen.begin(), steps.seen.end(), "render"), 30);
  // Thirty inputs and thirty renders make 60, so no other hook ran at all.
  EXPECT_EQ(steps.seen.size(), 60u);

  scene.SetPaused(false);
  // Had the paused half second been saved up, this tick would run several fixed steps. Exactly one
  // is expected.
  scene.Tick(0.02f, false);
  EXPECT_THAT(CallsOf("a"), ElementsAre("FixedUpdate", "Update", "LateUpdate"));
  EXPECT_THAT(CallsOf("b"), ElementsAre("Start", "FixedUpdate", "Update", "LateUpdate"));
  EXPECT_EQ(a->counter, 100) << "the sequence resumed once, the timed call is not due yet";
  // The system is a local of this test while the scene is a member of the fixture and outlives it,
  // so it has to be taken out before the function returns.
  scene.RemoveSystem(&steps);
}

TEST_F(LifecycleTest, InactiveObjectWakesOnlyWhenActivated) {
  Object* parent = scene.CreateObject("P");
  parent->SetActive(false);
  // The child is active itself. Its inactive parent alone keeps its component from waking.
  Object* child = scene.CreateObject("C", parent);
  Add(child, "c");
  Frame();
  EXPECT_TRUE(CallsOf("c").empty());
  parent->SetActive(true);
  EXPECT_THAT(CallsOf("c"), ElementsAre("Awake", "OnEnable"));
  Journal().clear();
  parent->SetActive(false);
  EXPECT_THAT(CallsOf("c"), ElementsAre("OnDisable"));
  Journal().clear();
  parent->SetActive(true);  // Awake happens once only; Start was never reached
  EXPECT_THAT(CallsOf("c"), ElementsAre("OnEnable"));
  Frame();
  // Entry 0 is the OnEnable from the activation above, since the journal was not cleared in
  // between.
  EXPECT_EQ(CallsOf("c")[1], "Start");
}

TEST_F(LifecycleTest, DisabledComponentIsAwakeButNotEnabledOrStarted) {
  Object* o = scene.CreateObject("A");
  // The object is inactive while the component is added and disabled. On an active object OnEnable
  // would already have run inside AddComponent.
  o->SetActive(false);
  auto* r = Add(o, "a");
  r->SetEnabled(false);
  o->SetActive(true);
  Frame();
  EXPECT_THAT(CallsOf("a"), ElementsAre("Awake"));
  Journal().clear();
  r->SetEnabled(true);
  Frame();
  auto calls = CallsOf("a");
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(calls[0], "OnEnable");
  EXPECT_EQ(calls[1], "Start");
}

TEST_F(LifecycleTest, ExecutionOrderDecidesAwakeWithinABatchThenCreationOrder) {
  Object* root = scene.CreateObject("Root");
  // Building the tree inactive lets one SetActive wake all three components as a batch. Added to
  // an active object, each would wake by itself in creation order, and the execution order would
  // have no say.
  root->SetActive(false);
  Add(scene.CreateObject("A", root), "a");
  auto* e = scene.CreateObject("B", root)->AddComponent<EarlyRecorder>();
  // B is created between A and C, yet it must come first. The label is set before anything wakes,
  // so its Awake is logged as "early".
  e->label = "early";
  Add(scene.CreateObject("C", root), "c");
  Journal().clear();
  root->SetActive(true);
  EXPECT_THAT(Journal(), ElementsAre("early.Awake", "early.OnEnable", "a.Awake", "a.OnEnable",
                                     "c.Awake", "c.OnEnable"));
  Journal().clear();
  Frame();
  std::vector<std::string> updates;
  for (auto& j : Journal()) {
    // The dot keeps ".FixedUpdate" and ".LateUpdate" out, as in those names "Update" does not
    // follow the dot directly.
    if (j.find(".Update") != std::string::npos) updates.push_back(j);
  }
  EXPECT_THAT(updates, ElementsAre("early.Update", "a.Update", "c.Update"));
}

TEST_F(LifecycleTest, DestroyTakesEffectAtFrameEndChildrenFirst) {
  Object* p = scene.CreateObject("P");
  Object* c = scene.CreateObject("C", p);
  Add(p, "p");
  Add(c, "c");
  Frame();
  // The child is never destroyed by name. Its reference shows that it goes down with its parent.
  Ref<Object> ref(p), childRef(c);
  Journal().clear();
  scene.Destroy(p);
  EXPECT_TRUE(ref);  // still there until the frame ends
  Frame();
  EXPECT_FALSE(ref);
  EXPECT_FALSE(childRef);
  std::vector<std::string> tail;
  for (auto& j : Journal()) {
    // The object still lives through this last frame, so its ordinary update calls are in the
    // journal too and are filtered out.
    if (j.find("OnDisable") != std::string::npos || j.find("OnDestroy") != std::string::npos) {
      tail.push_back(j);
    }
  }
  EXPECT_THAT(tail, ElementsAre("c.OnDisable", "c.OnDestroy", "p.OnDisable", "p.OnDestroy"));
  EXPECT_EQ(scene.Find("/P"), nullptr);
}

TEST_F(LifecycleTest, DelayedDestroyWaitsForGameTime) {
  Object* o = scene.CreateObject("A");
  Ref<Object> ref(o);
  scene.Destroy(o, 0.5f);
  // Twenty frames are about 0.33 s, short of the 0.5 s delay. The next twenty bring it to about
  // 0.67 s.
  for (int i = 0; i < 20; ++i) Frame();
  EXPECT_TRUE(ref);
  for (int i = 0; i < 20; ++i) Frame();
  EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, RefOfDestroyedComponentReadsNull) {
  Object* o = scene.CreateObject("A");
  Ref<Recorder> r(Add(o, "a"));
  scene.Destroy(r.get());
  Frame();
  EXPECT_FALSE(r);
  EXPECT_EQ(o->GetComponent<Recorder>(), nullptr);
  // Destroying a component leaves the object that carried it alive.
  EXPECT_TRUE(Ref<Object>(o));
}

TEST_F(LifecycleTest, FindsByPathTagAndType) {
  Object* a = scene.CreateObject("Haven");
  Object* hole = scene.CreateObject("MeatHole", a);
  hole->tag = "Hole";
  Object* hidden = scene.CreateObject("Hidden");
  hidden->tag = "Hole";
  hidden->SetActive(false);
  Add(hidden, "h");
  EXPECT_EQ(scene.Find("/Haven/MeatHole"), hole);
  EXPECT_EQ(scene.Find("Haven/MeatHole"), hole);
  EXPECT_EQ(scene.Find("/Haven/Nope"), nullptr);
  EXPECT_EQ(scene.Find("/Hidden"), hidden);  // paths find inactive objects too
  EXPECT_EQ(scene.FindWithTag("Hole"), hole);
  // The hidden object has the same tag but does not count, as tag lookups see active objects only.
  EXPECT_EQ(scene.FindGameObjectsWithTag("Hole").size(), 1u);
  EXPECT_EQ(scene.FindObjectOfType<Recorder>(), nullptr);  // only on an inactive object
  hidden->SetActive(true);
  EXPECT_NE(scene.FindObjectOfType<Recorder>(), nullptr);
}

TEST_F(LifecycleTest, SurvivorsStayAcrossSceneLoads) {
  int loads = 0;
  // Stands in for the real loader. It counts its calls, so a load that ran twice would be noticed.
  scene.sceneLoader = [&](Scene& s, int) {
    ++loads;
    s.CreateObject("Fresh");
  };
  Object* keep = scene.CreateObject("Ads");
  scene.DontDestroyOnLoad(keep);
  scene.CreateObject("Old");
  scene.LoadScene(1);
  EXPECT_NE(scene.Find("/Old"), nullptr);  // loads at the end of the frame
  Frame();
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(scene.Find("/Old"), nullptr);
  EXPECT_NE(scene.Find("/Ads"), nullptr);
  // Fresh is not marked to survive, so the old objects must be cleared without taking what the
  // loader has just made.
  EXPECT_NE(scene.Find("/Fresh"), nullptr);
  EXPECT_EQ(scene.sceneIndex(), 1);
}

TEST_F(LifecycleTest, TimedCallsRunByNameAndCanBeCancelled) {
  auto* r = Add(scene.CreateObject("A"), "a");
  r->Invoke("Bump", 0.1f);
  EXPECT_TRUE(r->IsInvoking("Bump"));
  // Five frames are about 0.083 s, before the 0.1 s are up. Two more make about 0.117 s, so the
  // call has run by then, and only once.
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(r->counter, 0);
  for (int i = 0; i < 2; ++i) Frame();
  EXPECT_EQ(r->counter, 1);
  EXPECT_FALSE(r->IsInvoking("Bump"));
  r->Invoke("Bump", 0.1f);
  r->CancelInvoke("Bump");
  // Ten frames are about 0.17 s, well past the time at which the cancelled call would have run.
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_EQ(r->counter, 1);
  r->InvokeRepeating("Bump", 0.f, 0.05f);
  for (int i = 0; i < 30; ++i) Frame();  // 0.5 s: calls at 0, 0.05, ... 0.45
  // The counter stood at 1 and about ten calls are added. The tolerance of one covers rounding of
  // the summed frame times at the edges.
  EXPECT_NEAR(r->counter, 11, 1);
  // Without a name, every timed call of the component is cancelled.
  r->CancelInvoke();
  EXPECT_FALSE(r->IsInvoking());
}

TEST_F(LifecycleTest, CallOpConvertsArguments) {
  auto* r = Add(scene.CreateObject("A"), "a");
  EXPECT_TRUE(r->CallOp("Add", 5));
  EXPECT_FALSE(r->CallOp("Add", std::string("x")));
  EXPECT_FALSE(r->CallOp("Missing"));
  EXPECT_TRUE(r->CallOp("Bump"));
  // The 5 from Add and the 1 from Bump make 6, so the two refused calls changed nothing.
  EXPECT_EQ(r->counter, 6);
}

}  // namespace
}  // namespace sv::test
