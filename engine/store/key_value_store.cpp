/*
 * Holds the map behind the store's reads and writes and reports changes to the derived store.
 * Writes go through SetInt and SetFloat, which skip a value already held; a read of the other kind
 * lands in AdoptInt or AdoptFloat, which convert the slot in place. The change hooks run after the
 * map is updated, so a derived store can look the new state up by key.
 */
#include "engine/store/key_value_store.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/core/log.h"

namespace sv {
namespace {

const char* KindName(StoreKind kind) { return kind == StoreKind::Int ? "an int" : "a float"; }

// Bits, not ==: -0 over 0 is a change to save, while rewriting the same NaN is not.
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

// Callers must run this before they switch slot.kind, since the message names the old kind from
// it.
void KeyValueStore::LogKindChange(const std::string& key, Slot& slot, StoreKind to) {
  if (slot.warned) return;
  slot.warned = true;
  LogWarn("Store key \"" + key + "\" held " + KindName(slot.kind) + "; it is used as " +
          KindName(to) + " and saved so from now on");
}

int KeyValueStore::AdoptInt(const std::string& key, int def) {
  Slot& slot = values_.find(key)->second;
  LogKindChange(key, slot, StoreKind::Int);
  // Copied out first: i and f share storage, so writing slot.i ends the float.
  const float f = slot.f;
  int value = def;
  if (std::isfinite(f)) {
    // Towards zero: a wallet of 500.5 is 500, never a coin more than was saved.
    constexpr double lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    // Clamped as a double, which holds both int limits exactly: 3e9 becomes 2147483647.
    value = static_cast<int>(std::clamp(std::trunc(static_cast<double>(f)), lo, hi));
  }
  slot.kind = StoreKind::Int;
  slot.i = value;
  OnKeyChanged(key);
  return value;
}

float KeyValueStore::AdoptFloat(const std::string& key) {
  Slot& slot = values_.find(key)->second;
  LogKindChange(key, slot, StoreKind::Float);
  // A float is exact for whole numbers up to 16777216; 16777217 reads as 16777216.
  const float value = static_cast<float>(slot.i);
  slot.kind = StoreKind::Float;
  slot.f = value;
  OnKeyChanged(key);
  return value;
}

void KeyValueStore::SetInt(const std::string& key, int value) {
  // A new key counts as changed even when its value is the slot's initial 0.
  auto [it, added] = values_.try_emplace(key);
  Slot& slot = it->second;
  if (added) {
    slot.kind = StoreKind::Int;
  } else if (slot.kind != StoreKind::Int) {
    LogKindChange(key, slot, StoreKind::Int);
    slot.kind = StoreKind::Int;
  } else if (slot.i == value) {
    // Rewriting the same value is not a change; Save has nothing to do for it.
    return;
  }
  slot.i = value;
  OnKeyChanged(key);
}

void KeyValueStore::SetFloat(const std::string& key, float value) {
  auto [it, added] = values_.try_emplace(key);
  Slot& slot = it->second;
  if (added) {
    slot.kind = StoreKind::Float;
  } else if (slot.kind != StoreKind::Float) {
    LogKindChange(key, slot, StoreKind::Float);
    slot.kind = StoreKind::Float;
  } else if (SameBits(slot.f, value)) {
    return;
  }
  slot.f = value;
  OnKeyChanged(key);
}

void KeyValueStore::DeleteKey(const std::string& key) {
  if (values_.erase(key) == 0) return;
  OnKeyChanged(key);
}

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
  std::sort(entries.begin(), entries.end(),
            [](const StoreEntry& a, const StoreEntry& b) { return a.key < b.key; });
  return entries;
}

void KeyValueStore::LoadValue(const std::string& key, StoreKind kind, int intValue,
                              float floatValue) {
  // A key already present is overwritten, and its next kind change is logged again.
  Slot& slot = values_[key];
  slot.kind = kind;
  slot.warned = false;
  if (kind == StoreKind::Int) {
    slot.i = intValue;
  } else {
    slot.f = floatValue;
  }
}

}  // namespace sv
