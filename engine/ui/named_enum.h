#pragma once
// Enum fields written by name in content files ("Radial360", "MiddleCenter");
// the number still reads, for files written by tools.
#include <array>
#include <string>

#include "engine/core/type_info.h"

namespace sv {

namespace detail {
// The value `j` names among `names`: one of the names, or its number.
size_t ReadEnumName(const Json& j, const char* const* names, size_t count);
// The name of `index`, or the plain number when it has none.
void WriteEnumName(size_t index, int value, const char* const* names, size_t count, Json& out);
}  // namespace detail

template <class E, size_t N>
struct NamedEnumTraits : ScalarTraits<E> {
  static constexpr const char* kName = "name";
  static void Read(const Json& j, RefResolver&, E& v, const std::array<const char*, N>& names) {
    v = static_cast<E>(detail::ReadEnumName(j, names.data(), N));
  }
  static void WriteTo(const E& v, Json& out, const std::array<const char*, N>& names) {
    detail::WriteEnumName(static_cast<size_t>(v), static_cast<int>(v), names.data(), N, out);
  }
  static DependentJson<E> Write(const E& v, const std::array<const char*, N>& names) {
    DependentJson<E> out;
    WriteTo(v, out, names);
    return out;
  }
};

// Declares FieldTraits<E> reading the names in order of the enum's values.
#define SV_NAMED_ENUM(E, ...)                                                               \
  template <>                                                                               \
  struct FieldTraits<E> : NamedEnumTraits<E, std::array{__VA_ARGS__}.size()> {              \
    static constexpr auto kNames = std::array{__VA_ARGS__};                                 \
    using Named = NamedEnumTraits<E, kNames.size()>;                                        \
    static void Read(const Json& j, RefResolver& r, E& v) { Named::Read(j, r, v, kNames); } \
    static void WriteTo(const E& v, Json& out) { Named::WriteTo(v, out, kNames); }          \
    template <class J = Json>                                                               \
    static J Write(const E& v) {                                                            \
      J out;                                                                                \
      WriteTo(v, out);                                                                      \
      return out;                                                                           \
    }                                                                                       \
  };

}  // namespace sv
