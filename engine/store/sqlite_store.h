#pragma once
// The store the game saves progress in: <dataDir>/store.db, SQLite in WAL mode
// with synchronous=FULL, so a Save() that returned true survives a kill and a
// power cut. Every value is cached at open; writes go to the cache and a dirty
// set, and Save() commits them in one transaction.
//
// Damage never crashes the game and never costs a good file: a store.db that
// cannot be read or fails PRAGMA quick_check is moved aside as
// store.db.corrupt-<unix time> (with its -wal/-shm), the newest good copy among
// store.db.1..3 is restored (or the game starts fresh), and one line is logged
// and kept in RecoveryMessage(). A missing store.db with copies beside it (a
// run killed while it recovered) is restored the same way. A data folder that
// cannot be written leaves the store working in memory only: Save() returns
// false. A file that is locked by another program, read-only or from a newer
// game is never taken for damage: it is left alone and this run works in
// memory.
//
// One thread uses a store (the game thread); it takes no locks of its own.
#include <chrono>
#include <filesystem>
#include <string>
#include <unordered_set>

#include "engine/store/key_value_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace sv {

struct SqliteStoreOptions {
  // Least time between two rotating copies taken by Save(); Close() takes one
  // too. Tests shorten it.
  std::chrono::milliseconds copyInterval = std::chrono::seconds(60);
  // How long to wait for another process holding the file's lock.
  std::chrono::milliseconds busyTimeout = std::chrono::seconds(2);
};

class SqliteStore final : public KeyValueStore {
 public:
  static constexpr const char* kFileName = "store.db";
  static constexpr int kCopies = 3;

  explicit SqliteStore(std::filesystem::path dataDir, SqliteStoreOptions options = {});
  ~SqliteStore() override;  // Close()

  bool Save() override;

  // Flushes pending writes, takes a rotating copy when anything changed since
  // the last one, and closes the file. Later writes stay in memory only.
  void Close();

  // False when this run keeps progress in memory only (see RecoveryMessage).
  bool IsPersistent() const { return db_ != nullptr; }
  // The line to show the player once when the store was recovered or cannot
  // be saved; empty when it opened cleanly.
  const std::string& RecoveryMessage() const { return recoveryMessage_; }

  std::filesystem::path FilePath() const { return dir_ / kFileName; }
  // store.db.1 (newest) .. store.db.3.
  std::filesystem::path CopyPath(int index) const;

 protected:
  void OnKeyChanged(const std::string& key) override;
  void OnAllDeleted() override;

 private:
  enum class Outcome { Good, Damaged, Unavailable, Newer };
  struct OpenResult {
    Outcome outcome;
    std::string reason;
  };

  void Open();
  OpenResult PreCheckFiles() const;
  OpenResult TryOpen(bool mayCreate);
  OpenResult Fail(int rc, const char* what);
  void Recover(const std::string& reason, bool missing);
  bool MoveDamagedAside(std::string* movedName);
  bool RestoreCopy(const std::filesystem::path& copy);
  void StartInMemory(const std::string& reason, bool loadReadOnly);
  void CloseDb();
  bool HasAnyCopy() const;
  bool TakeCopy();
  void MaybeTakeCopy();

  std::filesystem::path dir_;
  SqliteStoreOptions options_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  sqlite3_stmt* rollback_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  sqlite3_stmt* deleteAll_ = nullptr;

  std::unordered_set<std::string> dirty_;  // set or deleted since the last Save
  bool deleteAllPending_ = false;
  // The file passed quick_check at open (or was created) and no Save has met
  // damage since: only such a store is copied.
  bool checkedGood_ = false;
  bool changedSinceCopy_ = false;
  std::chrono::steady_clock::time_point lastCopy_;
  bool saveFailureLogged_ = false;
  bool copyFailureLogged_ = false;
  std::string recoveryMessage_;
};

}  // namespace sv
