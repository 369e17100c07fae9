/*
 * Ties an event to operations on components, checks those bindings and converts them to and from
 * JSON. Read resolves the target path and matches the argument to the kind the operation declares;
 * InvokeAll later calls the bindings in order. Check repeats such tests on the live objects, since
 * a target can be gone by then or a binding may have been added in code. Copy sends references
 * through a remap table, so copied bindings point at the copied objects.
 */
#include "engine/ui/op_binding.h"

#include <nlohmann/json.hpp>

#include "engine/anim/op_check.h"
#include "engine/core/object.h"

namespace sv {
namespace {

std::string Describe(const Component& c, const std::string& op) { return c.Type().name + "." + op; }

std::string JsonText(const Json& j) {
  std::string s = j.dump();
  // Keeps error messages short: a text of 50 characters becomes its first 40 plus "...".
  return s.size() > 40 ? s.substr(0, 40) + "..." : s;
}

}  // namespace

bool OpBinding::Invoke() const {
  Component* c = target.get();
  // A missing target gives false rather than an error. InvokeAll ignores the result, so the
  // bindings after it still run.
  if (!c) return false;
  return c->CallOp(op, arg);
}

std::string OpBinding::Check() const {
  Component* c = target.get();
  if (!c) return "target: missing";
  const OpInfo* info = c->Type().Op(op);
  if (!info) return "op: " + c->Type().name + " has no operation \"" + op + "\"";
  std::string p = OpArgProblem(*c, *info, arg);
  return p.empty() ? "" : "arg: " + p;
}

void OpBindingList::Add(Component& t, std::string op, OpArg arg) {
  bindings.push_back({Ref<Component>(&t), std::move(op), std::move(arg)});
}

void OpBindingList::InvokeAll() const {
  // Copy: an operation may rebind the button it was called from.
  auto list = bindings;
  for (const auto& b : list) b.Invoke();
}

// Reports the first problem found, with its index in front: a second binding without a target
// gives "[1].target: missing", which the button prefixes with "onClick".
std::string OpBindingList::Check() const {
  for (size_t i = 0; i < bindings.size(); ++i) {
    std::string p = bindings[i].Check();
    if (p.empty()) continue;
    std::string out = "[";  // built in steps: gcc 12 misreads the one-line form
    out += std::to_string(i);
    out += "].";
    out += p;
    return out;
  }
  return {};
}

void FieldTraits<OpBinding>::Read(const Json& j, RefResolver& r, OpBinding& v) {
  if (!j.is_object()) {
    throw FieldError("expected {\"target\": \"/Path#Type\", \"op\": \"Name\", \"arg\": ...}");
  }
  // Unknown keys are refused, so a misspelt "arg" raises an error instead of being dropped.
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (it.key() != "target" && it.key() != "op" && it.key() != "arg") {
      throw FieldError("unknown key \"" + it.key() + "\" in the binding");
    }
  }
  if (!j.contains("op") || !j["op"].is_string() || j["op"].get<std::string>().empty()) {
    throw FieldError("op: expected an operation name");
  }
  if (!j.contains("target") || !j["target"].is_string()) {
    throw FieldError("target: expected \"/Path#Type\" or \"/Path\"");
  }
  std::string op = j["op"].get<std::string>();
  std::string path = j["target"].get<std::string>();

  Component* target = nullptr;
  if (path.find('#') != std::string::npos) {
    // The filter accepts every component, which leaves it to the check below to name a type that
    // lacks the operation.
    target = r.ResolveComponent(path, [](const Component*) { return true; });
    if (!target) throw FieldError("target: dangling reference \"" + path + "\"");
    if (!target->Type().Op(op)) {
      throw FieldError("op: " + target->Type().name + " has no operation \"" + op + "\"");
    }
  } else {
    Object* o = r.ResolveObject(path);
    if (!o) throw FieldError("target: dangling reference \"" + path + "\"");
    // Without "#Type" the first component that has the operation wins, so order matters when two
    // of them share an operation name.
    for (const auto& c : o->components()) {
      if (c->Type().Op(op)) {
        target = c.get();
        break;
      }
    }
    if (!target)
      throw FieldError("op: no component of \"" + path + "\" has an operation \"" + op + "\"");
  }
  // Both branches above threw unless the target has this operation, so the pointer is not null
  // here.
  const OpInfo& info = *target->Type().Op(op);

