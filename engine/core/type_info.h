#pragma once
// One declaration per component type: its serialized fields and its callable
// operations. The loader, Instantiate, the dump, button bindings, animation
// events, timed calls and the automation all go through it.
//
// Only the JSON library's declarations are needed here, so every component
// header stays light; code that builds or inspects JSON values includes
// engine/core/reflection.h (or the library) itself.
#include <any>
#include <bit>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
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

// Json, spelled so that an inline template body needs the library only when
// it is instantiated.
template <class T>
struct DependentJsonOf {
  using type = Json;
};
template <class T>
using DependentJson = typename DependentJsonOf<T>::type;

// A field value that does not fit; the loader adds file and object path.
struct FieldError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Numbers read from files, checked against what they set: a whole number
// that fits 32 bits; a finite number within float range. False otherwise.
bool IntFromJson(const Json& j, int& out);
bool FloatFromJson(const Json& j, float& out);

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
//
// A traits type has kName, Read(json, resolver, value), Write(value) -> Json
// and Copy(src, dst, remap). It may also have WriteTo(value, Json& out), which
// is preferred: it lets a component describe the field without the JSON
// library's definitions.

template <class T, class = void>
struct FieldTraits;

template <class T>
struct ScalarTraits {
  static void Copy(const T& src, T& dst, const RemapTable&) { dst = src; }
};

template <>
struct FieldTraits<bool> : ScalarTraits<bool> {
  static constexpr const char* kName = "bool";
  static void Read(const Json& j, RefResolver&, bool& v);
  static Json Write(const bool& v);
  static void WriteTo(const bool& v, Json& out);
};

template <>
struct FieldTraits<int> : ScalarTraits<int> {
  static constexpr const char* kName = "int";
  static void Read(const Json& j, RefResolver&, int& v);
  static Json Write(const int& v);
  static void WriteTo(const int& v, Json& out);
};

template <>
struct FieldTraits<float> : ScalarTraits<float> {
  static constexpr const char* kName = "float";
  static void Read(const Json& j, RefResolver&, float& v);
  static Json Write(const float& v);
  static void WriteTo(const float& v, Json& out);
};

template <>
struct FieldTraits<std::string> : ScalarTraits<std::string> {
  static constexpr const char* kName = "string";
  static void Read(const Json& j, RefResolver&, std::string& v);
  static Json Write(const std::string& v);
  static void WriteTo(const std::string& v, Json& out);
};

template <>
struct FieldTraits<Vec2> : ScalarTraits<Vec2> {
  static constexpr const char* kName = "vec2";
  static void Read(const Json& j, RefResolver&, Vec2& v);
  static Json Write(const Vec2& v);
  static void WriteTo(const Vec2& v, Json& out);
};
template <>
struct FieldTraits<Vec3> : ScalarTraits<Vec3> {
  static constexpr const char* kName = "vec3";
  static void Read(const Json& j, RefResolver&, Vec3& v);
  static Json Write(const Vec3& v);
  static void WriteTo(const Vec3& v, Json& out);
};
template <>
struct FieldTraits<Vec4> : ScalarTraits<Vec4> {
  static constexpr const char* kName = "vec4";
  static void Read(const Json& j, RefResolver&, Vec4& v);
  static Json Write(const Vec4& v);
  static void WriteTo(const Vec4& v, Json& out);
};

// Rotations are written as Euler angles in degrees.
template <>
struct FieldTraits<Quat> : ScalarTraits<Quat> {
  static constexpr const char* kName = "rotation";
  static void Read(const Json& j, RefResolver& r, Quat& q);
  static Json Write(const Quat& q);
  static void WriteTo(const Quat& q, Json& out);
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
  static void WriteTo(const E& v, Json& out) {
    FieldTraits<int>::WriteTo(static_cast<int>(v), out);
  }
  static DependentJson<E> Write(const E& v) {
    DependentJson<E> out;
    WriteTo(v, out);
    return out;
  }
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
  static void Read(const Json& j, RefResolver& r, Ref<Object>& v);
  static Json Write(const Ref<Object>& v);
  static void WriteTo(const Ref<Object>& v, Json& out);
};

