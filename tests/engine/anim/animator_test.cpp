// The animator against its promises: transitions on each kind of condition,
// exit times, Rebind, Play, event timing over clip lengths and speeds, and
// controller files that fail with the file and the field named.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "anim_test_util.h"

namespace sv::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Ticks a scene and checks the animator's state, pose, parameters and log lines, and the calls its
// clip events make on an EventReceiver beside it. The AnimatorTest cases share the controller
// below, the timing cases build one in memory, and the error cases each write a broken file. A
// tick of 0.1 s moves a clip by 0.1 divided by its length, times any speeds, and the expected
// frames follow from that sum. Changed parameters act on the next tick, while Play and Rebind act
// at once.
constexpr const char* kLion = R"({
  // a small lion: walks, bites, dances on demand
  "parameters": [
    {"name": "IsWalking", "type": "bool"},
    {"name": "Speed", "type": "float", "default": 0.25},
    {"name": "Mode", "type": "int"},
    {"name": "Attack", "type": "trigger"}
  ],
  "initialState": "Idle",
  "states": [
    {"name": "Walk", "clip": "walk", "length": 1.0},
    {"name": "Idle", "clip": "idle", "length": 1.0},
    {"name": "Bite", "clip": "bite", "length": 0.5, "loop": false,
     "events": [{"time": 0.7, "op": "HitPlayer"}]},
    {"name": "Dance", "length": 1.0}
  ],
  "transitions": [
    {"from": "Idle", "to": "Walk", "conditions": [{"parameter": "IsWalking"}]},
    {"from": "Walk", "to": "Idle", "conditions": [{"parameter": "IsWalking", "mode": "ifNot"}]},
    {"from": "Any", "to": "Bite", "conditions": [{"parameter": "Attack", "mode": "if"}]},
    {"from": "Bite", "to": "Idle", "exitTime": 1.0},
    {"from": "Idle", "to": "Dance", "conditions": [{"parameter": "Mode", "mode": "equals", "value": 2}]},
    {"from": "Dance", "to": "Idle", "exitTime": 0.55,
     "conditions": [{"parameter": "Speed", "mode": "greater", "value": 0.5}]}
  ]
})";

class AnimatorTest : public AnimScene {
 protected:
  // The base set-up comes first, since it clears the shared controllers and installs the module on
  // the folder. The receiver sits on the animator's own object, where Bite's HitPlayer event
  // reaches it.
  void SetUp() override {
    AnimScene::SetUp();
    dir.Write("lion.json", kLion);
    lion = scene.CreateObject("Lion");
    receiver = lion->AddComponent<EventReceiver>();
    animator = lion->AddComponent<Animator>();
    animator->controller = "lion";
  }
  void Frame() { scene.Tick(0.1f, false); }

  Object* lion = nullptr;
  EventReceiver* receiver = nullptr;
  Animator* animator = nullptr;
};

// Idle is second in the file's list, so this tells initialState apart from taking the first state.
// The animator has to answer correctly before the first tick.
TEST_F(AnimatorTest, StartsInTheInitialStateWithDefaults) {
  EXPECT_EQ(animator->GetCurrentStateName(), "Idle");
  EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 0.25f);
  EXPECT_FALSE(animator->GetBool("IsWalking"));
  EXPECT_EQ(animator->pose().clip, "idle");
}

TEST_F(AnimatorTest, BoolConditionsMoveBetweenStatesBothWays) {
  animator->SetBool("IsWalking", true);
  Frame();
  EXPECT_EQ(animator->GetCurrentStateName(), "Walk");
  Frame();
  EXPECT_EQ(animator->GetCurrentStateName(), "Walk");
  animator->SetBool("IsWalking", false);
  Frame();
  EXPECT_EQ(animator->GetCurrentStateName(), "Idle");
}

// GetBool shows whether a trigger is still waiting: true once set, false after the transition it
// caused. One SetTrigger therefore cannot cause a second bite later.
TEST_F(AnimatorTest, ATriggerFiresOneTransitionAndIsUsedUp) {
  animator->SetTrigger("Attack");
  EXPECT_TRUE(animator->GetBool("Attack"));
  Frame();
  EXPECT_EQ(animator->GetCurrentStateName(), "Bite");
  EXPECT_FALSE(animator->GetBool("Attack"));
  // A reset trigger fires nothing.
  animator->SetTrigger("Attack");
  animator->ResetTrigger("Attack");
  Frame();
  EXPECT_EQ(animator->GetCurrentStateName(), "Bite");
}

