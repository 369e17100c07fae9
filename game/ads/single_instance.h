#pragma once
// The full-screen placements live for the whole run: the first one created
// becomes the instance and survives scene changes; a copy that a later scene
// brings removes its own object.
#include "engine/core/component.h"
#include "engine/core/scene.h"

namespace game {

template <class T>
bool ClaimSingleInstance(T& self, sv::Ref<T>& instance) {
  if (T* live = instance.get(); live && live != &self) {
    self.scene().Destroy(&self.gameObject());
    return false;
  }
  instance = &self;
  self.scene().DontDestroyOnLoad(&self.gameObject());
  return true;
}

// Seconds before the next load after `failures` failures in a row: 2, 4, 8,
// 16, 32, then 64.
float RetryDelay(int failures);

}  // namespace game