namespace detail {
// The component a reference text names, or null for a null value; throws
// when the text names nothing that `matches`.
Component* ReadComponentRef(const Json& j, RefResolver& r, bool (*matches)(const Component*),
                            const char* typeName);
void WriteComponentRef(const Component* c, Json& out);
// List access for field traits of lists; ListSize throws unless j is a list.
size_t ListSize(const Json& j);
const Json& ListItem(const Json& j, size_t i);
void MakeList(Json& out);
Json& AppendToList(Json& list);  // a new null item at the end

template <class Tr, class V>
void WriteField(const V& v, Json& out) {
  if constexpr (requires { Tr::WriteTo(v, out); }) {
    Tr::WriteTo(v, out);
  } else {
    out = Tr::Write(v);
  }
}
}  // namespace detail

template <class C>
struct FieldTraits<Ref<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> : RefCopy<C> {
  static constexpr const char* kName = "component reference";
  static bool Matches(const Component* x) { return dynamic_cast<const C*>(x) != nullptr; }
  static void Read(const Json& j, RefResolver& r, Ref<C>& v) {
    Component* c = detail::ReadComponentRef(j, r, &Matches, C::kTypeName);
    v = c ? dynamic_cast<C*>(c) : nullptr;
  }
  static void WriteTo(const Ref<C>& v, Json& out) { detail::WriteComponentRef(v.get(), out); }
  static DependentJson<C> Write(const Ref<C>& v) {
    DependentJson<C> out;
    WriteTo(v, out);
    return out;
  }
};

