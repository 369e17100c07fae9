/*
 * Runs the pause menu as a scene system whose whole state is page_ plus the current settings.
 * SampleInput turns keys and pad buttons into Open, Show or Resume; Show moves page_, builds the
 * canvas on first use, then lets Refresh switch objects on or off and rewrite their texts to
 * match. Button callbacks come back through the same methods, and a changed setting goes through
 * ChangeSettings to the owner's hook. Open pauses the scene and Resume unpauses it, while the
 * canvas is kept hidden for the next time.
 */
#include "engine/services/pause_menu.h"

#include <cmath>

#include "engine/input/input.h"
#include "engine/services/menu_palette.h"
#include "engine/services/notice_panel.h"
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

// After the UI and its focus have had the frame's input.
constexpr int kPausePriority = -800;
// Over the game and the house ad: a player may pause while a video shows.
constexpr int kSortingOrder = 1100;

const Vec4 kBackdrop{0.05f, 0.06f, 0.05f, 0.82f};

// Rounds instead of truncating, so a volume stored a hair under 0.7 still reads 70%.
std::string Percent(float v) { return std::to_string(int(std::lround(v * 100.f))) + "%"; }
const char* OnOff(bool v) { return v ? "on" : "off"; }
// Snaps to a tenth, then steps up one, wrapping past full to silent: 0.34 gives 0.4, and 1.0 gives
// 11, which is over 10.5, so 0. The half guards the comparison against float error.
float NextTenth(float v) {
  float n = std::round(v * 10.f) + 1.f;
  return n > 10.5f ? 0.f : n / 10.f;
}

std::string Pacing(const Settings& s) {
  // With vsync on, the cap isn't shown even if one is set.
  if (s.vsync) return "vsync";
  return s.frameCap > 0 ? "cap " + std::to_string(s.frameCap) : "no cap";
}

// vsync, then caps of 60 and 30, then none.
void NextPacing(Settings& s) {
  if (s.vsync) {
    s.vsync = false;
    s.frameCap = 60;
  } else if (s.frameCap == 60) {
    s.frameCap = 30;
  } else if (s.frameCap == 30) {
    s.frameCap = 0;
  } else {
    // Any other cap lands here too: 144 from a settings value goes straight to vsync, not to 60.
    s.vsync = true;
    s.frameCap = 0;
  }
}

// Finds a descendant by a slash-separated path of object names, or gives null. The names used in
// Build are therefore part of the contract with Refresh, ShowSection and FocusFirst.
Object* Child(const Object& o, const char* path) {
  Transform* t = o.transform.Find(path);
  return t ? &t->gameObject() : nullptr;
}

// Places a button y units below the top of its parent. Its text sits in a child named "Label",
// which Build and Refresh look up again to restyle or rewrite it.
Object* MakeButton(Scene& scene, Object* parent, const char* name, const std::string& text, float y,
                   std::function<void()> onClick) {
  Object* b = scene.CreateObject(name, parent);
  Place(b, Vec2(0.5f, 1.f), Vec2(760.f, 104.f), Vec2(0.5f, 1.f))->anchoredPosition = Vec2(0.f, -y);
  b->AddComponent<Image>()->color = kButton;
  b->AddComponent<Button>()->AddListener(std::move(onClick));
  Object* label = scene.CreateObject("Label", b);
  Label(label, text, 50.f, true)->color = kInk;
  return b;
}

Object* MakePage(Scene& scene, Object* parent, const char* name, const char* title, float height) {
  Object* page = scene.CreateObject(name, parent);
  // A page taller than a wide window shrinks to show its title and Back.
  Place(page, Vec2(0.5f), Vec2(900.f, height))->shrinkToFit = true;
  Object* t = scene.CreateObject("Title", page);
  Place(t, Vec2(0.5f, 1.f), Vec2(900.f, 140.f), Vec2(0.5f, 1.f));
  Label(t, title, 90.f, true)->color = kPaper;
  return page;
}

}  // namespace

