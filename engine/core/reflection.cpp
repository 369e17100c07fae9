/*
 * Holds the name-to-type registry and the conversions between component fields, JSON and operation
 * arguments. Types are built by MakeTypeInfo, whose describe callback fills the field and
 * operation tables through AddField, AddOp and InheritFrom. FieldTraits readers throw FieldError
 * on bad input, while the argument converters report failure by returning false. References are
 * written as paths built from object names and go through a RefResolver when read back.
 */
#include "engine/core/reflection.h"

#include <cmath>
#include <limits>
#include <map>
#include <stdexcept>
#include <typeinfo>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace sv {
namespace {
// Built on first call, so a type can register before this file's own statics are set up.
// std::less<> lets FindType search with a string_view without making a string.
std::map<std::string, const TypeInfo*, std::less<>>& Types() {
  static std::map<std::string, const TypeInfo*, std::less<>> types;
  return types;
}
}  // namespace

namespace detail {
// Registering a name again replaces the earlier entry. The map stores a bare pointer, so info has
// to outlive it.
void RegisterTypeName(const TypeInfo& info) { Types()[info.name] = &info; }

// The vector may grow and move its unique_ptrs, but the TypeInfo objects stay where they are, so
// returned references remain valid until the program exits.
TypeInfo& KeepTypeInfo(std::unique_ptr<TypeInfo> info) {
  static std::vector<std::unique_ptr<TypeInfo>> kept;
  kept.push_back(std::move(info));
  return *kept.back();
}

// Null means the name is free. A known entry with no class recorded counts as a mismatch and
// throws too.
const TypeInfo* RegisteredAs(std::string_view name, const std::type_info& cls) {
  const TypeInfo* known = FindType(name);
  if (!known) return nullptr;
  // One name, one class: a second class under a taken name is a programming error.
  if (!known->cls || *known->cls != cls) {
    throw std::logic_error("type name \"" + std::string(name) + "\" is taken by another class");
  }
  return known;
}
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

// Walks from the object up to its root and puts each name in front: an object "b" under root "a"
// gives "/a/b". A null object gives an empty string.
std::string PathOf(const Object* o) {
  if (!o) return {};
  std::string path;
  for (const Transform* t = &o->transform; t; t = t->parent()) {
    path = "/" + t->gameObject().name + path;
  }
  return path;
}

// Adds the registered type name to the object's path, as in "/a/b#T". It carries no index, so two
// components of one type on the same object share a path.
std::string ComponentPath(const Component* c) {
  return PathOf(&c->gameObject()) + "#" + c->Type().name;
}

// Accepts whole numbers that fit in 32 bits and leaves out untouched otherwise.
bool IntFromJson(const Json& j, int& out) {
  if (j.is_number_unsigned()) {
    // Unsigned values are checked before the signed conversion below, where 18446744073709551615
    // would turn into -1 and pass the range test.
    if (j.get<uint64_t>() > static_cast<uint64_t>(INT32_MAX)) return false;
  } else if (!j.is_number_integer()) {
    return false;
  }
  auto n = j.get<int64_t>();
  if (n < INT32_MIN || n > INT32_MAX) return false;
  out = static_cast<int>(n);
  return true;
}

bool FloatFromJson(const Json& j, float& out) {
  if (!j.is_number()) return false;
  double d = j.get<double>();
  // Checked as a double because casting an out-of-range value to float is undefined. 1e39 is
  // refused here, while a whole number such as 3 is accepted and becomes 3.0f.
  if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
  out = static_cast<float>(d);
  return true;
}

// --- built-in field types --------------------------------------------------

namespace {
template <int N, class V>
void ReadVec(const Json& j, V& v) {
  // The length must match exactly: a Vec3 accepts neither two numbers nor four.
  if (!j.is_array() || j.size() != N) {
    throw FieldError("expected an array of " + std::to_string(N) + " numbers");
  }
  for (int i = 0; i < N; ++i) {
    if (!j[i].is_number()) throw FieldError("expected numbers in the array");
    float f;
    if (!FloatFromJson(j[i], f)) throw FieldError("number out of range: " + j[i].dump());
    v[i] = f;
  }
}

template <int N, class V>
void WriteVec(const V& v, Json& out) {
  out = Json::array();
  for (int i = 0; i < N; ++i) out.push_back(v[i]);
}

// Builds the returning form of a trait's Write from its WriteTo, so each type's JSON layout is
// defined in one place.
template <class Tr, class V>
Json WriteValue(const V& v) {
  Json out;
  Tr::WriteTo(v, out);
  return out;
}
}  // namespace

void FieldTraits<bool>::Read(const Json& j, RefResolver&, bool& v) {
  if (!j.is_boolean()) throw FieldError("expected true or false");
  v = j.get<bool>();
}
void FieldTraits<bool>::WriteTo(const bool& v, Json& out) { out = v; }
Json FieldTraits<bool>::Write(const bool& v) { return WriteValue<FieldTraits>(v); }

void FieldTraits<int>::Read(const Json& j, RefResolver&, int& v) {
  // Kept apart from the range check so the message fits the fault: 2.5 is not a whole number,
  // while 3000000000 is one that is out of range.
  if (!j.is_number_integer()) throw FieldError("expected a whole number");
  if (!IntFromJson(j, v)) throw FieldError("number out of range: " + j.dump());
}
void FieldTraits<int>::WriteTo(const int& v, Json& out) { out = v; }
Json FieldTraits<int>::Write(const int& v) { return WriteValue<FieldTraits>(v); }

void FieldTraits<float>::Read(const Json& j, RefResolver&, float& v) {
  if (!j.is_number()) throw FieldError("expected a number");
  if (!FloatFromJson(j, v)) throw FieldError("number out of range: " + j.dump());
}
void FieldTraits<float>::WriteTo(const float& v, Json& out) { out = v; }
Json FieldTraits<float>::Write(const float& v) { return WriteValue<FieldTraits>(v); }

void FieldTraits<std::string>::Read(const Json& j, RefResolver&, std::string& v) {
  if (!j.is_string()) throw FieldError("expected a text");
  v = j.get<std::string>();
}
void FieldTraits<std::string>::WriteTo(const std::string& v, Json& out) { out = v; }
Json FieldTraits<std::string>::Write(const std::string& v) { return WriteValue<FieldTraits>(v); }

void FieldTraits<Vec2>::Read(const Json& j, RefResolver&, Vec2& v) { ReadVec<2>(j, v); }
void FieldTraits<Vec2>::WriteTo(const Vec2& v, Json& out) { WriteVec<2>(v, out); }
Json FieldTraits<Vec2>::Write(const Vec2& v) { return WriteValue<FieldTraits>(v); }

void FieldTraits<Vec3>::Read(const Json& j, RefResolver&, Vec3& v) { ReadVec<3>(j, v); }
void FieldTraits<Vec3>::WriteTo(const Vec3& v, Json& out) { WriteVec<3>(v, out); }
Json FieldTraits<Vec3>::Write(const Vec3& v) { return WriteValue<FieldTraits>(v); }

void FieldTraits<Vec4>::Read(const Json& j, RefResolver&, Vec4& v) { ReadVec<4>(j, v); }
void FieldTraits<Vec4>::WriteTo(const Vec4& v, Json& out) { WriteVec<4>(v, out); }
Json FieldTraits<Vec4>::Write(const Vec4& v) { return WriteValue<FieldTraits>(v); }

// Rotations are stored in JSON as three Euler angles. They are read into a temporary, so q keeps
// its old value if the array is rejected.
void FieldTraits<Quat>::Read(const Json& j, RefResolver& r, Quat& q) {
  Vec3 e;
  FieldTraits<Vec3>::Read(j, r, e);
  q = Euler(e);
}
void FieldTraits<Quat>::WriteTo(const Quat& q, Json& out) {
  FieldTraits<Vec3>::WriteTo(EulerAngles(q), out);
}
Json FieldTraits<Quat>::Write(const Quat& q) { return WriteValue<FieldTraits>(q); }

// JSON null clears the reference, but a path that resolves to nothing is an error rather than a
// silent null. The throw comes before v is changed.
void FieldTraits<Ref<Object>>::Read(const Json& j, RefResolver& r, Ref<Object>& v) {
  if (j.is_null()) {
    v = nullptr;
    return;
  }
  if (!j.is_string()) throw FieldError("expected an object path");
  Object* o = r.ResolveObject(j.get<std::string>());
  if (!o) throw FieldError("dangling reference \"" + j.get<std::string>() + "\"");
  v = o;
}
void FieldTraits<Ref<Object>>::WriteTo(const Ref<Object>& v, Json& out) {
  Object* o = v.get();
  out = o ? Json(PathOf(o)) : Json(nullptr);
}
Json FieldTraits<Ref<Object>>::Write(const Ref<Object>& v) { return WriteValue<FieldTraits>(v); }

namespace detail {
// Takes the class test as a function pointer, so one compiled body serves all component types.
// typeName is used just for the error text.
Component* ReadComponentRef(const Json& j, RefResolver& r, bool (*matches)(const Component*),
                            const char* typeName) {
  if (j.is_null()) return nullptr;
  if (!j.is_string()) throw FieldError("expected a component path");
  Component* c = r.ResolveComponent(j.get<std::string>(), matches);
  // The test is repeated on the resolver's answer, so the caller can cast the result to the class
  // that matches stands for.
  if (!c || !matches(c)) {
    throw FieldError("dangling reference \"" + j.get<std::string>() + "\" (no " +
                     std::string(typeName) + " there)");
  }
  return c;
}

void WriteComponentRef(const Component* c, Json& out) {
  out = c ? Json(ComponentPath(c)) : Json(nullptr);
}

size_t ListSize(const Json& j) {
  if (!j.is_array()) throw FieldError("expected a list");
  return j.size();
}
const Json& ListItem(const Json& j, size_t i) { return j[i]; }
void MakeList(Json& out) { out = Json::array(); }
// The returned reference lasts until the next append, which may move the array's storage. Fill one
// item before adding another.
Json& AppendToList(Json& list) {
  list.push_back(nullptr);
  return list.back();
}

// --- the tables ------------------------------------------------------------

namespace {
// A later entry of the same name replaces the earlier one in place.
template <class V>
void Replace(std::vector<V>& list, V&& v) {
  for (auto& e : list) {
    if (e.name == v.name) {
      e = std::move(v);
      return;
    }
  }
  list.push_back(std::move(v));
}
}  // namespace

void AddField(TypeInfo& info, const char* name, const char* typeName, const FieldAccess& a) {
  FieldInfo f;
  f.name = name;
  f.typeName = typeName;
  // Each wrapper holds the member and one function pointer: small enough to
  // sit inside the std::function without an allocation.
  f.read = [m = a.member, fn = a.read](Component& c, const Json& j, RefResolver& r) {
    fn(m, c, j, r);
  };
  // The accessor fills an out parameter; this wrapper turns that into a returned value.
  f.write = [m = a.member, fn = a.write](const Component& c) {
    Json out;
    fn(m, c, out);
    return out;
  };
  f.copy = [m = a.member, fn = a.copy](const Component& s, Component& d, const RemapTable& t) {
    fn(m, s, d, t);
  };
  Replace(info.fields, std::move(f));
}

void AddOp(TypeInfo& info, const char* name, ArgKind arg, const OpAccess& a) {
  OpInfo op{name, arg, [m = a.fn, fn = a.call](Component& c, const OpArg& v) { fn(m, c, v); }};
  Replace(info.ops, std::move(op));
}

// The result is allocated here and not released here, so its address can be kept in the registry.
const TypeInfo* MakeTypeInfo(const char* name, std::unique_ptr<Component> (*create)(),
                             bool hasUpdate, bool hasFixedUpdate, bool hasLateUpdate,
                             unsigned triggerCalls, void (*describe)(TypeInfo&)) {
  auto* t = new TypeInfo();
  t->name = name;
  // Without a factory, create stays empty; Object::AddComponent then returns null and cloning
  // skips the component.
  if (create) t->create = create;
  t->hasUpdate = hasUpdate;
  t->hasFixedUpdate = hasFixedUpdate;
  t->hasLateUpdate = hasLateUpdate;
  t->triggerCalls = triggerCalls;
  // Runs last, so the callback sees a TypeInfo whose name and flags are already filled in.
  describe(*t);
  return t;
}

// Base entries overwrite ones of the same name already in info. Call this before adding a derived
// class's own fields and operations if those are to win.
void InheritFrom(TypeInfo& info, const TypeInfo& base) {
  for (const auto& f : base.fields) Replace(info.fields, FieldInfo(f));
  for (const auto& o : base.ops) Replace(info.ops, OpInfo(o));
}
}  // namespace detail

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

// Kinds must match, with two exceptions: an int widens to a float, so 3 becomes 3.0f, and an empty
// argument counts as a null object. A float is not narrowed to an int. out is assigned only on
// success.
bool ConvertArg(const OpArg& in, ArgKind want, OpArg& out) {
  switch (want) {
    case ArgKind::None:
      out = std::monostate{};
      return true;
    case ArgKind::Bool:
      // The comma expression stores the value and then returns true.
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

// The JSON counterpart of ConvertArg. The Int and Float cases use the same range checks as fields,
// so 1e39 is refused as a float argument.
bool ArgFromJson(const Json& j, ArgKind want, OpArg& out) {
  switch (want) {
    case ArgKind::None:
      out = std::monostate{};
      // Only JSON null counts as no argument; other values fail even though out has been reset.
      return j.is_null();
    case ArgKind::Bool:
      if (!j.is_boolean()) return false;
      out = j.get<bool>();
      return true;
    case ArgKind::Int: {
      int n;
      if (!IntFromJson(j, n)) return false;
      out = n;
      return true;
    }
    case ArgKind::Float: {
      float f;
      if (!FloatFromJson(j, f)) return false;
      out = f;
      return true;
    }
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