template <class E>
struct FieldTraits<std::vector<E>> {
  static constexpr const char* kName = "list";
  static void Read(const Json& j, RefResolver& r, std::vector<E>& v) {
    std::vector<E> out(detail::ListSize(j));
    for (size_t i = 0; i < out.size(); ++i) {
      try {
        FieldTraits<E>::Read(detail::ListItem(j, i), r, out[i]);
      } catch (const FieldError& e) {
        throw FieldError("item " + std::to_string(i) + ": " + e.what());
      }
    }
    v = std::move(out);
  }
  static void WriteTo(const std::vector<E>& v, Json& out) {
    detail::MakeList(out);
    for (const auto& e : v) detail::WriteField<FieldTraits<E>>(e, detail::AppendToList(out));
  }
  static DependentJson<E> Write(const std::vector<E>& v) {
    DependentJson<E> out;
    WriteTo(v, out);
    return out;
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
  // Which trigger reports the class takes (kTrigger... bits): a trigger pair
  // nobody listens to is never looked for, and stays go only to listeners.
  unsigned triggerCalls = 0;
  static constexpr unsigned kTriggerEnter = 1, kTriggerStay = 2, kTriggerExit = 4;
  std::function<std::unique_ptr<Component>()> create;  // empty for abstract types
  std::vector<FieldInfo> fields;
  std::vector<OpInfo> ops;
  // The settings of one of the names a class serves under (RegisterTypeAs);
  // empty for a class's own name.
  std::any variant;
  const std::type_info* cls = nullptr;  // the class behind such a name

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

namespace detail {
// A data member pointer held as plain bytes, so that one untyped table entry
// (three function pointers) serves every field of every type and the
// std::function wrappers are built once, in reflection.cpp.
struct MemberBytes {
  alignas(8) unsigned char bytes[8];
};

struct FieldAccess {
  MemberBytes member;
  void (*read)(const MemberBytes&, Component&, const Json&, RefResolver&);
  void (*write)(const MemberBytes&, const Component&, Json&);
  void (*copy)(const MemberBytes&, const Component&, Component&, const RemapTable&);
};

template <class T, class C, class F>
struct FieldOf {
  using Tr = FieldTraits<F>;
  using Member = F C::*;
  static_assert(sizeof(Member) == sizeof(MemberBytes));

  static F& At(const MemberBytes& m, Component& c) {
    return static_cast<T&>(c).*std::bit_cast<Member>(m);
  }
  static const F& At(const MemberBytes& m, const Component& c) {
    return static_cast<const T&>(c).*std::bit_cast<Member>(m);
  }
  static void Read(const MemberBytes& m, Component& c, const Json& j, RefResolver& r) {
    Tr::Read(j, r, At(m, c));
  }
  static void Write(const MemberBytes& m, const Component& c, Json& out) {
    WriteField<Tr>(At(m, c), out);
  }
  static void Copy(const MemberBytes& m, const Component& s, Component& d, const RemapTable& t) {
    Tr::Copy(At(m, s), At(m, d), t);
  }
};

// The same for operations: a member function pointer held as bytes.
struct OpBytes {
  alignas(8) unsigned char bytes[16];
};

struct OpAccess {
  OpBytes fn;
  void (*call)(const OpBytes&, Component&, const OpArg&);
};

template <class T, class Fn>
struct OpOf {
  static_assert(sizeof(Fn) == sizeof(OpBytes));
  static void CallNone(const OpBytes& m, Component& c, const OpArg&) {
    (static_cast<T&>(c).*std::bit_cast<Fn>(m))();
  }
  template <class Arg>
  static void CallWith(const OpBytes& m, Component& c, const OpArg& a) {
    (static_cast<T&>(c).*std::bit_cast<Fn>(m))(std::get<Arg>(a));
  }
};

void AddField(TypeInfo& info, const char* name, const char* typeName, const FieldAccess& access);
void AddOp(TypeInfo& info, const char* name, ArgKind arg, const OpAccess& access);
void InheritFrom(TypeInfo& info, const TypeInfo& base);
}  // namespace detail

template <class T>
class TypeBuilder {
 public:
  using Described = T;
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  TypeBuilder& Order(int order) {
    info_.order = order;
    return *this;
  }

  // A serialized field: read from content files, copied by Instantiate, dumped.
  template <class C, class F>
  TypeBuilder& Field(const char* name, F C::*member) {
    static_assert(std::is_base_of_v<C, T>);
    using Of = detail::FieldOf<T, C, F>;
    detail::AddField(
        info_, name, FieldTraits<F>::kName,
        {std::bit_cast<detail::MemberBytes>(member), &Of::Read, &Of::Write, &Of::Copy});
    return *this;
  }

  // A callable operation with no argument or one bool/int/float/string/object argument.
  template <class C, class R>
  TypeBuilder& Op(const char* name, R (C::*fn)()) {
    using Of = detail::OpOf<T, R (C::*)()>;
    detail::AddOp(info_, name, ArgKind::None, {std::bit_cast<detail::OpBytes>(fn), &Of::CallNone});
    return *this;
  }
  template <class C, class R, class A>
  TypeBuilder& Op(const char* name, R (C::*fn)(A)) {
    using Arg = std::remove_cvref_t<A>;
    using Of = detail::OpOf<T, R (C::*)(A)>;
    detail::AddOp(info_, name, ArgOf<Arg>::kind,
                  {std::bit_cast<detail::OpBytes>(fn), &Of::template CallWith<Arg>});
    return *this;
  }

  // Takes every field and operation of a base component type.
  template <class Base>
  TypeBuilder& Inherit() {
    static_assert(std::is_base_of_v<Base, T>);
    detail::InheritFrom(info_, TypeOf<Base>());
    return *this;
  }

 private:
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

// Each field or operation named once: SV_FIELDS(t, speed, target) stands for
// t.Field("speed", &T::speed).Field("target", &T::target), where `t` is the
// TypeBuilder<T> of a Describe; SV_OPS does the same for operations.
#define SV_FIELDS(builder, ...) \
  __VA_OPT__(SV_EXPAND_(SV_EACH_(SV_FIELD_ONE_, builder, __VA_ARGS__)))
#define SV_OPS(builder, ...) __VA_OPT__(SV_EXPAND_(SV_EACH_(SV_OP_ONE_, builder, __VA_ARGS__)))

#define SV_FIELD_ONE_(b, m) b.Field(#m, &std::remove_reference_t<decltype(b)>::Described::m);
#define SV_OP_ONE_(b, m) b.Op(#m, &std::remove_reference_t<decltype(b)>::Described::m);
#define SV_PARENS_ ()
#define SV_EXPAND_(...) SV_EXPAND4_(SV_EXPAND4_(SV_EXPAND4_(SV_EXPAND4_(__VA_ARGS__))))
#define SV_EXPAND4_(...) SV_EXPAND3_(SV_EXPAND3_(SV_EXPAND3_(SV_EXPAND3_(__VA_ARGS__))))
#define SV_EXPAND3_(...) SV_EXPAND2_(SV_EXPAND2_(SV_EXPAND2_(SV_EXPAND2_(__VA_ARGS__))))
#define SV_EXPAND2_(...) SV_EXPAND1_(SV_EXPAND1_(SV_EXPAND1_(SV_EXPAND1_(__VA_ARGS__))))
#define SV_EXPAND1_(...) __VA_ARGS__
#define SV_EACH_(macro, b, a1, ...) \
  macro(b, a1) __VA_OPT__(SV_EACH_AGAIN_ SV_PARENS_(macro, b, __VA_ARGS__))
#define SV_EACH_AGAIN_() SV_EACH_
