#pragma once
// Enum fields written by name in content files ("Radial360", "MiddleCenter");
// the number still reads, for files written by tools.
#include <array>
#include <string>

#include "engine/core/reflection.h"

namespace sv {

template <class E, size_t N>
struct NamedEnumTraits : ScalarTraits<E> {
  static constexpr const char* kName = "name";
  static void Read(const Json& j, RefResolver&, E& v, const std::array<const char*, N>& names) {
    if (j.is_number_integer()) {
      auto n = j.get<int64_t>();
      if (n < 0 || n >= static_cast<int64_t>(N)) throw FieldError("number out of range");
      v = static_cast<E>(n);
      return;
    }
    if (j.is_string()) {
      for (size_t i = 0; i < N; ++i) {
        if (j.get<std::string>() == names[i]) {
          v = static_cast<E>(i);
          return;
        }
      }
    }
    std::string all;
    for (size_t i = 0; i < N; ++i) all += (i ? ", " : "") + std::string(names[i]);
    throw FieldError("expected one of " + all);
  }
  static Json Write(const E& v, const std::array<const char*, N>& names) {
    size_t i = static_cast<size_t>(v);
    return i < N ? Json(names[i]) : Json(static_cast<int>(v));
  }
};

// Declares FieldTraits<E> reading the names in order of the enum's values.
#define SV_NAMED_ENUM(E, ...)                                                                     \
  template <>                                                                                     \
  struct FieldTraits<E> : NamedEnumTraits<E, std::array{__VA_ARGS__}.size()> {                    \
    static constexpr auto kNames = std::array{__VA_ARGS__};                                       \
    static void Read(const Json& j, RefResolver& r, E& v) {                                       \
      NamedEnumTraits<E, kNames.size()>::Read(j, r, v, kNames);                                   \
    }                                                                                             \
    static Json Write(const E& v) { return NamedEnumTraits<E, kNames.size()>::Write(v, kNames); } \
  };

}  // namespace sv
