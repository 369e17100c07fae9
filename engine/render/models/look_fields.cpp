/*
 * Gives typed, checked access to one JSON entry backed by a set of defaults. The typed readers
 * fetch through Get, which notes the key, then return the value, the caller's fallback if neither
 * object has the key, or throw through Fail. Finish compares the noted keys with both objects, so
 * it must come after the last read.
 */
#include "engine/render/models/look_fields.h"

#include <cstdio>

#include "engine/content/loader.h"
#include "engine/render/models/model_builder.h"

namespace sv {

namespace {

std::string Range(double lo, double hi) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%g to %g", lo, hi);
  return buf;
}

}  // namespace

// Both objects are held by reference and must outlive this reader.
LookFields::LookFields(const Json& entry, const Json& defaults, std::string where)
    : entry_(entry), defaults_(defaults), where_(std::move(where)) {}

// Neither Has nor Own marks the key as read: a field that is only asked about still fails in
// Finish.
bool LookFields::Has(std::string_view key) const { return Own(key) || defaults_.contains(key); }
bool LookFields::Own(std::string_view key) const { return entry_.contains(key); }

const Json* LookFields::Get(std::string_view key) {
  // Noted before the lookup, so a key found in both objects counts as read in both.
  read_.emplace(key);
  auto it = entry_.find(key);
  // A null in the entry still counts as given: it hides the default and then fails the reader's
  // type check.
  if (it != entry_.end()) return &*it;
  it = defaults_.find(key);
  return it == defaults_.end() ? nullptr : &*it;
}

void LookFields::Fail(std::string_view key, const std::string& why) const {
  throw ContentError(where_ + ": " + std::string(key) + ": " + why);
}

float LookFields::Number(std::string_view key, float fallback, float lo, float hi) {
  const Json* j = Get(key);
  if (!j) return fallback;
  if (!j->is_number()) Fail(key, "expected a number from " + Range(lo, hi));
  double v = j->get<double>();
  // Written as "not inside" so that NaN, which fails both comparisons, is refused too. Only values
  // from the file are checked; the fallback is returned as it is.
  if (!(v >= lo && v <= hi)) Fail(key, "expected a number from " + Range(lo, hi));
  return static_cast<float>(v);
}

int LookFields::Whole(std::string_view key, int fallback, int lo, int hi) {
  const Json* j = Get(key);
  if (!j) return fallback;
  // A number written as 2.0 is stored as floating point and is refused here.
  if (!j->is_number_integer() || j->get<long long>() < lo || j->get<long long>() > hi)
    Fail(key, "expected a whole number from " + Range(lo, hi));
  return static_cast<int>(j->get<long long>());
}

bool LookFields::Flag(std::string_view key, bool fallback) {
  const Json* j = Get(key);
  if (!j) return fallback;
  if (!j->is_boolean()) Fail(key, "expected true or false");
  return j->get<bool>();
}

Vec4 LookFields::Colour(std::string_view key, const Vec4& fallback) {
  const Json* j = Get(key);
  if (!j) return fallback;
  const std::string why = "expected a colour as \"#RRGGBB\"";
  if (!j->is_string()) Fail(key, why);
  const std::string& s = j->get_ref<const std::string&>();
  if (s.size() != 7 || s[0] != '#') Fail(key, why);
  uint32_t hex = 0;
  // Each digit shifts the earlier ones up by four bits: "E8" gives 14, then 14 * 16 + 8 = 232.
  // Upper and lower case both work.
  for (size_t i = 1; i < 7; ++i) {
    char c = s[i];
    int d = c >= '0' && c <= '9'   ? c - '0'
            : c >= 'a' && c <= 'f' ? c - 'a' + 10
            : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                   : -1;
    if (d < 0) Fail(key, why);
    hex = hex * 16u + uint32_t(d);
  }
  return Rgb(hex);
}

Vec3 LookFields::Vector(std::string_view key, const Vec3& fallback, float lo, float hi) {
  const Json* j = Get(key);
  if (!j) return fallback;
  const std::string why = "expected [x, y, z], each from " + Range(lo, hi);
  if (!j->is_array() || j->size() != 3) Fail(key, why);
  Vec3 v;
  for (int i = 0; i < 3; ++i) {
    const Json& c = (*j)[size_t(i)];
    if (!c.is_number() || !(c.get<double>() >= lo && c.get<double>() <= hi)) Fail(key, why);
    v[i] = static_cast<float>(c.get<double>());
  }
  return v;
}

// Callers cast the index to an enum, so the order of `names` carries meaning. Matching is exact,
// including case.
int LookFields::Choice(std::string_view key, std::initializer_list<const char*> names,
                       int fallback) {
  const Json* j = Get(key);
  if (!j) return fallback;
  std::string list;
  for (const char* n : names) list += std::string(list.empty() ? "" : ", ") + "\"" + n + "\"";
  if (!j->is_string()) Fail(key, "expected one of " + list);
  int i = 0;
  for (const char* n : names) {
    if (j->get_ref<const std::string&>() == n) return i;
    ++i;
  }
  std::string why = "\"";
  why += j->get_ref<const std::string&>();
  why += "\" is not one of ";
  Fail(key, why + list);
}

// Once Has succeeds, the fallback of 0 passed on can't be used.
int LookFields::Choice(std::string_view key, std::initializer_list<const char*> names) {
  if (!Has(key)) Fail(key, "missing");
  return Choice(key, names, 0);
}

std::string LookFields::Text(std::string_view key, const std::string& fallback) {
  const Json* j = Get(key);
  if (!j) return fallback;
  if (!j->is_string() || j->get_ref<const std::string&>().empty()) Fail(key, "expected a name");
  return j->get<std::string>();
}

// Defaults are checked for each model as well, so a default that one model's family doesn't read
// makes that model fail, even if others in the file use it.
void LookFields::Finish() const {
  for (const Json* j : {&entry_, &defaults_}) {
    for (auto it = j->begin(); it != j->end(); ++it) {
      if (!read_.count(it.key())) Fail(it.key(), "unknown field");
    }
  }
}

}  // namespace sv
