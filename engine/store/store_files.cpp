#include "engine/store/store_files.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <limits>
#include <system_error>
#include <thread>

namespace sv::store_files {

namespace fs = std::filesystem;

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

namespace {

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

}  // namespace

// A read error may pass (a disk waking, a network folder): an unreadable
// file is tried again before it is given up on. The fault hook fails the
// step "read <file name>" as the disk would.
FileCheck ReadStoreFile(const fs::path& path, bool allowImmutable, std::vector<Row>* rows,
                        const Fault& fault) {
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

}  // namespace sv::store_files
