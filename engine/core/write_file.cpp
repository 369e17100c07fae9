/*
 * Checks what already stands at the target, then either streams into it or fills a temporary
 * neighbour and renames that over it; both routes share one write loop and turn the first errno
 * into the caller's text.
 */
#include "engine/core/write_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace sv {
namespace {

bool Fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

}  // namespace

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    // A zero return sets no errno, so one is supplied for callers that print it.
    if (n == 0) {
      errno = ENOSPC;
      return false;
    }
    // If 4 of 10 bytes were taken, the next pass offers the remaining 6.
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool WriteFileWhole(const std::string& path, std::string_view bytes, std::string* error) {
  struct stat st {};
  const bool exists = ::stat(path.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) return Fail(error, "it is a folder");
  if (exists && !S_ISREG(st.st_mode)) {
    int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return Fail(error, std::strerror(errno));
    bool ok = WriteAll(fd, bytes);
    // Saved before close can overwrite it; a close error counts only when the writes succeeded.
    int err = errno;
    if (::close(fd) != 0 && ok) {
      ok = false;
      err = errno;
    }
    return ok || Fail(error, std::strerror(err));
  }
  const std::string tmp = path + ".part";
  ::unlink(tmp.c_str());
  // O_EXCL refuses an existing name, so a leftover must be unlinked first.
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return Fail(error, "cannot create " + tmp + " beside it: " + std::strerror(errno));
  // The data reaches the disk before the name does: a crash leaves the old
  // file or the new one, and a late write error (a full quota) shows here.
  bool ok = WriteAll(fd, bytes) && ::fdatasync(fd) == 0;
  int err = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  // The target is still untouched here, so only the temporary goes.
  if (!ok) {
    ::unlink(tmp.c_str());
    return Fail(error, std::strerror(err));
  }
  return true;
}

}  // namespace sv
