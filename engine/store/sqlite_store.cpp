#include "engine/store/sqlite_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/store/store_files.h"
#include "engine/store/store_writer.h"

namespace sv {
using namespace store_files;

SqliteStore::SqliteStore(std::filesystem::path dataDir, SqliteStoreOptions options)
    : dir_(std::move(dataDir)), options_(std::move(options)) {
  Open();
  if (!db_) return;
  // From here on the connection is the writer's.
  writer_ = std::make_unique<StoreWriter>(StoreWriter::Setup{
      db_,
      {begin_, commit_, rollback_, upsert_, delete_, deleteAll_},
      dir_,
      options_.copyInterval,
      options_.fault,
      checkedGood_ && !copiesHeld_,
      options_.writerThread,
  });
}

SqliteStore::~SqliteStore() { Close(); }

std::filesystem::path SqliteStore::CopyPath(int index) const {
  return dir_ / (std::string(kFileName) + "." + std::to_string(index));
}

bool SqliteStore::HasAnyCopy() const {
  for (int i = 1; i <= kCopies; ++i) {
    if (Exists(CopyPath(i))) return true;
  }
  return false;
}

bool SqliteStore::HasCopyThatMayBeGood() const {
  for (int i = 1; i <= kCopies; ++i) {
    if (ReadStoreFile(CopyPath(i), false, nullptr) != FileCheck::Damaged) return true;
  }
  return false;
}

bool SqliteStore::LockFolder() {
  lockFd_ = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (lockFd_ < 0) return true;  // A folder we cannot even open is refused further on.
  if (::flock(lockFd_, LOCK_EX | LOCK_NB) == 0) return true;
  UnlockFolder();
  return false;
}

void SqliteStore::UnlockFolder() {
  if (lockFd_ >= 0) ::close(lockFd_);  // Closing drops the flock.
  lockFd_ = -1;
}

void SqliteStore::Block(const std::string& why) {
  CloseDb();
  ClearValues();
  dirty_.clear();
  deleteAllPending_ = false;
  checkedGood_ = false;
  fatalError_ = why;
  recoveryMessage_ = why;
  memoryReason_ = why;
  // The run ends on this line (FatalError); saying it here too would repeat it.
}

void SqliteStore::Open() {
  std::error_code ec;
  if (fs::create_directories(dir_, ec)) SyncPath(dir_.parent_path(), true);
  if (ec || !fs::is_directory(dir_)) {
    StartInMemory(
        "cannot create the folder " + dir_.string() + (ec ? ": " + ec.message() : std::string()),
        false);
    return;
  }
  if (!LockFolder()) {
    Block("another game is using the data folder " + dir_.string() + "; close it first");
    return;
  }
  if (::access(dir_.c_str(), W_OK | X_OK) != 0) {
    const std::string why = "the folder " + dir_.string() + " is not writable";
    // Its own file is read as it stands; a file that needs a backup restored
    // cannot get one here, and playing from nothing beside good copies would
    // only lose them later.
    if (ReadStoreFile(FilePath(), true, nullptr) != FileCheck::Good && HasCopyThatMayBeGood()) {
      Block("Saved progress cannot be restored: " + why + "; its backups are kept in " +
            dir_.string());
      return;
    }
    StartInMemory(why, true);
    return;
  }
  // Leftovers of a copy or a restore cut short; they are never the only good data.
  for (const char* name : {"store.db.new", "store.db.new-journal", "store.db.restore"}) {
    fs::remove(dir_ / name, ec);
  }

  OpenResult result = PreCheckFiles();
  // store.db gone while copies are left (a run killed while it recovered, or
  // a file lost): the copy is the progress. A player who wants to start over
  // removes the whole folder.
  if (result.outcome == Outcome::Good && !Exists(FilePath()) && HasAnyCopy()) {
    Recover({}, true);
    return;
  }
  if (result.outcome == Outcome::Good) result = TryOpen(!HasAnyCopy());
  switch (result.outcome) {
    case Outcome::Good:
      return;
    case Outcome::Blocked:
      Block(result.reason);
      return;
    case Outcome::Damaged:
      Recover(result.reason, false);
      return;
    case Outcome::Unavailable:
      StartInMemory(result.reason, true);
      return;
    case Outcome::Newer:
      StartInMemory(result.reason, false);
      return;
  }
}

SqliteStore::OpenResult SqliteStore::PreCheckFiles() const {
  fs::path db = FilePath();
  // A link among the journals would have SQLite write through it to a file
  // that is not ours; nothing is moved or written until it is gone.
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    std::error_code ec;
    fs::path side = WithSuffix(db, suffix);
    if (fs::is_symlink(fs::symlink_status(side, ec))) {
      return {Outcome::Blocked, side.string() +
                                    " is a link; saved progress is never written through one: "
                                    "remove it and start again"};
    }
  }
  std::uintmax_t walSize = SizeOrZero(WithSuffix(db, "-wal"));
  if (!Exists(db)) {
    // SQLite would drop a WAL whose database is gone; keep it for a look instead.
    if (walSize > 0) return {Outcome::Damaged, "the file is missing but its journal is not"};
    return {Outcome::Good, {}};
  }
  std::error_code ec;
  fs::file_status st = fs::symlink_status(db, ec);
  if (!fs::is_regular_file(st)) {
    // A folder, a link or a pipe in its place: with copies beside it that is
    // damage like any other (a link is moved aside as itself, what it points
    // at is never touched); with none there is nothing to play from.
    if (HasAnyCopy()) return {Outcome::Damaged, "it is not a file"};
    if (fs::is_symlink(st)) {
      return {Outcome::Blocked, db.string() +
                                    " is a link; saved progress is never written through one: "
                                    "move it away to start afresh"};
    }
    return {Outcome::Blocked, db.string() + " is not a file; move it away to start afresh"};
  }
  // SQLite reads an empty file as a new, empty database. Ours never is one
  // once a copy or a journal exists: it was cut off.
  if (SizeOrZero(db) == 0 && (walSize > 0 || HasAnyCopy())) {
    return {Outcome::Damaged, "the file is empty"};
  }
  return {Outcome::Good, {}};
}

