// The camera director: the glide after the lion, the view widening while it
// runs, and the follow sequences other parts hand the camera to.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/game/avatar/lion_world.h"

namespace game::test {
namespace {

using sv::Vec2;
using sv::Vec3;
using ::testing::ElementsAre;

class CamCamTest : public LionWorld {
 protected:
  void MakeFlatWorld(int cameraSpeed = 4) {
    Box(Vec3(0.f, -0.5f, 0.f), Vec3(400.f, 1.f, 400.f));
    MakeWorld(Vec3(0.f));
    // Set before the first step, so the camera never moves at another rate. With a step of 0.02 s,
    // speed 4 closes 0.08 of the remaining distance per step.
    cam->cameraSpeed = cameraSpeed;
    caller = build->CreateObject("Caller")->AddComponent<Recorder>();
    other = build->CreateObject("Other");
    other->transform.SetPosition(Vec3(20.f, 0.f, 30.f));
    // Objects added to the build scene after MakeWorld have to be handed over to the running scene
    // before they take part in it.
    scene.AdoptRoots(*build);
    Steps(1);  // Start: the offset is taken
    offset = cam->offset;
  }
  Vec3 CameraAt() const { return cameraObject->transform.position(); }
  // Measures how far the camera is from the spot where it would frame the object, not from the
  // object itself. Zero means the object is shown exactly as the lion normally is.
  float DistanceTo(const sv::Object& o) const {
    return sv::Distance(CameraAt(), o.transform.position() + offset);
  }

