#pragma once
// The store the game saves progress in: <dataDir>/store.db, SQLite in WAL mode
// with synchronous=FULL, so a Save() that returned true survives a kill and a
// power cut. Every value is cached at open; writes go to the cache and a dirty
// set, and Save() commits them in one transaction.
//
// Damage never crashes the game and never costs a good file: a store.db that
// cannot be read, fails PRAGMA quick_check or is not a file at all is moved
// aside as store.db.corrupt-<unix time> (with its -wal/-shm), the newest good
// copy among store.db.1..3 is restored, and one line is logged and kept in
// RecoveryMessage(). A missing store.db with copies beside it (a run killed
// while it recovered) is restored the same way. Only where no copy could be
// good does the game start fresh; when copies that may be good exist and none
// can be restored (an I/O error, a full disk, a folder that cannot be
// written), every file stays as it is and FatalError() says why: the run must
// not go on. A data folder that cannot be written, or a file that is locked by
// another program, read-only or from a newer game, is never taken for damage:
// it is left alone and this run works in memory from its values (Save()
// returns false).
//
// One game per data folder: the store holds an flock on the folder from open
// to Close(); the kernel drops it with the process, so a killed game leaves
// none behind. A second store on a locked folder fails with FatalError().
//
// One thread uses a store (the game thread). With writerThread the disk work
// (commits, syncs, the rotating copies) runs on the store's own writer, which
// owns the connection once the file is open: a Save hands its changes over
// whole and returns; Flush() and Close() wait for it.
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/store/key_value_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace sv {

class StoreWriter;

struct SqliteStoreOptions {
  // Least time between two rotating copies taken by Save(); Close() takes one
  // too. Tests shorten it.
  std::chrono::milliseconds copyInterval = std::chrono::seconds(60);
  // How long to wait for another process holding the file's lock.
  std::chrono::milliseconds busyTimeout = std::chrono::seconds(2);
  // Test-only fault injection: called at "restore" (copying a backup into
  // place), "read <file name>" (reading a file to check it) and "save"
  // (before the commit); a non-zero errno makes that step fail as the disk
  // would (ENOSPC: full).
  std::function<int(std::string_view step)> fault;
  // Saves are written on a thread of the store's own, so the caller never
  // waits for the disk; off, each Save writes before it returns (tests that
  // read the file at once, a build without threads).
  bool writerThread = false;
  // Told how long each Save kept its caller (the game thread) waiting.
  std::function<void(std::chrono::nanoseconds)> onSaveTimed;
};

class SqliteStore final : public KeyValueStore {
 public:
  static constexpr const char* kFileName = "store.db";
  static constexpr int kCopies = 3;

  explicit SqliteStore(std::filesystem::path dataDir, SqliteStoreOptions options = {});
  ~SqliteStore() override;  // Close()

  bool Commit() override;

  // Save, then wait until everything saved so far is on the disk (with a
  // writer thread Save only hands it over). False when that failed.
  bool Flush();
  // Waits until the saves handed over so far are on the disk, saving
  // nothing new. False when one of them failed.
  bool WaitForWriter();

  // Flushes pending writes, takes a rotating copy when anything changed since
  // the last one, and closes the file. Later writes stay in memory only.
  void Close();

  // False when this run keeps progress in memory only (see RecoveryMessage).
  bool IsPersistent() const { return db_ != nullptr; }
  // The line to show the player once when the store was recovered or cannot
  // be saved; empty when it opened cleanly.
  const std::string& RecoveryMessage() const { return recoveryMessage_; }
  // Non-empty when the run must end (status 2) with this line: another game
  // holds the folder, or good copies exist and none could be restored.
  const std::string& FatalError() const { return fatalError_; }
  // Why the last Save() returned false.
  const std::string& LastSaveError() const { return lastSaveError_; }
  // Why this run keeps progress in memory only; empty while it saves.
  const std::string& MemoryReason() const { return memoryReason_; }

  std::filesystem::path FilePath() const { return dir_ / kFileName; }
  // store.db.1 (newest) .. store.db.3.
  std::filesystem::path CopyPath(int index) const;

 protected:
  void OnKeyChanged(const std::string& key) override;
  void OnAllDeleted() override;

 private:
  enum class Outcome { Good, Damaged, Unavailable, Newer, Blocked };
  struct OpenResult {
    Outcome outcome;
    std::string reason;
  };

  void Open();
  bool CommitNow();
  OpenResult PreCheckFiles() const;
  OpenResult TryOpen(bool mayCreate);
  OpenResult Fail(int rc, const char* what);
  void Recover(const std::string& reason, bool missing);
  std::string TakeOutOfRotation(const std::vector<int>& damaged, const std::vector<int>& unread);
  bool MoveDamagedAside(std::string* movedName);
  bool RestoreCopy(const std::filesystem::path& copy, std::string* error);
  void StartInMemory(const std::string& reason, bool loadReadOnly);
  void Block(const std::string& why);
  bool LockFolder();
  void UnlockFolder();
  void CloseDb();
  bool HasAnyCopy() const;
  bool HasCopyThatMayBeGood() const;
  void LogWriterNotes();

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
  // A copy newer than the live store could not leave the rotation: taking a
  // copy could push it out, so none is taken this run.
  bool copiesHeld_ = false;
  std::string recoveryMessage_;
  std::string fatalError_;
  std::string memoryReason_;  // why this run keeps progress in memory only
  std::string lastSaveError_;
  int lockFd_ = -1;
  std::unique_ptr<StoreWriter> writer_;  // while the file is open
};

}  // namespace sv
