#pragma once
// What makes the store's writes durable: each batch of changes (one Save) in
// one transaction, then the rotating copies. On its own thread the caller
// never waits for the disk; without one (a build with no threads) it writes
// in the call. Either way a batch lands whole or not at all, and a kill loses
// nothing beyond the last batch that landed.
#include <sqlite3.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/store/key_value_store.h"
#include "engine/store/store_files.h"

namespace sv {

// The keys one Save changed, with their values as they were then.
struct StoreBatch {
  struct Item {
    bool erased = false;
    StoreKind kind = StoreKind::Int;
    int intValue = 0;
    float floatValue = 0.f;
  };
  bool deleteAll = false;
  std::unordered_map<std::string, Item> items;  // by key

  bool Empty() const { return !deleteAll && items.empty(); }
  // Folds a later batch in: both land in one transaction, the later value wins.
  void Absorb(StoreBatch&& later);
};

struct StoreStatements {
  sqlite3_stmt *begin, *commit, *rollback, *upsert, *erase, *eraseAll;
};

class StoreWriter {
 public:
  struct Setup {
    sqlite3* db;  // the writer's alone from here on
    StoreStatements statements;
    std::filesystem::path dir;
    std::chrono::milliseconds copyInterval;
    store_files::Fault fault;
    bool copies;  // the file passed its check: copies of it may be taken
    bool thread;  // write on a thread of its own
  };
  explicit StoreWriter(Setup setup);
  ~StoreWriter() { Finish(); }
  StoreWriter(const StoreWriter&) = delete;
  StoreWriter& operator=(const StoreWriter&) = delete;

  // Hands a batch over. False when the last outcome known is a failure
  // (Error() says why); what failed is kept and tried again with the next.
  bool Submit(StoreBatch batch);
  // Waits until everything handed over has landed or failed.
  bool Flush();
  // Writes what is left, takes the closing copy and stops the thread.
  void Finish();
  std::string Error() const;
  // Lines for the caller's thread to log (the log is the game thread's).
  std::vector<std::string> TakeNotes();

 private:
  void Loop();
  // Folds batch into what failed before, writes it, takes a copy when due.
  bool Process(StoreBatch batch);
  bool Write(const StoreBatch& batch);
  void MaybeTakeCopy();
  bool TakeCopy();
  void Note(const std::string& line);
  std::filesystem::path CopyPath(int index) const;

  Setup s_;
  // Only the writer (or, without a thread, the caller) touches these.
  StoreBatch failed_;
  bool changedSinceCopy_ = false;
  bool saveFailureNoted_ = false;
  bool copyFailureNoted_ = false;
  std::chrono::steady_clock::time_point lastCopy_;

  mutable std::mutex m_;
  std::condition_variable wake_, idle_;
  StoreBatch queued_;
  bool poke_ = false;  // a Save with nothing new, or a Flush: try what failed, copy if due
  bool busy_ = false;
  bool stop_ = false;
  bool finished_ = false;
  bool failing_ = false;
  std::string error_;
  std::vector<std::string> notes_;
  std::thread thread_;
};

}  // namespace sv