  OpArg arg;
  std::string name = Describe(*target, op);
  // A null argument counts as absent. That is allowed for operations that take nothing or an
  // object, and lets the null that Write emits for an empty object reference read back; other
  // kinds must have a value.
  if (j.contains("arg") && !j["arg"].is_null()) {
    const Json& a = j["arg"];
    if (info.arg == ArgKind::None)
      throw FieldError("arg: " + name + " takes no argument, not " + JsonText(a));
    bool ok;
    if (info.arg == ArgKind::Object) {
      ok = a.is_string();
      if (ok) {
        Object* o = r.ResolveObject(a.get<std::string>());
        if (!o) throw FieldError("arg: dangling reference \"" + a.get<std::string>() + "\"");
        arg = Ref<Object>(o);
      }
    } else {
      ok = ArgFromJson(a, info.arg, arg);
    }
    if (!ok) {
      throw FieldError("arg: " + name + " takes " + ArgKindWithArticle(info.arg) +
                       " argument, not " + JsonText(a));
    }
  } else if (info.arg != ArgKind::None && info.arg != ArgKind::Object) {
    throw FieldError("arg: " + name + " needs " + ArgKindWithArticle(info.arg) + " argument");
  }
  // Assigned last, so an error above leaves v as it was.
  v.target = target;
  v.op = std::move(op);
  v.arg = std::move(arg);
}

Json FieldTraits<OpBinding>::Write(const OpBinding& v) {
  Json j = Json::object();
  Component* c = v.target.get();
  j["target"] = c ? Json(ComponentPath(c)) : Json(nullptr);
  j["op"] = v.op;
  std::visit(
      [&](const auto& a) {
        using A = std::decay_t<decltype(a)>;
        // An object is written as its path and other values as they are; with no argument the
        // "arg" key is left out.
        if constexpr (std::is_same_v<A, Ref<Object>>) {
          j["arg"] = a ? Json(PathOf(a.get())) : Json(nullptr);
        } else if constexpr (!std::is_same_v<A, std::monostate>) {
          j["arg"] = a;
        }
      },
      v.arg);
  return j;
}

void FieldTraits<OpBinding>::WriteTo(const OpBinding& v, Json& out) { out = Write(v); }

void FieldTraits<OpBinding>::Copy(const OpBinding& src, OpBinding& dst, const RemapTable& remap) {
  // A reference found in the table moves to its counterpart. One that isn't there keeps its
  // object, so a copied button can still act on something outside the copied set.
  auto remapped = [&](const Handled* h) -> Handled* {
    auto it = remap.find(h);
    return it == remap.end() ? const_cast<Handled*>(h) : it->second;
  };
  Component* t = src.target.get();
  dst.target = t ? Ref<Component>(static_cast<Component*>(remapped(t))) : Ref<Component>();
  dst.op = src.op;
  dst.arg = src.arg;
  // The plain copy above still refers to the source's object, so an object argument has to be
  // remapped as well.
  if (auto* o = std::get_if<Ref<Object>>(&src.arg); o && o->get()) {
    dst.arg = Ref<Object>(static_cast<Object*>(remapped(o->get())));
  }
}

// Takes null (an empty list), an array or a single binding object. The list is built aside, so a
// bad entry leaves v unchanged, and in an array its error gains the index, as in "[2].op: expected
// an operation name".
void FieldTraits<OpBindingList>::Read(const Json& j, RefResolver& r, OpBindingList& v) {
  OpBindingList out;
  if (j.is_null()) {
    v = std::move(out);
    return;
  }
  if (j.is_array()) {
    for (size_t i = 0; i < j.size(); ++i) {
      OpBinding b;
      try {
        FieldTraits<OpBinding>::Read(j[i], r, b);
      } catch (const FieldError& e) {
        throw FieldError("[" + std::to_string(i) + "]." + e.what());
      }
      out.bindings.push_back(std::move(b));
    }
  } else {
    OpBinding b;
    FieldTraits<OpBinding>::Read(j, r, b);
    out.bindings.push_back(std::move(b));
  }
  v = std::move(out);
}

Json FieldTraits<OpBindingList>::Write(const OpBindingList& v) {
  // A single binding is written as a bare object, a form Read accepts; an empty list becomes an
  // empty array, not null.
  if (v.bindings.size() == 1) return FieldTraits<OpBinding>::Write(v.bindings[0]);
  Json a = Json::array();
  for (const auto& b : v.bindings) a.push_back(FieldTraits<OpBinding>::Write(b));
  return a;
}

void FieldTraits<OpBindingList>::WriteTo(const OpBindingList& v, Json& out) { out = Write(v); }

void FieldTraits<OpBindingList>::Copy(const OpBindingList& src, OpBindingList& dst,
                                      const RemapTable& remap) {
  // Sizing dst to match first means its old entries are overwritten or dropped, not added to.
  dst.bindings.resize(src.bindings.size());
  for (size_t i = 0; i < src.bindings.size(); ++i) {
    FieldTraits<OpBinding>::Copy(src.bindings[i], dst.bindings[i], remap);
  }
}

}  // namespace sv
