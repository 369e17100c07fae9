#pragma once
// The saved key-value store: one flat namespace of case-sensitive keys, each
// holding a 32-bit int or a 32-bit float. Every read is served from memory and
// sees every earlier write at once; Save() is what makes writes durable.
//
// A key holds the kind the game uses it as. A value of the other kind (a file
// edited by hand, an older game) is read as the kind asked for, converted (a
// float towards zero and held to the int range; a non-finite one reads as the
// default), and from then on holds that kind, so the next Save writes it back
// so; a write of the other kind likewise takes the key over. Either is logged
// once per key.
#include <cstdint>
#include <functional>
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

  // A missing key reads as def.
  int GetInt(const std::string& key, int def = 0) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    if (it->second.kind != StoreKind::Int) [[unlikely]]
      return const_cast<KeyValueStore*>(this)->AdoptInt(it->first, def);
    return it->second.i;
  }
  float GetFloat(const std::string& key, float def = 0.f) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    if (it->second.kind != StoreKind::Float) [[unlikely]]
      return const_cast<KeyValueStore*>(this)->AdoptFloat(it->first);
    return it->second.f;
  }

  void SetInt(const std::string& key, int value);
  void SetFloat(const std::string& key, float value);
  void DeleteKey(const std::string& key);
  void DeleteAll();

  // Makes every write and delete so far durable. False when that failed (the
  // values stay in memory and the next Save tries again). The save hooks run
  // first, so what they write lands in the same flush.
  bool Save() {
    for (const auto& h : saveHooks_) h.hook();
    return Commit();
  }

  // A hook runs at the start of every Save: values kept in step with others
  // (statistics over the wallet) are written in the flush that saves them.
  void AddSaveHook(const void* owner, std::function<void()> hook) {
    saveHooks_.push_back({owner, std::move(hook)});
  }
  void RemoveSaveHooks(const void* owner) {
    std::erase_if(saveHooks_, [owner](const SaveHook& h) { return h.owner == owner; });
  }

  // Every key with its kind and value, sorted by key (the automation dump).
  std::vector<StoreEntry> Entries() const;

 protected:
  struct Slot {
    StoreKind kind = StoreKind::Int;
    // A kind change of this key was logged already.
    bool warned = false;
    union {
      std::int32_t i;
      float f;
    };
    Slot() : i(0) {}
  };

  // What Save does once its hooks have run.
  virtual bool Commit() = 0;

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
  // A read of the other kind: the slot takes the kind read, converted, and is
  // marked changed so the next Save writes it so.
  int AdoptInt(const std::string& key, int def);
  float AdoptFloat(const std::string& key);
  static void LogKindChange(const std::string& key, Slot& slot, StoreKind to);

  std::unordered_map<std::string, Slot> values_;
  struct SaveHook {
    const void* owner;
    std::function<void()> hook;
  };
  std::vector<SaveHook> saveHooks_;
};

}  // namespace sv
