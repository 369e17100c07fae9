#include "engine/core/reflection.h"

#include <map>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace sv {
namespace {
std::map<std::string, const TypeInfo*, std::less<>>& Types() {
  static std::map<std::string, const TypeInfo*, std::less<>> types;
  return types;
}
}  // namespace

namespace detail {
void RegisterTypeName(const TypeInfo& info) { Types()[info.name] = &info; }
}  // namespace detail

const TypeInfo* FindType(std::string_view name) {
  auto& t = Types();
  auto it = t.find(name);
  return it == t.end() ? nullptr : it->second;
}

const FieldInfo* TypeInfo::Field(std::string_view n) const {
  for (const auto& f : fields) {
    if (f.name == n) return &f;
  }
  return nullptr;
}

const OpInfo* TypeInfo::Op(std::string_view n) const {
  for (const auto& o : ops) {
    if (o.name == n) return &o;
  }
  return nullptr;
}

std::string PathOf(const Object* o) {
  if (!o) return {};
  std::string path;
  for (const Transform* t = &o->transform; t; t = t->parent()) {
    path = "/" + t->gameObject().name + path;
  }
  return path;
}

std::string ComponentPath(const Component* c) {
  return PathOf(&c->gameObject()) + "#" + c->Type().name;
}

Json FieldTraits<Ref<Object>>::Write(const Ref<Object>& v) {
  Object* o = v.get();
  return o ? Json(PathOf(o)) : Json(nullptr);
}

const char* ArgKindName(ArgKind k) {
  switch (k) {
    case ArgKind::None:
      return "no argument";
    case ArgKind::Bool:
      return "bool";
    case ArgKind::Int:
      return "int";
    case ArgKind::Float:
      return "float";
    case ArgKind::String:
      return "string";
    case ArgKind::Object:
      return "object";
  }
  return "?";
}

bool ConvertArg(const OpArg& in, ArgKind want, OpArg& out) {
  switch (want) {
    case ArgKind::None:
      out = std::monostate{};
      return true;
    case ArgKind::Bool:
      if (auto* b = std::get_if<bool>(&in)) return out = *b, true;
      return false;
    case ArgKind::Int:
      if (auto* i = std::get_if<int>(&in)) return out = *i, true;
      return false;
    case ArgKind::Float:
      if (auto* f = std::get_if<float>(&in)) return out = *f, true;
      if (auto* i = std::get_if<int>(&in)) return out = static_cast<float>(*i), true;
      return false;
    case ArgKind::String:
      if (auto* s = std::get_if<std::string>(&in)) return out = *s, true;
      return false;
    case ArgKind::Object:
      if (auto* o = std::get_if<Ref<Object>>(&in)) return out = *o, true;
      if (std::holds_alternative<std::monostate>(in)) return out = Ref<Object>(), true;
      return false;
  }
  return false;
}

bool ArgFromJson(const Json& j, ArgKind want, OpArg& out) {
  switch (want) {
    case ArgKind::None:
      out = std::monostate{};
      return j.is_null();
    case ArgKind::Bool:
      if (!j.is_boolean()) return false;
      out = j.get<bool>();
      return true;
    case ArgKind::Int:
      if (!j.is_number_integer()) return false;
      {
        auto n = j.get<int64_t>();
        if (n < INT32_MIN || n > INT32_MAX) return false;
        out = static_cast<int>(n);
      }
      return true;
    case ArgKind::Float:
      if (!j.is_number()) return false;
      out = j.get<float>();
      return true;
    case ArgKind::String:
      if (!j.is_string()) return false;
      out = j.get<std::string>();
      return true;
    case ArgKind::Object:
      return false;  // object arguments are resolved by the caller
  }
  return false;
}

}  // namespace sv
