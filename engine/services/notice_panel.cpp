/*
 * Builds a message card with one button per choice on a canvas of its own, and drives it as a
 * scene system. Show drops any earlier notice, builds the tree while inactive, wakes it and, if
 * modal, pauses the scene; a press goes through Choose, which closes the panel before it runs the
 * choice's callback. pausedByMe_ links these steps: Close and the destructor lift only a pause
 * this panel began, so a notice over the open pause menu leaves the game stopped.
 */
#include "engine/services/notice_panel.h"

#include "engine/input/input.h"
#include "engine/services/menu_palette.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_build.h"
#include "engine/ui/ui_focus.h"

namespace sv {
namespace {

using namespace menu_palette;

constexpr int kNoticePriority = -850;  // before the pause menu hears the keys
constexpr int kSortingOrder = 1200;    // over the house ad and the pause menu

const Vec4 kBackdrop{0.04f, 0.05f, 0.04f, 0.88f};
const Vec4 kCard{0.18f, 0.13f, 0.08f, 0.97f};

}  // namespace

NoticePanel::NoticePanel(Scene& scene, bool modal) : scene_(scene), modal_(modal) {
  priority = kNoticePriority;
  scene_.Provide<NoticePanel>(this);
  scene_.AddSystem(this);
}

NoticePanel::~NoticePanel() {
  scene_.RemoveSystem(this);
  // Another panel may have taken the slot since, and its registration must stay.
  if (scene_.Get<NoticePanel>() == this) scene_.Provide<NoticePanel>(nullptr);
  if (pausedByMe_) scene_.SetPaused(false);
}

void NoticePanel::Show(const std::string& title, const std::string& text,
                       std::vector<NoticeChoice> choices) {
  Close();
  choices_ = std::move(choices);
  Scene& s = scene_;
  Object* root = s.CreateObject("NoticeCanvas");
  s.DontDestroyOnLoad(root);
  root->SetActive(false);  // wake the whole tree at once, built
  root->AddComponent<Canvas>()->sortingOrder = kSortingOrder;
  Object* backdrop = s.CreateObject("Backdrop", root);
  auto* shade = backdrop->AddComponent<Image>();
  // A panel that isn't modal keeps the backdrop but makes it clear and deaf to presses, so they
  // reach what lies beneath.
  shade->color = modal_ ? kBackdrop : Vec4(0.f);
  shade->raycastTarget = modal_;

  Object* card = s.CreateObject("Panel", root);
  // Each choice adds 130 to the height. With two, the card is 760 tall and the buttons start 490
  // and 620 below its top, the last ending at 724.
  Place(card, Vec2(0.5f), Vec2(960.f, 500.f + 130.f * float(choices_.size())));
  card->AddComponent<Image>()->color = kCard;
  Object* t = s.CreateObject("Title", card);
  Place(t, Vec2(0.5f, 1.f), Vec2(900.f, 130.f), Vec2(0.5f, 1.f))->anchoredPosition =
      Vec2(0.f, -30.f);
  Label(t, title, 68.f, true)->color = kButton;
  Object* body = s.CreateObject("Text", card);
  Place(body, Vec2(0.5f, 1.f), Vec2(880.f, 300.f), Vec2(0.5f, 1.f))->anchoredPosition =
      Vec2(0.f, -170.f);
  Text* bodyText = Label(body, text, 42.f);
  bodyText->color = kPaper;
  bodyText->alignment = TextAnchor::UpperCenter;
  float y = 490.f;
  Button* first = nullptr;
  for (size_t i = 0; i < choices_.size(); ++i) {
    Object* b = s.CreateObject(("Choice" + std::to_string(i + 1)).c_str(), card);
    Place(b, Vec2(0.5f, 1.f), Vec2(760.f, 104.f), Vec2(0.5f, 1.f))->anchoredPosition =
        Vec2(0.f, -y);
    b->AddComponent<Image>()->color = kButton;
    auto* button = b->AddComponent<Button>();
    button->AddListener([this, i] { Choose(i); });
    if (!first) first = button;
    Object* label = s.CreateObject("Label", b);
    Label(label, choices_[i].label, 48.f, true)->color = kInk;
    y += 130.f;
  }
  root->SetActive(true);
  root_ = Ref<Object>(*root);
  showing_ = true;
  // A scene that is already paused isn't claimed, so Close won't end a pause that belongs to
  // something else.
  if (modal_ && !scene_.paused()) {
    scene_.SetPaused(true);
    pausedByMe_ = true;
  }
  if (UiFocus* f = scene_.Get<UiFocus>(); f && first) f->Focus(first);
}

void NoticePanel::Close() {
  if (Object* root = root_.get()) scene_.Destroy(root);
  root_ = {};
  if (showing_ && pausedByMe_) scene_.SetPaused(false);
  pausedByMe_ = false;
  showing_ = false;
  if (UiFocus* f = scene_.Get<UiFocus>()) f->Clear();
}

void NoticePanel::Choose(size_t index) {
  if (index >= choices_.size()) return;
  // Copied out because the callback may call Show, which replaces choices_ and would destroy the
  // function while it runs.
  std::function<void()> act = choices_[index].onPress;
  Close();
  if (act) act();
}

void NoticePanel::SampleInput(Scene&) {
  if (!showing_) return;
  Input* in = scene_.Get<Input>();
  UiFocus* f = scene_.Get<UiFocus>();
  if (!in || !f) return;
  if (in->GetKeyDown(KeyCode::UpArrow)) f->Move(Vec2(0.f, 1.f));
  if (in->GetKeyDown(KeyCode::DownArrow) || in->GetKeyDown(KeyCode::Tab)) f->Move(Vec2(0.f, -1.f));
  if (in->GetKeyDown(KeyCode::Return)) f->Activate();
}

}  // namespace sv
