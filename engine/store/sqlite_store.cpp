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

namespace sv {
namespace {

namespace fs = std::filesystem;

// Bumped when the table layout changes; a file from a newer game is left alone.
constexpr int kFormatVersion = 1;
constexpr int kKindInt = 0;
constexpr int kKindFloat = 1;

constexpr const char* kCreateSql =
    "BEGIN IMMEDIATE;"
    "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID;"
    "PRAGMA user_version = 1;"
    "COMMIT;";
// `value` has no declared type, so SQLite keeps exactly what was bound: an
// INTEGER for an int, a REAL (an exact widening of the float) for a float.
constexpr const char* kUpsertSql =
    "INSERT INTO kv(key, kind, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value";

struct Row {
  std::string key;
  StoreKind kind;
  int intValue = 0;
  float floatValue = 0.f;
};

fs::path WithSuffix(const fs::path& path, const char* suffix) {
  return fs::path(path.string() + suffix);
}

bool Exists(const fs::path& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

std::uintmax_t SizeOrZero(const fs::path& path) {
  std::error_code ec;
  std::uintmax_t size = fs::file_size(path, ec);
  return ec ? 0 : size;
}

// What counts as a damaged file, as opposed to one we merely cannot use now
// (locked, read-only, disk full): only damage moves a file aside.
bool IsDamage(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT ||
         rc == SQLITE_IOERR_SHORT_READ;
}

bool SyncPath(const fs::path& path, bool directory) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | (directory ? O_DIRECTORY : 0));
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

// 0 or errno. Never replaces an existing target.
int RenameNoReplace(const fs::path& from, const fs::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // A filesystem without RENAME_NOREPLACE: link() refuses an existing target as well.
  if (::link(from.c_str(), to.c_str()) != 0) return errno;
  ::unlink(from.c_str());
  return 0;
}

std::string LocalTime(std::time_t t) {
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
  return buf;
}

std::string FileUri(const fs::path& path, const char* query) {
  std::string uri = "file:";
  std::error_code ec;
  for (unsigned char c : fs::absolute(path, ec).string()) {
    if (std::isalnum(c) || std::strchr("/-._~", c)) {
      uri += static_cast<char>(c);
    } else {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      uri += buf;
    }
  }
  return uri + "?" + query;
}

int Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// Runs sql and collects the first column of every row.
int QueryStrings(sqlite3* db, const char* sql, std::vector<std::string>* out) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    const unsigned char* text = sqlite3_column_text(stmt, 0);
    out->emplace_back(text ? reinterpret_cast<const char*>(text) : "");
  }
  sqlite3_finalize(stmt);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int QueryInt(sqlite3* db, const char* sql, int* out) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc != SQLITE_OK) return rc;
  rc = sqlite3_step(stmt);
  if (rc == SQLITE_ROW) {
    *out = sqlite3_column_int(stmt, 0);
    rc = SQLITE_OK;
  }
  sqlite3_finalize(stmt);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int ReadRows(sqlite3* db, std::vector<Row>* rows) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, "SELECT key, kind, value FROM kv", -1, &stmt, nullptr);
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    Row row;
    const char* key = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    row.key.assign(key ? key : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
    int kind = sqlite3_column_int(stmt, 1);
    if (kind == kKindInt) {
      row.kind = StoreKind::Int;
      sqlite3_int64 v = sqlite3_column_int64(stmt, 2);
      v = std::clamp<sqlite3_int64>(v, std::numeric_limits<int>::min(),
                                    std::numeric_limits<int>::max());
      row.intValue = static_cast<int>(v);
    } else if (kind == kKindFloat) {
      row.kind = StoreKind::Float;
      // SQLite stores a NaN as NULL.
      row.floatValue = sqlite3_column_type(stmt, 2) == SQLITE_NULL
                           ? std::numeric_limits<float>::quiet_NaN()
                           : static_cast<float>(sqlite3_column_double(stmt, 2));
    } else {
      continue;  // Not a kind this game writes; the row is left in the file untouched.
    }
    rows->push_back(std::move(row));
  }
  sqlite3_finalize(stmt);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// What a look at a store file found. Unreadable is not damage: the file may