SqliteStore::OpenResult SqliteStore::Fail(int rc, const char* what) {
  int primary = rc & 0xff;
  std::string reason;
  if (IsDamage(rc)) {
    reason = sqlite3_errstr(rc);  // "file is not a database", "... malformed"
  } else if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) {
    reason = "another program is using the file";
  } else if (primary == SQLITE_FULL) {
    reason = "the disk is full";
  } else {
    reason = std::string(what) + ": " + sqlite3_errstr(rc);
  }
  CloseDb();
  return {IsDamage(rc) ? Outcome::Damaged : Outcome::Unavailable, reason};
}

SqliteStore::OpenResult SqliteStore::TryOpen(bool mayCreate) {
  CloseDb();
  fs::path path = FilePath();
  int rc = sqlite3_open_v2(
      path.c_str(), &db_,
      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW,
      nullptr);
  if (rc != SQLITE_OK) return Fail(rc, "opening the file");
  sqlite3_extended_result_codes(db_, 1);
  // Until the file has passed the check, closing must not checkpoint the WAL
  // into it (nor delete the WAL): a damaged file is moved aside as it is.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_busy_timeout(db_, static_cast<int>(options_.busyTimeout.count()));
  if (sqlite3_db_readonly(db_, "main") == 1) {
    CloseDb();
    return {Outcome::Unavailable, path.string() + " is read-only"};
  }

  // The first read also recovers a WAL left by a killed run.
  std::vector<std::string> check;
  rc = QueryStrings(db_, "PRAGMA quick_check", &check);
  if (rc != SQLITE_OK) return Fail(rc, "reading the file");
  if (check.size() != 1 || check[0] != "ok") {
    CloseDb();
    return {Outcome::Damaged, "it failed the integrity check"};
  }
  int version = 0;
  if ((rc = QueryInt(db_, "PRAGMA user_version", &version)) != SQLITE_OK)
    return Fail(rc, "reading the file");
  if (version > kFormatVersion) {
    CloseDb();
    return {Outcome::Newer, "it was written by a newer version of the game"};
  }
  int tables = 0, objects = 0;
  rc =
      QueryInt(db_, "SELECT count(*) FROM sqlite_schema WHERE type='table' AND name='kv'", &tables);
  if (rc == SQLITE_OK) rc = QueryInt(db_, "SELECT count(*) FROM sqlite_schema", &objects);
  if (rc != SQLITE_OK) return Fail(rc, "reading the file");
  bool create = tables == 0;
  if (create && (objects > 0 || !mayCreate)) {
    CloseDb();
    return {Outcome::Damaged, "it holds no saved-progress table"};
  }

  std::vector<std::string> mode;
  rc = QueryStrings(db_, "PRAGMA journal_mode = WAL", &mode);
  if (rc != SQLITE_OK) return Fail(rc, "setting up the file");
  if (mode.empty() || mode[0] != "wal") {
    Log("Store: WAL journal unavailable here; using the " + (mode.empty() ? "default" : mode[0]) +
        " journal");
  }
  rc = Exec(db_, "PRAGMA synchronous = FULL; PRAGMA journal_size_limit = 1048576");
  if (rc == SQLITE_OK && create) rc = Exec(db_, kCreateSql);
  if (rc != SQLITE_OK) {
    if (!sqlite3_get_autocommit(db_)) Exec(db_, "ROLLBACK");
    return Fail(rc, "setting up the file");
  }
  // SQLite syncs the folder for a new WAL but not for a new main file; a power
  // cut must not leave the WAL without its store.db.
  if (create) SyncPath(dir_, true);

  struct {
    sqlite3_stmt** stmt;
    const char* sql;
  } statements[] = {{&begin_, "BEGIN IMMEDIATE"},
                    {&commit_, "COMMIT"},
                    {&rollback_, "ROLLBACK"},
                    {&upsert_, kUpsertSql},
                    {&delete_, "DELETE FROM kv WHERE key = ?1"},
                    {&deleteAll_, "DELETE FROM kv"}};
  for (auto& s : statements) {
    rc = sqlite3_prepare_v3(db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.stmt, nullptr);
    if (rc != SQLITE_OK) {
      if ((rc & 0xff) == SQLITE_ERROR) {
        CloseDb();
        return {Outcome::Damaged, "its table has an unexpected layout"};
      }
      return Fail(rc, "setting up the file");
    }
  }

  std::vector<Row> rows;
  if ((rc = ReadRows(db_, &rows)) != SQLITE_OK) return Fail(rc, "reading the file");
  ClearValues();
  for (const Row& row : rows) LoadValue(row.key, row.kind, row.intValue, row.floatValue);
  dirty_.clear();
  deleteAllPending_ = false;
  checkedGood_ = true;
  // A good file may checkpoint and drop its WAL at close as usual.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  return {Outcome::Good, {}};
}