TEST_F(AnimatorTest, AnEventAtTheEndFiresBeforeTheExitTimeLeavesTheClip) {
  animator->SetTrigger("Attack");
  Frame();  // enters Bite at 0
  // 0.5 s clip: 0.2 of it a frame; the event at 0.7 lies in the fourth frame.
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_TRUE(receiver->journal.empty());
  Frame();
  EXPECT_THAT(receiver->journal, ElementsAre("HitPlayer"));
  EXPECT_EQ(animator->GetCurrentStateName(), "Bite");
  // The clip stands at 0.8, so this frame lands on about 1.0 and the next one gets past any
  // rounding in the sum. Leaving the clip must not fire the event again.
  Frame();  // passes 1.0
  Frame();
  EXPECT_EQ(animator->GetCurrentStateName(), "Idle");
  EXPECT_THAT(receiver->journal, ElementsAre("HitPlayer"));
}

// Dance gains 0.1 a frame, so the sixth frame goes from 0.5 to 0.6 and passes the exit time while
// Speed is 0.25, below the 0.5 it needs. Raising Speed afterwards does not open the exit at once;
// the next chance is at 1.55, in the tenth frame after the change. Mode is still 2 then, so the
// state is read right away: another frame would lead back to Dance.
TEST_F(AnimatorTest, ALoopingExitTimeIsOnlyTakenInTheFrameThatPassesIt) {
  animator->SetInteger("Mode", 2);
  Frame();
  ASSERT_EQ(animator->GetCurrentStateName(), "Dance");
  for (int i = 0; i < 6; ++i) Frame();  // passes 0.55 while Speed is still too low
  animator->SetFloat("Speed", 0.9f);
  for (int i = 0; i < 9; ++i) Frame();  // up to 1.5: the point has not come round yet
  EXPECT_EQ(animator->GetCurrentStateName(), "Dance");
  Frame();  // passes 1.55
  EXPECT_EQ(animator->GetCurrentStateName(), "Idle");
}

// Attack and IsWalking are set after the last tick, so both are still pending when Rebind clears
// them. Speed must return to the file's 0.25, not to zero. The closing frame would leave Idle if
// Mode, Attack or IsWalking had survived.
TEST_F(AnimatorTest, RebindReturnsToTheInitialStateAndDefaults) {
  animator->SetFloat("Speed", 3.f);
  animator->SetInteger("Mode", 2);
  Frame();
  animator->SetTrigger("Attack");
  animator->SetBool("IsWalking", true);
  ASSERT_EQ(animator->GetCurrentStateName(), "Dance");
  animator->Rebind();
  EXPECT_EQ(animator->GetCurrentStateName(), "Idle");
  EXPECT_FLOAT_EQ(animator->GetCurrentNormalizedTime(), 0.f);
  EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 0.25f);
  EXPECT_EQ(animator->GetInteger("Mode"), 0);
  EXPECT_FALSE(animator->GetBool("IsWalking"));
  EXPECT_FALSE(animator->GetBool("Attack"));
  Frame();
  EXPECT_EQ(animator->GetCurrentStateName(), "Idle");
}

// A start at 0.75 puts the event at 0.7 behind the clip's position. Two frames, to 0.95 and then
// past the end, must not fire it late.
TEST_F(AnimatorTest, PlayJumpsToATimeAndSkipsTheEventsBeforeIt) {
  animator->Play("Bite", 0.75f);
  EXPECT_EQ(animator->GetCurrentStateName(), "Bite");
  EXPECT_FLOAT_EQ(animator->GetCurrentNormalizedTime(), 0.75f);
  Frame();
  Frame();
  EXPECT_TRUE(receiver->journal.empty());
  animator->Play("Idle", 0, 0.5f);  // layer 0
  EXPECT_EQ(animator->GetCurrentStateName(), "Idle");
  EXPECT_NEAR(animator->pose().clipTime, 0.5f, 1e-6f);
}

