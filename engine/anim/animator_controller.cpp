/*
 * Turns JSON into checked AnimatorController objects and caches them by name for the whole
 * process. Parsing goes through parameters, states and transitions in that order, because later
 * parts look up earlier ones by name and store their indexes. A mistake throws
 * AnimatorControllerError with the file and the path of the field, and LoadAnimatorController
 * turns it into an error text kept in the cache. The Animator relies on the ranges and the type
 * rules enforced here and does not test them again at run time. One mutex guards the cache's
 * folder and entries.
 */
#include "engine/anim/animator_controller.h"

#include <cmath>
#include <fstream>
#include <initializer_list>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>

namespace sv {
namespace {

// Gives messages such as "content/animators/lion.json: states[0].length: missing". Being noreturn,
// it lets callers use a value right after the check. An empty field means the fault lies with the
// file's top level.
[[noreturn]] void Fail(const std::string& file, const std::string& field, const std::string& what) {
  throw AnimatorControllerError(file + ": " + (field.empty() ? "" : field + ": ") + what);
}

// Item and Sub build the field path of a message: Item("states", 0) is "states[0]", and Sub adds
// ".length" to it.
std::string Item(const std::string& list, size_t i) { return list + "[" + std::to_string(i) + "]"; }

// Every key of an object must be known: a typo is an error, not a default.
void CheckKeys(const Json& j, const std::string& file, const std::string& field,
               std::initializer_list<const char*> known) {
  if (!j.is_object()) Fail(file, field, "expected an object");
  for (auto it = j.begin(); it != j.end(); ++it) {
    bool ok = false;
    for (const char* k : known) ok = ok || it.key() == k;
    // The path names the unknown key itself, for example "states[0].lenght", or the bare key at
    // the top level.
    if (!ok) Fail(file, field.empty() ? it.key() : field + "." + it.key(), "unknown field");
  }
}

std::string Sub(const std::string& field, const char* key) {
  return field.empty() ? key : field + "." + key;
}

// Null means the key is absent. A key written as JSON null counts as present, so the readers
// refuse it for its type instead of using the default.
const Json* Opt(const Json& j, const char* key) {
  auto it = j.find(key);
  return it == j.end() ? nullptr : &*it;
}

std::string ReadName(const Json& j, const char* key, const std::string& file,
                     const std::string& field) {
  const Json* v = Opt(j, key);
  if (!v) Fail(file, Sub(field, key), "missing");
  // An empty name is refused as well, so the lookups by name below never search for one.
  if (!v->is_string() || v->get<std::string>().empty())
    Fail(file, Sub(field, key), "expected a name");
  return v->get<std::string>();
}

float ReadNumber(const Json& j, const char* key, float fallback, const std::string& file,
                 const std::string& field) {
  const Json* v = Opt(j, key);
  if (!v) return fallback;
  if (!v->is_number()) Fail(file, Sub(field, key), "expected a number");
  float f = v->get<float>();
  // A number such as 1e39 fits JSON's double but becomes infinite as a float, and would then spoil
  // the time arithmetic.
  if (!std::isfinite(f)) Fail(file, Sub(field, key), "expected a finite number");
  return f;
}

bool ReadBool(const Json& j, const char* key, bool fallback, const std::string& file,
              const std::string& field) {
  const Json* v = Opt(j, key);
  if (!v) return fallback;
  if (!v->is_boolean()) Fail(file, Sub(field, key), "expected true or false");
  return v->get<bool>();
}

const Json& ReadList(const Json& j, const char* key, const std::string& file) {
  // Static because a reference is returned; a local empty list would be gone by then.
  static const Json kEmpty = Json::array();
  const Json* v = Opt(j, key);
  if (!v) return kEmpty;
  // The key alone serves as the field path, so this reader suits top-level lists. Nested lists are
  // checked where they are read.
  if (!v->is_array()) Fail(file, key, "expected a list");
  return *v;
}

// Appends in file order. The position in c.parameters becomes the parameter's index, which
// conditions, speedParameter and the Animator's values_ rely on.
void ReadParameter(AnimatorController& c, const Json& j, const std::string& field) {
  const std::string& file = c.file;
  CheckKeys(j, file, field, {"name", "type", "default"});
  AnimatorParameter p;
  p.name = ReadName(j, "name", file, field);
  // The parameter is not in the list yet, so a hit here is an earlier one of the same name.
  if (c.FindParameter(p.name) >= 0)
    Fail(file, Sub(field, "name"), "\"" + p.name + "\" is declared twice");
  std::string type = ReadName(j, "type", file, field);
  const Json* def = Opt(j, "default");
  if (type == "float") {
    p.type = AnimatorParameterType::Float;
    p.defaultFloat = ReadNumber(j, "default", 0.f, file, field);
  } else if (type == "int") {
    p.type = AnimatorParameterType::Int;
    // 2 is accepted and 2.0 is refused, because the JSON library stores the latter as a
    // floating-point number.
    if (def && !def->is_number_integer())
      Fail(file, Sub(field, "default"), "expected a whole number");
    p.defaultInt = def ? def->get<int>() : 0;
  } else if (type == "bool") {
    p.type = AnimatorParameterType::Bool;
    p.defaultBool = ReadBool(j, "default", false, file, field);
  } else if (type == "trigger") {
    p.type = AnimatorParameterType::Trigger;
    // A trigger starts unset, and Rebind clears it again.
    if (def) Fail(file, Sub(field, "default"), "a trigger has no default");
  } else {
    Fail(file, Sub(field, "type"), "\"" + type + "\" is not one of float, int, bool, trigger");
  }
  c.parameters.push_back(std::move(p));
}

void ReadEvent(AnimatorController& c, AnimatorState& s, const Json& j, const std::string& field) {
  const std::string& file = c.file;
  CheckKeys(j, file, field, {"time", "op", "arg"});
  AnimationEvent e;
  if (!Opt(j, "time")) Fail(file, Sub(field, "time"), "missing");
  e.time = ReadNumber(j, "time", 0.f, file, field);
  // Times are fractions of the clip, not seconds: in a 2 s clip, 0.25 is half a second in.
  if (e.time < 0.f || e.time > 1.f)
    Fail(file, Sub(field, "time"), "expected a normalized time from 0 to 1");
  e.op = ReadName(j, "op", file, field);
  if (const Json* a = Opt(j, "arg")) {
    if (a->is_boolean()) {
      // The JSON type decides the argument's type, and the integer test must come before
      // is_number, which is also true for integers. So 3 is passed as an int and 3.0 as a float.
      e.arg = a->get<bool>();
    } else if (a->is_number_integer()) {
      e.arg = a->get<int>();
    } else if (a->is_number()) {
      e.arg = a->get<float>();
    } else if (a->is_string()) {
      e.arg = a->get<std::string>();
    } else {
      Fail(file, Sub(field, "arg"), "expected a bool, a number or a text");
    }
  }
  s.events.push_back(std::move(e));
}

// Reads one state with its events. The parameters must have been read already, since
// speedParameter is resolved to an index here.
void ReadState(AnimatorController& c, const Json& j, const std::string& field) {
  const std::string& file = c.file;
  CheckKeys(j, file, field,
            {"name", "clip", "length", "speed", "loop", "speedParameter", "events"});
  AnimatorState s;
  s.name = ReadName(j, "name", file, field);
  // StateIndex gives "Any" a meaning of its own, so a state of that name could not be told apart
  // as the source of a transition.
  if (s.name == "Any")
    Fail(file, Sub(field, "name"), "\"Any\" is reserved for any-state transitions");
  if (c.FindState(s.name) >= 0)
    Fail(file, Sub(field, "name"), "\"" + s.name + "\" is declared twice");
  // Without a clip, the state's own name is the clip name.
  s.clip = Opt(j, "clip") ? ReadName(j, "clip", file, field) : s.name;
  if (!Opt(j, "length")) Fail(file, Sub(field, "length"), "missing");
  s.length = ReadNumber(j, "length", 1.f, file, field);
  // Animator::StateRate divides by the length, so 0 must not get through.
  if (!(s.length > 0.f) || s.length > 600.f)
    Fail(file, Sub(field, "length"), "expected seconds above 0, at most 600");
  s.speed = ReadNumber(j, "speed", 1.f, file, field);
  if (s.speed < 0.f || s.speed > 100.f) Fail(file, Sub(field, "speed"), "expected 0 to 100");
  s.loop = ReadBool(j, "loop", true, file, field);
  if (Opt(j, "speedParameter")) {
    std::string p = ReadName(j, "speedParameter", file, field);
    s.speedParameter = c.FindParameter(p);
    if (s.speedParameter < 0)
      Fail(file, Sub(field, "speedParameter"), "no parameter \"" + p + "\"");
    // StateRate multiplies by the float value of the parameter; another kind would leave that
    // value at its default.
    if (c.parameters[s.speedParameter].type != AnimatorParameterType::Float) {
      Fail(file, Sub(field, "speedParameter"), "\"" + p + "\" is not a float parameter");
    }
  }
  if (const Json* ev = Opt(j, "events")) {
    if (!ev->is_array()) Fail(file, Sub(field, "events"), "expected a list");
    for (size_t i = 0; i < ev->size(); ++i)
      ReadEvent(c, s, (*ev)[i], Item(Sub(field, "events"), i));
  }
  // Appended after its checks, so a state's index is its place in the file.
  c.states.push_back(std::move(s));
}

// Resolves a state name to its index. With allowAny, "Any" gives -1, the mark for an any-state
// transition; elsewhere "Any" fails like an unknown state.
int StateIndex(const AnimatorController& c, const Json& j, const char* key, bool allowAny,
               const std::string& field) {
  std::string name = ReadName(j, key, c.file, field);
  if (allowAny && name == "Any") return -1;
  int i = c.FindState(name);
  if (i < 0) Fail(c.file, Sub(field, key), "no state \"" + name + "\"");
  return i;
}

void ReadCondition(AnimatorController& c, AnimatorTransition& t, const Json& j,
                   const std::string& field) {
  const std::string& file = c.file;
  CheckKeys(j, file, field, {"parameter", "mode", "value"});
  AnimatorCondition cond;
  std::string name = ReadName(j, "parameter", file, field);
  cond.parameter = c.FindParameter(name);
  if (cond.parameter < 0) Fail(file, Sub(field, "parameter"), "no parameter \"" + name + "\"");
  AnimatorParameterType type = c.parameters[cond.parameter].type;
  // Without a mode the condition is "if", which suits bools and triggers. A numeric parameter must
  // therefore name its mode, or the check below refuses it.
  std::string mode = Opt(j, "mode") ? ReadName(j, "mode", file, field) : "if";
  bool numeric = false;
  if (mode == "if") {
    cond.mode = ConditionMode::If;
  } else if (mode == "ifNot") {
    cond.mode = ConditionMode::IfNot;
  } else if (mode == "greater") {
    cond.mode = ConditionMode::Greater;
    numeric = true;
  } else if (mode == "less") {
    cond.mode = ConditionMode::Less;
    numeric = true;
  } else if (mode == "equals") {
    cond.mode = ConditionMode::Equals;
    numeric = true;
  } else if (mode == "notEqual") {
    cond.mode = ConditionMode::NotEqual;
    numeric = true;
  } else {
    Fail(file, Sub(field, "mode"),
         "\"" + mode + "\" is not one of if, ifNot, greater, less, equals, notEqual");
  }
  bool flag = type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
  // Equal flags mean a mismatch: an int with "if" has both false, a bool with "greater" has both
  // true. Two cases pass that test and are refused separately: "ifNot" on a trigger, and "equals"
  // or "notEqual" on a float, as the Animator compares those as ints.
  if (flag == numeric ||
      (type == AnimatorParameterType::Trigger && cond.mode == ConditionMode::IfNot) ||
      (type == AnimatorParameterType::Float &&
       (cond.mode == ConditionMode::Equals || cond.mode == ConditionMode::NotEqual))) {
    Fail(file, Sub(field, "mode"),
         "\"" + mode + "\" does not apply to " + AnimatorParameterTypeName(type) + " parameter \"" +
             name + "\"");
  }
  if (numeric) {
    if (!Opt(j, "value")) Fail(file, Sub(field, "value"), "missing");
    cond.threshold = ReadNumber(j, "value", 0.f, file, field);
    // The threshold is stored as a float and cut to an int for equality, so 2.5 would quietly act
    // as 2.
    if (type == AnimatorParameterType::Int && !j["value"].is_number_integer()) {
      Fail(file, Sub(field, "value"), "expected a whole number for int parameter \"" + name + "\"");
    }
  } else if (Opt(j, "value")) {
    // A value on a flag condition is an error, in line with the rule that nothing in the file is
    // silently ignored.
    Fail(file, Sub(field, "value"), "\"" + mode + "\" takes no value");
  }
  t.conditions.push_back(cond);
}

// Reads one transition. States and parameters must be complete by now, because both are looked up
// by name.
void ReadTransition(AnimatorController& c, const Json& j, const std::string& field) {
  const std::string& file = c.file;
  CheckKeys(j, file, field,
            {"from", "to", "conditions", "exitTime", "duration", "offset", "canTransitionToSelf"});
  AnimatorTransition t;
  t.from = StateIndex(c, j, "from", true, field);
  t.to = StateIndex(c, j, "to", false, field);
  if (const Json* conds = Opt(j, "conditions")) {
    if (!conds->is_array()) Fail(file, Sub(field, "conditions"), "expected a list");
    for (size_t i = 0; i < conds->size(); ++i) {
      ReadCondition(c, t, (*conds)[i], Item(Sub(field, "conditions"), i));
    }
  }
  if (Opt(j, "exitTime")) {
    t.hasExitTime = true;
    t.exitTime = ReadNumber(j, "exitTime", 0.f, file, field);
    // Above 1 the exit time counts clip lengths: 2.5 in a looping state means halfway through the
    // third loop, and from then on it stays reached.
    if (t.exitTime < 0.f || t.exitTime > 100.f)
      Fail(file, Sub(field, "exitTime"), "expected a normalized time from 0 to 100");
  }
  // With neither, the transition would hold at once and its source state would be left after one
  // frame.
  if (t.conditions.empty() && !t.hasExitTime) {
    Fail(file, field, "a transition needs conditions or an exitTime");
  }
  if (t.from < 0 && t.hasExitTime)
    Fail(file, Sub(field, "exitTime"), "an any-state transition has no exit time");
  // The duration is in seconds, while the offset below is a fraction of the target clip: 0.5
  // starts it halfway through.
  t.duration = ReadNumber(j, "duration", 0.f, file, field);
  if (t.duration < 0.f || t.duration > 60.f)
    Fail(file, Sub(field, "duration"), "expected seconds from 0 to 60");
  t.offset = ReadNumber(j, "offset", 0.f, file, field);
  if (t.offset < 0.f || t.offset > 1.f)
    Fail(file, Sub(field, "offset"), "expected a normalized time from 0 to 1");
  // The Animator consults this for any-state transitions; one whose from and to name the same
  // state restarts it regardless.
  t.canTransitionToSelf = ReadBool(j, "canTransitionToSelf", false, file, field);
  c.transitions.push_back(std::move(t));
}

}  // namespace

// Gives the same words the file format uses for types, so messages match what the content author
// wrote. "?" covers a value outside the enum.
const char* AnimatorParameterTypeName(AnimatorParameterType t) {
  switch (t) {
    case AnimatorParameterType::Float:
      return "float";
    case AnimatorParameterType::Int:
      return "int";
    case AnimatorParameterType::Bool:
      return "bool";
    case AnimatorParameterType::Trigger:
      return "trigger";
  }
  return "?";
}

// A linear search for the first match, -1 if there is none. The Animator runs it on each parameter
// access by name.
int AnimatorController::FindParameter(std::string_view n) const {
  for (size_t i = 0; i < parameters.size(); ++i) {
    if (parameters[i].name == n) return static_cast<int>(i);
  }
  return -1;
}

int AnimatorController::FindState(std::string_view n) const {
  for (size_t i = 0; i < states.size(); ++i) {
    if (states[i].name == n) return static_cast<int>(i);
  }
  return -1;
}

// Builds the controller in dependency order and returns it as const, so animators can share it. A
// throw on the way leaves nothing half built behind.
std::shared_ptr<const AnimatorController> ParseAnimatorController(const Json& j,
                                                                  const std::string& file) {
  auto c = std::make_shared<AnimatorController>();
  c->file = file;
  CheckKeys(j, file, "", {"parameters", "states", "transitions", "initialState"});
  const Json& params = ReadList(j, "parameters", file);
  for (size_t i = 0; i < params.size(); ++i) ReadParameter(*c, params[i], Item("parameters", i));
  const Json& states = ReadList(j, "states", file);
  // The Animator indexes states without a bounds check, so an empty list must not get through.
  if (states.empty()) Fail(file, "states", "a controller needs at least one state");
  for (size_t i = 0; i < states.size(); ++i) ReadState(*c, states[i], Item("states", i));
  // Read after the states, since the name must resolve to one of them. "Any" is not allowed here.
  if (Opt(j, "initialState")) c->initialState = StateIndex(*c, j, "initialState", false, "");
  const Json& trans = ReadList(j, "transitions", file);
  for (size_t i = 0; i < trans.size(); ++i) ReadTransition(*c, trans[i], Item("transitions", i));
  // One list per state, empty ones included, because TryTransitions indexes it with the current
  // state.
  c->transitionsFrom.resize(c->states.size());
  // Sorts the transitions into per-state and any-state lists of indexes. File order is kept, and
  // it decides which wins when several could fire.
  for (size_t i = 0; i < c->transitions.size(); ++i) {
    int from = c->transitions[i].from;
    if (from < 0) {
      c->anyStateTransitions.push_back(static_cast<int>(i));
    } else {
      c->transitionsFrom[from].push_back(static_cast<int>(i));
    }
  }
  return c;
}

std::shared_ptr<const AnimatorController> ParseAnimatorControllerText(const std::string& text,
                                                                      const std::string& file) {
  Json j;
  try {
    j = Json::parse(text, nullptr, true, /*ignore_comments=*/true);
  } catch (const Json::exception& e) {
    // Syntax errors become the same exception type as content errors, so a caller has one type to
    // catch.
    throw AnimatorControllerError(file + ": not valid JSON: " + e.what());
  }
  return ParseAnimatorController(j, file);
}

// --- cache --------------------------------------------------------------------

namespace {

// An entry holds either a controller or the error of a failed load. Failures are remembered too,
// so a broken file is not read again for each animator that names it.
struct Cache {
  std::mutex mutex;
  std::string dir = "content/animators";
  struct Entry {
    std::shared_ptr<const AnimatorController> controller;
    std::string error;
    bool fromFile = false;
  };
  // std::less<> lets find take a string_view without making a string.
  std::map<std::string, Entry, std::less<>> entries;
};

Cache& TheCache() {
  static Cache cache;
  return cache;
}

// Controller names come from content files: letters, digits, '_' and '-'
// only, so a name can never reach outside the controller folder.
bool IsControllerName(std::string_view n) {
  // An empty name would otherwise make the loader build a path ending in "/.json".
  if (n.empty()) return false;
  for (char ch : n) {
    bool ok = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
              ch == '_' || ch == '-';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

void SetAnimatorControllerDirectory(std::string dir) {
  Cache& c = TheCache();
  std::lock_guard lock(c.mutex);
  // Setting the same folder again keeps the cache, so a new AnimModule does not force files to be
  // parsed anew.
  if (c.dir == dir) return;
  c.dir = std::move(dir);
  // Cached file contents belong to the old folder; code-made ones stay.
  std::erase_if(c.entries, [](const auto& kv) { return kv.second.fromFile; });
}

// Returns the cached controller, reading the file on first use. On failure it returns null and
// fills `error` if one was passed. The lock is held through reading and parsing, so two threads
// asking for the same name load it once.
std::shared_ptr<const AnimatorController> LoadAnimatorController(std::string_view name,
                                                                 std::string* error) {
  std::string_view base = name;
  // "lion" and "lion.json" share one entry. A bare ".json" is not shortened, and the name check
  // then refuses its dot.
  if (base.size() > 5 && base.substr(base.size() - 5) == ".json") base.remove_suffix(5);
  if (!IsControllerName(base)) {
    if (error) {
      *error = "\"" + std::string(name) +
               "\" is not a controller name (letters, digits, '_' and '-', optionally .json)";
    }
    return nullptr;
  }
  Cache& c = TheCache();
  std::lock_guard lock(c.mutex);
  auto it = c.entries.find(base);
  if (it == c.entries.end()) {
    Cache::Entry e;
    e.fromFile = true;
    std::string path = c.dir + "/" + std::string(base) + ".json";
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      e.error = path + ": cannot open the controller file";
    } else {
      std::stringstream ss;
      ss << in.rdbuf();
      try {
        auto parsed = ParseAnimatorControllerText(ss.str(), path);
        // The parsed controller is const, so a copy is made to set its name. The copy stays
        // consistent because states, parameters and transitions refer to each other by index, not
        // by pointer.
        auto named = std::make_shared<AnimatorController>(*parsed);
        named->name = std::string(base);
        e.controller = std::move(named);
      } catch (const AnimatorControllerError& ex) {
        e.error = ex.what();
      }
    }
    it = c.entries.emplace(std::string(base), std::move(e)).first;
  }
  if (!it->second.controller && error) *error = it->second.error;
  return it->second.controller;
}

// Replaces an entry of the same name, also one read from a file. Lookups strip ".json", so the
// name is given without it. Animators already bound keep the controller they hold.
void AddAnimatorController(const std::string& name,
                           std::shared_ptr<const AnimatorController> controller) {
  Cache& c = TheCache();
  std::lock_guard lock(c.mutex);
  c.entries[name] = {std::move(controller), {}, false};
}

// Drops code-made controllers and remembered errors as well, so the next load reads the file
// again. Bound animators keep theirs alive through their shared_ptr.
void ClearAnimatorControllers() {
  Cache& c = TheCache();
  std::lock_guard lock(c.mutex);
  c.entries.clear();
}

}  // namespace sv