  Recorder* caller = nullptr;  // runs the sequences, as the asking part would
  sv::Object* other = nullptr;
  Vec3 offset{0.f};
};

// --- following the lion ---------------------------------------------------------

TEST_F(CamCamTest, TheOffsetIsTakenAtStartAndTheCameraNeverTurns) {
  MakeFlatWorld();
  // The lion starts at the origin, so the offset equals the camera's starting position.
  EXPECT_EQ(offset, Vec3(0.f, 13.5f, -11.f));
  sv::Quat rotation = cameraObject->transform.rotation();
  Stick(Vec2(1.f, 1.f));
  Steps(100);
  EXPECT_EQ(cameraObject->transform.rotation(), rotation);
}

struct FollowCase {
  const char* name;
  int cameraSpeed;
  // Speed 50 gives exactly 0.02 * 50 = 1. Speed 80 gives 1.6, which must be limited to 1, or the
  // camera would shoot past the lion and fail the check made on each step.
  bool snaps;  // dt * cameraSpeed >= 1
};
void PrintTo(const FollowCase& c, std::ostream* os) { *os << c.name; }

class CamCamFollow : public CamCamTest, public ::testing::WithParamInterface<FollowCase> {};

TEST_P(CamCamFollow, GlidesAfterTheLionAndSitsOnTheSpotWhenTheRateReachesOne) {
  MakeFlatWorld(GetParam().cameraSpeed);
  Stick(Vec2(0.f, 1.f));
  float largest = 0.f;
  for (int i = 0; i < 100; ++i) {
    Steps(1);
    largest = std::max(largest, DistanceTo(*player));
    if (GetParam().snaps) {
      ASSERT_LT(DistanceTo(*player), 1e-4f) << "step " << i;
    }
  }
  if (!GetParam().snaps) {
    // At a running speed of 6 the lion gains 0.12 per step, and a camera closing 0.08 of the gap
    // settles about 1.4 behind, well above this bound.
    EXPECT_GT(largest, 0.5f) << "a slow camera trails a running lion";
  }
  Stick(std::nullopt);
  // With the lion at rest even the slow camera must close the gap completely, so the trailing was
  // lag and not a lasting error.
  Steps(300);
  EXPECT_LT(DistanceTo(*player), 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Rates, CamCamFollow,
                         ::testing::Values(FollowCase{"Gliding", 4, false},
                                           FollowCase{"Snapping", 50, true},
                                           FollowCase{"BeyondOne", 80, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CamCamTest, TheViewWidensQuicklyWhileRunningAndNarrowsSlowly) {
  MakeFlatWorld();
  Stick(Vec2(0.f, 1.f));
  Steps(50);
  // One second of running takes the view from 60 to nearly 70. After half a second of rest it must
  // still be above 65, which is what separates the slow return from the quick widening.
  EXPECT_GT(camera->fieldOfView, 69.9f);
  Stick(std::nullopt);
  Steps(25);
  // Towards 60 at a sixth of the widening rate.
  EXPECT_GT(camera->fieldOfView, 65.f);
  Steps(300);
  EXPECT_NEAR(camera->fieldOfView, 60.f, 0.1f);
}

// --- follow sequences -----------------------------------------------------------

struct GlideCase {
  const char* name;
  std::function<sv::SequenceId(CamCam&, sv::Ref<sv::Object>)> start;
  // Multiplies the camera's speed: 2 for the cub and the first danger, 1 for the egg.
  float rateScale;
};
void PrintTo(const GlideCase& c, std::ostream* os) { *os << c.name; }

class CamCamSequenceRate : public CamCamTest, public ::testing::WithParamInterface<GlideCase> {};

TEST_P(CamCamSequenceRate, GlidesAfterTheShownObjectAtItsRate) {
  MakeFlatWorld();
  // Also keeps the normal follow from pulling the camera back to the lion during the measurement.
  cam->notShowingPlayer = true;  // as the cub's walk leaves it for FollowChild
  float before = DistanceTo(*other);
  GetParam().start(*cam, other);
  float k = kStep * static_cast<float>(cam->cameraSpeed) * GetParam().rateScale;
  // No step has passed yet, so the sequence must make its first move inside the call that starts
  // it. At scale 2, k is 0.02 * 4 * 2 = 0.16 and 0.84 of the distance is left; the next step
  // leaves 0.84 * 0.84 = 0.7056.
  EXPECT_NEAR(DistanceTo(*other), before * (1.f - k), 1e-3f);
  Steps(1);
  EXPECT_NEAR(DistanceTo(*other), before * (1.f - k) * (1.f - k), 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, CamCamSequenceRate,
    ::testing::Values(
        GlideCase{"Child", [](CamCam& c, sv::Ref<sv::Object> o) { return c.FollowChild(o); }, 2.f},
        GlideCase{"FirstDanger",
                  [](CamCam& c, sv::Ref<sv::Object> o) { return c.FollowFirstDanger(o); }, 2.f},
        GlideCase{"Egg", [](CamCam& c, sv::Ref<sv::Object> o) { return c.FollowEggInCroc(o); },
                  1.f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CamCamTest, FollowChildEndsAtOnceWhenThePlayerIsAlreadyShown) {
  MakeFlatWorld();
  Vec3 at = CameraAt();
  sv::SequenceId id = cam->FollowChild(other);
  // The sequence is over before the call returns. The id is still valid to ask about and the
  // camera has not moved.
  EXPECT_FALSE(cam->IsRunning(id));
  EXPECT_EQ(CameraAt(), at);
}

TEST_F(CamCamTest, FollowChildHoldsTheCameraUntilThePlayerIsShownAgain) {
  MakeFlatWorld(50);  // the doubled rate reaches one: the camera sits on the cub
  cam->ToggleNotShowingPlayer(true);
  sv::SequenceId id = cam->FollowChild(other);
  Steps(10);
  EXPECT_LT(DistanceTo(*other), 1e-4f);
  EXPECT_TRUE(cam->IsRunning(id));
  cam->ToggleNotShowingPlayer(false);
  // One step is enough to end the sequence and return to the lion, since at speed 50 the normal
  // follow also covers the full distance in a step.
  Steps(1);
  EXPECT_FALSE(cam->IsRunning(id));
  EXPECT_LT(DistanceTo(*player), 1e-4f) << "the normal follow is back";
}

TEST_F(CamCamTest, FollowMotherWaitsTwoSecondsWithTheCameraOnTheLion) {
  MakeFlatWorld();
  lion->StopMovement();
  sv::SequenceId id = cam->FollowMother(other);
  lion->StartMovement();  // let it walk during the wait
  Stick(Vec2(1.f, 0.f));
  // The lion walks during the wait, so staying near it proves that the camera is still following
  // and not merely standing still.
  Steps(95);  // 1.9 s
  EXPECT_FALSE(cam->notShowingPlayer);
  EXPECT_LT(DistanceTo(*player), 3.f) << "still following the lion";
  Stick(std::nullopt);
  // Brings the total to 105 steps, or 2.1 s, past the wait and into the show.
  Steps(10);
  EXPECT_TRUE(cam->notShowingPlayer);
  lion->StopMovement();
  float d = DistanceTo(*other);
  Steps(1);
  EXPECT_LT(DistanceTo(*other), d);

  // The total is now 246 steps, or 4.92 s, just short of the 2 s wait plus the 3 s show. Ten more
  // steps reach 5.12 s and must end it.
  Steps(140);  // 2.8 s of the 3 s show
  EXPECT_TRUE(cam->IsRunning(id));
  EXPECT_TRUE(lion->stopMoving);
  Steps(10);
  EXPECT_FALSE(cam->IsRunning(id));
  EXPECT_FALSE(cam->notShowingPlayer);
  EXPECT_FALSE(lion->stopMoving) << "the lion is restarted";
}

TEST_F(CamCamTest, FollowFirstDangerShowsThePredatorForSevenSecondsThenHandsBack) {
  MakeFlatWorld();
  lion->StopMovement();  // the warner stops the lion first
  cam->arrowController = arrow;
  sv::SequenceId id = cam->FollowFirstDanger(other);
  // Unlike the mate's sequence there is no wait: the camera leaves the lion in the starting call.
  EXPECT_TRUE(cam->notShowingPlayer);
  Steps(340);  // 6.8 s
  EXPECT_TRUE(cam->IsRunning(id));
  EXPECT_LT(DistanceTo(*other), 1e-3f);
  EXPECT_TRUE(arrow->calls.empty());
  // 360 steps in all make 7.2 s. The arrow gets its call only at the end, as the empty list
  // checked just before shows.
  Steps(20);
  EXPECT_FALSE(cam->IsRunning(id));
  EXPECT_FALSE(cam->notShowingPlayer);
  EXPECT_FALSE(lion->stopMoving);
  EXPECT_THAT(arrow->calls, ElementsAre("TargetIsFirstDanger"));
}

TEST_F(CamCamTest, APredatorGoneDuringItsShowStillHandsTheCameraBack) {
  MakeFlatWorld();
  lion->StopMovement();
  cam->arrowController = arrow;
  sv::SequenceId id = cam->FollowFirstDanger(other);
  Steps(30);
  // Gone after 0.6 s of the 7. Two steps later everything a full show ends with must have
  // happened: camera back, lion free and arrow pointed.
  scene.Destroy(other);
  Steps(2);
  EXPECT_FALSE(cam->IsRunning(id));
  EXPECT_FALSE(cam->notShowingPlayer);
  EXPECT_FALSE(lion->stopMoving);
  EXPECT_THAT(arrow->calls, ElementsAre("TargetIsFirstDanger"));
}

TEST_F(CamCamTest, ASequenceEndsQuietlyWithItsCamera) {
  MakeFlatWorld();
  // A reference that becomes null when its component is destroyed, which makes it possible to ask
  // about the camera after its death; the fixture's plain pointer must not be used for that.
  sv::Ref<CamCam> camera(cam);
  cam->FollowFirstDanger(other);
  Steps(5);
  scene.Destroy(cameraObject);
  Steps(3);
  EXPECT_EQ(camera.get(), nullptr);
  // The lion carries on without its camera.
  Stick(Vec2(0.f, 1.f));
  Steps(20);
  EXPECT_GT(player->transform.position().z, 1.f);
}

// The part that asks for a sequence may be switched off before it ends (a
// warner that hides itself, a cub that is put away): the camera still hands
// itself back and frees the lion.
TEST_F(CamCamTest, ASequenceOutlivesThePartThatAskedForIt) {
  MakeFlatWorld();
  lion->StopMovement();
  cam->arrowController = arrow;
  sv::SequenceId id = cam->FollowFirstDanger(other);
  caller->gameObject().SetActive(false);
  // 7 / 0.02 is 350, but the division may land just below and be cut to 349; the two extra steps
  // cover that and the step in which the sequence ends.
  Steps(static_cast<int>(7.f / kStep) + 2);
  EXPECT_FALSE(cam->IsRunning(id));
  EXPECT_FALSE(cam->notShowingPlayer);
  EXPECT_FALSE(lion->stopMoving);
  EXPECT_THAT(arrow->calls, ElementsAre("TargetIsFirstDanger"));
}

// A followed cub or egg that is gone cannot hand the camera back by arriving.
class CamCamFollowedGone : public CamCamTest, public ::testing::WithParamInterface<bool> {};

TEST_P(CamCamFollowedGone, HandsTheCameraBack) {
  const bool egg = GetParam();
  MakeFlatWorld();
  cam->notShowingPlayer = true;
  sv::SequenceId id = egg ? cam->FollowEggInCroc(other) : cam->FollowChild(other);
  Steps(3);
  // Shows that the sequence held the camera while its object existed, so the flag cleared below is
  // due to the destruction.
  ASSERT_TRUE(cam->notShowingPlayer);
  scene.Destroy(other);
  Steps(2);
  EXPECT_FALSE(cam->IsRunning(id));
  EXPECT_FALSE(cam->notShowingPlayer);
}

INSTANTIATE_TEST_SUITE_P(Followed, CamCamFollowedGone, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Egg" : "Cub"; });

TEST_F(CamCamTest, FollowMotherInCrocShowsTheMateAndThenTheArrow) {
  MakeFlatWorld();
  other->SetActive(false);
  cam->mother = other;
  sv::Object* crocArrow = scene.CreateObject("CrocArrow");
  cam->arrowControllerCroc = crocArrow->AddComponent<Recorder>();
  crocArrow->SetActive(false);
  sv::SequenceId id = cam->FollowMotherInCroc();
  // The mate is switched on in the starting call, while the camera stays with the lion for the 2 s
  // wait.
  EXPECT_TRUE(other->activeSelf());
  EXPECT_FALSE(cam->notShowingPlayer);
  Steps(105);
  EXPECT_TRUE(cam->notShowingPlayer);
  // 255 steps, or 5.1 s, cover the wait and the 3 s show. The arrow's object, switched off above,
  // must come on by itself at the end.
  Steps(150);
  EXPECT_FALSE(cam->IsRunning(id));
  EXPECT_FALSE(cam->notShowingPlayer);
  EXPECT_TRUE(crocArrow->activeSelf());
}

TEST_F(CamCamTest, RunningWhileASequenceHoldsTheCameraStillWidensTheView) {
  MakeFlatWorld();
  cam->notShowingPlayer = true;
  cam->FollowChild(other);
  Stick(Vec2(0.f, 1.f));
  Steps(60);
  EXPECT_TRUE(cam->notShowingPlayer);
  // The widening must not depend on whom the camera follows: the flag still says the cub is shown,
  // yet the view reaches 70.
  EXPECT_NEAR(camera->fieldOfView, 70.f, 0.05f);
}

TEST_F(CamCamTest, TheSequencesCanBeStartedByNameOnTheCamera) {
  MakeFlatWorld();
  // Wrapped in a reference first, because the call by name passes its argument on to a method that
  // takes this type.
  sv::Ref<sv::Object> shown = other;
  EXPECT_TRUE(cam->CallOp("FollowEggInCroc", shown));
  // The flag was not set beforehand here, so the egg's sequence takes the camera by itself, unlike
  // FollowChild, which ends at once unless the flag is already set.
  EXPECT_TRUE(cam->notShowingPlayer);
  EXPECT_TRUE(cam->CallOp("ToggleNotShowingPlayer", false));
  EXPECT_FALSE(cam->notShowingPlayer);
}

}  // namespace
}  // namespace game::test