// The table behind the settings page. A row's name becomes its button's object name, label renders
// the current value and next advances it in place, so a new setting needs just a row here. The
// table is static and never changes, so Build's callbacks may hold pointers to its rows.
const std::vector<SettingRow>& SettingRows() {
  static const std::vector<SettingRow> rows = {
      {"MasterVolume",
       [](const Settings& s) { return "Master volume: " + Percent(s.masterVolume); },
       [](Settings& s) { s.masterVolume = NextTenth(s.masterVolume); }},
      {"MusicVolume", [](const Settings& s) { return "Music volume: " + Percent(s.musicVolume); },
       [](Settings& s) { s.musicVolume = NextTenth(s.musicVolume); }},
      {"EffectsVolume",
       [](const Settings& s) { return "Effects volume: " + Percent(s.effectsVolume); },
       [](Settings& s) { s.effectsVolume = NextTenth(s.effectsVolume); }},
      {"Mute", [](const Settings& s) { return std::string("Mute: ") + OnOff(s.mute); },
       [](Settings& s) { s.mute = !s.mute; }},
      {"Quality",
       [](const Settings& s) { return std::string("Quality: ") + QualityName(s.quality); },
       [](Settings& s) { s.quality = QualityLevel((int(s.quality) + 1) % 3); }},
      {"WindowMode",
       [](const Settings& s) { return std::string("Window: ") + WindowModeName(s.windowMode); },
       [](Settings& s) {
         s.windowMode =
             s.windowMode == WindowMode::Windowed ? WindowMode::Fullscreen : WindowMode::Windowed;
       }},
      {"FramePacing", [](const Settings& s) { return "Frames: " + Pacing(s); }, NextPacing},
      {"ShowFrameRate",
       [](const Settings& s) { return std::string("Show frame rate: ") + OnOff(s.showFrameRate); },
       [](Settings& s) { s.showFrameRate = !s.showFrameRate; }},
      {"PauseOnFocusLoss",
       [](const Settings& s) {
         return std::string("Pause when in background: ") + OnOff(s.pauseOnFocusLoss);
       },
       [](Settings& s) { s.pauseOnFocusLoss = !s.pauseOnFocusLoss; }},
      {"Rumble", [](const Settings& s) { return std::string("Rumble: ") + OnOff(s.rumble); },
       [](Settings& s) { s.rumble = !s.rumble; }},
      {"Ads",
       [](const Settings& s) {
         return std::string("Ads: ") + (s.ads == AdsMode::Off ? "off" : "on");
       },
       [](Settings& s) { s.ads = s.ads == AdsMode::Off ? AdsMode::Simulated : AdsMode::Off; }},
      {"InvertLook",
       [](const Settings& s) {
         return std::string("Invert photo camera: ") +
                (s.invertLookX ? (s.invertLookY ? "both" : "left-right")
                               : (s.invertLookY ? "up-down" : "none"));
       },
       [](Settings& s) {
         // none, up-down, left-right, both
         int k = (s.invertLookX ? 2 : 0) + (s.invertLookY ? 1 : 0);
         // The two flags form a two-bit number, left-right worth 2 and up-down worth 1. From
         // up-down, k goes from 1 to 2, which is left-right alone; from both, 3 wraps to 0 and
         // clears the two flags.
         k = (k + 1) % 4;
         s.invertLookX = k >= 2;
         s.invertLookY = k % 2 == 1;
       }},
  };
  return rows;
}

PauseMenu::PauseMenu(Scene& scene, Settings settings, PauseMenuHooks hooks)
    : scene_(scene), settings_(std::move(settings)), hooks_(std::move(hooks)) {
  priority = kPausePriority;
  scene_.Provide<PauseMenu>(this);
  scene_.AddSystem(this);
}

PauseMenu::~PauseMenu() {
  scene_.RemoveSystem(this);
  // The slot is emptied only if it still holds this menu, so a later one stays registered.
  if (scene_.Get<PauseMenu>() == this) scene_.Provide<PauseMenu>(nullptr);
  scene_.SetPaused(false);
}

// Looks the action up in the current settings, so a rebound key works at once. An action without a
// key never counts as pressed.
bool PauseMenu::Pressed(const std::string& action) const {
  Input* in = scene_.Get<Input>();
  if (!in) return false;
  std::string key = settings_.Key(action);
  return !key.empty() && in->GetKeyDown(key);
}

void PauseMenu::Open() {
  // An open menu keeps its page; without this, a second call would jump back to the main page.
  if (isOpen()) return;
  scene_.SetPaused(true);
  Show(Page::Main);
}

