/*
 * Gives each Handled object a numbered slot on construction and turns a stored index and
 * generation back into a pointer, or null once that object has been destroyed, by comparing the
 * generation with the slot's current one.
 */
#include "engine/core/handle.h"

#include <vector>

namespace sv {
namespace {
struct Slot {
  Handled* ptr = nullptr;
  uint32_t generation = 1;
};
// The game runs on one thread; the table is only touched there.
std::vector<Slot>& Slots() {
  static std::vector<Slot> slots;
  return slots;
}
std::vector<uint32_t>& FreeSlots() {
  static std::vector<uint32_t> free;
  return free;
}
}  // namespace

Handled::Handled() {
  auto& slots = Slots();
  auto& free = FreeSlots();
  uint32_t index;
  if (!free.empty()) {
    index = free.back();
    free.pop_back();
  } else {
    index = static_cast<uint32_t>(slots.size());
    slots.emplace_back();
  }
  slots[index].ptr = this;
  id_ = {index, slots[index].generation};
}

Handled::~Handled() {
  auto& slots = Slots();
  Slot& s = slots[id_.index];
  s.ptr = nullptr;
  // An object in slot 3 at generation 1 leaves the slot at 2, so an old {3, 1} handle cannot match
  // the next object placed there.
  ++s.generation;
  FreeSlots().push_back(id_.index);
}

Handled* ResolveHandle(HandleId id) {
  auto& slots = Slots();
  if (id.index >= slots.size()) return nullptr;
  const Slot& s = slots[id.index];
  return s.generation == id.generation ? s.ptr : nullptr;
}

}  // namespace sv
