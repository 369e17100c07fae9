#pragma once
// Helpers shared by the store tests: a scratch data folder, raw file edits
// (the damage a disk or a crash leaves), and a read of a store file that goes
// around SqliteStore so a test can see what is really on disk.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.h"

namespace sv::test {

namespace fs = std::filesystem;

// A fresh folder under the test temp dir, removed with everything in it.
class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (fs::path(::testing::TempDir()) / "savanna-store-XXXXXX").string();
    char* made = ::mkdtemp(pattern.data());
    EXPECT_NE(made, nullptr) << "mkdtemp " << pattern;
    root_ = pattern;
  }
  ~ScratchDir() {
    std::error_code ec;
    fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(root_, ec);
  }
  const fs::path& Root() const { return root_; }
  // The game's data folder inside the scratch folder (not created).
  fs::path Data() const { return root_ / "data"; }

 private:
  fs::path root_;
};

inline std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string PseudoRandomBytes(std::size_t size, std::uint32_t seed) {
  std::string bytes(size, '\0');
  for (auto& b : bytes) {
    seed = seed * 1664525u + 1013904223u;
    b = static_cast<char>(seed >> 24);
  }
  return bytes;
}

// Files in dir whose name starts with prefix, sorted.
inline std::vector<std::string> FilesStartingWith(const fs::path& dir, const std::string& prefix) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec)) {
    std::string name = e.path().filename().string();
    if (name.rfind(prefix, 0) == 0) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The int values of a store file read straight from disk, read-only; nullopt
// when it does not pass quick_check.
inline std::optional<std::map<std::string, int>> ReadIntsOnDisk(const fs::path& file) {
  sqlite3* db = nullptr;
  std::optional<std::map<std::string, int>> result;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    bool ok = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &stmt, nullptr) == SQLITE_OK &&
              sqlite3_step(stmt) == SQLITE_ROW &&
              std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))) == "ok";
    sqlite3_finalize(stmt);
    if (ok && sqlite3_prepare_v2(db, "SELECT key, value FROM kv WHERE kind = 0", -1, &stmt,
                                 nullptr) == SQLITE_OK) {
      std::map<std::string, int> values;
      int rc;
      while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        values[reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))] =
            sqlite3_column_int(stmt, 1);
      }
      if (rc == SQLITE_DONE) result = std::move(values);
    }
    sqlite3_finalize(stmt);
  }
  sqlite3_close_v2(db);
  return result;
}

// Log lines since the last ClearLogLines() that contain text.
inline int LogLinesWith(const std::string& text) {
  int n = 0;
  for (const auto& line : LogLines()) n += line.find(text) != std::string::npos;
  return n;
}

}  // namespace sv::test