void PauseMenu::Resume() {
  // Must run before page_ changes, since page_ is the only record that photo mode is on.
  if (page_ == Page::Photo && hooks_.photoMode) hooks_.photoMode(false);
  page_ = Page::Closed;
  photoFromGame_ = false;
  if (auto* f = scene_.Get<UiFocus>()) f->Clear();
  SetShown(root_.get(), false);
  scene_.SetPaused(false);
}

void PauseMenu::Show(Page page) {
  if (page == Page::Closed) {
    Resume();
    return;
  }
  if (page == Page::Photo) {
    // Photo mode may be missing or refuse. page_ then stays as it was, which callers can test to
    // learn whether the switch took place.
    if (!hooks_.photoMode || !hooks_.photoMode(true)) return;
  } else if (page_ == Page::Photo && hooks_.photoMode) {
    hooks_.photoMode(false);
  }
  // Refresh and FocusFirst both read page_, and both need the tree that Build makes, so this order
  // matters.
  page_ = page;
  Build();
  Refresh();
  FocusFirst();
}

// Puts the focus on the first usable button of the current page. The path table is indexed by Page
// and must follow the enum's order; Closed and Photo have empty paths, so they end with nothing
// focused.
void PauseMenu::FocusFirst() {
  UiFocus* f = scene_.Get<UiFocus>();
  if (!f) return;
  f->Clear();
  // The page's first button: Resume, the first setting, Back.
  const char* pages[] = {"", "Panel/Main",     "Panel/Settings", "Panel/Statistics",
                         "", "Panel/HowToPlay"};
  Object* root = root_.get();
  Object* page = root && *pages[int(page_)] ? Child(*root, pages[int(page_)]) : nullptr;
  if (!page) return;
  // Titles and text blocks are children too, and are passed over because they have no Button. On
  // the how-to-play page this picks Next, which is made before Back.
  for (const Transform* c : page->transform.children()) {
    if (auto* b = c->gameObject().GetComponent<Button>(); b && b->IsInteractable()) {
      f->Focus(b);
      return;
    }
  }
}

void PauseMenu::ChangeSettings(const Settings& s) {
  // Equal settings cause no refresh and no report, so the hook hears real changes only.
  if (s == settings_) return;
  settings_ = s;
  Refresh();
  if (hooks_.settingsChanged) hooks_.settingsChanged(settings_);
}

