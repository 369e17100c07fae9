#pragma once
// A test input for the vulture's animations: each number key held down sets
// the animator's bools of one movement (1 walk, 2 run, 3 take off, 4 fly,
// 5 glide, 6 land, 7 idle, 8 jump, 9 eat, 0 die); take-off turns into
// flight after 1.1 s and a jump back into standing after 0.7 s.
#include "engine/core/component.h"
#include "engine/time/sequence.h"

namespace sv {
class Animator;
}

namespace game {

class Vulture : public sv::Component {
  SV_COMPONENT(Vulture)

  sv::Ref<sv::Animator> animator;
  sv::WaitForSeconds takeoffDelay{1.1f};
  sv::WaitForSeconds jumpDelay{0.7f};

  void Start() override;
  void Update() override;

 private:
  sv::Sequence fly();
  sv::Sequence idle();
  void Set(const char* name, bool value);
};

}  // namespace game
