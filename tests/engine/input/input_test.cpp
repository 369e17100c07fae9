// The input service against SDL events and scripted input: edges seen even
// when a press and release fall between two frames, screen coordinates with
// y up, touch phases, movement keys and the scripted overrides.
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/input/input_module.h"
#include "tests/engine/input/sdl_events.h"

namespace sv {
namespace {

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetLogQuiet(true);
    // The returned pointer has to be kept, because destroying the module takes the input service
    // out of the scene. module_ is declared after scene and so is destroyed before it.
    module_ = InstallInput(scene);
    input = &module_->input();
  }
  void Frame() { scene.Tick(1.f / 60.f, false); }
  // Passes the event on without ticking, so several events can be gathered into one frame; keys
  // and pointers show them only after Frame.
  void Send(const SDL_Event& e) { input->HandleEvent(e); }

  Scene scene;
  std::unique_ptr<InputModule> module_;
  Input* input = nullptr;
};

TEST_F(InputTest, IsTheScenesServiceAndSampledInStepOne) {
  EXPECT_EQ(scene.Get<Input>(), input);
  EXPECT_EQ(scene.Get<ScriptedInput>(), &input->scripted());
  ASSERT_NE(scene.Get<Screen>(), nullptr);
  // 720 is the width before any resize event; the height is 1280, which the flipped y values in
  // later tests depend on.
  EXPECT_EQ(scene.Get<Screen>()->width, 720);
  Send(Key(SDL_KEYDOWN, SDL_SCANCODE_LCTRL));
  EXPECT_FALSE(input->GetKey(KeyCode::LeftControl));  // not before the frame samples it
  Frame();
  EXPECT_TRUE(input->GetKey(KeyCode::LeftControl));
}

TEST_F(InputTest, AKeyHeldOverFramesHasOneDownAndOneUp) {
  // When send is false, no event goes out and down is ignored; the frame is still ticked and
  // checked.
  struct Step {
    bool send, down;
    bool held, wentDown, wentUp;
  };
  const Step steps[] = {
      {true, true, true, true, false},     // pressed
      {false, false, true, false, false},  // still held
      {true, true, true, false, false},    // a repeat-less second down changes nothing
      {true, false, false, false, true},   // released
      {false, false, false, false, false},
  };
  int i = 0;
  for (const Step& s : steps) {
    if (s.send) Send(Key(s.down ? SDL_KEYDOWN : SDL_KEYUP, SDL_SCANCODE_W));
    Frame();
    EXPECT_EQ(input->GetKey(KeyCode::W), s.held) << "step " << i;
    EXPECT_EQ(input->GetKeyDown(KeyCode::W), s.wentDown) << "step " << i;
    EXPECT_EQ(input->GetKeyUp(KeyCode::W), s.wentUp) << "step " << i;
    ++i;
  }
}

TEST_F(InputTest, APressAndReleaseBetweenTwoFramesIsStillSeen) {
  Send(Key(SDL_KEYDOWN, SDL_SCANCODE_1));
  Send(Key(SDL_KEYDOWN, SDL_SCANCODE_1, /*repeat=*/true));
  Send(Key(SDL_KEYUP, SDL_SCANCODE_1));
  Frame();
  EXPECT_TRUE(input->GetKeyDown("Alpha1"));
  EXPECT_TRUE(input->GetKeyUp("Alpha1"));
  // GetKey gives the state at the end of the sampled events, which is up, while the two edges tell
  // what happened on the way. The next frame clears both edges.
  EXPECT_FALSE(input->GetKey("Alpha1"));
  Frame();
  EXPECT_FALSE(input->GetKeyDown("Alpha1"));
  EXPECT_FALSE(input->GetKeyUp("Alpha1"));
}

TEST_F(InputTest, ScriptedKeysAddToRealOnesByName) {
  ScriptedInput& s = input->scripted();
  EXPECT_EQ(s.SetKey("LeftControl", true), "");
  EXPECT_EQ(s.SetKey("Mouse1", true), "");
  // SetKey returns its error as text, and an empty string means the key was accepted.
  EXPECT_EQ(s.SetKey("LeftCtrl", true), "unknown key \"LeftCtrl\"");
  Frame();
  EXPECT_TRUE(input->GetKey("LeftControl"));
  // Mouse buttons are keys too: the name Mouse1 and button index 1 read the same state.
  EXPECT_TRUE(input->GetMouseButtonDown(1));
  // Held by the player too: releasing the script's hold keeps it down.
  Send(Key(SDL_KEYDOWN, SDL_SCANCODE_LCTRL));
  s.SetKey("LeftControl", false);
  Frame();
  EXPECT_TRUE(input->GetKey(KeyCode::LeftControl));
  // The real press and the script's release fall before the same frame, so the combined key is
  // down in both samples and has no up edge. That edge comes only once the real key is released as
  // well.
  EXPECT_FALSE(input->GetKeyUp(KeyCode::LeftControl));
  Send(Key(SDL_KEYUP, SDL_SCANCODE_LCTRL));
  Frame();
  EXPECT_TRUE(input->GetKeyUp(KeyCode::LeftControl));
  // Reading an unknown name gives false and no error, unlike setting one.
  EXPECT_FALSE(input->GetKey("NoSuchKey"));
}

