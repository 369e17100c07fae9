#pragma once
// A message the player must see at once, over everything else (the game,
// the house ad and the pause menu), with one button a choice: "Progress
// can't be saved" with play on or quit. While it shows in a window played
// by hand the game stands still; an automated run plays on beneath it and
// its presses reach the game as before (only the panel's buttons take them).
// Arrows and Return, or the D-pad and A, choose.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/scene.h"

namespace sv {

struct NoticeChoice {
  std::string label;
  std::function<void()> onPress;  // the panel closes first
};

class NoticePanel : public System {
 public:
  // `modal`: stops the game and takes every press while it shows.
  NoticePanel(Scene& scene, bool modal);
  ~NoticePanel() override;
  NoticePanel(const NoticePanel&) = delete;
  NoticePanel& operator=(const NoticePanel&) = delete;

  void Show(const std::string& title, const std::string& text, std::vector<NoticeChoice> choices);
  void Close();
  bool showing() const { return showing_; }

  void SampleInput(Scene& scene) override;

 private:
  void Choose(size_t index);

  Scene& scene_;
  bool modal_;
  bool showing_ = false;
  bool pausedByMe_ = false;
  std::vector<NoticeChoice> choices_;
  Ref<Object> root_;
};

}  // namespace sv
