/*
 * Gives UI tests a scene they can step one frame at a time, plus small builders for canvases and
 * laid-out elements. A test builds its objects, drives the input, calls Frame and then asks what
 * lies under a screen point. Wallet turns the calls it receives into text in one list, so a test
 * compares strings, order included. The resolver looks paths up in the scene it was given and
 * keeps just a reference, so that scene must outlive it.
 */
#pragma once
// A scene with input, tweens and the UI installed, a component whose
// operations take each kind of argument, and a resolver that finds paths in
// the scene as the content loader does.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/anim_module.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/input/input_module.h"
#include "engine/ui/ui_module.h"

namespace sv::test {

class Wallet : public Component {
  SV_COMPONENT(Wallet)

 public:
  std::vector<std::string> calls;
  void PlayerRecivePower(int n) { calls.push_back("PlayerRecivePower " + std::to_string(n)); }
  void SetMuted(bool b) { calls.push_back(std::string("SetMuted ") + (b ? "true" : "false")); }
  void SetVolume(float f) {
    std::string s = std::to_string(f);
    // std::to_string writes six decimals, so the trailing zeros go first and then a bare point:
    // 0.5 gives "0.500000" and ends as "0.5", while 1 gives "1.000000", then "1.", then "1".
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.') s.pop_back();
    calls.push_back("SetVolume " + s);
  }
  void ShowPanel(std::string name) { calls.push_back("ShowPanel " + name); }
  void Focus(Ref<Object> o) {
    calls.push_back("Focus " + (o ? PathOf(o.get()) : std::string("null")));
  }
  void Close() { calls.push_back("Close"); }
};

inline void Wallet::Describe(TypeBuilder<Wallet>& t) {
  t.Op("PlayerRecivePower", &Wallet::PlayerRecivePower)
      .Op("SetMuted", &Wallet::SetMuted)
      .Op("SetVolume", &Wallet::SetVolume)
      .Op("ShowPanel", &Wallet::ShowPanel)
      .Op("Focus", &Wallet::Focus)
      .Op("Close", &Wallet::Close);
}

// "/A/B" and "/A/B#Type", as the loader resolves them.
class SceneResolver : public RefResolver {
 public:
  explicit SceneResolver(Scene& s) : scene_(s) {}
  Object* ResolveObject(const std::string& text) override {
    // Text with a '#' names a component, so it is refused here instead of quietly resolving to the
    // object that holds it.
    if (text.find('#') != std::string::npos) return nullptr;
    return scene_.Find(text);
  }
  Component* ResolveComponent(const std::string& text, bool (*matches)(const Component*)) override {
    auto hash = text.find('#');
    // Without a '#', hash is npos and substr returns the whole text, so a plain path works too.
    // The type then stays empty and the first component that `matches` accepts is taken.
    Object* o = scene_.Find(text.substr(0, hash));
    if (!o) return nullptr;
    std::string type = hash == std::string::npos ? "" : text.substr(hash + 1);
    for (const auto& c : o->components()) {
      if ((type.empty() || c->Type().name == type) && matches(c.get())) return c.get();
    }
    return nullptr;
  }

 private:
  Scene& scene_;
};

class UiScene : public ::testing::Test {
 protected:
  void SetUp() override {
    SetLogQuiet(true);
    ClearLogLines();
    input_ = InstallInput(scene);
    anim_ = InstallAnim(scene, "content/animators");
    ui_ = InstallUi(scene);
    input = &input_->input();
    ui = &ui_->ui();
  }
  void Frame() { scene.Tick(1.f / 60.f, false); }

  // A UI element laid out in canvas units (1080 x 1920 at the reference size).
  Object* Element(const char* name, Object* parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pos,
                  Vec2 size, bool image = true) {
    Object* o = scene.CreateObject(name, parent);
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    if (image) o->AddComponent<Image>();
    return o;
  }
  Object* MakeCanvas(const char* name, int sortingOrder = 0) {
    Object* o = scene.CreateObject(name);
    o->AddComponent<Canvas>()->sortingOrder = sortingOrder;
    return o;
  }
  std::string NameAt(Vec2 screen) const {
    Component* c = ui->HitTest(screen);
    // Reads "Button#Image" for a hit on an Image of an object named Button, and "world" when the
    // UI takes no hit at that point.
    return c ? c->gameObject().name + "#" + c->Type().name : "world";
  }

  Scene scene;
  // The modules are declared after the scene, so they are destroyed before it, and the scene they
  // were installed in still exists while they go.
  std::unique_ptr<InputModule> input_;
  std::unique_ptr<AnimModule> anim_;
  std::unique_ptr<UiModule> ui_;
  Input* input = nullptr;
  UiSystem* ui = nullptr;
};

}  // namespace sv::test
