/*
 * Turns SDL events and scripted input into a per-frame picture of keys, pointers, stick and
 * cursor. HandleEvent and the key and pointer setters collect changes as they arrive, and Sample
 * then publishes them as held, down and up keys, touches and pointers. Latches and pointer records
 * carry short presses across to the next Sample, so nothing that happens between two frames is
 * lost. Snapshot captures the published state, and Replay makes Sample take its state from such a
 * frame instead. Positions have their origin at the bottom left of the screen.
 */
#include "engine/input/input.h"

#include <SDL.h>

#include <algorithm>
#include <set>
#include <string>

#include "engine/core/log.h"
#include "engine/input/scripted_input.h"

namespace sv {
namespace {

// Below this the controller's sticks rest: worn sticks never centre exactly.
constexpr float kStickDeadZone = 0.15f;
// Cursor speed at full right-stick deflection, in screen heights per second.
constexpr float kCursorSpeed = 0.8f;

// Scancodes name physical key positions, so the movement keys stay in place on other keyboard
// layouts. The three range tests need KeyCode to list letters, digits 1 to 9 and function keys in
// SDL's order without gaps. SDL puts 0 after 9, which is why it has its own case below. Keys
// without a mapping become None, which SetKeySource ignores.
KeyCode FromScancode(SDL_Scancode sc) {
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) {
    return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (sc - SDL_SCANCODE_A));
  }
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) {
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + (sc - SDL_SCANCODE_1));
  }
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) {
    return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (sc - SDL_SCANCODE_F1));
  }
  switch (sc) {
    case SDL_SCANCODE_0:
      return KeyCode::Alpha0;
    case SDL_SCANCODE_UP:
      return KeyCode::UpArrow;
    case SDL_SCANCODE_DOWN:
      return KeyCode::DownArrow;
    case SDL_SCANCODE_LEFT:
      return KeyCode::LeftArrow;
    case SDL_SCANCODE_RIGHT:
      return KeyCode::RightArrow;
    case SDL_SCANCODE_SPACE:
      return KeyCode::Space;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      return KeyCode::Return;
    case SDL_SCANCODE_ESCAPE:
      return KeyCode::Escape;
    case SDL_SCANCODE_TAB:
      return KeyCode::Tab;
    case SDL_SCANCODE_BACKSPACE:
      return KeyCode::Backspace;
    case SDL_SCANCODE_LSHIFT:
      return KeyCode::LeftShift;
    case SDL_SCANCODE_RSHIFT:
      return KeyCode::RightShift;
    case SDL_SCANCODE_LCTRL:
      return KeyCode::LeftControl;
    case SDL_SCANCODE_RCTRL:
      return KeyCode::RightControl;
    case SDL_SCANCODE_LALT:
      return KeyCode::LeftAlt;
    case SDL_SCANCODE_RALT:
      return KeyCode::RightAlt;
    default:
      return KeyCode::None;
  }
}

// The clamp is for the negative end: -32768 / 32767 falls slightly below -1.
float AxisValue(Sint16 v) { return std::clamp(static_cast<float>(v) / 32767.f, -1.f, 1.f); }

// Works on the length of the deflection rather than on each axis, so the direction is kept. Values
// past the dead zone are not rescaled: a length of 0.2 stays 0.2. A corner such as (1, 1) is
// shortened to about (0.71, 0.71), so diagonals are no faster.
Vec2 ApplyStickDeadZone(Vec2 v) {
  float m = glm::length(v);
  if (m < kStickDeadZone) return Vec2(0.f);
  return m > 1.f ? v / m : v;
}

KeyCode PadKey(uint8_t button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
      return KeyCode::PadA;
    case SDL_CONTROLLER_BUTTON_B:
      return KeyCode::PadB;
    case SDL_CONTROLLER_BUTTON_X:
      return KeyCode::PadX;
    case SDL_CONTROLLER_BUTTON_Y:
      return KeyCode::PadY;
    case SDL_CONTROLLER_BUTTON_BACK:
      return KeyCode::PadBack;
    case SDL_CONTROLLER_BUTTON_START:
      return KeyCode::PadStart;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      return KeyCode::PadLeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      return KeyCode::PadRightShoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return KeyCode::PadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return KeyCode::PadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return KeyCode::PadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return KeyCode::PadRight;
    default:
      return KeyCode::None;
  }
}