void PauseMenu::Build() {
  // The canvas outlives Resume, so later openings reuse it. Hooks that decide whether a row
  // exists, such as photoMode, are therefore read just once, here.
  if (root_) return;
  Scene& s = scene_;
  Object* root = s.CreateObject("PauseCanvas");
  s.DontDestroyOnLoad(root);
  root->SetActive(false);  // wake the whole tree at once, built
  root->AddComponent<Canvas>()->sortingOrder = kSortingOrder;
  // Photo mode shows the world alone; this keeps presses off the game's
  // buttons while the game stands still.
  Object* blocker = s.CreateObject("Blocker", root);
  blocker->AddComponent<Image>()->color = Vec4(0.f);

  Object* panel = s.CreateObject("Panel", root);
  panel->AddComponent<Image>()->color = kBackdrop;

  Object* main = MakePage(s, panel, "Main", "Paused", 1030.f);
  float y = 200.f;
  // y is captured by reference and shared by the pages, so each page sets it before its first row.
  // On the main page six rows run from 200 to 840, the last ending at 944 of 1030.
  auto row = [&](Object* page, const char* name, const std::string& text,
                 std::function<void()> fn) {
    MakeButton(s, page, name, text, y, std::move(fn));
    y += 128.f;
  };
  row(main, "Resume", "Resume", [this] { Resume(); });
  row(main, "Settings", "Settings", [this] { Show(Page::Settings); });
  row(main, "Statistics", "Statistics", [this] { Show(Page::Statistics); });
  if (hooks_.howToPlay) row(main, "HowToPlay", "How to play", [this] { Show(Page::HowToPlay); });
  if (hooks_.photoMode) row(main, "Photo", "Photo mode", [this] { Show(Page::Photo); });
  row(main, "Quit", "Save and quit", [this] {
    if (hooks_.quit) hooks_.quit();
  });

  Object* settings = MakePage(s, panel, "Settings", "Settings", 1800.f);
  y = 170.f;
  for (const SettingRow& r : SettingRows()) {
    const SettingRow* rp = &r;
    // Works on a copy: editing settings_ directly would make ChangeSettings see no difference and
    // skip both the refresh and the hook.
    Object* b = MakeButton(s, settings, r.name, "", y, [this, rp] {
      Settings next = settings_;
      rp->next(next);
      ChangeSettings(next);
    });
    // Overrides MakeButton's size, as 104-high buttons would overlap at this page's step of 100.
    b->GetComponent<RectTransform>()->sizeDelta = Vec2(860.f, 88.f);
    Child(*b, "Label")->GetComponent<Text>()->fontSize = 42.f;
    y += 100.f;
  }
  // Left empty here; Refresh fills it from the current key bindings. It hangs below the last row,
  // so an added setting pushes it and Back down by 100.
  Object* keys = s.CreateObject("Keys", settings);
  Place(keys, Vec2(0.5f, 1.f), Vec2(860.f, 330.f), Vec2(0.5f, 1.f))->anchoredPosition =
      Vec2(0.f, -(y + 10.f));
  Label(keys, "", 34.f)->color = kPaper;
  y += 360.f;
  row(settings, "Back", "Back", [this] { Show(Page::Main); });

  Object* stats = MakePage(s, panel, "Statistics", "Statistics", 1800.f);
  Object* lines = s.CreateObject("Lines", stats);
  Place(lines, Vec2(0.5f, 1.f), Vec2(860.f, 1200.f), Vec2(0.5f, 1.f))->anchoredPosition =
      Vec2(0.f, -180.f);
  Text* lineText = Label(lines, "", 46.f);
  lineText->color = kPaper;
  lineText->alignment = TextAnchor::UpperCenter;
  y = 1420.f;
  row(stats, "Back", "Back", [this] { Show(Page::Main); });

  // One section at a time, so every shape of window shows it whole.
  // Short enough for a landscape window too.
  Object* help = MakePage(s, panel, "HowToPlay", "How to play", 1060.f);
  Object* heading = s.CreateObject("Heading", help);
  Place(heading, Vec2(0.5f, 1.f), Vec2(900.f, 70.f), Vec2(0.5f, 1.f))->anchoredPosition =
      Vec2(0.f, -135.f);
  Label(heading, "", 52.f, true)->color = kButton;
  Object* body = s.CreateObject("Body", help);
  Place(body, Vec2(0.5f, 1.f), Vec2(900.f, 590.f), Vec2(0.5f, 1.f))->anchoredPosition =
      Vec2(0.f, -215.f);
  Text* bodyText = Label(body, "", 34.f);
  bodyText->color = kPaper;
  bodyText->alignment = TextAnchor::UpperLeft;
  // The body ends 805 below the top, so Next starts at 820 and Back at 948, ending at 1052 of
  // 1060.
  y = 820.f;
  row(help, "Next", "Next", [this] { ShowSection(section_ + 1); });
  row(help, "Back", "Back", [this] { Show(Page::Main); });

  root_ = Ref<Object>(*root);
}

// Shows one how-to-play section and remembers its index. The sections are fetched again on each
// call, so the index is fitted to the list as it is now.
void PauseMenu::ShowSection(int step) {
  Object* root = root_.get();
  if (!root) return;
  auto sections =
      hooks_.howToPlay ? hooks_.howToPlay() : std::vector<std::pair<std::string, std::string>>{};
  if (sections.empty()) sections.push_back({"", "The how-to-play page could not be read."});
  int n = int(sections.size());
  // Wraps both ways: with three sections, step 3 gives 0, and step -1 gives 2, where a plain
  // remainder would stay negative.
  section_ = ((step % n) + n) % n;
  const auto& [title, text] = sections[size_t(section_)];
  Child(*root, "Panel/HowToPlay/Heading")->GetComponent<Text>()->text =
      title + "  (" + std::to_string(section_ + 1) + "/" + std::to_string(n) + ")";
  Child(*root, "Panel/HowToPlay/Body")->GetComponent<Text>()->text = text;
}

