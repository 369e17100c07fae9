/*
 * Converts enum fields to and from JSON by position in a table of names, so the names must follow
 * the enum's values, counted from 0 without gaps.
 */
#include "engine/ui/named_enum.h"

#include <nlohmann/json.hpp>

namespace sv::detail {

size_t ReadEnumName(const Json& j, const char* const* names, size_t count) {
  if (j.is_number_integer()) {
    auto n = j.get<int64_t>();
    if (n < 0 || n >= static_cast<int64_t>(count)) throw FieldError("number out of range");
    return static_cast<size_t>(n);
  }
  if (j.is_string()) {
    for (size_t i = 0; i < count; ++i) {
      if (j.get<std::string>() == names[i]) return i;
    }
  }
  std::string all;
  for (size_t i = 0; i < count; ++i) all += (i ? ", " : "") + std::string(names[i]);
  throw FieldError("expected one of " + all);
}

void WriteEnumName(size_t index, int value, const char* const* names, size_t count, Json& out) {
  // A negative value becomes a huge index when cast to size_t, so it too is written as a number.
  out = index < count ? Json(names[index]) : Json(value);
}

}  // namespace sv::detail
