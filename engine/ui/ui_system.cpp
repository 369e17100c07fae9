/*
 * Keeps the scene's canvases and joysticks, and derives drawing and presses from one tree walk, so
 * what is drawn last is also hit first. BuildDrawList and Targets each run that walk afresh, so
 * nothing is cached between calls. SampleInput hit-tests a new press against the targets and
 * captures the component found under the pointer's id; later phases go to that component wherever
 * the pointer is. Joystick axes are updated after all the pointers have been handled.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>

#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/joystick.h"
#include "engine/ui/text.h"

namespace sv {

UiSystem::UiSystem(Scene& scene, Input* input) : scene_(scene), input_(input) {}

void UiSystem::AddCanvas(Canvas& c) {
  // Dead references are swept out here, and a canvas already listed is not added twice, so adding
  // one again is harmless.
  std::erase_if(canvases_, [](const Ref<Canvas>& r) { return !r; });
  if (std::find(canvases_.begin(), canvases_.end(), Ref<Canvas>(c)) == canvases_.end()) {
    canvases_.emplace_back(c);
  }
}

void UiSystem::AddJoystick(Joystick& j) {
  std::erase_if(joysticks_, [](const Ref<Joystick>& r) { return !r; });
  if (std::find(joysticks_.begin(), joysticks_.end(), Ref<Joystick>(j)) == joysticks_.end()) {
    joysticks_.emplace_back(j);
  }
}

std::vector<Canvas*> UiSystem::Canvases() const {
  std::vector<Canvas*> out;
  for (const auto& r : canvases_) {
    Canvas* c = r.get();
    if (!c || !c->isActiveAndEnabled()) continue;
    // A canvas inside another is drawn as part of the outer one.
    bool nested = false;
    for (Transform* t = c->transform().parent(); t && !nested; t = t->parent()) {
      // An outer Canvas counts even when it is disabled, so disabling it hides the inner ones too.
      nested = t->gameObject().GetComponent<Canvas>() != nullptr;
    }
    if (!nested) out.push_back(c);
  }
  // Equal sorting orders keep creation (file) order.
  std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
    // World-space canvases come first, which puts every screen-space canvas on top of them
    // whatever the sorting orders.
    if (a->worldSpace() != b->worldSpace()) return a->worldSpace();
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    return a->seq() < b->seq();
  });
  return out;
}

// Visits every active element in drawing order: canvases in order, each tree
// parents before children, siblings in order.
template <class F>
void UiSystem::Walk(F&& visit) const {
  Vec2 screen = ScreenSizeOf(&scene_);
  for (Canvas* c : Canvases()) {
    struct Item {
      const Object* object;
      UiLayout layout;
    };
    std::vector<Item> stack;
    stack.push_back({&c->gameObject(), CanvasLayout(*c, screen)});
    while (!stack.empty()) {
      // Copied, because the pushes below may reallocate the stack.
      Item it = stack.back();
      stack.pop_back();
      visit(*it.object, it.layout);
      const auto& ch = it.object->transform.children();
      // Pushed in reverse so that the first sibling is popped first: for children A and B, A and
      // its whole subtree are visited before B.
      for (auto i = ch.rbegin(); i != ch.rend(); ++i) {
        const Object& child = (*i)->gameObject();
        // Skipping an inactive child skips everything under it as well.
        if (!child.activeInHierarchy()) continue;
        stack.push_back({&child, ChildLayout(it.layout, child)});
      }
    }
  }
}

std::vector<UiDrawItem> UiSystem::BuildDrawList() const {
  std::vector<UiDrawItem> out;
  Walk([&](const Object& o, const UiLayout& l) {
    const Button* b = o.GetComponent<Button>();
    // The tint comes from a button on this same object and colours its image only; the text below
    // keeps its own colour.
    Vec4 tint = b && b->enabled() ? b->tint() : Vec4(1.f);
    if (const Image* img = o.GetComponent<Image>(); img && img->enabled()) {
      UiDrawItem d;
      d.kind = UiDrawItem::Kind::Image;
      d.object = &o;
      d.canvas = l.canvas;
      d.worldSpace = l.worldSpace;
      d.rect = l.screenRect();
      // Follows the vertical scale: 1.5 pixels per unit on an element scaled by 2 gives 3.
      d.pixelScale = l.pixelScale * l.visScale.y;
      d.color = img->color * tint;
      d.image = img;
      out.push_back(d);
    }
    // Added after the image, so an object that has both shows its text over its picture.
    if (const Text* txt = o.GetComponent<Text>(); txt && txt->enabled()) {
      UiDrawItem d;
      d.kind = UiDrawItem::Kind::Text;
      d.object = &o;
      d.canvas = l.canvas;
      d.worldSpace = l.worldSpace;
      d.rect = l.screenRect();
      d.pixelScale = l.pixelScale * l.visScale.y;
      d.color = txt->color;
      d.text = txt;
      out.push_back(d);
    }
  });
  return out;
}

namespace {

// The nearest button or joystick at or above `o`: a press on a button's icon
// or on the joystick's ring is a press on them.
Component* Handler(const Object& o) {
  for (const Transform* t = &o.transform; t; t = t->parent()) {
    const Object& x = t->gameObject();
    // A joystick wins over a button on the same object. Disabled ones are passed over and the
    // climb goes on.
    if (auto* j = x.GetComponent<Joystick>(); j && j->enabled()) return j;
    if (auto* b = x.GetComponent<Button>(); b && b->enabled()) return b;
    // Checked last, so a handler on the canvas object itself still counts, but none beyond it.
    if (x.GetComponent<Canvas>()) break;
  }
  return nullptr;
}

}  // namespace

// Lists what can catch a press, in drawing order, so a higher index lies on top. HitTestIn relies
// on this order.
std::vector<UiSystem::Target> UiSystem::Targets() const {
  std::vector<Target> out;
  Walk([&](const Object& o, const UiLayout& l) {
    if (l.worldSpace) return;  // world-space canvases show, they do not catch presses
    auto* img = o.GetComponent<Image>();
    auto* txt = o.GetComponent<Text>();
    bool catches = (img && img->enabled() && img->raycastTarget) ||
                   (txt && txt->enabled() && txt->raycastTarget);
    auto* j = o.GetComponent<Joystick>();
    auto* b = o.GetComponent<Button>();
    // A joystick or a button catches over its whole rectangle, picture or not.
    catches = catches || (j && j->enabled()) || (b && b->enabled());
    if (!catches) return;
    // The target names the handler but keeps this object's own rectangle, so an icon that sticks
    // out of its button widens the area that presses it.
    Component* handler = Handler(o);
    if (auto* hj = dynamic_cast<Joystick*>(handler)) {
      out.push_back({hj, TargetKind::Joystick, l.screenRect()});
    } else if (handler) {
      out.push_back({handler, TargetKind::Button, l.screenRect()});
    } else {
      // With no handler above it, the picture or text still takes the press and hides what lies
      // beneath.
      out.push_back(
          {img && img->enabled() && img->raycastTarget ? static_cast<Component*>(img) : txt,
           TargetKind::Blocker, l.screenRect()});
    }
  });
  return out;
}

Component* UiSystem::HitTest(Vec2 screen) const { return HitTestIn(Targets(), screen); }

// Finds the buttons that a press at the centre of one of their target rectangles would reach. The
// targets are built once and shared by all the tests.
std::vector<UiSystem::ButtonSpot> UiSystem::ReachableButtons() const {
  std::vector<Target> targets = Targets();
  std::vector<ButtonSpot> out;
  Vec2 screen = ScreenSizeOf(&scene_);
  for (const Target& t : targets) {
    auto* b = dynamic_cast<Button*>(t.component);
    if (!b || t.kind != TargetKind::Button || !b->IsInteractable()) continue;
    Vec2 c = t.rect.center();
    if (c.x < 0.f || c.y < 0.f || c.x > screen.x || c.y > screen.y) continue;
    // A button whose centre is covered by a panel fails here, though its edges may still show.
    if (HitTestIn(targets, c) != b) continue;
    bool seen = false;
    // A button and its icon can both be targets; the first that passes, in drawing order, supplies
    // the rectangle.
    for (const ButtonSpot& o : out) seen = seen || o.button == b;
    if (!seen) out.push_back({b, t.rect});
  }
  return out;
}

// Scans from the top down, so the first hit of each kind is the topmost. With a joystick at index
// 5 and a button at 3, the button wins; put a blocker at 4 and topOther is 4, not the button, so
// the joystick gets the press.
Component* UiSystem::HitTestIn(const std::vector<Target>& targets, Vec2 screen) {
  int topOther = -1, topJoystick = -1, topButton = -1;
  for (int i = static_cast<int>(targets.size()) - 1; i >= 0; --i) {
    const Target& t = targets[i];
    if (!t.rect.Contains(screen)) continue;
    if (t.kind == TargetKind::Joystick) {
      if (topJoystick < 0) topJoystick = i;
    } else {
      if (topOther < 0) topOther = i;
      if (t.kind == TargetKind::Button && topButton < 0) topButton = i;
    }
  }
  if (topOther >= 0 && topOther > topJoystick) return targets[topOther].component;
  // Under a joystick area a button still gets its press: the stick is for
  // the open ground, not for the buttons drawn beneath it.
  if (topJoystick >= 0 && topButton >= 0 && topButton == topOther) {
    return targets[topButton].component;
  }
  if (topJoystick >= 0) return targets[topJoystick].component;
  return nullptr;
}

// Returns an empty string on success, else the reason. No hit test is made, so a button under a
// panel is clicked all the same.
std::string UiSystem::Click(Object& target) {
  std::string path = PathOf(&target);
  Button* b = target.GetComponent<Button>();
  if (!b) return path + " has no Button";
  if (!target.activeInHierarchy()) return path + " is inactive";
  if (!b->enabled()) return path + ": its Button is disabled";
  if (!b->interactable) return path + " is not interactable";
  b->Click();
  return {};
}

void UiSystem::SampleInput(Scene&) {
  if (input_) {
    for (const Pointer& p : input_->pointers()) {
      switch (p.phase) {
        case TouchPhase::Began: {
          Component* c = HitTest(p.position);
          // A press on open ground is not captured, so sliding onto a joystick afterwards does
          // nothing.
          if (!c) break;
          captures_[p.id] = Ref<Component>(c);
          if (auto* b = dynamic_cast<Button*>(c)) {
            // A button that is not interactable still captures the press but is not marked
            // pressed, so enabling it before the release brings no click.
            if (b->IsInteractable()) b->pressed_ = true;
          } else if (auto* j = dynamic_cast<Joystick*>(c)) {
            j->PointerDown(p.id, p.position);
          }
          break;
        }
        case TouchPhase::Moved:
        case TouchPhase::Stationary: {
          auto it = captures_.find(p.id);
          if (it == captures_.end()) break;
          if (auto* j = dynamic_cast<Joystick*>(it->second.get())) j->PointerMove(p.id, p.position);
          break;
        }
        case TouchPhase::Ended: {
          auto it = captures_.find(p.id);
          if (it == captures_.end()) break;
          // Copied before the erase destroys the entry. If the component has died meanwhile, both
          // casts below give null and the release is dropped.
          Ref<Component> pressed = it->second;
          captures_.erase(it);
          if (auto* b = dynamic_cast<Button*>(pressed.get())) {
            // The mark is cleared whether or not a click follows, so a press that ends elsewhere
            // does not leave the button down.
            bool was = b->pressed_;
            b->pressed_ = false;
            // A click is a press that ends on the button it began on.
            if (was && b->IsInteractable() && HitTest(p.position) == b) b->Click();
          } else if (auto* j = dynamic_cast<Joystick*>(pressed.get())) {
            j->PointerUp(p.id);
          }
          break;
        }
      }
    }
  }
  const std::optional<Vec2> none;
  const std::optional<Vec2>& scripted = input_ ? input_->scripted().joystick() : none;
  bool stale = false;
  for (size_t i = 0; i < joysticks_.size(); ++i) {
    Joystick* j = joysticks_[i].get();
    if (!j) {
      // Only noted here and erased after the loop, so the indexes do not shift while it runs.
      stale = true;
      continue;
    }
    if (j->isActiveAndEnabled()) j->UpdateAxes(input_, scripted);
  }
  if (stale) std::erase_if(joysticks_, [](const Ref<Joystick>& r) { return !r; });
}

// Drops only what died with the scene; captures on surviving components carry on.
void UiSystem::OnSceneUnloaded(Scene&) {
  std::erase_if(canvases_, [](const Ref<Canvas>& r) { return !r; });
  std::erase_if(joysticks_, [](const Ref<Joystick>& r) { return !r; });
  std::erase_if(captures_, [](const auto& kv) { return !kv.second; });
}

}  // namespace sv
