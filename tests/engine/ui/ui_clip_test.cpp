// Screen clips: a "shake" state jiggles the element and fades back to where
// it stood; a "pulse" state swells and shrinks it while it lasts.
#include "engine/ui/ui_clip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/anim/anim_module.h"
#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/core/scene.h"
#include "engine/ui/rect_transform.h"

namespace sv {
namespace {

// Drives a UiClip through an Animator's states and reads the effect off the element's
// RectTransform: the anchored position for a shake, the local scale for a pulse. Clips builds the
// controller, SetUp puts the components on one object and ticks once, and the tests then set a
// parameter and step frames of 0.02 s. Shake is entered by a trigger and leaves by itself after
// one pass, while Low lasts as long as its bool is true.
std::shared_ptr<const AnimatorController> Clips() {
  const std::string text = R"({
    "parameters": [{"name": "Shake", "type": "trigger"}, {"name": "Low", "type": "bool"}],
    "states": [
      {"name": "Idle", "clip": "idle", "length": 1.0},
      {"name": "Shake", "clip": "shake", "length": 0.4, "loop": false},
      {"name": "Low", "clip": "pulse", "length": 0.8}
    ],
    "transitions": [
      {"from": "Any", "to": "Shake", "conditions": [{"parameter": "Shake"}]},
      {"from": "Shake", "to": "Idle", "exitTime": 1.0},
      {"from": "Idle", "to": "Low", "conditions": [{"parameter": "Low"}]},
      {"from": "Low", "to": "Idle", "conditions": [{"parameter": "Low", "mode": "ifNot"}]}
    ]
  })";
  return ParseAnimatorControllerText(text, "test-clips");
}

class UiClipTest : public ::testing::Test {
 protected:
  void SetUp() override {
    anim = InstallAnim(scene, "");
    Object* o = scene.CreateObject("Heart");
    rect = o->AddComponent<RectTransform>();
    // Away from zero, so that an element put back at the origin instead of where it stood would
    // fail.
    rect->anchoredPosition = Vec2(30.f, -40.f);
    animator = o->AddComponent<Animator>();
    animator->SetController(Clips());
    o->AddComponent<UiClip>();
    scene.Tick(0.02f, false);
  }
  void TearDown() override {
    // The scene's components go first, while the module they were installed with still exists.
    scene.UnloadAll(false);
    anim.reset();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene.Tick(0.02f, false);
  }
  Scene scene;
  std::unique_ptr<AnimModule> anim;
  RectTransform* rect = nullptr;
  Animator* animator = nullptr;
};

TEST_F(UiClipTest, AShakeMovesTheElementSidewaysAndPutsItBack) {
  animator->SetTrigger("Shake");
  float widest = 0.f;
  // 15 frames are 0.3 s, inside the shake's 0.4 s.
  for (int i = 0; i < 15; ++i) {
    Frames(1);
    widest = std::max(widest, std::abs(rect->anchoredPosition.x - 30.f));
    EXPECT_FLOAT_EQ(rect->anchoredPosition.y, -40.f);
  }
  EXPECT_GT(widest, 3.f);
  // 20 more frames bring the total to 0.7 s, past the exit to Idle at 0.4 s.
  Frames(20);
  EXPECT_FLOAT_EQ(rect->anchoredPosition.x, 30.f);
}

TEST_F(UiClipTest, APulseSwellsTheElementWhileItLastsAndRestsAfter) {
  animator->SetBool("Low", true);
  float largest = 1.f, smallest = 1.f;
  // 40 frames of 0.02 s cover the pulse's full 0.8 s, so both the swelling and the shrinking are
  // seen.
  for (int i = 0; i < 40; ++i) {
    Frames(1);
    largest = std::max(largest, rect->transform().localScale().x);
    smallest = std::min(smallest, rect->transform().localScale().x);
  }
  EXPECT_GT(largest, 1.05f);
  EXPECT_LT(smallest, 0.95f);
  animator->SetBool("Low", false);
  Frames(3);
  EXPECT_FLOAT_EQ(rect->transform().localScale().x, 1.f);
}

}  // namespace
}  // namespace sv
