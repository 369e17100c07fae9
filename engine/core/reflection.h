#pragma once
// One declaration per component type: its serialized fields and its callable
// operations. The loader, Instantiate, the dump, button bindings, animation
// events, timed calls and the automation all go through it.
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <variant>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/math/math.h"

namespace sv {

class Component;
class Object;
struct TypeInfo;

using Json = nlohmann::json;

// A field value that does not fit; the loader adds file and object path.
struct FieldError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Resolves reference texts ("/Haven/MeatHole", "/Player#PlayerController",
// "prefab:zebra") while fields are read.
class RefResolver {
 public:
  virtual ~RefResolver() = default;
  virtual Object* ResolveObject(const std::string& text) = 0;
  // "/A/B" (the first component that `matches`) or "/A/B#Type".
  virtual Component* ResolveComponent(const std::string& text,
                                      bool (*matches)(const Component*)) = 0;
};

// Maps originals to copies while a tree is cloned.
using RemapTable = std::unordered_map<const Handled*, Handled*>;

const TypeInfo* FindType(std::string_view name);

template <class T>
const TypeInfo& TypeOf();

std::string PathOf(const Object* o);
std::string ComponentPath(const Component* c);

// --- Field traits: how each field type reads, writes and copies ------------

template <class T, class = void>
struct FieldTraits;

template <class T>
struct ScalarTraits {
  static void Copy(const T& src, T& dst, const RemapTable&) { dst = src; }
};

template <>
struct FieldTraits<bool> : ScalarTraits<bool> {
  static constexpr const char* kName = "bool";
  static void Read(const Json& j, RefResolver&, bool& v) {
    if (!j.is_boolean()) throw FieldError("expected true or false");
    v = j.get<bool>();
  }
  static Json Write(const bool& v) { return v; }
};

template <>
struct FieldTraits<int> : ScalarTraits<int> {
  static constexpr const char* kName = "int";
  static void Read(const Json& j, RefResolver&, int& v) {
    if (!j.is_number_integer()) throw FieldError("expected a whole number");
    auto n = j.get<int64_t>();
    if (n < INT32_MIN || n > INT32_MAX) throw FieldError("number out of range");
    v = static_cast<int>(n);
  }
  static Json Write(const int& v) { return v; }
};

template <>
struct FieldTraits<float> : ScalarTraits<float> {
  static constexpr const char* kName = "float";
  static void Read(const Json& j, RefResolver&, float& v) {
    if (!j.is_number()) throw FieldError("expected a number");
    v = j.get<float>();
  }
  static Json Write(const float& v) { return v; }
};

template <>
struct FieldTraits<std::string> : ScalarTraits<std::string> {
  static constexpr const char* kName = "string";
  static void Read(const Json& j, RefResolver&, std::string& v) {
    if (!j.is_string()) throw FieldError("expected a text");
    v = j.get<std::string>();
  }
  static Json Write(const std::string& v) { return v; }
};

template <int N, class V>
struct VecTraits : ScalarTraits<V> {
  static void Read(const Json& j, RefResolver&, V& v) {
    if (!j.is_array() || j.size() != N) {
      throw FieldError("expected an array of " + std::to_string(N) + " numbers");
    }
    for (int i = 0; i < N; ++i) {
      if (!j[i].is_number()) throw FieldError("expected numbers in the array");
      v[i] = j[i].get<float>();
    }
  }
  static Json Write(const V& v) {
    Json a = Json::array();
    for (int i = 0; i < N; ++i) a.push_back(v[i]);
    return a;
  }
};
template <>
struct FieldTraits<Vec2> : VecTraits<2, Vec2> {
  static constexpr const char* kName = "vec2";
};
template <>
struct FieldTraits<Vec3> : VecTraits<3, Vec3> {
  static constexpr const char* kName = "vec3";
};
template <>
struct FieldTraits<Vec4> : VecTraits<4, Vec4> {
  static constexpr const char* kName = "vec4";
};

// Rotations are written as Euler angles in degrees.
template <>
struct FieldTraits<Quat> : ScalarTraits<Quat> {
  static constexpr const char* kName = "rotation";
  static void Read(const Json& j, RefResolver& r, Quat& q) {
    Vec3 e;
    FieldTraits<Vec3>::Read(j, r, e);
    q = Euler(e);
  }
  static Json Write(const Quat& q) { return FieldTraits<Vec3>::Write(EulerAngles(q)); }
};

// Enums are stored as their integer value.
template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> : ScalarTraits<E> {
  static constexpr const char* kName = "int";
  static void Read(const Json& j, RefResolver& r, E& v) {
    int n = 0;
    FieldTraits<int>::Read(j, r, n);
    v = static_cast<E>(n);
  }
  static Json Write(const E& v) { return static_cast<int>(v); }
};

template <class T>
struct RefCopy {
  static void Copy(const Ref<T>& src, Ref<T>& dst, const RemapTable& remap) {
    T* p = src.get();
    auto it = remap.find(static_cast<const Handled*>(p));
    dst = it == remap.end() ? Ref<T>(p) : Ref<T>(static_cast<T*>(it->second));
  }
};

template <>
struct FieldTraits<Ref<Object>> : RefCopy<Object> {
  static constexpr const char* kName = "object reference";
  static void Read(const Json& j, RefResolver& r, Ref<Object>& v) {
    if (j.is_null()) {
      v = nullptr;
      return;
    }
    if (!j.is_string()) throw FieldError("expected an object path");
    Object* o = r.ResolveObject(j.get<std::string>());
    if (!o) throw FieldError("dangling reference \"" + j.get<std::string>() + "\"");
    v = o;
  }
  static Json Write(const Ref<Object>& v);
};

template <class C>
struct FieldTraits<Ref<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> : RefCopy<C> {
  static constexpr const char* kName = "component reference";
  static void Read(const Json& j, RefResolver& r, Ref<C>& v) {
    if (j.is_null()) {
      v = nullptr;
      return;
    }
    if (!j.is_string()) throw FieldError("expected a component path");
    Component* c = r.ResolveComponent(j.get<std::string>(), [](const Component* x) {
      return dynamic_cast<const C*>(x) != nullptr;
    });
    C* typed = dynamic_cast<C*>(c);
    if (!typed) {
      throw FieldError("dangling reference \"" + j.get<std::string>() + "\" (no " +
                       std::string(C::kTypeName) + " there)");
    }
    v = typed;
  }
  static Json Write(const Ref<C>& v) {
    C* p = v.get();
    return p ? Json(ComponentPath(p)) : Json(nullptr);
  }
};

template <class E>
struct FieldTraits<std::vector<E>> {
  static constexpr const char* kName = "list";
  static void Read(const Json& j, RefResolver& r, std::vector<E>& v) {
    if (!j.is_array()) throw FieldError("expected a list");
    std::vector<E> out(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      try {
        FieldTraits<E>::Read(j[i], r, out[i]);
      } catch (const FieldError& e) {
        throw FieldError("item " + std::to_string(i) + ": " + e.what());
      }
    }
    v = std::move(out);
  }
  static Json Write(const std::vector<E>& v) {
    Json a = Json::array();
    for (const auto& e : v) a.push_back(FieldTraits<E>::Write(e));
    return a;
  }
  static void Copy(const std::vector<E>& src, std::vector<E>& dst, const RemapTable& remap) {
    dst.resize(src.size());
    for (size_t i = 0; i < src.size(); ++i) FieldTraits<E>::Copy(src[i], dst[i], remap);
  }
};

// --- Operations: callable by name with at most one argument ---------------

enum class ArgKind { None, Bool, Int, Float, String, Object };
const char* ArgKindName(ArgKind k);

using OpArg = std::variant<std::monostate, bool, int, float, std::string, Ref<Object>>;

// Converts an argument to the kind an operation takes (an int passes where a
// float is wanted). Returns false when it cannot.
bool ConvertArg(const OpArg& in, ArgKind want, OpArg& out);
// Reads an argument from JSON for an operation of the given kind.
bool ArgFromJson(const Json& j, ArgKind want, OpArg& out);

struct FieldInfo {
  std::string name;
  std::string typeName;
  std::function<void(Component&, const Json&, RefResolver&)> read;
  std::function<Json(const Component&)> write;
  std::function<void(const Component&, Component&, const RemapTable&)> copy;
};

struct OpInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  std::function<void(Component&, const OpArg&)> call;
};

struct TypeInfo {
  std::string name;
  int order = 0;
  bool hasUpdate = false, hasFixedUpdate = false, hasLateUpdate = false;
  std::function<std::unique_ptr<Component>()> create;  // empty for abstract types
  std::vector<FieldInfo> fields;
  std::vector<OpInfo> ops;