// Names are remembered for the life of the process, so a query repeated every frame logs only
// once.
void WarnUnknownKey(std::string_view name) {
  static std::set<std::string, std::less<>> warned;
  if (warned.insert(std::string(name)).second)
    LogWarn("input: unknown key \"" + std::string(name) + "\"");
}

}  // namespace

Input::Input() : scripted_(std::make_unique<ScriptedInput>(*this)) {}

// An open controller is closed through SDL, so this must run before SDL is shut down.
Input::~Input() { CloseController(); }

KeyCode Input::MouseKey(int button) {
  switch (button) {
    case 0:
      return KeyCode::Mouse0;
    case 1:
      return KeyCode::Mouse1;
    case 2:
      return KeyCode::Mouse2;
    default:
      return KeyCode::None;
  }
}

// An unknown name is warned about and reads as not pressed; the other two name lookups do the
// same.
bool Input::GetKey(std::string_view name) const {
  auto k = KeyFromName(name);
  if (!k) WarnUnknownKey(name);
  return k && GetKey(*k);
}

bool Input::GetKeyDown(std::string_view name) const {
  auto k = KeyFromName(name);
  if (!k) WarnUnknownKey(name);
  return k && GetKeyDown(*k);
}

bool Input::GetKeyUp(std::string_view name) const {
  auto k = KeyFromName(name);
  if (!k) WarnUnknownKey(name);
  return k && GetKeyUp(*k);
}

Touch Input::GetTouch(int index) const {
  // An index out of range gives a default Touch instead of reading past the list.
  if (index < 0 || index >= touchCount()) return {};
  return touches_[index];
}

Vec2 Input::movementKeys() const {
  auto on = [this](KeyCode a, KeyCode b) { return GetKey(a) || GetKey(b); };
  Vec2 v{0.f};
  // Opposite keys cancel out, and a letter held together with its arrow still counts once.
  v.x = (on(KeyCode::D, KeyCode::RightArrow) ? 1.f : 0.f) -
        (on(KeyCode::A, KeyCode::LeftArrow) ? 1.f : 0.f);
  v.y = (on(KeyCode::W, KeyCode::UpArrow) ? 1.f : 0.f) -
        (on(KeyCode::S, KeyCode::DownArrow) ? 1.f : 0.f);
  float m = glm::length(v);
  // W and D together give (1, 1), shortened to about (0.71, 0.71); Shift then halves that to about
  // (0.35, 0.35). With no key held the length is 0 and the division is skipped.
  if (m > 1.f) v /= m;
  // Keys only know full deflection; Shift gives the walking range.
  if (on(KeyCode::LeftShift, KeyCode::RightShift)) v *= 0.5f;
  return v;
}

Vec2 Input::stick() const { return ApplyStickDeadZone(leftStick_); }

float Input::GetAxisRaw(std::string_view axis) const {
  Vec2 s = stick();
  // The stick replaces the keys on both axes as soon as it leaves the dead zone; the two are never
  // added.
  Vec2 v = (s.x != 0.f || s.y != 0.f) ? s : movementKeys();
  if (axis == "Horizontal") return v.x;
  if (axis == "Vertical") return v.y;
  return 0.f;
}

void Input::SetScreenSize(int width, int height) {
  // A size of at least 1 keeps the clamp range below valid even when the window reports 0.
  screen_.width = std::max(1, width);
  screen_.height = std::max(1, height);
  cursor_ = glm::clamp(cursor_, Vec2(0.f), screen_.size());
}

// Window y grows downwards and y here grows upwards: at height 720, a window y of 20 becomes 700.
Vec2 Input::FromWindow(float x, float y) const {
  return {x, static_cast<float>(screen_.height) - y};
}

