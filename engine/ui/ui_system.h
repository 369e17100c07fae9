#pragma once
// The UI's part of the frame. In step 1, after input is sampled, it routes
// each new press to the element on top at that point (later drawn wins; a
// joystick area never takes a press from a button under it), clicks buttons
// on release, drags joysticks, and updates every joystick's axes. It also
// builds the draw list the renderer paints, in drawing order.
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/scene.h"
#include "engine/ui/ui_layout.h"

namespace sv {

class Button;
class Canvas;
class Image;
class Input;
class Joystick;
class Text;

struct UiDrawItem {
  enum class Kind { Image, Text };
  Kind kind = Kind::Image;
  const Object* object = nullptr;
  const Canvas* canvas = nullptr;
  bool worldSpace = false;
  // Screen pixels (origin bottom left) on a screen-space canvas; canvas
  // units in the canvas object's local x-y plane on a world-space one.
  UiRect rect;
  float pixelScale = 1.f;  // text: fontSize * pixelScale pixels
  Vec4 color{1.f};         // with a button's tint applied
  const Image* image = nullptr;
  const Text* text = nullptr;
};

class UiSystem : public System {
 public:
  UiSystem(Scene& scene, Input* input);

  void AddCanvas(Canvas& c);
  void AddJoystick(Joystick& j);

  // Every active canvas (screen-space ones by sortingOrder, then scene order);
  // world-space canvases first.
  std::vector<Canvas*> Canvases() const;
  std::vector<UiDrawItem> BuildDrawList() const;
  // The component a press at `screen` would reach: a Button, a Joystick, or
  // the Image/Text on top that blocks it; null when it reaches the world.
  Component* HitTest(Vec2 screen) const;
  bool IsPointerOverUi(Vec2 screen) const { return HitTest(screen) != nullptr; }

  // Buttons a press at their centre would click now (interactable and on
  // top there), in drawing order, with their screen rectangles.
  struct ButtonSpot {
    Button* button;
    UiRect rect;
  };
  std::vector<ButtonSpot> ReachableButtons() const;

  // The scripted click: "" or why the object cannot be clicked.
  std::string Click(Object& target);

  void SampleInput(Scene& scene) override;
  void OnSceneUnloaded(Scene& scene) override;

 private:
  enum class TargetKind { Blocker, Button, Joystick };
  struct Target {
    Component* component;
    TargetKind kind;
    UiRect rect;
  };
  template <class F>
  void Walk(F&& visit) const;
  std::vector<Target> Targets() const;
  static Component* HitTestIn(const std::vector<Target>& targets, Vec2 screen);

  Scene& scene_;
  Input* input_;
  std::vector<Ref<Canvas>> canvases_;
  std::vector<Ref<Joystick>> joysticks_;
  std::unordered_map<int, Ref<Component>> captures_;  // pointer id -> what it pressed
};

}  // namespace sv
