#pragma once
// Calls by name that game code makes: operations and fields of components
// that are not built yet, or that content reaches only by name. Every such
// name is listed here once, with the type it belongs to, so that a test can
// hold each against the type registry and a misspelt name fails there
// instead of switching a feature off. A call whose target has no such
// operation ends and logs once per type and name.
#include <string_view>

#include "engine/core/type_info.h"

namespace sv {
class Component;
class Object;
}  // namespace sv

namespace game {

struct NamedCall {
  const char* type;  // the registered type that owns the name
  const char* name;  // the operation or field
  bool field = false;
};

// X(constant, type, name)
#define SAVANNA_NAMED_OPS(X)                             \
  X(MakeHuntermanDead, "Hunterman", "MakeHuntermanDead") \
  X(MakeHuntermanDeadCroc, "HuntermanCroc", "MakeHuntermanDead")

// X(constant, type, name)
#define SAVANNA_NAMED_FIELDS(X)

namespace calls {
#define SAVANNA_OP_CONSTANT(c, type, name) inline constexpr NamedCall c{type, name};
#define SAVANNA_FIELD_CONSTANT(c, type, name) inline constexpr NamedCall c{type, name, true};
SAVANNA_NAMED_OPS(SAVANNA_OP_CONSTANT)
SAVANNA_NAMED_FIELDS(SAVANNA_FIELD_CONSTANT)
#undef SAVANNA_OP_CONSTANT
#undef SAVANNA_FIELD_CONSTANT
}  // namespace calls

#define SAVANNA_LIST_ENTRY(c, type, name) calls::c,
inline constexpr NamedCall kNamedCalls[] = {SAVANNA_NAMED_OPS(SAVANNA_LIST_ENTRY)
                                                SAVANNA_NAMED_FIELDS(SAVANNA_LIST_ENTRY)};
#undef SAVANNA_LIST_ENTRY

// Calls the operation on `target`; false when there is no target (the call
// just ends) or it lacks the operation (logged once per type and name).
bool CallNamed(sv::Component* target, const NamedCall& op, const sv::OpArg& arg = {});

}  // namespace game