bool SqliteStore::MoveDamagedAside(std::string* movedName) {
  fs::path db = FilePath();
  std::string stamp = std::string(kFileName) + ".corrupt-" + std::to_string(std::time(nullptr));
  for (int n = 0; n < 1000; ++n) {
    std::string name = n == 0 ? stamp : stamp + "." + std::to_string(n);
    fs::path target = dir_ / name;
    if (Exists(target) || Exists(WithSuffix(target, "-wal")) ||
        Exists(WithSuffix(target, "-shm")) || Exists(WithSuffix(target, "-journal"))) {
      continue;
    }
    if (Exists(db)) {
      int err = RenameNoReplace(db, target);
      if (err == EEXIST) continue;
      if (err != 0) return false;
    }
    // The journals travel with their file: a stale WAL left beside a restored
    // or fresh store.db would be replayed into it.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
      fs::path side = WithSuffix(db, suffix);
      if (Exists(side) && RenameNoReplace(side, WithSuffix(target, suffix)) != 0) return false;
    }
    SyncPath(dir_, true);
    *movedName = name;
    return true;
  }
  return false;
}

bool SqliteStore::RestoreCopy(const std::filesystem::path& copy, std::string* error) {
  fs::path db = FilePath();
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
    if (Exists(WithSuffix(db, suffix))) {  // Never write over anything.
      *error = WithSuffix(db, suffix).filename().string() + " is in the way";
      return false;
    }
  }
  fs::path tmp = dir_ / "store.db.restore";
  std::error_code ec;
  fs::remove(tmp, ec);
  if (int injected = options_.fault ? options_.fault("restore") : 0) {
    ec.assign(injected, std::generic_category());
  } else {
    fs::copy_file(copy, tmp, ec);
  }
  int err = 0;
  if (!ec && !SyncPath(tmp, false)) ec.assign(errno, std::generic_category());
  if (!ec && (err = RenameNoReplace(tmp, db)) != 0) ec.assign(err, std::generic_category());
  if (ec) {
    *error = ec.message();
    fs::remove(tmp, ec);
    return false;
  }
  SyncPath(dir_, true);
  return true;
}