  const FieldInfo* Field(std::string_view n) const;
  const OpInfo* Op(std::string_view n) const;
};

template <class T>
struct ArgOf;
template <>
struct ArgOf<bool> {
  static constexpr ArgKind kind = ArgKind::Bool;
};
template <>
struct ArgOf<int> {
  static constexpr ArgKind kind = ArgKind::Int;
};
template <>
struct ArgOf<float> {
  static constexpr ArgKind kind = ArgKind::Float;
};
template <>
struct ArgOf<std::string> {
  static constexpr ArgKind kind = ArgKind::String;
};
template <>
struct ArgOf<Ref<Object>> {
  static constexpr ArgKind kind = ArgKind::Object;
};

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  TypeBuilder& Order(int order) {
    info_.order = order;
    return *this;
  }

  // A serialized field: read from content files, copied by Instantiate, dumped.
  template <class C, class F>
  TypeBuilder& Field(const char* name, F C::*member) {
    static_assert(std::is_base_of_v<C, T>);
    using Tr = FieldTraits<F>;
    FieldInfo f;
    f.name = name;
    f.typeName = Tr::kName;
    f.read = [member](Component& c, const Json& j, RefResolver& r) {
      Tr::Read(j, r, static_cast<T&>(c).*member);
    };
    f.write = [member](const Component& c) { return Tr::Write(static_cast<const T&>(c).*member); };
    f.copy = [member](const Component& s, Component& d, const RemapTable& m) {
      Tr::Copy(static_cast<const T&>(s).*member, static_cast<T&>(d).*member, m);
    };
    Replace(info_.fields, std::move(f));
    return *this;
  }