// A key counts as held while either the real or the scripted source holds it. Latches are set only
// when that combined state changes: if both hold Space and one lets go, no release is reported,
// and a second press from the other source is not a new press.
void Input::SetKeySource(Source source, KeyCode key, bool down) {
  int i = Index(key);
  if (key == KeyCode::None || i >= kKeyCount) return;
  bool before = source_[kReal][i] || source_[kScript][i];
  source_[source][i] = down;
  bool after = source_[kReal][i] || source_[kScript][i];
  if (before == after) return;
  // Latched so a press and release between two frames is still seen.
  if (after) {
    latchDown_[i] = true;
  } else {
    latchUp_[i] = true;
  }
}

// Pointer ids are unique within live_, so a press with a known id revives its record instead of
// adding another.
void Input::PointerDown(int id, Vec2 position, bool touch) {
  for (auto& r : live_) {
    if (r.id != id) continue;
    // Pressed again before the release was reported: the press goes on.
    r.ended = false;
    r.position = position;
    return;
  }
  PointerRec r;
  r.id = id;
  // Both positions start equal, so the first reported delta covers only movement since the press.
  r.position = r.reportedPosition = position;
  r.touch = touch;
  live_.push_back(r);
}

void Input::PointerMove(int id, Vec2 position) {
  for (auto& r : live_) {
    if (r.id == id && !r.ended) r.position = position;
  }
}

// The record is only marked here. Sample removes it after reporting Ended; removing it now would
// hide the release.
void Input::PointerUp(int id, Vec2 position) {
  for (auto& r : live_) {
    if (r.id == id && !r.ended) {
      r.position = position;
      r.ended = true;
    }
  }
}

// Safe to call with no controller open. The stick values are zeroed because no further axis events
// would bring them back to rest, and a press held at the pad's cursor is ended for the same
// reason.
void Input::CloseController() {
  if (controller_) SDL_GameControllerClose(static_cast<SDL_GameController*>(controller_));
  controller_ = nullptr;
  controllerInstance_ = -1;
  leftStick_ = rightStick_ = Vec2(0.f);
  cursorVisible_ = false;
  PointerUp(kCursorPointerId, cursor_);
}

void Input::ReleaseAll() {
  // Only the real source is released, so keys held by a script stay down when the window loses
  // focus; the script's pointer is spared below too.
  for (int i = 0; i < kKeyCount; ++i) SetKeySource(kReal, static_cast<KeyCode>(i), false);
  for (auto& r : live_) {
    if (r.id != kScriptPointerId) r.ended = true;
  }
  leftStick_ = rightStick_ = Vec2(0.f);
}

