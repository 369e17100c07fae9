#pragma once
// The saved key-value store: one flat namespace of case-sensitive keys, each
// holding a 32-bit int or a 32-bit float. Every read is served from memory and
// sees every earlier write at once; Save() is what makes writes durable.
//
// A key keeps the kind it was first written with. Reading it as the other kind
// gives the default, writing it as the other kind is refused (the value stays
// as it was); either mistake is logged once per key. Deleting the key frees its
// kind.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace sv {

enum class StoreKind : std::uint8_t { Int, Float };

struct StoreEntry {
  std::string key;
  StoreKind kind = StoreKind::Int;
  int intValue = 0;        // when kind == Int
  float floatValue = 0.f;  // when kind == Float
};

class KeyValueStore {
 public:
  KeyValueStore() = default;
  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;
  virtual ~KeyValueStore() = default;

  bool HasKey(const std::string& key) const { return values_.find(key) != values_.end(); }

  // A missing key (or one holding a float) reads as def.
  int GetInt(const std::string& key, int def = 0) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    if (it->second.kind != StoreKind::Int) [[unlikely]] {
      KindMismatchOnRead(it->first, it->second);
      return def;
    }
    return it->second.i;
  }
  // A missing key (or one holding an int) reads as def.
  float GetFloat(const std::string& key, float def = 0.f) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    if (it->second.kind != StoreKind::Float) [[unlikely]] {
      KindMismatchOnRead(it->first, it->second);
      return def;
    }
    return it->second.f;
  }

  void SetInt(const std::string& key, int value);
  void SetFloat(const std::string& key, float value);
  void DeleteKey(const std::string& key);
  void DeleteAll();

  // Makes every write and delete so far durable. False when that failed (the
  // values stay in memory and the next Save tries again).
  virtual bool Save() = 0;

  // Every key with its kind and value, sorted by key (the automation dump).
  std::vector<StoreEntry> Entries() const;

 protected:
  struct Slot {
    StoreKind kind = StoreKind::Int;
    // Bits of the mismatch warnings already logged for this key.
    mutable std::uint8_t warned = 0;
    union {
      std::int32_t i;
      float f;
    };
    Slot() : i(0) {}
  };

  // Hooks for stores that persist. Called after the in-memory map changed.
  virtual void OnKeyChanged(const std::string& /*key*/) {}  // set or removed
  virtual void OnAllDeleted() {}

  // Fills the map from storage at open; no hooks, no kind checks.
  void LoadValue(const std::string& key, StoreKind kind, int intValue, float floatValue);
  void ClearValues() { values_.clear(); }
  // Null when the key is missing (after DeleteKey it is gone).
  const Slot* FindSlot(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
  }

 private:
  static void KindMismatchOnRead(const std::string& key, const Slot& slot);
  // False when key holds the other kind (refused, logged once).
  bool AcceptWrite(const std::string& key, const Slot& slot, StoreKind kind);

  std::unordered_map<std::string, Slot> values_;
};

}  // namespace sv
