#pragma once
// What the guidance arrow asks of the world's progression manager: the
// manager's library links the arrow's, so the arrow reaches it through this
// base it derives from.
#include "engine/core/component.h"

namespace game {

class TutorialProgress : public sv::Component {
  SV_COMPONENT(TutorialProgress)

  // The tutorial runs in this launch.
  virtual bool TutorialIsOn() const = 0;
  // The cub lesson is over.
  virtual void SetChildTutIsDone() = 0;
  // Rebuilds the cubs and grown children from the store (once a launch).
  virtual void SetChilds() = 0;
  // The world's progress was created in this launch: nothing was saved yet
  // that a resumed lesson could overwrite.
  virtual bool ProgressIsNew() const = 0;
};

}  // namespace game
