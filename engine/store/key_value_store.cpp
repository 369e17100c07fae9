/*
 * Holds the in-memory side of the store: typed writes, deletes, the sorted listing and loading. A
 * write or delete changes the map first and then calls a hook, through which a persisting subclass
 * learns what to save; refused writes and unchanged values return before the hook. Loading
 * bypasses both the hooks and the kind check.
 */
#include "engine/store/key_value_store.h"

#include <algorithm>
#include <cstring>

#include "engine/core/log.h"

namespace sv {
namespace {

// Separate bits let a wrong read and a wrong write each be logged once. They live in the slot, so
// deleting the key forgets them.
constexpr std::uint8_t kWarnedRead = 1;
constexpr std::uint8_t kWarnedWrite = 2;

const char* KindName(StoreKind kind) { return kind == StoreKind::Int ? "an int" : "a float"; }
const char* OtherKindName(StoreKind kind) { return kind == StoreKind::Int ? "a float" : "an int"; }

// Comparing bits makes rewriting the same NaN count as no change, while replacing 0 with -0 does
// count, which == would get the other way round.
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

void KeyValueStore::KindMismatchOnRead(const std::string& key, const Slot& slot) {
  if (slot.warned & kWarnedRead) return;
  slot.warned |= kWarnedRead;
  LogWarn("Store key \"" + key + "\" holds " + KindName(slot.kind) + "; reading it as " +
          OtherKindName(slot.kind) + " gives the default");
}

bool KeyValueStore::AcceptWrite(const std::string& key, const Slot& slot, StoreKind kind) {
  if (slot.kind == kind) return true;
  if (!(slot.warned & kWarnedWrite)) {
    slot.warned |= kWarnedWrite;
    LogWarn("Store key \"" + key + "\" holds " + KindName(slot.kind) + "; writing " +
            OtherKindName(slot.kind) + " to it was refused");
  }
  return false;
}

void KeyValueStore::SetInt(const std::string& key, int value) {
  auto it = values_.find(key);
  if (it == values_.end()) {
    Slot& slot = values_[key];
    slot.kind = StoreKind::Int;
    slot.i = value;
  } else {
    if (!AcceptWrite(key, it->second, StoreKind::Int)) return;
    // Rewriting the same value is not a change; Save has nothing to do for it.
    if (it->second.i == value) return;
    it->second.i = value;
  }
  OnKeyChanged(key);
}

void KeyValueStore::SetFloat(const std::string& key, float value) {
  auto it = values_.find(key);
  if (it == values_.end()) {
    Slot& slot = values_[key];
    slot.kind = StoreKind::Float;
    slot.f = value;
  } else {
    if (!AcceptWrite(key, it->second, StoreKind::Float)) return;
    if (SameBits(it->second.f, value)) return;
    it->second.f = value;
  }
  OnKeyChanged(key);
}

void KeyValueStore::DeleteKey(const std::string& key) {
  // Deleting an absent key calls no hook, so it leaves nothing to save.
  if (values_.erase(key) == 0) return;
  OnKeyChanged(key);
}

// The hook runs even when the map was already empty.
void KeyValueStore::DeleteAll() {
  values_.clear();
  OnAllDeleted();
}

std::vector<StoreEntry> KeyValueStore::Entries() const {
  std::vector<StoreEntry> entries;
  entries.reserve(values_.size());
  for (const auto& [key, slot] : values_) {
    StoreEntry& e = entries.emplace_back();
    e.key = key;
    e.kind = slot.kind;
    if (slot.kind == StoreKind::Int) {
      e.intValue = slot.i;
    } else {
      e.floatValue = slot.f;
    }
  }
  // The map is unordered; sorting gives the same listing for the same contents.
  std::sort(entries.begin(), entries.end(),
            [](const StoreEntry& a, const StoreEntry& b) { return a.key < b.key; });
  return entries;
}

// Replaces whatever the key held, kind included, and uses only the value argument that matches
// kind.
void KeyValueStore::LoadValue(const std::string& key, StoreKind kind, int intValue,
                              float floatValue) {
  Slot& slot = values_[key];
  slot.kind = kind;
  slot.warned = 0;
  if (kind == StoreKind::Int) {
    slot.i = intValue;
  } else {
    slot.f = floatValue;
  }
}

}  // namespace sv
