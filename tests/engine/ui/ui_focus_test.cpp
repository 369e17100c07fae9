// The D-pad's focus: it starts at the button nearest the middle, moves to
// the nearest reachable button in the pressed direction (straight ahead
// before off to the side), never to one covered or locked, and A clicks it.
// A press anywhere hands the buttons back to the pointer.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/input/scripted_input.h"
#include "ui_test_util.h"

namespace sv::test {
namespace {

using ::testing::ElementsAre;

// Three buttons in a row across the middle and one below the left one.
class UiFocusTest : public UiScene {
 protected:
  void SetUp() override {
    UiScene::SetUp();
    input->SetScreenSize(720, 1280);
    wallet = scene.CreateObject("GameManager")->AddComponent<Wallet>();
    canvas = MakeCanvas("Canvas");
    const char* names[] = {"Left", "Middle", "Right"};
    for (int i = 0; i < 3; ++i) {
      buttons[i] = Button_(names[i], Vec2(float(i - 1) * 350.f, 0.f), i);
    }
    buttons[3] = Button_("Below", Vec2(-350.f, -400.f), 3);
    // A full-screen panel with its close button, hidden at first.
    panel = Element("Panel", canvas, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    close = Element("Close", panel, Vec2(0.5f), Vec2(0.5f), {0, 600}, {200, 100});
    close->AddComponent<Button>()->onClick.Add(*wallet, "Close");
    panel->SetActive(false);
    Frame();
  }
  Button* Button_(const char* name, Vec2 pos, int value) {
    Object* o = Element(name, canvas, Vec2(0.5f), Vec2(0.5f), pos, {250, 150});
    auto* b = o->AddComponent<Button>();
    b->onClick.Add(*wallet, "PlayerRecivePower", value);
    return b;
  }
  void Pad(const char* key) {
    input->scripted().SetKey(key, true);
    Frame();
    input->scripted().SetKey(key, false);
    Frame();
  }
  std::string Focused() const {
    Button* b = ui_->focus().focused();
    return b ? b->gameObject().name : "none";
  }

  Wallet* wallet = nullptr;
  Object *canvas = nullptr, *panel = nullptr, *close = nullptr;
  Button* buttons[4] = {};
};

TEST_F(UiFocusTest, TheDPadWalksTheButtonsAndAClicksTheChosenOne) {
  Pad("PadRight");
  EXPECT_EQ(Focused(), "Middle") << "the first press takes the one in the middle";
  Pad("PadRight");
  EXPECT_EQ(Focused(), "Right");
  Pad("PadRight");
  EXPECT_EQ(Focused(), "Right") << "nothing further that way";
  Pad("PadLeft");
  Pad("PadLeft");
  EXPECT_EQ(Focused(), "Left");
  Pad("PadDown");
  EXPECT_EQ(Focused(), "Below");
  Pad("PadUp");
  EXPECT_EQ(Focused(), "Left") << "straight up, not the nearer one off to the side";
  Pad("PadA");
  EXPECT_THAT(wallet->calls, ElementsAre("PlayerRecivePower 0"));
}

TEST_F(UiFocusTest, CoveredAndLockedButtonsAreNeverChosen) {
  buttons[1]->interactable = false;
  Pad("PadRight");
  EXPECT_NE(Focused(), "Middle");
  Pad("PadRight");
  EXPECT_EQ(Focused(), "Right");
  // A panel over everything: only its own button can be reached, and the one
  // focused beneath it is dropped.
  panel->SetActive(true);
  Frame();
  EXPECT_EQ(Focused(), "none");
  Pad("PadDown");
  EXPECT_EQ(Focused(), "Close");
  Pad("PadLeft");
  EXPECT_EQ(Focused(), "Close");
  Pad("PadA");
  EXPECT_THAT(wallet->calls, ElementsAre("Close"));
}

TEST_F(UiFocusTest, APressAnywhereDropsTheFocusAndAThenPressesNothing) {
  Pad("PadLeft");
  ASSERT_EQ(Focused(), "Middle");
  input->scripted().SetTouch(Vec2(10, 10));
  Frame();
  input->scripted().SetTouch(std::nullopt);
  Frame();
  EXPECT_EQ(Focused(), "none");
  Pad("PadA");
  EXPECT_TRUE(wallet->calls.empty());
}

}  // namespace
}  // namespace sv::test
