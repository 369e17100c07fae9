/*
 * Runs coroutine sequences on a component and checks when they resume, when they end and when
 * their locals are freed. The fixture puts a Stepper on a scene object and points it at a Probe;
 * the coroutine bodies raise steps as they advance, and a Guard local raises destroyed when its
 * coroutine frame goes. Tests start a sequence, tick the scene in 1/60 s frames and compare those
 * two counters with hand-worked values. The probe must be set before a sequence starts, because
 * the part before the first wait already runs inside StartSequence.
 */
#include <gtest/gtest.h>

#include "recorder.h"

namespace sv::test {
namespace {

// Counts how far a sequence got and whether its locals were destroyed.
struct Probe {
  int steps = 0;
  int destroyed = 0;
};
// As a local of a coroutine it is destroyed both when the body ends and when a suspended frame is
// thrown away, so destroyed covers either way out.
struct Guard {
  Probe* p;
  ~Guard() { ++p->destroyed; }
};

class Stepper : public Component {
  SV_COMPONENT(Stepper)
  Probe* probe = nullptr;  // owned by the test, so it outlives the component
  SequenceId id;
  // Awaited as a named object, while the other waits are temporaries made at the co_await.
  WaitForSeconds wait05{0.5f};

  Sequence Seconds() {
    Guard g{probe};
    ++probe->steps;
    co_await wait05;
    ++probe->steps;
    co_await Wait(0.5f);
    ++probe->steps;
  }
  Sequence Frames() {
    Guard g{probe};
    for (;;) {
      ++probe->steps;
      co_await NextFrame();
    }
  }
  Sequence Fixed() {
    for (;;) {
      ++probe->steps;
      co_await NextFixedStep();
    }
  }
  Sequence StopsItself() {
    Guard g{probe};
    ++probe->steps;
    // The wait must come before id is read: the first part runs inside StartSequence, before the
    // test has stored the returned id.
    co_await NextFrame();
    StopSequence(id);
    ++probe->steps;  // the rest of this step still runs
    co_await NextFrame();
    ++probe->steps;  // never reached
  }
  Sequence Child() {
    co_await Wait(0.2f);
    ++probe->steps;
  }
  Sequence Parent() {
    co_await StartSequence(Child());
    // Adding 10 keeps the two apart: 1 means only the child finished, 10 only the parent, 11 both.
    probe->steps += 10;
  }
};
void Stepper::Describe(TypeBuilder<Stepper>&) {}

class SequenceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    s = scene.CreateObject("S")->AddComponent<Stepper>();
    s->probe = &p;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene.Tick(1.f / 60.f, false);
  }
  Probe p;
  Scene scene;
  Stepper* s = nullptr;
};

TEST_F(SequenceTest, PartBeforeFirstWaitRunsAtOnce) {
  s->StartSequence(s->Seconds());
  EXPECT_EQ(p.steps, 1);
}

TEST_F(SequenceTest, SecondWaitsFollowGameTime) {
  s->StartSequence(s->Seconds());
  Frames(29);  // 0.483 s
  EXPECT_EQ(p.steps, 1);
  Frames(2);
  EXPECT_EQ(p.steps, 2);
  // 62 frames make 1.033 s, past both half-second waits.
  Frames(31);
  EXPECT_EQ(p.steps, 3);
  EXPECT_EQ(p.destroyed, 1);
  EXPECT_EQ(scene.sequences.LiveCount(), 0u);
}

TEST_F(SequenceTest, TimeScaleSlowsSecondWaits) {
  scene.time.timeScale = 0.5f;
  s->StartSequence(s->Seconds());
  Frames(40);  // 0.33 s of game time
  EXPECT_EQ(p.steps, 1);
  // 65 frames at half speed are 0.54 s of game time, just past the 0.5 s wait.
  Frames(25);
  EXPECT_EQ(p.steps, 2);
}

TEST_F(SequenceTest, FrameWaitResumesOncePerFrameNeverInTheSameFrame) {
  s->StartSequence(s->Frames());
  EXPECT_EQ(p.steps, 1);
  Frames(3);
  EXPECT_EQ(p.steps, 4);
}

TEST_F(SequenceTest, FixedWaitResumesEachFixedStep) {
  s->StartSequence(s->Fixed());
  scene.Tick(0.1f, false);  // five fixed steps
  EXPECT_EQ(p.steps, 6);
}

struct StopCase {
  const char* name;
  void (*stop)(Scene&, Stepper&);
};

class SequenceStopTest : public SequenceTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(SequenceStopTest, StoppedSequenceNeverResumesAndFreesItsLocals) {
  s->id = s->StartSequence(s->Frames());
  Frames(2);
  GetParam().stop(scene, *s);
  // Read after the stop, because the Destroy case ticks a frame inside its callback.
  int before = p.steps;
  EXPECT_EQ(p.destroyed, 1);
  Frames(5);
  EXPECT_EQ(p.steps, before);
  EXPECT_EQ(scene.sequences.LiveCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Stops, SequenceStopTest,
    ::testing::Values(StopCase{"StopSequence", [](Scene&, Stepper& st) { st.StopSequence(st.id); }},
                      StopCase{"StopAll", [](Scene&, Stepper& st) { st.StopAllSequences(); }},
                      StopCase{"Deactivate",
                               [](Scene&, Stepper& st) { st.gameObject().SetActive(false); }},
                      StopCase{"DeactivateParent",
                               [](Scene& sc, Stepper& st) {
                                 // The object's own active flag is left alone here; only the new
                                 // parent is switched off.
                                 Object* p = sc.CreateObject("P");
                                 st.transform().SetParent(&p->transform);
                                 p->SetActive(false);
                               }},
                      StopCase{"Destroy",
                               [](Scene& sc, Stepper& st) {
                                 sc.Destroy(&st.gameObject());
                                 sc.Tick(1.f / 60.f, false);
                               }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SequenceTest, DisabledComponentKeepsItsSequences) {
  s->StartSequence(s->Frames());
  s->SetEnabled(false);
  Frames(3);
  EXPECT_EQ(p.steps, 4);
}

TEST_F(SequenceTest, ReactivatedObjectDoesNotResumeOldSequence) {
  s->StartSequence(s->Frames());
  s->gameObject().SetActive(false);
  s->gameObject().SetActive(true);
  Frames(3);
  EXPECT_EQ(p.steps, 1);
}

TEST_F(SequenceTest, SequenceThatStopsItselfEndsAfterItsCurrentStep) {
  s->id = s->StartSequence(s->StopsItself());
  Frames(5);
  EXPECT_EQ(p.steps, 2);
  EXPECT_EQ(p.destroyed, 1);
}

TEST_F(SequenceTest, WaitingOnAnotherSequence) {
  s->StartSequence(s->Parent());
  // 0.1 s is short of the child's 0.2 s wait; 16 frames, 0.267 s, are past it.
  Frames(6);
  EXPECT_EQ(p.steps, 0);
  Frames(10);
  EXPECT_EQ(p.steps, 11);
}

TEST_F(SequenceTest, InactiveObjectCannotStartOne) {
  s->gameObject().SetActive(false);
  SequenceId id = s->StartSequence(s->Frames());
  EXPECT_FALSE(id.valid());
  EXPECT_EQ(p.steps, 0);
}

}  // namespace
}  // namespace sv::test