// Keys and pointers are only collected here and become visible at the next Sample, so all events
// of a frame should be handled before it. Mouse position and stick values are written directly.
void Input::HandleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // Auto-repeat while a key is held is not a new press.
      if (e.key.repeat) return;
      SetKeySource(kReal, FromScancode(e.key.keysym.scancode), e.type == SDL_KEYDOWN);
      return;
    }
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return;  // touches arrive as touches
      mouse_ = FromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
      // Moving the real mouse hides the pad's cursor until the pad is used again.
      cursorVisible_ = false;
      PointerMove(kMousePointerId, mouse_);
      return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) return;
      mouse_ = FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      // SDL numbers the middle button before the right one, but here right is 1 and middle is 2.
      // Other buttons are dropped.
      int b = e.button.button == SDL_BUTTON_LEFT     ? 0
              : e.button.button == SDL_BUTTON_RIGHT  ? 1
              : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                     : -1;
      if (b < 0) return;
      bool down = e.type == SDL_MOUSEBUTTONDOWN;
      SetKeySource(kReal, MouseKey(b), down);
      // Only the left button drives a pointer; the others are reported as keys alone.
      if (b == 0) {
        if (down) {
          PointerDown(kMousePointerId, mouse_, false);
        } else {
          PointerUp(kMousePointerId, mouse_);
        }
      }
      return;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Finger ids are 64-bit; ours stay non-negative so they never meet the
      // special pointer ids.
      int id = static_cast<int>(static_cast<uint64_t>(e.tfinger.fingerId) & 0x3fffffff);
      // SDL gives finger positions as 0 to 1 from the top left. On a 1280 by 720 screen, (0.25,
      // 0.25) becomes (320, 540).
      Vec2 p{e.tfinger.x * static_cast<float>(screen_.width),
             (1.f - e.tfinger.y) * static_cast<float>(screen_.height)};
      if (e.type == SDL_FINGERDOWN) {
        PointerDown(id, p, true);
      } else if (e.type == SDL_FINGERMOTION) {
        PointerMove(id, p);
      } else {
        PointerUp(id, p);
      }
      return;
    }
    case SDL_CONTROLLERDEVICEADDED:
      // One controller is used at a time; others are ignored while it is open.
      if (!controller_) {
        SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which);
        if (c) {
          controller_ = c;
          // Later controller events carry this instance id, while the added event carries a device
          // index.
          controllerInstance_ = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
          Log(std::string("input: game controller \"") +
              (SDL_GameControllerName(c) ? SDL_GameControllerName(c) : "?") + "\"");
        }
      }
      return;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (controller_ && e.cdevice.which == controllerInstance_) {
        CloseController();
        // Another one still plugged in takes over.
        for (int i = 0; i < SDL_NumJoysticks() && !controller_; ++i) {
          if (!SDL_IsGameController(i)) continue;
          SDL_Event added{};
          added.type = SDL_CONTROLLERDEVICEADDED;
          // An added event expects a device index here, which is what the loop counts.
          added.cdevice.which = i;
          HandleEvent(added);
        }
      }
      return;
    case SDL_CONTROLLERAXISMOTION: {
      if (!controller_ || e.caxis.which != controllerInstance_) return;
      float v = AxisValue(e.caxis.value);
      switch (e.caxis.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
          leftStick_.x = v;
          break;
        case SDL_CONTROLLER_AXIS_LEFTY:
          leftStick_.y = -v;  // SDL's y grows downwards
          break;
        case SDL_CONTROLLER_AXIS_RIGHTX:
          rightStick_.x = v;
          break;
        case SDL_CONTROLLER_AXIS_RIGHTY:
          rightStick_.y = -v;
          break;
        default:
          break;
      }
      return;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      if (!controller_ || e.cbutton.which != controllerInstance_) return;
      bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
      KeyCode key = PadKey(e.cbutton.button);
      SetKeySource(kReal, key, down);
      // A presses at the cursor unless the UI's focus takes it (D-pad play).
      if (key == KeyCode::PadA && !(down && cursorSuppressed_ && !cursorVisible_)) {
        if (down) {
          // A hidden cursor reappears at the centre of the screen, not where it was last seen.
          if (!cursorVisible_) cursor_ = screen_.size() * 0.5f;
          cursorVisible_ = true;
          PointerDown(kCursorPointerId, cursor_, false);
        } else {
          PointerUp(kCursorPointerId, cursor_);
        }
      }
      return;
    }
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        SetScreenSize(e.window.data1, e.window.data2);
      } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        ReleaseAll();  // keys released elsewhere must not stay held here
      }
      return;
    default:
      return;
  }
}

// Reads what the last Sample published, so it should be taken after Sample to describe the current
// frame.
InputFrame Input::Snapshot() const {
  InputFrame f;
  for (int i = 1; i < kKeyCount; ++i) {
    if (held_[i]) f.held.push_back(static_cast<KeyCode>(i));
    if (down_[i]) f.down.push_back(static_cast<KeyCode>(i));
    if (up_[i]) f.up.push_back(static_cast<KeyCode>(i));
  }
  f.mouse = mouse_;
  for (const Pointer& p : pointers_) {
    // The delta stays zero unless a touch with the same id supplies one.
    InputFramePointer r{p.id, p.position, Vec2(0.f), static_cast<int>(p.phase), false};
    for (const Touch& t : touches_) {
      if (t.fingerId == p.id) {
        r.touch = true;
        r.delta = t.deltaPosition;
      }
    }
    f.pointers.push_back(r);
  }
  // The raw stick is stored; stick() applies the dead zone when it is read, in a replay just as in
  // live play.
  f.stick = leftStick_;
  f.controller = controllerConnected();
  f.cursorVisible = cursorVisible_;
  f.cursor = cursor_;
  f.screenWidth = screen_.width;
  f.screenHeight = screen_.height;
  return f;
}