// One frame takes the clip from 0.55 to 0.75, past the event at 0.7, so a single tick yields all
// three entries.
TEST_F(AnimatorTest, EventsFireInStepFiveBetweenUpdateAndLateUpdate) {
  receiver->noteSteps = true;
  animator->Play("Bite", 0.55f);
  Frame();
  EXPECT_THAT(receiver->journal, ElementsAre("Update", "HitPlayer", "LateUpdate"));
}

// The condition for Walk holds during the disabled frame, yet neither state nor time moves. The
// parameter is kept, and the first enabled frame takes the transition.
TEST_F(AnimatorTest, ADisabledAnimatorDoesNotAdvance) {
  animator->SetEnabled(false);
  animator->SetBool("IsWalking", true);
  Frame();
  EXPECT_EQ(animator->GetCurrentStateName(), "Idle");
  EXPECT_FLOAT_EQ(animator->GetCurrentNormalizedTime(), 0.f);
  animator->SetEnabled(true);
  Frame();
  EXPECT_EQ(animator->GetCurrentStateName(), "Walk");
}

// An unknown name and a wrong type each leave one log line, even when the call is repeated, and
// reading an unknown name gives 0. The closing quote in the searched text keeps "IsWalking" from
// being counted as the misspelt name.
TEST_F(AnimatorTest, MisnamedParametersAreLoggedOnceAndChangeNothing) {
  animator->SetBool("IsWalkin", true);
  animator->SetBool("IsWalkin", true);
  animator->SetBool("Speed", true);  // a float
  EXPECT_FLOAT_EQ(animator->GetFloat("Nope"), 0.f);
  EXPECT_EQ(CountLog("\"IsWalkin\""), 1);
  EXPECT_EQ(CountLog("\"Speed\" is a float"), 1);
  EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 0.25f);
  Frame();
  EXPECT_EQ(animator->GetCurrentStateName(), "Idle");
}

// --- event timing over clip lengths and speeds ----------------------------------

