// The soundscape in a small world: it names its world's music and ambience
// (composing nothing where no sound is made), follows the nearness of water
// and plays the stings of the big moments.
#include "game/sound/soundscape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/render/water_renderer.h"
#include "engine/services/scene_services.h"

namespace game {
namespace {

using sv::Vec3;

class SoundscapeWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    sv::SetLogQuiet(true);
    sv::ClearLogLines();
    sv::SceneServicesOptions o;
    o.withNavigation = false;
    o.audio.logCues = true;
    services = sv::InstallSceneServices(scene, o);
    player = scene.CreateObject("Player");
    Water("Lake", "disc", {20.f, 20.f}, {0.f, 0.f, 0.f});
    Water("River", "rect", {10.f, 100.f}, {100.f, 0.f, 0.f});
    sv::Object* o2 = scene.CreateObject("Soundscape");
    sound = o2->AddComponent<Soundscape>();
    sound->listener = player;
    sound->score = "Rivers";
  }
  void TearDown() override { services.reset(); }
  void Water(const char* name, const char* shape, sv::Vec2 size, Vec3 at) {
    sv::Object* o = scene.CreateObject(name);
    o->transform.SetPosition(at);
    auto* w = o->AddComponent<sv::WaterRenderer>();
    w->shape = shape;
    w->size = size;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene.Tick(1.f / 60, false);
  }
  bool Logged(const std::string& line) const {
    const auto& lines = sv::LogLines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }

  sv::Scene scene;
  std::unique_ptr<sv::SceneServices> services;
  sv::Object* player = nullptr;
  Soundscape* sound = nullptr;
};

TEST_F(SoundscapeWorld, NamesItsWorldsMusicAndAmbienceWithoutComposingInASilentRun) {
  Frames(2);
  sv::Audio& audio = *services->audio;
  EXPECT_EQ(audio.musicName(), "Rivers");
  EXPECT_EQ(audio.ambienceName(), "Rivers");
  EXPECT_TRUE(Logged("music Rivers"));
  EXPECT_FALSE(audio.rendersSound());
  EXPECT_EQ(audio.mixer().musicVoices(), 0);  // silent: nothing was handed to the mixer
}

TEST_F(SoundscapeWorld, TheWaterIsHeardByHowNearItsEdgeIs) {
  struct Case {
    Vec3 at;
    float level;
  } cases[] = {
      {{0.f, 0.f, 0.f}, 1.f},    // in the lake
      {{12.f, 0.f, 0.f}, 1.f},   // 2 from its edge
      {{27.f, 0.f, 0.f}, 0.5f},  // 17 out: halfway between near (4) and far (30)
      {{60.f, 0.f, 0.f}, 0.f},   // far from both
      {{92.f, 0.f, 40.f}, 1.f},  // on the river's bank
  };
  Frames(1);
  for (const Case& c : cases) {
    player->transform.SetPosition(c.at);
    EXPECT_NEAR(sound->WaterLevel(), c.level, 0.01f) << c.at.x << " " << c.at.z;
  }
  scene.Find("/River")->SetActive(false);  // a water not there is not heard
  player->transform.SetPosition({92.f, 0.f, 40.f});
  EXPECT_NEAR(sound->WaterLevel(), 0.f, 0.01f);
}

TEST_F(SoundscapeWorld, AMomentPlaysItsStingInTheWorldBeingPlayed) {
  Frames(1);
  Soundscape::Sting(scene, sound::Moment::CubGrown);
  Soundscape::Sting(scene, sound::Moment::HugePreyKill);
  EXPECT_EQ(services->audio->stingCount(), 2u);
  EXPECT_TRUE(Logged("sting CubGrown"));
  EXPECT_TRUE(Logged("sting HugePreyKill"));
  sound->gameObject().SetActive(false);  // a world without one: nothing, no crash
  Soundscape::Sting(scene, sound::Moment::StationBought);
  EXPECT_EQ(services->audio->stingCount(), 2u);
}

TEST_F(SoundscapeWorld, ContentOutsideItsRangesIsRefused) {
  struct Case {
    const char* score;
    float near, far;
    bool ok;
  } cases[] = {{"Savanna", 4.f, 30.f, true},
               {"Jungle", 4.f, 30.f, false},
               {"Rivers", 30.f, 4.f, false},
               {"Rivers", -1.f, 30.f, false},
               {"Rivers", 4.f, NAN, false}};
  for (const Case& c : cases) {
    sound->score = c.score;
    sound->waterNear = c.near;
    sound->waterFar = c.far;
    EXPECT_EQ(sound->ValidateContent().empty(), c.ok) << c.score << " " << c.near << " " << c.far;
  }
}

}  // namespace
}  // namespace game
