// The world props: plants bending and swinging back, bush bursts, breakable
// objects, the x-distance switch, the trigger cleaners, camera-facing and
// spinning objects, sleeping fragments and the frame-time overlay.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/fx/mesh_demolition.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/model_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/services/scene_services.h"
#include "engine/ui/text.h"
#include "game/props/bush_ambush.h"
#include "game/props/chipfall_part.h"
#include "game/props/deactivator.h"
#include "game/props/disable_objects.h"
#include "game/props/disabler.h"
#include "game/props/face_with_camera.h"
#include "game/props/mobile_utile_script.h"
#include "game/props/object_rotator.h"
#include "game/props/objects_on_ground.h"
#include "game/props/plant_rotator.h"

namespace game {
namespace {

using sv::Vec3;
// Fifty ticks make a second, and time-based expectations below allow for a step or two of this
// length.
constexpr float kStep = 0.02f;

// Base for the prop tests: a scene with services but no navigation. Tests mostly call the trigger
// handlers directly with a Toucher, so an entry happens exactly when the test says, and use
// Seconds to let timers and motion run.
class Props : public ::testing::Test {
 protected:
  void SetUp() override {
    sv::SetLogQuiet(true);
    sv::SceneServicesOptions o;
    o.withNavigation = false;
    services = sv::InstallSceneServices(scene, o);
  }
  void TearDown() override { services.reset(); }
  void Seconds(float s) {
    // Adding a half rounds to the nearest tick, since a quotient such as 4.9999 would otherwise be
    // cut to 4. Seconds(kStep) gives exactly one tick.
    for (int i = 0, n = static_cast<int>(s / kStep + 0.5f); i < n; ++i) scene.Tick(kStep, false);
  }
  // A collider with `tag`, as the avatar's sensors or a falling shard carry.
  sv::Collider& Toucher(const char* tag, const Vec3& at = Vec3(0.f)) {
    // The scene owns the object, so the returned reference stays good as long as the object does.
    sv::Object* o = scene.CreateObject(std::string("Toucher") + tag);
    o->tag = tag;
    o->transform.SetPosition(at);
    auto* c = o->AddComponent<sv::SphereCollider>();
    c->isTrigger = true;
    return *c;
  }