struct EventTimingCase {
  const char* name;
  float length;
  bool loop;
  float stateSpeed;
  float animatorSpeed;
  float magnitude;  // < 0: the state has no speed parameter
  float eventTime;
  int frames;  // of 0.1 s
  // Counted from 1 at the first tick, with one entry per firing, so a frame that fires three times
  // appears three times.
  std::vector<int64_t> expectedFrames;
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the struct's
// namespace; otherwise a case is printed as bytes.
void PrintTo(const EventTimingCase& c, std::ostream* os) { *os << c.name; }

class AnimatorEventTiming : public AnimScene,
                            public ::testing::WithParamInterface<EventTimingCase> {};

TEST_P(AnimatorEventTiming, FiresOncePerLoopInTheFrameThatPassesIt) {
  const EventTimingCase& c = GetParam();
  auto ctrl = std::make_shared<AnimatorController>();
  ctrl->name = c.name;
  // The case's magnitude is the parameter's default, so no SetFloat is needed. The parameter is
  // added every time, but the state uses it only when speedParameter below holds its index, 0.
  ctrl->parameters.push_back({"Magnitude", AnimatorParameterType::Float, c.magnitude, 0, false});
  AnimatorState s;
  s.name = "Clip";
  s.clip = "clip";
  s.length = c.length;
  s.loop = c.loop;
  s.speed = c.stateSpeed;
  s.speedParameter = c.magnitude >= 0.f ? 0 : -1;
  s.events.push_back({c.eventTime, "HitPlayer", {}});
  ctrl->states.push_back(s);
  ctrl->transitionsFrom.resize(1);

  Object* o = scene.CreateObject("Prey");
  auto* receiver = o->AddComponent<EventReceiver>();
  auto* animator = o->AddComponent<Animator>();
  animator->SetController(ctrl);
  animator->speed = c.animatorSpeed;
  // The frame number that the first tick will have; f - first + 1 below turns it into 1, wherever
  // the scene's count stands.
  int64_t first = scene.time.frameCount + 1;
  Frames(c.frames, 0.1f);
  std::vector<int64_t> frames;
  for (int64_t f : receiver->hitFrames) frames.push_back(f - first + 1);
  EXPECT_THAT(frames, ElementsAreArray(c.expectedFrames));
}

// AnimatorSpeedHalf moves by 0.05 a frame, so 0.12 is passed between 0.10 and 0.15, in frame 3,
// and again 20 frames later. TwoSecondLoop fires once because its second pass, at 1.27 loops,
// would fall in frame 26. AtTheStartOfEachLoop fires on entry, then at 1.07 s and 2.14 s, in
// frames 11 and 22. SeveralLoopsInOneFrame covers 3.33 loops a frame: frame 1 passes 0.5, 1.5 and
// 2.5, frame 2 the four points from 3.5 to 6.5.
INSTANTIATE_TEST_SUITE_P(
    ClipLengthsAndSpeeds, AnimatorEventTiming,
    ::testing::Values(
        EventTimingCase{"OneSecondLoop", 1.f, true, 1.f, 1.f, -1.f, 0.25f, 25, {3, 13, 23}},
        EventTimingCase{"TwoSecondLoop", 2.f, true, 1.f, 1.f, -1.f, 0.27f, 25, {6}},
        EventTimingCase{"StateSpeedTwo", 1.f, true, 2.f, 1.f, -1.f, 0.5f, 25, {3, 8, 13, 18, 23}},
        EventTimingCase{"AnimatorSpeedHalf", 1.f, true, 1.f, 0.5f, -1.f, 0.12f, 25, {3, 23}},
        EventTimingCase{"SpeedParameterHalf", 1.f, true, 1.f, 1.f, 0.5f, 0.12f, 25, {3, 23}},
        EventTimingCase{"SpeedParameterZeroHolds", 1.f, true, 1.f, 1.f, 0.f, 0.12f, 25, {}},
        EventTimingCase{"OnceWithoutLoop", 0.5f, false, 1.f, 1.f, -1.f, 0.9f, 25, {5}},
        EventTimingCase{"AtTheEndWithoutLoop", 0.45f, false, 1.f, 1.f, -1.f, 1.f, 25, {5}},
        EventTimingCase{"AtTheStartOfEachLoop", 1.07f, true, 1.f, 1.f, -1.f, 0.f, 25, {1, 11, 22}},
        EventTimingCase{"SeveralLoopsInOneFrame",
                        0.03f,
                        true,
                        1.f,
                        1.f,
                        -1.f,
                        0.5f,
                        3,
                        {1, 1, 1, 2, 2, 2, 2, 3, 3, 3}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- controller files ----------------------------------------------------------------

TEST_F(AnimScene, AControllerFileIsFoundByTheAnimatorsFieldWithCommentsAllowed) {
  dir.Write("lion.json", kLion);
  Object* o = scene.CreateObject("Lion");
  o->AddComponent<EventReceiver>();  // the bite's event needs its receiver
  auto* a = o->AddComponent<Animator>();
  a->controller = "lion";
  EXPECT_EQ(a->ValidateContent(), "");
  a->SetBool("IsWalking", true);
  scene.Tick(0.1f, false);
  EXPECT_EQ(a->GetCurrentStateName(), "Walk");
  // Shared: a second animator gets the same parsed controller.
  auto* b = scene.CreateObject("Mate")->AddComponent<Animator>();
  b->controller = "lion.json";
  EXPECT_EQ(b->GetCurrentStateName(), "Idle");
  // Compares pointers: the name with and without .json leads to one parsed controller, while each
  // animator keeps its own state.
  EXPECT_EQ(a->runtimeController(), b->runtimeController());
}

// A name with a path in it is refused as a name, not reported as a file that cannot be opened. A
// plain name without a file gets the second message.
TEST_F(AnimScene, ABadControllerNameCannotLeaveTheFolder) {
  dir.Write("lion.json", kLion);
  Object* o = scene.CreateObject("Lion");
  auto* a = o->AddComponent<Animator>();
  a->controller = "../animators/lion";
  EXPECT_THAT(a->ValidateContent(),
              StartsWith("controller: \"../animators/lion\" is not a controller name"));
  a->controller = "missing";
  EXPECT_THAT(a->ValidateContent(), HasSubstr("missing.json: cannot open the controller file"));
}

struct BadController {
  const char* name;
  const char* json;
  const char* field;  // expected right after the file name
  const char* what;
};

void PrintTo(const BadController& c, std::ostream* os) { *os << c.name; }

class AnimatorControllerErrors : public AnimScene,
                                 public ::testing::WithParamInterface<BadController> {};

// The message must run "controller: ", full path, field, complaint, in that order. NotJson has no
// field to name, so the start of its complaint takes that place.
TEST_P(AnimatorControllerErrors, NameTheFileAndTheField) {
  const BadController& c = GetParam();
  std::string path = dir.Write("bad.json", c.json);
  Object* o = scene.CreateObject("Zebra");
  auto* a = o->AddComponent<Animator>();
  a->controller = "bad";
  std::string err = a->ValidateContent();
  EXPECT_THAT(err, StartsWith("controller: " + path + ": " + c.field));
  EXPECT_THAT(err, HasSubstr(c.what));
  // An animator whose controller failed plays nothing and says so once.
  scene.Tick(0.1f, false);
  EXPECT_EQ(a->GetCurrentStateName(), "");
  // The path belongs to this test's folder alone. Validation and the tick both meet the bad file,
  // yet together they leave one line.
  EXPECT_EQ(CountLog(path), 1);
}

// Indexes in the field paths count from 0. MisspeltKey lacks its length as well, so it also fixes
// an order: the unknown key is reported ahead of the missing one. NeverLeaves blames the whole
// transition, because either of two fields would satisfy the rule.
INSTANTIATE_TEST_SUITE_P(
    Files, AnimatorControllerErrors,
    ::testing::Values(
        BadController{"NotJson", "{\"states\": [", "not valid JSON", ""},
        BadController{"NoStates", R"({"states": []})", "states: ", "at least one state"},
        BadController{"MissingLength", R"({"states": [{"name": "Idle"}]})",
                      "states[0].length: ", "missing"},
        BadController{"ZeroLength", R"({"states": [{"name": "Idle", "length": 0}]})",
                      "states[0].length: ", "above 0"},
        BadController{"NegativeSpeed",
                      R"({"states": [{"name": "Idle", "length": 1, "speed": -2}]})",
                      "states[0].speed: ", "0 to 100"},
        BadController{"MisspeltKey", R"({"states": [{"name": "Idle", "lenght": 1}]})",
                      "states[0].lenght: ", "unknown field"},
        BadController{"UnknownTarget",
                      R"({"parameters": [{"name": "Go", "type": "bool"}],
                          "states": [{"name": "Idle", "length": 1}],
                          "transitions": [{"from": "Idle", "to": "Run", "conditions": [{"parameter": "Go"}]}]})",
                      "transitions[0].to: ", "no state \"Run\""},
        BadController{"UnknownParameter",
                      R"({"states": [{"name": "Idle", "length": 1}, {"name": "Run", "length": 1}],
                          "transitions": [{"from": "Idle", "to": "Run", "conditions": [{"parameter": "IsRuning"}]}]})",
                      "transitions[0].conditions[0].parameter: ", "no parameter \"IsRuning\""},
        BadController{"ModeOfTheWrongKind",
                      R"({"parameters": [{"name": "Go", "type": "bool"}],
                          "states": [{"name": "Idle", "length": 1}, {"name": "Run", "length": 1}],
                          "transitions": [{"from": "Idle", "to": "Run",
                                           "conditions": [{"parameter": "Go", "mode": "greater", "value": 1}]}]})",
                      "transitions[0].conditions[0].mode: ", "does not apply to bool"},
        BadController{"NeverLeaves",
                      R"({"states": [{"name": "Idle", "length": 1}, {"name": "Run", "length": 1}],
                          "transitions": [{"from": "Idle", "to": "Run"}]})",
                      "transitions[0]: ", "needs conditions or an exitTime"},
        BadController{
            "EventOutsideTheClip",
            R"({"states": [{"name": "Idle", "length": 1, "events": [{"time": 1.5, "op": "HitPlayer"}]}]})",
            "states[0].events[0].time: ", "from 0 to 1"},
        BadController{
            "UnknownParameterType",
            R"({"parameters": [{"name": "Go", "type": "double"}], "states": [{"name": "Idle", "length": 1}]})",
            "parameters[0].type: ", "\"double\""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sv::test