// Brings the whole tree in line with page_ and settings_, whatever was shown before, so callers
// change those first and then call this.
void PauseMenu::Refresh() {
  Object* root = root_.get();
  if (!root) return;
  SetShown(root, page_ != Page::Closed);
  // Photo mode hides the panel but keeps the canvas on, because the blocker on it must go on
  // catching presses.
  SetShown(Child(*root, "Panel"), page_ != Page::Photo);
  SetShown(Child(*root, "Panel/Main"), page_ == Page::Main);
  SetShown(Child(*root, "Panel/Settings"), page_ == Page::Settings);
  SetShown(Child(*root, "Panel/Statistics"), page_ == Page::Statistics);
  SetShown(Child(*root, "Panel/HowToPlay"), page_ == Page::HowToPlay);
  if (page_ == Page::HowToPlay) ShowSection(section_);
  // Labels are rewritten whichever page is up, so a change made through ChangeSettings from
  // elsewhere is already in place when the page opens.
  for (const SettingRow& r : SettingRows()) {
    std::string path = std::string("Panel/Settings/") + r.name + "/Label";
    if (Object* l = Child(*root, path.c_str())) l->GetComponent<Text>()->text = r.label(settings_);
  }
  if (Object* k = Child(*root, "Panel/Settings/Keys")) {
    std::string text = "Keys\n";
    for (const BindingInfo& b : Bindings()) {
      text += std::string(b.description) + ": " + settings_.Key(b.action) + "\n";
    }
    text += "Move: WASD or arrows, left stick; buttons: click, or D-pad and A";
    k->GetComponent<Text>()->text = text;
  }
  // The hook is asked only while this page is shown, so other refreshes don't pay for gathering
  // the lines.
  if (page_ == Page::Statistics) {
    std::string text;
    if (hooks_.statistics) {
      for (const std::string& line : hooks_.statistics()) text += line + "\n";
    }
    if (text.empty()) text = "Nothing counted yet.";
    Child(*root, "Panel/Statistics/Lines")->GetComponent<Text>()->text = text;
  }
}

void PauseMenu::SampleInput(Scene&) {
  Input* in = scene_.Get<Input>();
  if (!in) return;
  // A notice over everything waits for its answer first.
  if (NoticePanel* notice = scene_.Get<NoticePanel>(); notice && notice->showing()) return;
  // Includes the pad's B, which is why the closed state below tests its own keys: B during play
  // must not open the menu.
  const bool back =
      Pressed("pause") || in->GetKeyDown(KeyCode::PadStart) || in->GetKeyDown(KeyCode::PadB);
  if (page_ == Page::Closed) {
    if (Pressed("pause") || in->GetKeyDown(KeyCode::PadStart)) {
      Open();
    } else if (Pressed("photo") && hooks_.photoMode) {
      // Opening first pauses the game and sets the page to Main. If photo mode is refused the page
      // is still Main, which is how the check below notices.
      Open();
      Show(Page::Photo);
      if (page_ == Page::Photo) {
        photoFromGame_ = true;
      } else {
        Resume();  // no photo mode here: the game goes on
      }
    }
    return;
  }
  if (page_ == Page::Photo) {
    // The photo key works as a toggle. Where it leads depends on the way in: back to play if photo
    // mode was opened from the game, otherwise to the main page.
    if (back || Pressed("photo") || in->GetKeyDown(KeyCode::PadBack)) {
      if (photoFromGame_) {
        Resume();
      } else {
        Show(Page::Main);
      }
    } else if ((Pressed("photoShot") || in->GetKeyDown(KeyCode::PadA)) && hooks_.photo) {
      hooks_.photo();
    }
    return;
  }
  if (Pressed("photo") || in->GetKeyDown(KeyCode::PadBack)) {
    Show(Page::Photo);
    return;
  }
  if (back) {
    // Start resumes from any menu page, while the pause key and B first step back from a subpage
    // to Main.
    if (page_ == Page::Main || in->GetKeyDown(KeyCode::PadStart)) {
      Resume();
    } else {
      Show(Page::Main);
    }
    return;
  }
  if (UiFocus* f = scene_.Get<UiFocus>()) {
    if (in->GetKeyDown(KeyCode::UpArrow)) f->Move(Vec2(0.f, 1.f));
    if (in->GetKeyDown(KeyCode::DownArrow) || in->GetKeyDown(KeyCode::Tab))
      f->Move(Vec2(0.f, -1.f));
    if (Pressed("confirm")) f->Activate();
  }
}

}  // namespace sv
