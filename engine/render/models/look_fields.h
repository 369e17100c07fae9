#pragma once
// One model's look as a content file gives it: named fields, each read with
// its type and range checked. A field nobody reads is an error too, so a
// misspelt name never passes silently. Errors are ContentError naming the
// file, the model and the field.
#include <initializer_list>
#include <set>
#include <string>
#include <string_view>

#include "engine/core/type_info.h"
#include "engine/math/math.h"

namespace sv {

class LookFields {
 public:
  // `where` names the file and entry for errors ("models/cats.json: lion").
  // A field of the entry wins over the same field of `defaults`.
  LookFields(const Json& entry, const Json& defaults, std::string where);

  bool Has(std::string_view key) const;
  // Given by the entry itself, not only by the defaults.
  bool Own(std::string_view key) const;
  float Number(std::string_view key, float fallback, float lo, float hi);
  int Whole(std::string_view key, int fallback, int lo, int hi);
  bool Flag(std::string_view key, bool fallback);
  // "#RRGGBB".
  Vec4 Colour(std::string_view key, const Vec4& fallback);
  // [x, y, z], each in lo..hi.
  Vec3 Vector(std::string_view key, const Vec3& fallback, float lo, float hi);
  // One of `names`; the index of the one given.
  int Choice(std::string_view key, std::initializer_list<const char*> names, int fallback);
  // The same for a field every entry must give.
  int Choice(std::string_view key, std::initializer_list<const char*> names);
  std::string Text(std::string_view key, const std::string& fallback);

  // Ends the reading: throws for every field left unread.
  void Finish() const;
  [[noreturn]] void Fail(std::string_view key, const std::string& why) const;
  const std::string& where() const { return where_; }

 private:
  const Json* Get(std::string_view key);

  const Json& entry_;
  const Json& defaults_;
  std::string where_;
  std::set<std::string, std::less<>> read_;
};

}  // namespace sv