// Copies newer than the one restored leave the rotation, so taking copies
// never pushes them out: a damaged one is set aside as such, one that could
// not be read may hold newer progress and is kept for the player. Where one
// cannot be renamed this run takes no copies at all. Returns what to tell.
std::string SqliteStore::TakeOutOfRotation(const std::vector<int>& damaged,
                                           const std::vector<int>& unread) {
  const std::string stamp = std::to_string(std::time(nullptr));
  std::string told;
  auto moveOut = [&](int index, const char* label) -> std::string {
    const fs::path copy = CopyPath(index);
    for (int n = 0; n < 1000; ++n) {
      std::string name = copy.filename().string() + "." + label + "-" + stamp +
                         (n ? "." + std::to_string(n) : std::string());
      int err = RenameNoReplace(copy, dir_ / name);
      if (err == EEXIST) continue;
      if (err != 0) break;
      return name;
    }
    copiesHeld_ = true;
    return {};
  };
  for (int index : unread) {
    const std::string name = CopyPath(index).filename().string();
    std::string keptAs = moveOut(index, "kept");
    told += " The newer " + name + " could not be read; " +
            (keptAs.empty() ? "it stays as it is and no backups are taken this run."
                            : "it is kept as " + keptAs + ".");
  }
  for (int index : damaged) {
    std::string movedAs = moveOut(index, "corrupt");
    if (movedAs.empty()) told += " No backups are taken this run.";
  }
  if (!unread.empty() || !damaged.empty()) SyncPath(dir_, true);
  return told;
}

void SqliteStore::Recover(const std::string& reason, bool missing) {
  const std::string what =
      missing ? "Saved progress file was missing" : "Saved progress was damaged (" + reason + ")";
  const std::string keptIn = "; every file is left as it was and the backups are kept in " +
                             dir_.string() +
                             " (free some space or mend the disk, then start again)";
  // A missing file may still have left its -wal or -shm; they go aside too.
  std::string moved;
  if (!MoveDamagedAside(&moved)) {
    if (HasCopyThatMayBeGood()) {
      Block(what + " and could not be moved aside" + keptIn);
    } else {
      StartInMemory(missing ? "the file is missing and its journals could not be moved aside"
                            : "the file is damaged (" + reason + ") and could not be moved aside",
                    false);
    }
    return;
  }
  const std::string kept = missing ? "" : " The damaged file was kept as " + moved + ".";
  // A copy that is damaged is passed over; one that may be good but cannot
  // be put in place stays as it is, and the next is tried.
  std::vector<std::string> failures;
  std::vector<int> damagedNewer, unreadNewer;  // copies newer than the one restored
  for (int i = 1; i <= kCopies; ++i) {
    fs::path copy = CopyPath(i);
    const std::string name = copy.filename().string();
    FileCheck check = ReadStoreFile(copy, false, nullptr, options_.fault);
    if (check == FileCheck::Damaged) {
      if (Exists(copy)) damagedNewer.push_back(i);
      continue;
    }
    if (check == FileCheck::Unreadable) {
      failures.push_back(name + " could not be read");
      unreadNewer.push_back(i);
      continue;
    }
    struct stat st {};
    std::string when = ::stat(copy.c_str(), &st) == 0 ? LocalTime(st.st_mtime) : "an earlier run";
    std::string error;
    if (!RestoreCopy(copy, &error)) {
      failures.push_back(name + " could not be restored (" + error + ")");
      unreadNewer.push_back(i);
      continue;
    }
    OpenResult opened = TryOpen(false);
    if (opened.outcome == Outcome::Good) {
      recoveryMessage_ = what + "; restored the backup from " + when + " (" + name + ")." +
                         TakeOutOfRotation(damagedNewer, unreadNewer) + kept;
      LogWarn(recoveryMessage_);
      return;
    }
    failures.push_back(name + " could not be opened (" + opened.reason + ")");
    unreadNewer.push_back(i);
    // The restored duplicate goes; its copy stays where it is.
    CloseDb();
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
      fs::remove(WithSuffix(FilePath(), suffix), ec);
    }
  }
  if (!failures.empty()) {
    // The damaged file goes back where it was, so the next start finds the
    // folder as this one did.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
      fs::path aside = WithSuffix(dir_ / moved, suffix);
      if (Exists(aside)) RenameNoReplace(aside, WithSuffix(FilePath(), suffix));
    }
    SyncPath(dir_, true);
    std::string list;
    for (const std::string& f : failures) list += (list.empty() ? "" : ", ") + f;
    Block(what + " and no backup could be restored: " + list + keptIn);
    return;
  }
  if (!Exists(FilePath()) && TryOpen(true).outcome == Outcome::Good) {
    recoveryMessage_ = what + " and no good backup was found; started fresh." + kept;
    LogWarn(recoveryMessage_);
    return;
  }
  StartInMemory(missing ? "the file is missing and could not be replaced"
                        : "the file was damaged (" + reason + ") and could not be replaced",
                false);
}