// be good and only the disk failed us.
enum class FileCheck { Good, Damaged, Unreadable };

// Reads a store file without writing anything beside it. Good when it passes
// quick_check and holds our table (rows, if given, get its values).
FileCheck ReadStoreFileOnce(const fs::path& path, bool allowImmutable, std::vector<Row>* rows) {
  std::error_code ec;
  // A link is never followed: what it points at is not ours.
  fs::file_status st = fs::symlink_status(path, ec);
  if (!fs::is_regular_file(st)) {
    return ec && ec != std::errc::no_such_file_or_directory ? FileCheck::Unreadable
                                                            : FileCheck::Damaged;
  }
  FileCheck result = FileCheck::Damaged;
  for (int attempt = 0; attempt < (allowImmutable ? 2 : 1); ++attempt) {
    sqlite3* db = nullptr;
    int rc = attempt == 0
                 ? sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW,
                                   nullptr)
                 // A WAL file in a folder we cannot write: read the main file as it stands.
                 : sqlite3_open_v2(FileUri(path, "immutable=1").c_str(), &db,
                                   SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOFOLLOW,
                                   nullptr);
    bool good = false;
    if (rc == SQLITE_OK) {
      sqlite3_extended_result_codes(db, 1);
      sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
      std::vector<std::string> check;
      int version = 0, tables = 0;
      std::vector<Row> read;
      rc = QueryStrings(db, "PRAGMA quick_check", &check);
      if (rc == SQLITE_OK && check.size() == 1 && check[0] == "ok") {
        rc = QueryInt(db, "PRAGMA user_version", &version);
        if (rc == SQLITE_OK && version > kFormatVersion) rc = SQLITE_CANTOPEN;  // not ours to judge
        if (rc == SQLITE_OK) {
          rc = QueryInt(db, "SELECT count(*) FROM sqlite_schema WHERE type='table' AND name='kv'",
                        &tables);
        }
        good = rc == SQLITE_OK && tables == 1 && (rc = ReadRows(db, &read)) == SQLITE_OK;
      }
      if (good && rows) *rows = std::move(read);
    }
    sqlite3_close_v2(db);
    if (good) return FileCheck::Good;
    if (rc != SQLITE_OK && !IsDamage(rc)) result = FileCheck::Unreadable;
  }
  return result;
}

using Fault = std::function<int(std::string_view step)>;

// A read error may pass (a disk waking, a network folder): an unreadable
// file is tried again before it is given up on. The fault hook fails the
// step "read <file name>" as the disk would.
FileCheck ReadStoreFile(const fs::path& path, bool allowImmutable, std::vector<Row>* rows,
                        const Fault& fault = {}) {
  constexpr int kAttempts = 3;
  const std::string step = "read " + path.filename().string();
  FileCheck check = FileCheck::Unreadable;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    check = fault && fault(step) ? FileCheck::Unreadable
                                 : ReadStoreFileOnce(path, allowImmutable, rows);
    if (check != FileCheck::Unreadable) break;
  }
  return check;
}

}  // namespace