TEST_F(InputTest, MouseButtonsAndPositionWithYUp) {
  Send(MouseMotion(10, 20));
  Send(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 20));
  Frame();
  // SDL counts y from the top, so 20 becomes 1280 - 20 = 1260.
  EXPECT_EQ(input->mousePosition(), Vec2(10, 1260));
  EXPECT_TRUE(input->GetMouseButtonDown(0));
  ASSERT_EQ(input->pointers().size(), 1u);
  EXPECT_EQ(input->pointers()[0].id, kMousePointerId);
  EXPECT_EQ(input->pointers()[0].phase, TouchPhase::Began);
  EXPECT_EQ(input->touchCount(), 0);  // the mouse is not a touch
  Send(MouseMotion(30, 20));
  Frame();
  EXPECT_EQ(input->pointers()[0].phase, TouchPhase::Moved);
  // With no event since the last frame, a pressed pointer goes from Moved to Stationary.
  Frame();
  EXPECT_EQ(input->pointers()[0].phase, TouchPhase::Stationary);
  Send(MouseButton(SDL_MOUSEBUTTONUP, 30, 20));
  Frame();
  EXPECT_EQ(input->pointers()[0].phase, TouchPhase::Ended);
  EXPECT_EQ(input->pointers()[0].position, Vec2(30, 1260));
  EXPECT_TRUE(input->GetMouseButtonUp(0));
  // An ended pointer stays in the list for one frame so that its release can be read, then it is
  // dropped.
  Frame();
  EXPECT_TRUE(input->pointers().empty());
}

TEST_F(InputTest, TouchesHavePhasesAndAQuickTapShowsBoth) {
  Send(Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f));
  // The window system also sends a mouse copy of the touch: it is dropped.
  Send(MouseButton(SDL_MOUSEBUTTONDOWN, 360, 320, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));
  Frame();
  ASSERT_EQ(input->touchCount(), 1);
  EXPECT_EQ(input->GetTouch(0).phase, TouchPhase::Began);
  // SDL gives finger positions as fractions of the window: 0.5 * 720 = 360 across, and 1280 - 0.25
  // * 1280 = 960 up.
  EXPECT_EQ(input->GetTouch(0).position, Vec2(360, 960));
  EXPECT_FALSE(input->GetMouseButton(0));
  Send(Finger(SDL_FINGERMOTION, 7, 0.6f, 0.25f));
  Frame();
  EXPECT_EQ(input->GetTouch(0).phase, TouchPhase::Moved);
  // Moving from 0.5 to 0.6 of a 720 pixel width is 72 pixels. The tolerance takes up float
  // rounding.
  EXPECT_NEAR(input->GetTouch(0).deltaPosition.x, 72.f, 1e-3f);
  Send(Finger(SDL_FINGERUP, 7, 0.6f, 0.25f));
  // A second finger taps and lifts within the same frame.
  Send(Finger(SDL_FINGERDOWN, 8, 0.1f, 0.9f));
  Send(Finger(SDL_FINGERUP, 8, 0.1f, 0.9f));
  Frame();
  ASSERT_EQ(input->touchCount(), 2);
  EXPECT_EQ(input->GetTouch(0).phase, TouchPhase::Ended);
  // A touch has one phase per frame, so finger 8 shows Began although it has already lifted, and
  // its Ended waits for the next frame. A key tapped this way shows both edges at once.
  EXPECT_EQ(input->GetTouch(1).phase, TouchPhase::Began);
  Frame();
  ASSERT_EQ(input->touchCount(), 1);
  EXPECT_EQ(input->GetTouch(0).fingerId, 8);
  EXPECT_EQ(input->GetTouch(0).phase, TouchPhase::Ended);
  Frame();
  EXPECT_EQ(input->touchCount(), 0);
}

