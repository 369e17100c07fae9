#pragma once
// Keys, mouse, touches, the game controller and the running platform, sampled
// once a frame in step 1. Real events come from SDL through HandleEvent;
// ScriptedInput overrides them for automation and tests.
//
// Screen positions are pixels of the window with the origin at the bottom
// left and +y up, the same space Camera::WorldToScreenPoint gives.
#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/scene.h"
#include "engine/input/input_frame.h"
#include "engine/input/key_code.h"
#include "engine/input/screen.h"
#include "engine/math/math.h"

union SDL_Event;

namespace sv {

class ScriptedInput;

enum class Platform { Linux, Android, IOS };

enum class TouchPhase { Began, Moved, Stationary, Ended };

struct Touch {
  int fingerId = 0;
  Vec2 position{0.f};
  Vec2 deltaPosition{0.f};
  TouchPhase phase = TouchPhase::Began;
};

// Ids of presses that are not finger touches.
inline constexpr int kMousePointerId = -1;
inline constexpr int kCursorPointerId = -2;  // the controller's cursor, pressed with A
inline constexpr int kScriptPointerId = -3;  // the scripted touch

// A press the UI routes: every touch, the primary mouse button, the scripted
// touch and the controller cursor. A press is reported Began in one frame and
// Ended in a later one, even when both happened between two frames.
struct Pointer {
  int id = 0;
  Vec2 position{0.f};
  TouchPhase phase = TouchPhase::Began;
};

class Input : public System {
 public:
  Input();
  ~Input() override;
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  // --- keys and mouse buttons (Mouse0 primary, Mouse1 secondary, Mouse2 middle)
  bool GetKey(KeyCode key) const { return held_[Index(key)]; }
  bool GetKeyDown(KeyCode key) const { return down_[Index(key)]; }
  bool GetKeyUp(KeyCode key) const { return up_[Index(key)]; }
  // By name; an unknown name reads false and is logged once.
  bool GetKey(std::string_view name) const;
  bool GetKeyDown(std::string_view name) const;
  bool GetKeyUp(std::string_view name) const;
  bool GetMouseButton(int button) const { return GetKey(MouseKey(button)); }
  bool GetMouseButtonDown(int button) const { return GetKeyDown(MouseKey(button)); }
  bool GetMouseButtonUp(int button) const { return GetKeyUp(MouseKey(button)); }
  Vec2 mousePosition() const { return mouse_; }

  // --- touches (finger touches and the scripted touch)
  int touchCount() const { return static_cast<int>(touches_.size()); }
  Touch GetTouch(int index) const;
  const std::vector<Touch>& touches() const { return touches_; }
  const std::vector<Pointer>& pointers() const { return pointers_; }

  // --- movement: WASD/arrows (LeftShift walks at half deflection) and the
  // controller's left stick (after its dead zone); each within the unit circle.
  Vec2 movementKeys() const;
  Vec2 stick() const;
  // "Horizontal" or "Vertical": the stick where pushed, else the keys.
  float GetAxisRaw(std::string_view axis) const;
  bool controllerConnected() const {
    return replaying_ ? replayController_ : controller_ != nullptr;
  }
  // The controller's cursor (right stick moves it, A presses) for the UI.
  bool cursorVisible() const { return cursorVisible_; }
  Vec2 cursorPosition() const { return cursor_; }
  // While the UI has a focused button, A clicks it (PadA) instead of
  // pressing at a hidden cursor.
  void SetCursorSuppressed(bool on) { cursorSuppressed_ = on; }

  // --- platform
  Platform platform() const { return platform_; }
  void SetPlatform(Platform p) { platform_ = p; }
  bool isTouchPlatform() const { return platform_ != Platform::Linux; }

  // --- window
  const Screen& screen() const { return screen_; }
  void SetScreenSize(int width, int height);

  ScriptedInput& scripted() { return *scripted_; }

  // One SDL event (keyboard, mouse, finger, controller, window size and focus).
  // The renderer calls this for every event it pumps, between frames.
  void HandleEvent(const SDL_Event& event);
  // Releases every real key and press (focus lost).
  void ReleaseAll();

  // What this frame's sampling gave, for a recording.
  InputFrame Snapshot() const;
  // From now on every frame reads recorded frames instead of the devices and
  // scripted keys: `frame` for the next one, then its steady successor until
  // the next call.
  void Replay(const InputFrame& frame);
  bool replaying() const { return replaying_; }

  // Step 1: turns the events since the last frame into this frame's state.
  void Sample(float unscaledDeltaTime);
  void SampleInput(Scene& scene) override { Sample(scene.time.unscaledDeltaTime); }

 private:
  friend class ScriptedInput;
  friend class InputModule;
  enum Source { kReal = 0, kScript = 1 };
  struct PointerRec {
    int id = 0;
    Vec2 position{0.f};
    Vec2 reportedPosition{0.f};
    bool reported = false;  // Began has been reported
    bool ended = false;
    bool touch = false;
  };

  static int Index(KeyCode k) { return static_cast<int>(k); }
  static KeyCode MouseKey(int button);
  void SetKeySource(Source source, KeyCode key, bool down);
  void PointerDown(int id, Vec2 position, bool touch);
  void PointerMove(int id, Vec2 position);
  void PointerUp(int id, Vec2 position);
  Vec2 FromWindow(float x, float y) const;
  void CloseController();
  void SampleReplay();

  std::array<bool, kKeyCount> source_[2]{};
  std::array<bool, kKeyCount> latchDown_{}, latchUp_{};
  std::array<bool, kKeyCount> held_{}, down_{}, up_{};
  std::vector<PointerRec> live_;
  std::vector<Touch> touches_;
  std::vector<Pointer> pointers_;
  Vec2 mouse_{0.f};
  Screen screen_;
  Platform platform_ = Platform::Linux;

  void* controller_ = nullptr;  // SDL_GameController*
  int controllerInstance_ = -1;
  Vec2 leftStick_{0.f}, rightStick_{0.f};
  Vec2 cursor_{0.f};
  bool cursorVisible_ = false;
  bool cursorSuppressed_ = false;

  bool replaying_ = false, replayPending_ = false, replayController_ = false;
  InputFrame replay_;

  std::unique_ptr<ScriptedInput> scripted_;
};

}  // namespace sv
