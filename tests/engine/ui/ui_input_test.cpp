// Presses on the UI: the element drawn last wins, a joystick area gives way
// to buttons, a button clicks on release over itself and never moves the
// joystick, and the joystick's axes keep to its dead zone and the unit circle
// whatever drives it.
#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ui_test_util.h"

namespace sv::test {
namespace {

using ::testing::ElementsAre;

// 720 x 1280 window: two screen pixels for three canvas units.
class UiInputTest : public UiScene {
 protected:
  void SetUp() override {
    UiScene::SetUp();
    wallet = scene.CreateObject("GameManager")->AddComponent<Wallet>();
    canvas = MakeCanvas("Canvas");
    // Drawn first: the breed button at the bottom centre, screen (260..460, 150..250).
    breed = Element("BreedButton", canvas, {0.5f, 0.f}, {0.5f, 0.f}, {0, 300}, {300, 150});
    breedButton = breed->AddComponent<Button>();
    breedButton->onClick.Add(*wallet, "PlayerRecivePower", 10);
    // The joystick over the lower half, without a picture of its own.
    area = Element("JoystickArea", canvas, {0, 0}, {1, 0.5f}, {0, 0}, {0, 0}, false);
    ring = Element("Ring", area, Vec2(0.5f), Vec2(0.5f), {0, 0}, {300, 300});
    knob = Element("Knob", ring, Vec2(0.5f), Vec2(0.5f), {0, 0}, {100, 100});
    joystick = area->AddComponent<Joystick>();
    joystick->background = ring->GetComponent<RectTransform>();
    joystick->handle = knob->GetComponent<RectTransform>();
    // A full-screen panel with a close button, hidden at first.
    panel = Element("Panel", canvas, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    close = Element("CloseButton", panel, Vec2(0.5f), Vec2(0.5f), {0, 0}, {200, 100});
    close->AddComponent<Button>()->onClick.Add(*wallet, "Close");
    panel->SetActive(false);
    Frame();
  }
  void Touch(std::optional<Vec2> p) {
    input->scripted().SetTouch(p);
    Frame();
  }

  Wallet* wallet = nullptr;
  Object *canvas = nullptr, *breed = nullptr, *area = nullptr, *ring = nullptr, *knob = nullptr;
  Object *panel = nullptr, *close = nullptr;
  Button* breedButton = nullptr;
  Joystick* joystick = nullptr;
};

TEST_F(UiInputTest, TheElementDrawnLastWinsAndJoysticksGiveWayToButtons) {
  EXPECT_EQ(NameAt({360, 200}), "BreedButton#Button");  // under the joystick area, still pressed
  EXPECT_EQ(NameAt({150, 400}), "JoystickArea#Joystick");
  EXPECT_EQ(NameAt({360, 1000}), "world");
  // The stick's own ring is the stick; where it overlaps the button, the button wins.
  EXPECT_EQ(NameAt({360, 400}), "JoystickArea#Joystick");
  EXPECT_EQ(NameAt({360, 240}), "BreedButton#Button");
  // A picture inside a button is the button.
  Element("Icon", breed, Vec2(0.5f), Vec2(0.5f), {0, 0}, {60, 60});
  EXPECT_EQ(NameAt({360, 200}), "BreedButton#Button");
  panel->SetActive(true);
  EXPECT_EQ(NameAt({360, 200}), "Panel#Image");  // the panel covers both
  EXPECT_EQ(NameAt({150, 400}), "Panel#Image");
  EXPECT_EQ(NameAt({360, 640}), "CloseButton#Button");
  panel->GetComponent<Image>()->raycastTarget = false;  // a see-through panel lets presses by
  EXPECT_EQ(NameAt({150, 400}), "JoystickArea#Joystick");
}

TEST_F(UiInputTest, AHigherSortingOrderIsOnTopWhateverTheCreationOrder) {
  Object* over = MakeCanvas("Overlay", 2);
  Element("Banner", over, Vec2(0.5f), Vec2(0.5f), {0, 0}, {1080, 400});
  Object* under = MakeCanvas("Underlay", 1);
  Element("Backdrop", under, Vec2(0.5f), Vec2(0.5f), {0, 0}, {1080, 400});
  EXPECT_EQ(NameAt({360, 700}), "Banner#Image");
  over->GetComponent<Canvas>()->sortingOrder = 0;
  EXPECT_EQ(NameAt({360, 700}), "Backdrop#Image");
  // World-space canvases show in the world and never catch presses.
  under->GetComponent<Canvas>()->renderMode = CanvasRenderMode::WorldSpace;
  over->GetComponent<Canvas>()->renderMode = CanvasRenderMode::WorldSpace;
  EXPECT_EQ(NameAt({360, 700}), "world");
}

TEST_F(UiInputTest, APressOnAButtonClicksOnReleaseAndNeverMovesTheJoystick) {
  Touch(Vec2(360, 200));
  EXPECT_TRUE(breedButton->pressed());
  EXPECT_FALSE(joystick->IsHeld());
  Touch(Vec2(430, 240));  // sliding across the button drags no stick
  EXPECT_FALSE(joystick->IsHeld());
  EXPECT_EQ(joystick->Direction(), Vec2(0.f));
  EXPECT_TRUE(wallet->calls.empty());
  Touch(std::nullopt);
  EXPECT_FALSE(breedButton->pressed());
  EXPECT_THAT(wallet->calls, ElementsAre("PlayerRecivePower 10"));
  Frame();
  EXPECT_THAT(wallet->calls, ElementsAre("PlayerRecivePower 10"));
}

TEST_F(UiInputTest, APressThatEndsOffTheButtonOrOnALockedOneDoesNotClick) {
  Touch(Vec2(360, 200));
  Touch(Vec2(360, 500));  // slid off into the joystick area: still no stick
  EXPECT_FALSE(joystick->IsHeld());
  Touch(std::nullopt);
  breedButton->interactable = false;
  Touch(Vec2(360, 200));
  EXPECT_FALSE(breedButton->pressed());
  Touch(std::nullopt);
  EXPECT_TRUE(wallet->calls.empty());
}

TEST_F(UiInputTest, TheMouseClicksAButtonThroughRealEvents) {
  auto button = [&](Uint32 type) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 360;
    e.button.y = 1280 - 200;  // SDL counts from the top
    input->HandleEvent(e);
  };
  button(SDL_MOUSEBUTTONDOWN);
  button(SDL_MOUSEBUTTONUP);  // both before one frame
  Frame();
  Frame();
  EXPECT_THAT(wallet->calls, ElementsAre("PlayerRecivePower 10"));
}

TEST_F(UiInputTest, AScriptedClickIsRefusedWhenTheButtonCannotBePressed) {
  ScriptedInput& s = input->scripted();
  EXPECT_EQ(s.Click(*close), "/Canvas/Panel/CloseButton is inactive");
  breedButton->interactable = false;
  EXPECT_EQ(s.Click(*breed), "/Canvas/BreedButton is not interactable");
  EXPECT_EQ(s.Click(*ring), "/Canvas/JoystickArea/Ring has no Button");
  EXPECT_TRUE(wallet->calls.empty());
  panel->SetActive(true);
  EXPECT_EQ(s.Click(*close), "");
  EXPECT_THAT(wallet->calls, ElementsAre("Close"));
}

TEST_F(UiInputTest, APressAtTheWindowsEdgeKeepsTheRingAndItsPushedKnobOnScreen) {
  for (Vec2 press : {Vec2(10, 5), Vec2(715, 630)}) {
    Touch(press);
    ASSERT_TRUE(joystick->IsHeld());
    Touch(press + Vec2(0, -300));  // pushed hard down: the knob goes to the ring's edge
    const UiRect area = ScreenRectOf(*this->area);
    const UiRect ringAt = ScreenRectOf(*ring);
    const UiRect knobAt = ScreenRectOf(*knob);
    for (const UiRect& r : {ringAt, knobAt}) {
      EXPECT_GE(r.min.x, area.min.x - 1e-3f);
      EXPECT_GE(r.min.y, area.min.y - 1e-3f);
      EXPECT_LE(r.max.x, area.max.x + 1e-3f);
      EXPECT_LE(r.max.y, area.max.y + 1e-3f);
    }
    EXPECT_NEAR(glm::length(joystick->Direction()), 1.f, 1e-4f);
    EXPECT_LT(joystick->Vertical(), -0.7f) << "it still points to the finger";
    Touch(std::nullopt);
  }
}

struct DragCase {
  const char* name;
  Vec2 offset;  // screen pixels from the press; the ring's radius is 100
  Vec2 axes;
};
void PrintTo(const DragCase& c, std::ostream* os) { *os << c.name; }

class JoystickDrag : public UiInputTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(JoystickDrag, GivesAxesInsideTheUnitCircleWithADeadZone) {
  const DragCase& c = GetParam();
  Vec2 press{150, 400};
  Touch(press);
  EXPECT_TRUE(joystick->IsHeld());
  EXPECT_EQ(joystick->source(), JoystickSource::Pointer);
  EXPECT_EQ(joystick->Direction(), Vec2(0.f));
  // Floating: the ring came to the finger.
  EXPECT_NEAR(ring->GetComponent<RectTransform>()->screenPosition().x, press.x, 1e-3f);
  Touch(press + c.offset);
  EXPECT_NEAR(joystick->Horizontal(), c.axes.x, 1e-4f);
  EXPECT_NEAR(joystick->Vertical(), c.axes.y, 1e-4f);
  EXPECT_LE(glm::length(joystick->Direction()), 1.f + 1e-5f);
  // The knob follows the finger up to the ring's edge (150 canvas units).
  Vec2 knobAt = knob->GetComponent<RectTransform>()->anchoredPosition;
  EXPECT_LE(glm::length(knobAt), 150.f + 1e-3f);
  Touch(std::nullopt);
  EXPECT_FALSE(joystick->IsHeld());
  EXPECT_EQ(joystick->Direction(), Vec2(0.f));
  EXPECT_EQ(ring->GetComponent<RectTransform>()->anchoredPosition, Vec2(0.f));
  EXPECT_EQ(knob->GetComponent<RectTransform>()->anchoredPosition, Vec2(0.f));
}

INSTANTIATE_TEST_SUITE_P(
    Offsets, JoystickDrag,
    ::testing::Values(DragCase{"InsideTheDeadZone", {3, 2}, {0, 0}},
                      DragCase{"JustOutsideTheDeadZone", {6, 0}, {0.06f, 0}},
                      DragCase{"HalfRight", {50, 0}, {0.5f, 0}},
                      DragCase{"FullDown", {0, -100}, {0, -1}},
                      DragCase{"FarRightIsClamped", {300, 0}, {1, 0}},
                      DragCase{"FarDiagonalKeepsItsDirection", {300, 400}, {0.6f, 0.8f}},
                      DragCase{"UpLeft", {-60, 80}, {-0.6f, 0.8f}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiInputTest, KeysTheStickAndTheScriptDriveTheJoystickToo) {
  ScriptedInput& s = input->scripted();
  s.SetKey("W", true);
  Frame();
  EXPECT_TRUE(joystick->IsHeld());
  EXPECT_EQ(joystick->source(), JoystickSource::Keys);
  EXPECT_EQ(joystick->Direction(), Vec2(0, 1));
  // The script overrides every other source, exactly, until released.
  s.SetJoystick(Vec2(0.3f, 0.f));
  Frame();
  EXPECT_EQ(joystick->source(), JoystickSource::Script);
  EXPECT_EQ(joystick->Direction(), Vec2(0.3f, 0.f));
  s.SetJoystick(Vec2(0.f, 0.f));  // held, resting in the middle
  Frame();
  EXPECT_TRUE(joystick->IsHeld());
  EXPECT_EQ(joystick->Direction(), Vec2(0.f));
  s.SetJoystick(Vec2(2.f, 0.f));
  Frame();
  EXPECT_EQ(joystick->Direction(), Vec2(1.f, 0.f));
  s.SetJoystick(std::nullopt);
  s.SetKey("W", false);
  Frame();
  EXPECT_FALSE(joystick->IsHeld());
}

TEST_F(UiInputTest, AHiddenJoystickReadsZeroWhateverIsPushed) {
  input->scripted().SetKey("D", true);
  Frame();
  ASSERT_EQ(joystick->Horizontal(), 1.f);
  area->SetActive(false);
  Frame();
  EXPECT_FALSE(joystick->IsHeld());
  EXPECT_EQ(joystick->Direction(), Vec2(0.f));
  input->scripted().SetJoystick(Vec2(0, 1));
  Frame();
  EXPECT_FALSE(joystick->IsHeld());
}

TEST_F(UiInputTest, OneFingerSteersASecondOneIsIgnored) {
  joystick->axisOptions = AxisOptions::Horizontal;
  Touch(Vec2(150, 400));
  SDL_Event e{};
  e.type = SDL_FINGERDOWN;
  e.tfinger.fingerId = 4;
  e.tfinger.x = 0.8f;
  e.tfinger.y = 0.8f;
  input->HandleEvent(e);
  Frame();
  Touch(Vec2(200, 450));
  EXPECT_EQ(joystick->pointerId(), kScriptPointerId);
  EXPECT_NEAR(joystick->Horizontal(), 0.5f, 1e-4f);
  EXPECT_EQ(joystick->Vertical(), 0.f);  // horizontal only
}

}  // namespace
}  // namespace sv::test