TEST_F(InputTest, LosingFocusReleasesWhatIsHeld) {
  Send(Key(SDL_KEYDOWN, SDL_SCANCODE_W));
  Send(MouseButton(SDL_MOUSEBUTTONDOWN, 5, 5));
  Frame();
  Send(Window(SDL_WINDOWEVENT_FOCUS_LOST));
  Frame();
  EXPECT_FALSE(input->GetKey(KeyCode::W));
  EXPECT_TRUE(input->GetKeyUp(KeyCode::W));
  EXPECT_FALSE(input->GetMouseButton(0));
  // The pointer ends as if the button had been released, so code that follows a press still sees
  // it finish.
  EXPECT_EQ(input->pointers()[0].phase, TouchPhase::Ended);
}

TEST_F(InputTest, MovementKeysStayInsideTheUnitCircle) {
  struct Case {
    std::vector<SDL_Scancode> keys;
    Vec2 expected;
  };
  // W and D together would give (1, 1), of length 1.414; scaled to length 1, each part is 0.7071.
  const float d = std::sqrt(0.5f);
  // Opposite keys cancel to zero, and left shift halves the result, so down gives -0.5.
  const Case cases[] = {
      {{SDL_SCANCODE_W}, {0, 1}},
      {{SDL_SCANCODE_LEFT}, {-1, 0}},
      {{SDL_SCANCODE_W, SDL_SCANCODE_D}, {d, d}},
      {{SDL_SCANCODE_W, SDL_SCANCODE_S}, {0, 0}},
      {{SDL_SCANCODE_DOWN, SDL_SCANCODE_LSHIFT}, {0, -0.5f}},
  };
  for (const Case& c : cases) {
    for (auto k : c.keys) Send(Key(SDL_KEYDOWN, k));
    Frame();
    EXPECT_NEAR(input->movementKeys().x, c.expected.x, 1e-5f);
    EXPECT_NEAR(input->movementKeys().y, c.expected.y, 1e-5f);
    EXPECT_NEAR(input->GetAxisRaw("Vertical"), c.expected.y, 1e-5f);
    for (auto k : c.keys) Send(Key(SDL_KEYUP, k));
    // Samples the releases, so that the next case starts with no key held.
    Frame();
  }
}

TEST_F(InputTest, TheWindowSizeFollowsResizes) {
  Send(Window(SDL_WINDOWEVENT_SIZE_CHANGED, 1280, 720));
  // The size changes as soon as the event is handled, before a frame is ticked.
  EXPECT_EQ(scene.Get<Screen>()->width, 1280);
  EXPECT_EQ(scene.Get<Screen>()->height, 720);
  Send(MouseMotion(0, 0));
  Frame();
  // A mouse at the top edge has y 0 in SDL and so reads as the full new height, 720.
  EXPECT_EQ(input->mousePosition(), Vec2(0, 720));
}

TEST_F(InputTest, TheScriptedTouchIsATouchUntilLifted) {
  input->scripted().SetTouch(Vec2(100, 200));
  Frame();
  ASSERT_EQ(input->touchCount(), 1);
  EXPECT_EQ(input->GetTouch(0).fingerId, kScriptPointerId);
  // Setting a new position while the touch is down moves the same touch and does not begin
  // another.
  input->scripted().SetTouch(Vec2(110, 200));
  Frame();
  EXPECT_EQ(input->GetTouch(0).phase, TouchPhase::Moved);
  // An empty optional lifts the finger. The touch then reads Ended for one frame before it goes,
  // as a real one does.
  input->scripted().SetTouch(std::nullopt);
  Frame();
  EXPECT_EQ(input->GetTouch(0).phase, TouchPhase::Ended);
  Frame();
  EXPECT_EQ(input->touchCount(), 0);
}

TEST_F(InputTest, AClickWithoutAUiIsRefused) {
  Object* b = scene.CreateObject("Button");
  // Click reports failure as text that starts with the object's path in the scene.
  EXPECT_EQ(input->scripted().Click(*b), "/Button: there is no UI to click on");
}

TEST(InputModuleTest, RemovingTheModuleTakesTheServiceOut) {
  Scene scene;
  {
    auto m = InstallInput(scene);
    EXPECT_NE(scene.Get<Input>(), nullptr);
  }
  EXPECT_EQ(scene.Get<Input>(), nullptr);
  EXPECT_EQ(scene.Get<Screen>(), nullptr);
  // Ticks once more with the module destroyed, to check that the scene no longer calls into it.
  scene.Tick(0.1f, false);
}

}  // namespace
}  // namespace sv
