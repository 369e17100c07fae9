#include "game/core/named_calls.h"

#include <set>
#include <string>
#include <utility>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"

namespace game {

namespace {
void MissOnce(const sv::Component& target, const NamedCall& call) {
  static std::set<std::pair<std::string, std::string>> told;
  if (!told.emplace(target.Type().name, call.name).second) return;
  sv::LogWarn(std::string(call.field ? "no field " : "no operation ") + call.name + " on " +
              target.Type().name);
}

const sv::FieldInfo* FieldOfKind(const sv::Component* target, const NamedCall& field,
                                 const char* kind) {
  if (!target) return nullptr;
  const sv::FieldInfo* f = target->Type().Field(field.name);
  if (!f || f->typeName != std::string(kind)) {
    MissOnce(*target, field);
    return nullptr;
  }
  return f;
}

const sv::FieldInfo* BoolField(const sv::Component* target, const NamedCall& field) {
  return FieldOfKind(target, field, "bool");
}

// Resolves every reference a field reads to one object.
struct OneObject : sv::RefResolver {
  sv::Object* object = nullptr;
  sv::Object* ResolveObject(const std::string&) override { return object; }
  sv::Component* ResolveComponent(const std::string&, bool (*)(const sv::Component*)) override {
    return nullptr;
  }
};
}  // namespace

bool CallNamed(sv::Component* target, const NamedCall& op, const sv::OpArg& arg) {
  if (!target) return false;
  if (target->CallOp(op.name, arg)) return true;
  MissOnce(*target, op);
  return false;
}

bool HasNamed(const sv::Component* target, const NamedCall& op) {
  return target && target->Type().Op(op.name);
}

bool NamedFlag(const sv::Component* target, const NamedCall& field) {
  const sv::FieldInfo* f = BoolField(target, field);
  if (!f) return false;
  sv::Json v = f->write(*target);
  return v.is_boolean() && v.get<bool>();
}

void SetNamedFlag(sv::Component* target, const NamedCall& field, bool value) {
  const sv::FieldInfo* f = BoolField(target, field);
  if (!f) return;
  OneObject none;
  f->read(*target, sv::Json(value), none);
}

void SetNamedObject(sv::Component* target, const NamedCall& field, sv::Object* value) {
  const sv::FieldInfo* f = FieldOfKind(target, field, "object reference");
  if (!f) return;
  OneObject one;
  one.object = value;
  // Any text stands for the one object; null clears the field.
  f->read(*target, value ? sv::Json("object") : sv::Json(nullptr), one);
}

}  // namespace game
