// The lion under the joystick: camera-relative turning, the dead zone, running
// and its effects, tiring into the low-energy state, and being stopped and
// restarted by other parts of the game.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/game/avatar/lion_world.h"

namespace game::test {
namespace {

using sv::Vec2;
using sv::Vec3;
using ::testing::ElementsAre;

class PlayerMovement : public LionWorld {
 protected:
  // The slab is one unit thick and centred at -0.5, which puts its top at 0, where the lion is
  // placed. The single step lets Start run, so a test that then sets the stick acts on a lion that
  // is already set up.
  void MakeFlatWorld(const WorldOptions& options = {}) {
    Box(Vec3(0.f, -0.5f, 0.f), Vec3(400.f, 1.f, 400.f));  // top at 0
    MakeWorld(Vec3(0.f), options);
    Steps(1);  // Start
  }
  // Running and RunningEffectsOff are not opposites. Each needs the camera flag, the wind and the
  // trails to agree, so a half-switched state, such as a wide view with silent wind, makes both
  // false. Tests therefore assert the one they mean instead of negating the other.
  bool Running() const { return cam->animalIsRunning && wind->isPlaying() && AllTrailsEmitting(); }
  bool RunningEffectsOff() const {
    return !cam->animalIsRunning && !wind->isPlaying() && !AnyTrailEmitting();
  }
};

// --- camera-relative turning --------------------------------------------------

struct TurnCase {
  const char* name;
  Vec2 stick;
  float cameraYaw;
  // The stick's angle, clockwise from up, plus the camera's yaw. Right is 90, so with the camera
  // at 60 the lion heads 150; up-left is -45, so with the camera at -135 it heads -180, listed as
  // 180.
  float heading;  // expected yaw of the lion, degrees
};
// GoogleTest finds this overload by argument lookup and prints the case's name in a failure
// instead of the raw bytes of the struct.
void PrintTo(const TurnCase& c, std::ostream* os) { *os << c.name; }

class CameraRelativeTurning : public PlayerMovement,
                              public ::testing::WithParamInterface<TurnCase> {};

TEST_P(CameraRelativeTurning, TheLionHeadsWhereTheStickPointsSeenFromTheCamera) {
  const TurnCase& c = GetParam();
  WorldOptions o;
  o.cameraYaw = c.cameraYaw;
  MakeFlatWorld(o);
  Stick(c.stick);
  // A step is 0.02 s, so the lion has 3 s to finish its turn before the yaw is read.
  Steps(150);
  // Compared as a wrapped difference because the table holds both -135 and 240, which lie more
  // than 360 degrees apart; no single range of yaw values could match both directly.
  EXPECT_NEAR(sv::DeltaAngle(Yaw(), c.heading), 0.f, 0.5f) << "yaw " << Yaw();
  // And it walks that way.
  Vec3 from = player->transform.position();
  Steps(10);
  Vec3 walked = sv::Normalized(player->transform.position() - from);
  // Yaw is measured from +z towards +x, hence sine for x and cosine for z: a heading of 90 walks
  // along (1, 0) and 180 along (0, -1).
  float h = c.heading * sv::kDeg2Rad;
  EXPECT_NEAR(walked.x, std::sin(h), 0.01f);
  EXPECT_NEAR(walked.z, std::cos(h), 0.01f);
  EXPECT_NEAR(walked.y, 0.f, 1e-4f);
}

// Both parts at about 0.7071 give a diagonal stick of length 1, the same full deflection as the
// straight cases.
const float kD = std::sqrt(0.5f);
INSTANTIATE_TEST_SUITE_P(
    Sticks, CameraRelativeTurning,
    ::testing::Values(TurnCase{"Up", Vec2(0.f, 1.f), 0.f, 0.f},
                      TurnCase{"Right", Vec2(1.f, 0.f), 0.f, 90.f},
                      TurnCase{"Down", Vec2(0.f, -1.f), 0.f, 180.f},
                      TurnCase{"Left", Vec2(-1.f, 0.f), 0.f, -90.f},
                      TurnCase{"UpRight", Vec2(kD, kD), 0.f, 45.f},
                      TurnCase{"DownLeft", Vec2(-kD, -kD), 0.f, -135.f},
                      TurnCase{"UpWithCameraAt60", Vec2(0.f, 1.f), 60.f, 60.f},
                      TurnCase{"RightWithCameraAt60", Vec2(1.f, 0.f), 60.f, 150.f},
                      TurnCase{"DownWithCameraAt60", Vec2(0.f, -1.f), 60.f, 240.f},
                      TurnCase{"LeftWithCameraAtMinus135", Vec2(-1.f, 0.f), -135.f, 135.f},
                      TurnCase{"UpLeftWithCameraAtMinus135", Vec2(-kD, kD), -135.f, 180.f}),
    [](const auto& info) { return std::string(info.param.name); });

// --- dead zone and running ----------------------------------------------------

struct DeflectionCase {
  const char* name;
  Vec2 stick;
  bool moves;
  bool runs;
};
void PrintTo(const DeflectionCase& c, std::ostream* os) { *os << c.name; }

class StickDeflection : public PlayerMovement,
                        public ::testing::WithParamInterface<DeflectionCase> {};

// All checks follow a single step from rest, so the thresholds must take effect in the very step
// that sees the stick.
TEST_P(StickDeflection, MovesFromOneTenthAndRunsFromEightyFiveHundredths) {
  const DeflectionCase& c = GetParam();
  MakeFlatWorld();
  Stick(c.stick);
  Steps(1);
  EXPECT_EQ(lion->moving, c.moves);
  EXPECT_EQ(lion->MoveForward, c.moves);
  EXPECT_EQ(lion->currentSpeed > 0.f, c.moves);
  EXPECT_EQ(Magnitude() > 0.f, c.moves);
  EXPECT_EQ(Running(), c.runs);
  // Checked beside Running() so that a walking or resting lion must have every running effect off,
  // not just one of them.
  EXPECT_EQ(RunningEffectsOff(), !c.runs);
  // Energy drains only while running.
  EXPECT_EQ(lion->energyAmount < 1.f, c.runs);
  if (c.runs) {
    // One step of drain is the step time multiplied by the consumption rate, taken from a full
    // energy of 1. The bar must show the new value within the same step.
    EXPECT_NEAR(lion->energyAmount, 1.f - kStep * lion->cunsumingEnergySpeed, 1e-6f);
    EXPECT_FLOAT_EQ(energyBar->fillAmount(), lion->energyAmount);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Deflections, StickDeflection,
    ::testing::Values(DeflectionCase{"JustInsideTheDeadZone", Vec2(0.f, 0.0999f), false, false},
                      DeflectionCase{"AtTheDeadZone", Vec2(0.f, 0.1f), true, false},
                      DeflectionCase{"JustBelowRunning", Vec2(0.8499f, 0.f), true, false},
                      DeflectionCase{"AtRunning", Vec2(0.f, 0.85f), true, true},
                      DeflectionCase{"DiagonalWalk", Vec2(0.6f, 0.6f), true, false},
                      DeflectionCase{"DiagonalRun", Vec2(-0.61f, 0.61f), true, true},
                      DeflectionCase{"Full", Vec2(0.f, -1.f), true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerMovement, AcceleratesTowardsTopSpeedTimesDeflection) {
  MakeFlatWorld();
  Stick(Vec2(0.f, 0.5f));
  Steps(1);
  // The goal is top speed 6 times deflection 0.5, which is 3. The first step covers kStep * 10 =
  // 0.2 of the way there from rest, giving 0.6.
  EXPECT_NEAR(lion->currentSpeed, 6.f * 0.5f * kStep * 10.f, 1e-5f);
  Steps(100);
  EXPECT_NEAR(lion->currentSpeed, 3.f, 1e-3f);
  EXPECT_NEAR(Magnitude(), 0.5f, 0.02f);
  // The dust grows with the speed.
  EXPECT_NEAR(dust->transform.localScale().x, lion->currentSpeed * 0.5f, 1e-4f);
}

// The dead zone is not the same as letting go. A touch below 0.1 takes away the drive and the
// energy drain but leaves the running effects as they were; a walking deflection or a release is
// what ends them.
TEST_F(PlayerMovement, ARestingFingerInTheDeadZoneSlowsTheLionButKeepsTheRunningLook) {
  MakeFlatWorld();
  Stick(Vec2(0.f, 1.f));
  Steps(50);
  ASSERT_TRUE(Running());
  float speed = lion->currentSpeed;
  float energy = lion->energyAmount;

  Stick(Vec2(0.f, 0.05f));  // still touching, inside the dead zone
  Steps(50);
  EXPECT_FALSE(lion->moving);
  EXPECT_FALSE(lion->MoveForward);
  EXPECT_LT(lion->currentSpeed, speed * 0.5f);
  EXPECT_LT(Magnitude(), 0.1f);
  EXPECT_TRUE(Running()) << "trails, wind and the wide view stay on";
  EXPECT_FLOAT_EQ(lion->energyAmount, energy);

  Stick(Vec2(0.f, 0.5f));  // walking range switches them off
  Steps(1);
  EXPECT_TRUE(RunningEffectsOff());
}

TEST_F(PlayerMovement, ReleasingTheStickStopsTheLionAndItsRunningLook) {
  MakeFlatWorld();
  Stick(Vec2(0.f, 1.f));
  Steps(50);
  // The finger first rests in the dead zone, where the running look persists, so the change after
  // the next step can only come from the release.
  Stick(Vec2(0.f, 0.05f));
  Steps(5);
  ASSERT_TRUE(Running());
  // An empty optional means no touch at all, unlike a vector near zero, which is a touch in the
  // dead zone.
  Stick(std::nullopt);
  Steps(1);
  EXPECT_TRUE(RunningEffectsOff());
  EXPECT_FALSE(lion->moving);
  EXPECT_FALSE(lion->MoveForward);
  // The effects end in one step, but the speed and the animation blend fade, so they get 3 s to
  // come near zero.
  Steps(150);
  EXPECT_LT(lion->currentSpeed, 0.01f);
  EXPECT_LT(Magnitude(), 0.01f);
}

TEST_F(PlayerMovement, ThePrimaryMouseButtonAloneCountsAsHeld) {
  MakeFlatWorld();
  Stick(Vec2(0.f, 1.f));
  Steps(50);
  Stick(std::nullopt);
  // Set directly on the scripted input, past the Stick helper, so the button is down while the
  // joystick itself stays centred.
  input->input().scripted().SetKey("Mouse0", true);  // pressed somewhere off the joystick
  Steps(2);
  // Held with a centred stick is the dead zone: the running look stays.
  EXPECT_TRUE(cam->animalIsRunning);
  EXPECT_TRUE(AllTrailsEmitting());
  input->input().scripted().SetKey("Mouse0", false);
  Steps(2);
  EXPECT_TRUE(RunningEffectsOff());
}

// --- tiring ---------------------------------------------------------------------

TEST_F(PlayerMovement, RunningDryEntersTheLowEnergyState) {
  WorldOptions o;
  // At 0.5 per second each step drains 0.01, so a full bar falls to 0.05 in about 95 steps and
  // fits the limit of 200 below.
  o.tune = [](PlayerController& p) { p.cunsumingEnergySpeed = 0.5f; };
  MakeFlatWorld(o);
  Stick(Vec2(0.f, 1.f));
  StepsUntil([&] { return lion->energyAmount < 0.25f; }, 200);
  EXPECT_TRUE(energyCanvas->activeSelf());
  EXPECT_FLOAT_EQ(energyRing->fillAmount(), lion->energyAmount);

  int steps = StepsUntil([&] { return !lion->HeCanRun; }, 200);
  // A count equal to the limit would mean the lion never tired, and the checks below would
  // describe the wrong state.
  ASSERT_LT(steps, 200);
  EXPECT_LT(lion->energyAmount, 0.05f);
  EXPECT_FLOAT_EQ(lion->maxSpeed, 3.f);
  EXPECT_FLOAT_EQ(lion->slowFactor, 0.4f);
  EXPECT_TRUE(lowEnergy->activeSelf());
  EXPECT_TRUE(energyBarAnimator->GetBool("LowEnergy"));

  // Full deflection now walks at half speed with a 0.4 blend and drains nothing.
  float energy = lion->energyAmount;
  Steps(200);
  EXPECT_FLOAT_EQ(lion->energyAmount, energy);
  EXPECT_NEAR(lion->currentSpeed, 3.f, 1e-3f);
  // Full deflection 1 times the slow factor 0.4. Speed and blend are lowered separately: the speed
  // goes to half, the blend to 0.4.
  EXPECT_NEAR(Magnitude(), 0.4f, 0.01f);
  // The lion has spent 200 more steps in the low-energy state; halving on each of them, or even
  // once more, would have left 1.5 or less.
  EXPECT_FLOAT_EQ(lion->maxSpeed, 3.f) << "halved once only";
  EXPECT_TRUE(RunningEffectsOff());
}

// --- stopped and restarted ------------------------------------------------------

TEST_F(PlayerMovement, NothingMovesWhileTheGameIsNotRunning) {
  MakeWorld(Vec3(0.f, 10.f, 0.f));  // over nothing: would fall at once
  // Cleared before the first step is taken, so no update ever sees a running game. The unchanged
  // height and inAir together show that falling is held back as well as walking.
  gm->gameIsRunning = false;
  Stick(Vec2(0.f, 1.f));
  Steps(20);
  EXPECT_EQ(player->transform.position(), Vec3(0.f, 10.f, 0.f));
  EXPECT_FALSE(lion->inAir);
  EXPECT_EQ(lion->currentSpeed, 0.f);
}

TEST_F(PlayerMovement, StopMovementFreezesTheLionAtOnceAndStartMovementFreesIt) {
  MakeFlatWorld();
  Stick(Vec2(0.f, 1.f));
  Steps(50);
  lion->StopMovement();
  // No step lies between the call and these checks: StopMovement itself must clear the speed, the
  // blend and the effects. The stick stays at full deflection throughout, so only the stop keeps
  // the lion in place.
  EXPECT_EQ(lion->currentSpeed, 0.f);
  EXPECT_EQ(Magnitude(), 0.f);
  EXPECT_FALSE(lion->MoveForward);
  EXPECT_TRUE(RunningEffectsOff());
  Vec3 at = player->transform.position();
  Steps(20);
  EXPECT_EQ(player->transform.position(), at);

  lion->StartMovement();
  EXPECT_TRUE(lion->MoveForward);
  Steps(20);
  EXPECT_GT(player->transform.position().z, at.z + 1.f);
}

TEST_F(PlayerMovement, AScriptedWalkIgnoresTheJoystickButStillMoves) {
  MakeFlatWorld();
  lion->autoRun = true;
  lion->currentSpeed = 2.f;
  lion->RotationOffset = 90.f;
  lion->MoveForward = true;
  // The stick points down, which would turn the lion to 180. Ending at 90 shows that the heading
  // comes from RotationOffset, and the speed of exactly 2 that the joystick's acceleration leaves
  // it alone.
  Stick(Vec2(0.f, -1.f));
  Steps(100);
  EXPECT_NEAR(Yaw(), 90.f, 0.5f);
  EXPECT_GT(player->transform.position().x, 3.f);
  EXPECT_FLOAT_EQ(lion->currentSpeed, 2.f);
}

struct RestartCase {
  const char* name;
  bool tutorial;
  bool firstChildIsBorn;
  // The exact calls the arrow must receive, in order. An empty list still goes with a shown arrow
  // for a later cub: it is switched on but keeps its target.
  std::vector<std::string> arrowCalls;
  bool arrowShown;
};
void PrintTo(const RestartCase& c, std::ostream* os) { *os << c.name; }

class RestartAfterBirth : public PlayerMovement,
                          public ::testing::WithParamInterface<RestartCase> {};

TEST_P(RestartAfterBirth, GivesTheJoystickBackAndPointsTheArrowInTheTutorial) {
  const RestartCase& c = GetParam();
  MakeFlatWorld();
  gm->tutorial = c.tutorial;
  lion->firstChildIsBorn = c.firstChildIsBorn;
  // Arrow and joystick are hidden and both movement locks set beforehand, so each state checked
  // below must have been produced by the restart and was not there already.
  arrow->gameObject().SetActive(false);
  stick->gameObject().SetActive(false);
  lion->autoRun = true;
  lion->stopMoving = true;

  lion->StartMovementAfterBirth();
  EXPECT_EQ(arrow->calls, c.arrowCalls);
  EXPECT_EQ(arrow->gameObject().activeSelf(), c.arrowShown);
  EXPECT_THAT(sensor->calls, ElementsAre("SetPayButtonForSpeed", "EnableSecondCollider"));
  EXPECT_FALSE(lion->autoRun);
  EXPECT_FALSE(lion->stopMoving);
  EXPECT_TRUE(lion->MoveForward);
  EXPECT_TRUE(stick->gameObject().activeSelf());
  Stick(Vec2(1.f, 0.f));
  Steps(30);
  EXPECT_GT(player->transform.position().x, 1.f) << "steered by the joystick again";
}

INSTANTIATE_TEST_SUITE_P(Tutorial, RestartAfterBirth,
                         ::testing::Values(
                             RestartCase{
                                 "FirstCubInTheTutorial", true, false, {"TargetIsMeatPlace"}, true},
                             RestartCase{"LaterCubInTheTutorial", true, true, {}, true},
                             RestartCase{"AfterTheTutorial", false, false, {}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerMovement, RestartingWithTheTutorialPointsAtTheMateUntilSheIsIntroduced) {
  MakeFlatWorld();
  lion->StopMovement();
  lion->StartMovementWithTutorial();
  EXPECT_FALSE(lion->stopMoving);
  EXPECT_THAT(arrow->calls, ElementsAre("TargetIsMother"));
  // Once this flag is set the second restart must add no call, so the recorded list still holds
  // the single entry from the first.
  lion->motherTutIsDone = true;
  lion->StartMovementWithTutorial();
  EXPECT_THAT(arrow->calls, ElementsAre("TargetIsMother"));
}

TEST_F(PlayerMovement, MissingCollaboratorsNeverStopTheRestart) {
  MakeFlatWorld();
  // The references are cleared after Start has run, so the calls below meet them missing in the
  // middle of play. The tutorial is on because that is when the restart turns to the arrow.
  lion->arrowController = nullptr;
  lion->playerSecondSensor = nullptr;
  lion->joystickCanvas = nullptr;
  lion->camCam = nullptr;
  lion->animator = nullptr;
  gm->tutorial = true;
  lion->autoRun = true;
  lion->StopMovement();
  lion->StartMovementAfterBirth();
  lion->StartMovementWithTutorial();
  EXPECT_FALSE(lion->autoRun);
  Stick(Vec2(0.f, 1.f));
  Steps(30);
  EXPECT_GT(player->transform.position().z, 1.f);
}

}  // namespace
}  // namespace game::test
