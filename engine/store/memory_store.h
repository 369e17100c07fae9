#pragma once
// A store that lives in memory only: tests, and fixtures that need no disk.
#include "engine/store/key_value_store.h"

namespace sv {

class MemoryStore final : public KeyValueStore {
 public:
  // Nothing to write; memory is as durable as this store gets.
  bool Commit() override { return true; }
};

}  // namespace sv
