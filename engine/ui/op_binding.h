#pragma once
// A component operation bound in a content file, with an optional argument:
//   "onClick": {"target": "/GameManager#GameManager", "op": "PlayerRecivePower", "arg": 10}
// The target is "/Path#Type" or "/Path" (the first component there that has
// the operation). Reading checks that the operation exists and that the
// argument fits it, so a bad binding fails the load with the field named.
// A list of such objects binds several operations.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/type_info.h"

namespace sv {

struct OpBinding {
  Ref<Component> target;
  std::string op;
  OpArg arg;

  // Calls it; false when the target is gone (silently) or does not fit.
  bool Invoke() const;
  // "" when the target has the operation and the argument fits, else why not.
  std::string Check() const;
};

struct OpBindingList {
  std::vector<OpBinding> bindings;

  bool empty() const { return bindings.empty(); }
  void Add(Component& target, std::string op, OpArg arg = {});
  void InvokeAll() const;
  // "" or "[i]: what is wrong" for the first bad binding.
  std::string Check() const;
};

template <>
struct FieldTraits<OpBinding> {
  static constexpr const char* kName = "operation binding";
  static void Read(const Json& j, RefResolver& r, OpBinding& v);
  static Json Write(const OpBinding& v);
  static void WriteTo(const OpBinding& v, Json& out);
  static void Copy(const OpBinding& src, OpBinding& dst, const RemapTable& remap);
};

template <>
struct FieldTraits<OpBindingList> {
  static constexpr const char* kName = "operation bindings";
  // One binding object, a list of them, or null for none.
  static void Read(const Json& j, RefResolver& r, OpBindingList& v);
  static Json Write(const OpBindingList& v);
  static void WriteTo(const OpBindingList& v, Json& out);
  static void Copy(const OpBindingList& src, OpBindingList& dst, const RemapTable& remap);
};

}  // namespace sv