// Only stores the frame; the next Sample puts it into effect.
void Input::Replay(const InputFrame& frame) {
  replaying_ = true;
  replayPending_ = true;
  replay_ = frame;
}

void Input::SampleReplay() {
  // A new frame is applied once exactly as given. If Sample runs again before another arrives, the
  // frame's Steady form is used instead of repeating it.
  const InputFrame f = replayPending_ ? replay_ : replay_.Steady();
  replay_ = f;
  replayPending_ = false;
  held_.fill(false);
  down_.fill(false);
  up_.fill(false);
  for (KeyCode k : f.held) held_[Index(k)] = true;
  for (KeyCode k : f.down) down_[Index(k)] = true;
  for (KeyCode k : f.up) up_[Index(k)] = true;
  mouse_ = f.mouse;
  touches_.clear();
  pointers_.clear();
  for (const auto& p : f.pointers) {
    auto phase = static_cast<TouchPhase>(p.phase);
    pointers_.push_back({p.id, p.position, phase});
    if (p.touch) touches_.push_back({p.id, p.position, p.delta, phase});
  }
  leftStick_ = f.stick;
  replayController_ = f.controller;
  cursorVisible_ = f.cursorVisible;
  cursor_ = f.cursor;
  // Comes after the cursor is set, because it also clamps the cursor to the recorded screen.
  SetScreenSize(f.screenWidth, f.screenHeight);
}

// Meant to run once per frame, since each call consumes the latches and advances the pointer
// phases. The order matters: the pad's cursor moves before the pointers are reported, so a drag
// shows up in the same frame.
void Input::Sample(float unscaledDeltaTime) {
  if (replaying_) {
    SampleReplay();
    return;
  }
  for (int i = 0; i < kKeyCount; ++i) {
    // Held is the current state while down and up come from the latches. A key tapped between two
    // frames therefore reads as down and up but not held.
    held_[i] = source_[kReal][i] || source_[kScript][i];
    down_[i] = latchDown_[i];
    up_[i] = latchUp_[i];
  }
  latchDown_.fill(false);
  latchUp_.fill(false);

  Vec2 r = ApplyStickDeadZone(rightStick_);
  if (r.x != 0.f || r.y != 0.f) {
    if (!cursorVisible_) cursor_ = screen_.size() * 0.5f;
    cursorVisible_ = true;
    // At height 720 and full deflection the cursor moves 576 units per second, or 9.6 in a frame
    // of 1/60 s. Unscaled time keeps it independent of the game's time scale.
    cursor_ += r * (kCursorSpeed * static_cast<float>(screen_.height) * unscaledDeltaTime);
    cursor_ = glm::clamp(cursor_, Vec2(0.f), screen_.size());
    // Has an effect only while a press at the cursor is in progress.
    PointerMove(kCursorPointerId, cursor_);
  }

  touches_.clear();
  pointers_.clear();
  std::vector<int> finished;
  for (auto& rec : live_) {
    TouchPhase phase;
    // Tested before ended, so Began always comes first. A tap inside one frame gives Began now and
    // Ended at the next Sample.
    if (!rec.reported) {
      // A press released before its Began was seen ends in the next frame.
      phase = TouchPhase::Began;
      rec.reported = true;
    } else if (rec.ended) {
      phase = TouchPhase::Ended;
      finished.push_back(rec.id);
    } else {
      // Compares with the last reported position, so a pointer that moved away and came back
      // between two frames is Stationary.
      phase = rec.position == rec.reportedPosition ? TouchPhase::Stationary : TouchPhase::Moved;
    }
    // Must be taken before the reported position is overwritten, or it would always be zero.
    Vec2 delta = rec.position - rec.reportedPosition;
    rec.reportedPosition = rec.position;
    pointers_.push_back({rec.id, rec.position, phase});
    if (rec.touch) touches_.push_back({rec.id, rec.position, delta, phase});
  }
  // A record goes only once its Ended has been reported; one that ended in its Began frame is not
  // in finished and stays for another Sample. Erasing after the loop keeps the iteration over
  // live_ valid.
  std::erase_if(live_, [&](const PointerRec& rec) {
    return rec.ended && std::find(finished.begin(), finished.end(), rec.id) != finished.end();
  });
}

}  // namespace sv