void SqliteStore::StartInMemory(const std::string& reason, bool loadReadOnly) {
  CloseDb();
  ClearValues();
  dirty_.clear();
  deleteAllPending_ = false;
  checkedGood_ = false;
  std::vector<Row> rows;
  bool loaded = loadReadOnly && ReadStoreFile(FilePath(), true, &rows) == FileCheck::Good;
  for (const Row& row : rows) LoadValue(row.key, row.kind, row.intValue, row.floatValue);
  memoryReason_ = reason;
  recoveryMessage_ = "Saved progress cannot be written (" + reason +
                     "); this run keeps progress in memory only" +
                     (loaded ? ", starting from the saved values." : ".");
  LogWarn(recoveryMessage_);
}

void SqliteStore::CloseDb() {
  for (sqlite3_stmt** stmt : {&begin_, &commit_, &rollback_, &upsert_, &delete_, &deleteAll_}) {
    sqlite3_finalize(*stmt);
    *stmt = nullptr;
  }
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

void SqliteStore::OnKeyChanged(const std::string& key) {
  if (!dirty_.contains(key)) dirty_.insert(key);
}

void SqliteStore::OnAllDeleted() {
  dirty_.clear();
  deleteAllPending_ = true;
}

bool SqliteStore::Commit() {
  if (!options_.onSaveTimed) return CommitNow();
  const auto began = std::chrono::steady_clock::now();
  const bool ok = CommitNow();
  options_.onSaveTimed(std::chrono::steady_clock::now() - began);
  return ok;
}

void SqliteStore::LogWriterNotes() {
  if (!writer_) return;
  for (const std::string& line : writer_->TakeNotes()) LogWarn(line);
}

bool SqliteStore::CommitNow() {
  if (!db_) {
    lastSaveError_ = "progress is kept in memory only: " + memoryReason_;
    return false;
  }
  StoreBatch batch;
  batch.deleteAll = deleteAllPending_;
  batch.items.reserve(dirty_.size());
  for (const std::string& key : dirty_) {
    StoreBatch::Item& item = batch.items[key];
    if (const Slot* slot = FindSlot(key)) {
      item.kind = slot->kind;
      if (slot->kind == StoreKind::Int) {
        item.intValue = slot->i;
      } else {
        item.floatValue = slot->f;
      }
    } else {
      item.erased = true;
    }
  }
  dirty_.clear();
  deleteAllPending_ = false;
  const bool ok = writer_->Submit(std::move(batch));
  if (!ok) lastSaveError_ = writer_->Error();
  LogWriterNotes();
  return ok;
}

bool SqliteStore::Flush() {
  const bool handed = Save();
  if (!writer_) return handed;  // progress in memory only
  return WaitForWriter();
}

bool SqliteStore::WaitForWriter() {
  if (!writer_) return false;
  const bool ok = writer_->Flush();
  if (!ok) lastSaveError_ = writer_->Error();
  LogWriterNotes();
  return ok;
}

void SqliteStore::Close() {
  if (db_) {
    Save();
    // Quitting waits for the writer: everything handed over lands first.
    writer_->Finish();
    LogWriterNotes();
    writer_.reset();
    CloseDb();
  }
  UnlockFolder();
}

}  // namespace sv