  sv::Scene scene;
  std::unique_ptr<sv::SceneServices> services;
};

// --- plants -----------------------------------------------------------------------------

class Plant : public Props {
 protected:
  // The player and the plant both start unrotated, and playerT is set before the first tick so
  // that the plant has its heading from the start.
  void Make() {
    player = scene.CreateObject("Player");  // heading along +z
    plant = scene.CreateObject("Plant")->AddComponent<PlantRotator>();
    plant->playerT = player;
    Seconds(kStep);  // Start takes the rotation
  }
  // An unsigned angle from the rest pose: it tells how far the plant leans but not which way, so
  // direction needs a check of its own.
  float Lean() const { return sv::Angle(plant->transform().rotation(), plant->firstRot); }
  sv::Object* player = nullptr;
  PlantRotator* plant = nullptr;
};

// The second entry comes 0.2 s into the bend. Had it restarted the half second, the bend would
// have run 0.7 s and reached about 70 degrees instead of 50, outside the tolerance of 4.
TEST_F(Plant, LeansAwayAlongTheHeadingForHalfASecondAndIgnoresASecondEntry) {
  Make();
  sv::Collider& lion = Toucher("PlayerAttacker");
  plant->OnTriggerEnter(lion);
  Seconds(0.2f);
  plant->OnTriggerEnter(lion);  // already bending
  Seconds(0.6f);
  EXPECT_FALSE(plant->bending);
  // 100 degrees a second for the frames of half a second, once.
  EXPECT_NEAR(Lean(), 50.f, 100.f * 2.f * kStep);
  // Away from the avatar's heading: about the forward axis, backwards.
  const Vec3 up = plant->transform().up();
  // A lean of 50 degrees gives an x of about 0.77, so the bound leaves room for the tolerance
  // while ruling out a tilt to the other side.
  EXPECT_GT(up.x, 0.5f) << "a negative turn about z tips the top towards +x";
  sv::Collider& zebra = Toucher("Prey");
  plant->OnTriggerEnter(zebra);
  EXPECT_FALSE(plant->bending) << "only the avatar bends it";
}

// The exit comes 0.1 s into a bend of half a second, so bending and returning overlap. By 0.6 s
// the bend has ended, and the return then has 5 s to bring the plant within a degree of its rest
// pose.
TEST_F(Plant, LeavingWhileItBendsStartsTheReturnAtOnceAndItSettlesBack) {
  Make();
  sv::Collider& lion = Toucher("PlayerAttacker");
  plant->OnTriggerEnter(lion);
  Seconds(0.1f);
  plant->OnTriggerExit(lion);
  EXPECT_TRUE(plant->bending);
  EXPECT_TRUE(plant->backing) << "both run on the same frames until the bend ends";
  Seconds(0.5f);
  EXPECT_FALSE(plant->bending);
  Seconds(5.f);
  EXPECT_FALSE(plant->backing);
  EXPECT_LT(Lean(), 1.f);
}

// --- the x-distance switch --------------------------------------------------------------

TEST_F(Props, TheDisablerCountsOnlyTheXDistanceToTheCamera) {
  sv::Object* cam = scene.CreateObject("MainCamera");
  cam->tag = "MainCamera";
  sv::Object* holder = scene.CreateObject("Far");
  // The switched object is a child, while the Disabler sits on the parent. The parent stays active
  // and can turn the group on again.
  sv::Object* group = scene.CreateObject("Group", holder);
  auto* d = holder->AddComponent<Disabler>();
  // The limit itself counts as far: 9.9 keeps the group on and 10 turns it off. The sign is
  // ignored, so -30 is off and -9 is on.
  d->dis = 10.f;
  const struct {
    Vec3 camera;
    bool active;
  } cases[] = {{{0.f, 0.f, 500.f}, true},    // straight ahead, however far
               {{0.f, 80.f, -500.f}, true},  // behind and above
               {{9.9f, 0.f, 0.f}, true},    {{10.f, 0.f, 0.f}, false},
               {{-30.f, 0.f, 0.f}, false},  {{-9.f, 0.f, 3.f}, true}};
  // The cases share one object and run in order, so the last one also checks that a group switched
  // off at -30 comes back.
  for (const auto& c : cases) {
    cam->transform.SetPosition(c.camera);
    Seconds(kStep);
    EXPECT_EQ(group->activeSelf(), c.active) << c.camera.x << "," << c.camera.z;
  }
}

// --- breaking and fragments -------------------------------------------------------------

TEST_F(Props, ABreakableObjectShattersOnceIntoSleepyFragmentsWhenTheAvatarRunsIn) {
  sv::Object* pot = scene.CreateObject("Pot");
  auto* trigger = pot->AddComponent<sv::BoxCollider>();
  trigger->isTrigger = true;
  pot->AddComponent<sv::ModelRenderer>()->model = "rock";
  auto* bomb = pot->AddComponent<sv::MeshDemolition>();
  sv::Object* pieces = scene.CreateObject("Pieces");
  // Starts inactive so that its activation can be put down to the break.
  pieces->SetActive(false);
  auto* breakable = pot->AddComponent<ObjectsOnGround>();
  breakable->fragments = pieces;
  breakable->chipModel = "rock_small";
  Seconds(kStep);
  breakable->OnTriggerEnter(Toucher("Prey"));
  EXPECT_FALSE(bomb->exploded()) << "only the avatar breaks it";
  breakable->OnTriggerEnter(Toucher("PlayerAttacker"));
  // The outcome is read one tick after the entry, which gives the shattering and the removal of
  // the renderer a frame to complete.
  Seconds(kStep);
  EXPECT_TRUE(bomb->exploded());
  EXPECT_FALSE(trigger->enabled());
  EXPECT_TRUE(pieces->activeSelf());
  EXPECT_EQ(pot->GetComponent<sv::ModelRenderer>(), nullptr) << "the intact object is gone";
  // Without this an empty list would let the loop below pass without checking a single fragment.
  ASSERT_FALSE(bomb->fragments().empty());
  for (const auto& f : bomb->fragments()) {
    ASSERT_TRUE(f);
    EXPECT_NE(f->GetComponent<ChipfallPart>(), nullptr);
    ASSERT_NE(f->GetComponent<sv::ModelRenderer>(), nullptr);
    EXPECT_EQ(f->GetComponent<sv::ModelRenderer>()->model, "rock_small");
  }
  const size_t count = bomb->fragments().size();
  // A direct second call must not add another set of fragments.
  breakable->Explode();
  EXPECT_EQ(bomb->fragments().size(), count);
}

// Each contact's end restarts the five seconds. The exits come 0, 2, 4 and 6 s into the loop, so a
// timer left running from the first would fire at 5 s and fail the check after the third.
TEST_F(Props, AFragmentSleepsFiveSecondsAfterItsLastContactEnded) {
  sv::Object* chip = scene.CreateObject("Chip");
  chip->AddComponent<sv::BoxCollider>();
  auto* body = chip->AddComponent<sv::Rigidbody>();
  // Keeps the lone chip from falling, so the timer is what puts it to rest.
  body->useGravity = false;
  auto* part = chip->AddComponent<ChipfallPart>();
  sv::Collision touch;
  Seconds(1.f);
  for (int i = 0; i < 4; ++i) {  // a contact ending every 2 s for 8 s
    part->OnCollisionExit(touch);
    Seconds(2.f);
    EXPECT_TRUE(part->IsInvoking("MakeItSleep")) << "still tumbling at " << scene.time.time;
  }
  Seconds(2.9f);  // 4.9 s after the last contact
  EXPECT_TRUE(part->IsInvoking("MakeItSleep"));
  // Brings the total to 5.1 s after the last exit, just past the limit.
  Seconds(0.2f);
  EXPECT_FALSE(part->IsInvoking("MakeItSleep"));
  EXPECT_TRUE(body->IsSleeping());
}

// --- bursts and cleaners ------------------------------------------------------------------

TEST_F(Props, TheBushBurstsWhereTheAvatarEntersAndWhereItLeaves) {
  sv::Object* bush = scene.CreateObject("Bush");
  auto* box = bush->AddComponent<sv::BoxCollider>();
  box->isTrigger = true;
  // The box reaches 1 unit from its centre on each axis. The bursts are expected at the box's
  // nearest point to the toucher: (5, 0.5, 0) gives (1, 0.5, 0), and (0, 0, -7) gives (0, 0, -1).
  box->size = Vec3(2.f);
  auto* ambush = bush->AddComponent<BushAmbush>();
  ambush->enterLeaves = scene.CreateObject("In")->AddComponent<sv::ParticleSystem>();
  ambush->exitLeaves = scene.CreateObject("Out")->AddComponent<sv::ParticleSystem>();
  Seconds(kStep);
  // Both systems are stopped after the first tick, so one found playing later was started by its
  // own trigger call.
  ambush->enterLeaves->Stop();
  ambush->exitLeaves->Stop();
  ambush->OnTriggerEnter(Toucher("PlayerAttacker", Vec3(5.f, 0.5f, 0.f)));
  EXPECT_LT(sv::Distance(ambush->enterLeaves->transform().position(), Vec3(1.f, 0.5f, 0.f)), 1e-3f);
  EXPECT_TRUE(ambush->enterLeaves->isPlaying());
  EXPECT_FALSE(ambush->exitLeaves->isPlaying());
  ambush->OnTriggerExit(Toucher("PlayerAttacker", Vec3(0.f, 0.f, -7.f)));
  EXPECT_LT(sv::Distance(ambush->exitLeaves->transform().position(), Vec3(0.f, 0.f, -1.f)), 1e-3f);
  EXPECT_TRUE(ambush->exitLeaves->isPlaying());
}

// The two components act on opposite sides: Deactivator switches off its own object on
// "PowerCatcher", DisableObjects switches off the object that entered on "Shardfall". Each tag
// goes to both, which also shows that neither reacts to the other's.
TEST_F(Props, TheCleanersActOnlyOnTheirTags) {
  const struct {
    const char* tag;
    bool selfOff, otherOff;
  } cases[] = {{"PowerCatcher", true, false}, {"Shardfall", false, true}, {"Player", false, false}};
  for (const auto& c : cases) {
    // Built anew for each case, because an object switched off by one case would spoil the next.
    sv::Object* self = scene.CreateObject("Catcher");
    auto* deactivator = self->AddComponent<Deactivator>();
    auto* cleaner = scene.CreateObject("Cleaner")->AddComponent<DisableObjects>();
    sv::Collider& other = Toucher(c.tag);
    deactivator->OnTriggerEnter(other);
    cleaner->OnTriggerEnter(other);
    EXPECT_EQ(!self->activeSelf(), c.selfOff) << c.tag;
    EXPECT_EQ(!other.gameObject().activeSelf(), c.otherOff) << c.tag;
  }
}

// --- facing, spinning and the overlay -----------------------------------------------------

TEST_F(Props, APictureShowsTheCameraTheSameFaceAndASpinnerTurnsAboutItsZ) {
  sv::Object* cam = scene.CreateObject("MainCamera");
  cam->tag = "MainCamera";
  cam->transform.SetEulerAngles(Vec3(40.f, 120.f, 0.f));
  auto* picture = scene.CreateObject("Picture")->AddComponent<FaceWithCamera>();
  // Placed well off the camera's axis, so a picture turned towards the camera's position would
  // fail. It has to take on the camera's own orientation, up vector included.
  picture->transform().SetPosition(Vec3(30.f, 2.f, -4.f));
  auto* spinner = scene.CreateObject("Spinner")->AddComponent<ObjectRotator>();
  spinner->speed = 90.f;
  spinner->transform().SetEulerAngles(Vec3(0.f, 30.f, 0.f));
  Seconds(1.f);
  EXPECT_LT(sv::Distance(picture->transform().forward(), cam->transform.forward()), 1e-4f);
  EXPECT_LT(sv::Distance(picture->transform().up(), cam->transform.up()), 1e-4f);
  const Vec3 e = spinner->transform().eulerAngles();
  EXPECT_NEAR(e.y, 30.f, 1e-2f) << "its own heading stays";
  // 90 degrees a second for one second. The tolerance is a little over one tick's turn of 1.8
  // degrees.
  EXPECT_NEAR(e.z, 90.f, 2.f);
}

// The average starts at 0 and moves a tenth of the way to the current frame time each frame: the
// first tick gives 0.1 * 0.02 = 0.002. After 3 more seconds, 150 frames, the remaining gap is
// negligible and the caption settles at 20.0 ms.
TEST_F(Props, TheOverlayShowsTheSmoothedFrameTimeAndItsRate) {
  // The rate is 1 / 0.016 = 62.5, shown as 62.
  EXPECT_EQ(MobileUtileScript::Caption(0.016f), "16.0 ms (62 fps)");
  EXPECT_EQ(MobileUtileScript::Caption(0.f), "0.0 ms (0 fps)") << "no rate before the first frame";
  sv::Object* o = scene.CreateObject("Overlay");
  auto* overlay = o->AddComponent<MobileUtileScript>();
  overlay->label = scene.CreateObject("Label", o)->AddComponent<sv::Text>();
  Seconds(kStep);
  EXPECT_NEAR(overlay->deltaTime, kStep * 0.1f, 1e-5f) << "a tenth of the way each frame";
  Seconds(3.f);
  EXPECT_NEAR(overlay->deltaTime, kStep, 1e-4f);
  EXPECT_EQ(overlay->label->text, "20.0 ms (50 fps)");
  EXPECT_EQ(overlay->label->color, sv::Vec4(0.f, 0.f, 0.5f, 1.f));
}

// --- content checks -------------------------------------------------------------------

TEST_F(Props, ValuesOutOfRangeAreRefusedAtLoadWithTheFieldNamed) {
  sv::Object* o = scene.CreateObject("Checked");
  auto* plant = o->AddComponent<PlantRotator>();
  auto* disabler = o->AddComponent<Disabler>();
  auto* rotator = o->AddComponent<ObjectRotator>();
  auto* breakable = o->AddComponent<ObjectsOnGround>();
  // Checking the defaults first means that a message in the cases below comes from the value just
  // spoiled.
  for (const sv::Component* c :
       std::initializer_list<const sv::Component*>{plant, disabler, rotator, breakable}) {
    EXPECT_EQ(c->ValidateContent(), "") << "the defaults are good";
  }
  // The order matters: the cases share the components, and each later plant case first restores
  // the field spoiled before it, so that one bad value remains. NaN is included because
  // comparisons with it are false, which lets it slip past a check written as below the minimum or
  // above the maximum.
  const struct {
    std::function<void()> spoil;
    const sv::Component* component;
    const char* field;
  } cases[] = {
      {[&] { plant->secSec = 0.f; }, plant, "secSec"},
      {[&] { plant->secSec = 0.5f, plant->backSpeed = -1.f; }, plant, "backSpeed"},
      {[&] { plant->backSpeed = 3.f, plant->bendSpeed = std::nanf(""); }, plant, "bendSpeed"},
      {[&] { disabler->dis = -2.f; }, disabler, "dis"},
      {[&] { rotator->speed = 1e9f; }, rotator, "speed"},
      {[&] { breakable->chipScale = 0.f; }, breakable, "chipScale"},
  };
  for (const auto& c : cases) {
    c.spoil();
    // The message must open with the field's name and a colon, so an error about a different field
    // does not pass.
    EXPECT_THAT(c.component->ValidateContent(), ::testing::StartsWith(std::string(c.field) + ":"));
  }
}

}  // namespace
}  // namespace game