SqliteStore::SqliteStore(std::filesystem::path dataDir, SqliteStoreOptions options)
    : dir_(std::move(dataDir)), options_(options) {
  Open();
  lastCopy_ = std::chrono::steady_clock::now();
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
  changedSinceCopy_ = false;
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

namespace {

// Steps a reused statement once and readies it for the next use.
int Run(sqlite3_stmt* stmt) {
  int rc = sqlite3_step(stmt);
  sqlite3_reset(stmt);
  return rc;
}

}  // namespace

bool SqliteStore::Commit() {
  if (!db_) {
    lastSaveError_ = "progress is kept in memory only: " + memoryReason_;
    return false;
  }
  if (!deleteAllPending_ && dirty_.empty()) {
    MaybeTakeCopy();
    return true;
  }
  int rc = Run(begin_);
  if (rc == SQLITE_DONE && deleteAllPending_) rc = Run(deleteAll_);
  for (const std::string& key : dirty_) {
    if (rc != SQLITE_DONE) break;
    const Slot* slot = FindSlot(key);
    if (slot) {
      sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
      if (slot->kind == StoreKind::Int) {
        sqlite3_bind_int(upsert_, 2, kKindInt);
        sqlite3_bind_int(upsert_, 3, slot->i);
      } else {
        sqlite3_bind_int(upsert_, 2, kKindFloat);
        sqlite3_bind_double(upsert_, 3, slot->f);
      }
      rc = Run(upsert_);
    } else {
      sqlite3_bind_text(delete_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
      rc = Run(delete_);
    }
  }
  sqlite3_clear_bindings(upsert_);
  sqlite3_clear_bindings(delete_);
  // One commit: with WAL and synchronous=FULL it is durable once it returns,
  // and a kill before that leaves the last commit as it was.
  if (rc == SQLITE_DONE && options_.fault) {
    if (int injected = options_.fault("save"))
      rc = injected == ENOSPC ? SQLITE_FULL : SQLITE_IOERR_WRITE;
  }
  if (rc == SQLITE_DONE) rc = Run(commit_);
  if (rc != SQLITE_DONE) {
    if (!sqlite3_get_autocommit(db_)) Run(rollback_);
    if (IsDamage(rc)) {
      // No more copies of this file, and no checkpoint into it at close: the
      // next start finds it as it is and recovers.
      checkedGood_ = false;
      sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    }
    lastSaveError_ = (rc & 0xff) == SQLITE_FULL ? "the disk is full" : sqlite3_errstr(rc);
    if (!saveFailureLogged_) {
      saveFailureLogged_ = true;
      LogWarn("Saving progress failed (" + lastSaveError_ +
              "); it is kept in memory and the next save tries again");
    }
    return false;
  }
  dirty_.clear();
  deleteAllPending_ = false;
  changedSinceCopy_ = true;
  saveFailureLogged_ = false;
  MaybeTakeCopy();
  return true;
}

void SqliteStore::MaybeTakeCopy() {
  if (!checkedGood_ || !changedSinceCopy_ || copiesHeld_) return;
  if (std::chrono::steady_clock::now() - lastCopy_ < options_.copyInterval) return;
  TakeCopy();
}

bool SqliteStore::TakeCopy() {
  fs::path tmp = dir_ / "store.db.new";
  std::error_code ec;
  fs::remove(tmp, ec);
  fs::remove(WithSuffix(tmp, "-journal"), ec);

  sqlite3* dst = nullptr;
  bool ok = sqlite3_open_v2(tmp.c_str(), &dst,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX |
                                SQLITE_OPEN_NOFOLLOW,
                            nullptr) == SQLITE_OK;
  if (ok) {
    sqlite3_backup* backup = sqlite3_backup_init(dst, "main", db_, "main");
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
    for (int i = kCopies - 1; i >= 1 && ok; --i) {
      if (Exists(CopyPath(i))) ok = ::rename(CopyPath(i).c_str(), CopyPath(i + 1).c_str()) == 0;
    }
    ok = ok && ::rename(tmp.c_str(), CopyPath(1).c_str()) == 0;
    SyncPath(dir_, true);
  }
  if (!ok) {
    fs::remove(tmp, ec);
    fs::remove(WithSuffix(tmp, "-journal"), ec);
    if (!copyFailureLogged_) {
      copyFailureLogged_ = true;
      LogWarn("Could not take a backup copy of saved progress; the saved file itself is fine");
    }
    return false;
  }
  lastCopy_ = std::chrono::steady_clock::now();
  changedSinceCopy_ = false;
  return true;
}

void SqliteStore::Close() {
  if (db_) {
    Save();
    if (checkedGood_ && !copiesHeld_ && (changedSinceCopy_ || !Exists(CopyPath(1)))) TakeCopy();
    CloseDb();
  }
  UnlockFolder();
}

}  // namespace sv