  // A callable operation with no argument or one bool/int/float/string/object argument.
  template <class C, class R>
  TypeBuilder& Op(const char* name, R (C::*fn)()) {
    OpInfo op{name, ArgKind::None,
              [fn](Component& c, const OpArg&) { (static_cast<T&>(c).*fn)(); }};
    Replace(info_.ops, std::move(op));
    return *this;
  }
  template <class C, class R, class A>
  TypeBuilder& Op(const char* name, R (C::*fn)(A)) {
    using Arg = std::remove_cvref_t<A>;
    OpInfo op{name, ArgOf<Arg>::kind,
              [fn](Component& c, const OpArg& a) { (static_cast<T&>(c).*fn)(std::get<Arg>(a)); }};
    Replace(info_.ops, std::move(op));
    return *this;
  }

  // Takes every field and operation of a base component type.
  template <class Base>
  TypeBuilder& Inherit() {
    static_assert(std::is_base_of_v<Base, T>);
    const TypeInfo& b = TypeOf<Base>();
    for (const auto& f : b.fields) Replace(info_.fields, FieldInfo(f));
    for (const auto& o : b.ops) Replace(info_.ops, OpInfo(o));
    return *this;
  }

 private:
  template <class V>
  static void Replace(std::vector<V>& list, V&& v) {
    for (auto& e : list) {
      if (e.name == v.name) {
        e = std::move(v);
        return;
      }
    }
    list.push_back(std::move(v));
  }
  TypeInfo& info_;
};

namespace detail {
void RegisterTypeName(const TypeInfo& info);
template <class T>
constexpr bool kHasDescribe = requires(TypeBuilder<T>& b) {
  T::Describe(b);
};
}  // namespace detail

}  // namespace sv
