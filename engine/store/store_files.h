#pragma once
// The store's files as the disk holds them: names beside store.db, syncs,
// renames that never replace, and a careful read of a store file that writes
// nothing beside it. Shared by the store's opening and its writer.
#include <sqlite3.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/store/key_value_store.h"

namespace sv::store_files {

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

using Fault = std::function<int(std::string_view step)>;

fs::path WithSuffix(const fs::path& path, const char* suffix);
bool Exists(const fs::path& path);  // without following a link
std::uintmax_t SizeOrZero(const fs::path& path);
// What counts as a damaged file, as opposed to one we merely cannot use now
// (locked, read-only, disk full): only damage moves a file aside.
bool IsDamage(int rc);
bool SyncPath(const fs::path& path, bool directory);
// 0 or errno. Never replaces an existing target.
int RenameNoReplace(const fs::path& from, const fs::path& to);
std::string LocalTime(std::time_t t);
std::string FileUri(const fs::path& path, const char* query);
int Exec(sqlite3* db, const char* sql);
// Runs sql and collects the first column of every row.
int QueryStrings(sqlite3* db, const char* sql, std::vector<std::string>* out);
int QueryInt(sqlite3* db, const char* sql, int* out);
int ReadRows(sqlite3* db, std::vector<Row>* rows);

// What a look at a store file found. Unreadable is not damage: the file may
// be good and only the disk failed us.
enum class FileCheck { Good, Damaged, Unreadable };

// Reads a store file without writing anything beside it. Good when it passes
// quick_check and holds our table (rows, if given, get its values).
// Reads a store file without writing anything beside it: Good when it
// passes quick_check and holds our table (rows, if given, get its values).
// An unreadable file is tried again before it is given up on; the fault
// hook fails the step "read <file name>" as the disk would.
FileCheck ReadStoreFile(const fs::path& path, bool allowImmutable, std::vector<Row>* rows,
                        const Fault& fault = {});

}  // namespace sv::store_files
