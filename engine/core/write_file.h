#pragma once
// Writing a file the player asked for (a dump, a recording, a screenshot):
// whole or not at all, and every write and the close checked, so a full disk
// or a folder in the way is reported, never taken for success.
#include <string>
#include <string_view>

namespace sv {

// A regular file (or a new one) is written beside its place and renamed
// there; a device or a pipe (/dev/stdout) is written straight to. False with
// the reason in *error ("No space left on device", "it is a folder").
bool WriteFileWhole(const std::string& path, std::string_view bytes, std::string* error);

// Every byte to fd, through short writes and interruptions; false with errno set.
bool WriteAll(int fd, std::string_view bytes);

}  // namespace sv
