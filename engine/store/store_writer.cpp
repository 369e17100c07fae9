#include "engine/store/store_writer.h"

#include <cerrno>
#include <cstdio>
#include <utility>

#include "engine/store/sqlite_store.h"

namespace sv {
namespace {

using namespace store_files;

// Steps a reused statement once and readies it for the next use.
int Run(sqlite3_stmt* stmt) {
  int rc = sqlite3_step(stmt);
  sqlite3_reset(stmt);
  return rc;
}

}  // namespace

void StoreBatch::Absorb(StoreBatch&& later) {
  if (!later.deleteAll) {
    // The earlier entries whose keys the later batch leaves alone move over.
    later.deleteAll = deleteAll;
    later.items.merge(items);
  }
  *this = std::move(later);
}

StoreWriter::StoreWriter(Setup setup)
    : s_(std::move(setup)), lastCopy_(std::chrono::steady_clock::now()) {
  if (s_.thread) thread_ = std::thread([this] { Loop(); });
}

std::filesystem::path StoreWriter::CopyPath(int index) const {
  return s_.dir / (std::string(SqliteStore::kFileName) + "." + std::to_string(index));
}

void StoreWriter::Note(const std::string& line) {
  std::lock_guard lock(m_);
  notes_.push_back(line);
}

std::vector<std::string> StoreWriter::TakeNotes() {
  std::lock_guard lock(m_);
  return std::exchange(notes_, {});
}

std::string StoreWriter::Error() const {
  std::lock_guard lock(m_);
  return error_;
}

bool StoreWriter::Submit(StoreBatch batch) {
  if (!s_.thread) return Process(std::move(batch));
  std::lock_guard lock(m_);
  if (batch.Empty()) {
    poke_ = true;
  } else {
    queued_.Absorb(std::move(batch));
  }
  wake_.notify_one();
  return !failing_;
}

bool StoreWriter::Flush() {
  if (!s_.thread) return Process({});
  std::unique_lock lock(m_);
  if (finished_) return !failing_;
  poke_ = true;
  wake_.notify_one();
  idle_.wait(lock, [&] { return !busy_ && !poke_ && queued_.Empty(); });
  return !failing_;
}

void StoreWriter::Loop() {
  std::unique_lock lock(m_);
  for (;;) {
    wake_.wait(lock, [&] { return stop_ || poke_ || !queued_.Empty(); });
    if (!poke_ && queued_.Empty()) break;  // stopping, and nothing left
    StoreBatch batch = std::exchange(queued_, {});
    poke_ = false;
    busy_ = true;
    lock.unlock();
    Process(std::move(batch));
    lock.lock();
    busy_ = false;
    idle_.notify_all();
  }
}

bool StoreWriter::Process(StoreBatch batch) {
  StoreBatch work = std::exchange(failed_, {});
  work.Absorb(std::move(batch));
  bool ok = work.Empty() || Write(work);
  if (ok) {
    if (!work.Empty()) changedSinceCopy_ = true;
    MaybeTakeCopy();
  } else {
    failed_ = std::move(work);
  }
  std::lock_guard lock(m_);
  failing_ = !ok;
  return ok;
}

bool StoreWriter::Write(const StoreBatch& batch) {
  const StoreStatements& st = s_.statements;
  int rc = Run(st.begin);
  if (rc == SQLITE_DONE && batch.deleteAll) rc = Run(st.eraseAll);
  for (const auto& [key, item] : batch.items) {
    if (rc != SQLITE_DONE) break;
    if (!item.erased) {
      sqlite3_bind_text(st.upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
      if (item.kind == StoreKind::Int) {
        sqlite3_bind_int(st.upsert, 2, kKindInt);
        sqlite3_bind_int(st.upsert, 3, item.intValue);
      } else {
        sqlite3_bind_int(st.upsert, 2, kKindFloat);
        sqlite3_bind_double(st.upsert, 3, item.floatValue);
      }
      rc = Run(st.upsert);
    } else {
      sqlite3_bind_text(st.erase, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
      rc = Run(st.erase);
    }
  }
  sqlite3_clear_bindings(st.upsert);
  sqlite3_clear_bindings(st.erase);
  // One commit: with WAL and synchronous=FULL it is durable once it returns,
  // and a kill before that leaves the last commit as it was.
  if (rc == SQLITE_DONE && s_.fault) {
    if (int injected = s_.fault("save")) rc = injected == ENOSPC ? SQLITE_FULL : SQLITE_IOERR_WRITE;
  }
  if (rc == SQLITE_DONE) rc = Run(st.commit);
  if (rc == SQLITE_DONE) {
    saveFailureNoted_ = false;
    return true;
  }
  if (!sqlite3_get_autocommit(s_.db)) Run(st.rollback);
  if (IsDamage(rc)) {
    // No more copies of this file, and no checkpoint into it at close: the
    // next start finds it as it is and recovers.
    s_.copies = false;
    sqlite3_db_config(s_.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  }
  const std::string why = (rc & 0xff) == SQLITE_FULL ? "the disk is full" : sqlite3_errstr(rc);
  {
    std::lock_guard lock(m_);
    error_ = why;
  }
  if (!saveFailureNoted_) {
    saveFailureNoted_ = true;
    Note("Saving progress failed (" + why +
         "); it is kept in memory and the next save tries again");
  }
  return false;
}

void StoreWriter::MaybeTakeCopy() {
  if (!s_.copies || !changedSinceCopy_) return;
  if (std::chrono::steady_clock::now() - lastCopy_ < s_.copyInterval) return;
  TakeCopy();
}

bool StoreWriter::TakeCopy() {
  fs::path tmp = s_.dir / "store.db.new";
  std::error_code ec;
  fs::remove(tmp, ec);
  fs::remove(WithSuffix(tmp, "-journal"), ec);

  sqlite3* dst = nullptr;
  bool ok = sqlite3_open_v2(tmp.c_str(), &dst,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX |
                                SQLITE_OPEN_NOFOLLOW,
                            nullptr) == SQLITE_OK;
  if (ok) {
    sqlite3_backup* backup = sqlite3_backup_init(dst, "main", s_.db, "main");
    ok = backup && sqlite3_backup_step(backup, -1) == SQLITE_DONE;
    ok = sqlite3_backup_finish(backup) == SQLITE_OK && ok;
  }
  // A copy is one self-contained file (no WAL), so a restore is a plain file copy.
  std::vector<std::string> mode;
  ok = ok && QueryStrings(dst, "PRAGMA journal_mode = DELETE", &mode) == SQLITE_OK &&
       !mode.empty() && mode[0] == "delete";
  sqlite3_close_v2(dst);
  // Check the copy before it may push out an older good one.
  ok = ok && SyncPath(tmp, false) && ReadStoreFile(tmp, false, nullptr) == FileCheck::Good;
  if (ok) {
    for (int i = SqliteStore::kCopies - 1; i >= 1 && ok; --i) {
      if (Exists(CopyPath(i))) ok = ::rename(CopyPath(i).c_str(), CopyPath(i + 1).c_str()) == 0;
    }
    ok = ok && ::rename(tmp.c_str(), CopyPath(1).c_str()) == 0;
    SyncPath(s_.dir, true);
  }
  if (!ok) {
    fs::remove(tmp, ec);
    fs::remove(WithSuffix(tmp, "-journal"), ec);
    if (!copyFailureNoted_) {
      copyFailureNoted_ = true;
      Note("Could not take a backup copy of saved progress; the saved file itself is fine");
    }
    return false;
  }
  lastCopy_ = std::chrono::steady_clock::now();
  changedSinceCopy_ = false;
  return true;
}

void StoreWriter::Finish() {
  {
    std::lock_guard lock(m_);
    if (finished_) return;
    finished_ = true;
    stop_ = true;
    wake_.notify_one();
  }
  if (thread_.joinable()) thread_.join();
  // The thread is gone: what is left is written here, and the closing copy
  // taken when anything changed since the last one (or there is none yet).
  Process({});
  if (s_.copies && (changedSinceCopy_ || !Exists(CopyPath(1)))) TakeCopy();
}

}  // namespace sv
