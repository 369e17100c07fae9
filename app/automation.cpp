/*
 * Turns a JSON script into checked steps, plays them against a running scene and reports what came
 * of it. Parsing does the checking up front: the value read by a later step has already been
 * tested for type and range, so the runner can convert it directly. The runner is then driven from
 * outside, with BeforeFrame carrying out due steps and steering the stick, and AfterFrame taking
 * samples; both go by the scene's unscaled time. Steps, watches and field references share one way
 * of finding objects, Select, and the dump at the end joins the runner's samples with the state of
 * the scene and the store.
 */
#include "app/automation.h"

#include <cmath>
#include <csignal>
#include <limits>
#include <map>
#include <set>

#include "engine/content/loader.h"
#include "engine/core/component.h"
#include "engine/core/log.h"
#include "game/core/spawner.h"

namespace app {
namespace {

using sv::Json;

// Ends the check with a ScriptError that opens with the script's name, and the step's number where
// there is one. Being noreturn, it lets the checks below go straight on as if their condition
// held.
[[noreturn]] void Bad(const std::string& where, const std::string& msg) {
  throw ScriptError(where + ": " + msg);
}

// A number that a float can hold (finite, within float range).
bool IsNumber(const Json& j) {
  float f;
  return sv::FloatFromJson(j, f);
}

// A step's action is whichever of its keys is in this set. A new action also needs an entry in
// kExtra, whose at() throws for a kind it does not know, a shape check in CheckStep and a branch
// in Run.
const std::set<std::string> kActions = {"joystick", "seek",     "key",   "click", "call",
                                        "set",      "teleport", "input", "quit",  "kill"};

// Checks in a fixed order: the time, then exactly one action, then the keys that may stand beside
// it, then the action's value. Each stage relies on the one before. `out` must come in with an
// empty kind, since a kind already set reads as a second action.
void CheckStep(const Json& s, const std::string& where, Step& out) {
  if (!s.is_object()) Bad(where, "a step must be an object");
  // The test for presence comes first, so a missing "at" is never read. Both ends of the range are
  // allowed.
  if (!s.contains("at") || !IsNumber(s["at"]) || s["at"].get<double>() < 0 ||
      s["at"].get<double>() > kMaxGameTime) {
    Bad(where, "\"at\" must be a game time from 0 to " + std::to_string(int(kMaxGameTime)) +
                   " seconds, not " + (s.contains("at") ? s["at"].dump() : "missing"));
  }
  out.at = s["at"].get<double>();
  for (auto it = s.begin(); it != s.end(); ++it) {
    if (it.key() == "at") continue;
    if (kActions.count(it.key())) {
      if (!out.kind.empty())
        Bad(where,
            "a step takes one action, not both \"" + out.kind + "\" and \"" + it.key() + "\"");
      out.kind = it.key();
    }
  }
  if (out.kind.empty())
    Bad(where,
        "no action (one of joystick, seek, key, click, call, set, teleport, input, quit, kill)");
  // The keys each action takes besides "at" and its own name. Anything else is refused, so a
  // misspelt "stpo" on a seek fails at load instead of leaving the default distance in force.
  static const std::map<std::string, std::set<std::string>> kExtra = {
      {"joystick", {}},  {"seek", {"stop", "push"}},
      {"key", {"down"}}, {"click", {}},
      {"call", {"arg"}}, {"set", {}},
      {"teleport", {}},  {"input", {}},
      {"quit", {}},      {"kill", {}}};
  for (auto it = s.begin(); it != s.end(); ++it) {
    if (it.key() == "at" || it.key() == out.kind) continue;
    if (!kExtra.at(out.kind).count(it.key())) Bad(where, "unknown key \"" + it.key() + "\"");
  }
  const Json& v = s[out.kind];
  const std::string& k = out.kind;
  if (k == "joystick") {
    // The axes are checked one by one, not as a vector: [1, 1] passes although its length is about
    // 1.41.
    auto axis = [](const Json& a) { return IsNumber(a) && std::fabs(a.get<double>()) <= 1.0; };
    if (!v.is_null() && !(v.is_array() && v.size() == 2 && axis(v[0]) && axis(v[1]))) {
      Bad(where, "\"joystick\" takes [x, y] or null (each from -1 to 1), not " + v.dump());
    }
  } else if (k == "seek" || k == "click") {
    if (!v.is_string() || v.get<std::string>().empty())
      Bad(where, "\"" + k + "\" takes an object path or selector");
    // A click never gets here with "stop" or "push", because kExtra has already refused them;
    // these two checks concern seek alone.
    if (s.contains("stop") && (!IsNumber(s["stop"]) || s["stop"].get<double>() < 0)) {
      Bad(where, "\"stop\" takes a distance of 0 or more");
    }
    // A deflection of 0 is refused along with anything else under 0.1, so a seek always pushes the
    // stick by some amount while it steers.
    if (s.contains("push") &&
        (!IsNumber(s["push"]) || s["push"].get<double>() < 0.1 || s["push"].get<double>() > 1.0)) {
      Bad(where, "\"push\" takes a stick deflection from 0.1 to 1");
    }
  } else if (k == "key") {
    if (!v.is_string() || v.get<std::string>().empty()) Bad(where, "\"key\" takes a key name");
    if (!s.contains("down") || !s["down"].is_boolean())
      Bad(where, "\"key\" needs \"down\": true or false");
  } else if (k == "call") {
    sv::MemberPath p;
    if (!v.is_string()) Bad(where, "\"call\" takes \"/Object#Type.Operation\"");
    std::string text = v.get<std::string>();
    // rfind from position 0 tests just the start of the text. A selector skips the path check
    // here; whether its object, component and operation exist comes out when the step runs.
    bool selector = text.rfind("tag:", 0) == 0 || text.rfind("name:", 0) == 0;
    if (!selector && (!sv::ParseMemberPath(text, p) || p.member.empty())) {
      Bad(where, "\"call\" takes \"/Object#Type.Operation\", not \"" + text + "\"");
    }
  } else if (k == "set") {
    // Only the outer shape is checked. The form of the path, and whether the value suits the
    // field, are judged in Run, where the component is at hand.
    if (!v.is_object() || !v.contains("path") || !v["path"].is_string() || !v.contains("value")) {
      Bad(where, "\"set\" takes {\"path\": \"/Object#Type.field\", \"value\": ...}");
    }
  } else if (k == "teleport") {
    if (!v.is_object() || !v.contains("path") || !v["path"].is_string()) {
      Bad(where,
          "\"teleport\" takes {\"path\": ..., \"position\": [x, y, z]} or {\"path\": ..., "
          "\"near\": ..., \"distance\": d}");
    }
    bool pos = v.contains("position");
    bool near = v.contains("near");
    // Equal flags mean both were given or neither was; the step needs exactly one way to say where
    // the object goes.
    if (pos == near) Bad(where, "\"teleport\" takes either \"position\" or \"near\"");
    if (pos &&
        !(v["position"].is_array() && v["position"].size() == 3 && IsNumber(v["position"][0]) &&
          IsNumber(v["position"][1]) && IsNumber(v["position"][2]))) {
      Bad(where, "\"position\" takes [x, y, z] of numbers within float range, not " +
                     v["position"].dump());
    }
    if (near && !v["near"].is_string()) Bad(where, "\"near\" takes an object path or selector");
    if (v.contains("distance") && (!IsNumber(v["distance"]) || v["distance"].get<double>() < 0)) {
      Bad(where, "\"distance\" takes a distance of 0 or more");
    }
    for (auto it = v.begin(); it != v.end(); ++it) {
      if (it.key() != "path" && it.key() != "position" && it.key() != "near" &&
          it.key() != "distance") {
        Bad(where, "\"teleport\" has no \"" + it.key() + "\"");
      }
    }
  } else if (k == "input") {
    // The frame is parsed for its error text alone and then dropped; Run parses the same JSON
    // again when the step is due.
    sv::InputFrame frame;
    std::string error;
    if (!sv::InputFrameFromJson(v, frame, error)) Bad(where, error);
  } else if (k == "quit") {
    if (!v.is_boolean()) Bad(where, "\"quit\" takes true");
  } else if (k == "kill") {
    if (!v.is_string() || (v != "TERM" && v != "KILL"))
      Bad(where, "\"kill\" takes \"TERM\" or \"KILL\", not " + v.dump());
  }
  // The whole step is kept, not just the action's value, because Run also reads "stop", "push",
  // "down" and "arg" from beside it.
  out.body = s;
}

// Leaves height out, so a target on a ledge right above counts as reached. From (3, 5, 0) to (0,
// 0, 4) it gives hypot(3, -4) = 5.
float HorizontalDistance(const sv::Vec3& a, const sv::Vec3& b) {
  return std::hypot(a.x - b.x, a.z - b.z);
}

// The object from which selectors measure "nearest". An inactive player is passed over for the
// camera, and the result is null when neither is found, so callers must test it.
sv::Object* Reference(const sv::Scene& scene) {
  if (sv::Object* p = scene.Find("/Player"); p && p->activeInHierarchy()) return p;
  return scene.FindWithTag("MainCamera");
}

}  // namespace

// Refuses unknown top-level keys first, then reads the blocks that are present; an absent block
// leaves the default from Script. "comment" is accepted but not read. The first problem throws, so
// a caller never gets a half-read script.
Script ParseScript(const Json& j, const std::string& name) {
  Script s;
  if (!j.is_object()) Bad(name, "a script must be a JSON object");
  for (auto it = j.begin(); it != j.end(); ++it) {
    static const std::set<std::string> kKeys = {"store",   "ads",  "steps",      "watch", "sample",
                                                "comment", "seed", "frameTimes", "scene"};
    if (!kKeys.count(it.key())) Bad(name, "unknown key \"" + it.key() + "\"");
  }
  if (j.contains("store")) {
    const Json& st = j["store"];
    if (!st.is_object()) Bad(name, "\"store\" takes an object of key: number");
    for (auto it = st.begin(); it != st.end(); ++it) {
      if (it.key().empty()) Bad(name, "store: a key cannot be empty");
      const Json& v = it.value();
      int i;
      // The way a number is written picks its kind in the store: 5 is an int and 5.0 a float. An
      // integer too large for 32 bits, such as 3000000000, is refused, not turned into a float.
      if (v.is_number_integer()) {
        if (!sv::IntFromJson(v, i)) {
          Bad(name, "store: \"" + it.key() + "\" does not fit a 32-bit integer: " + v.dump());
        }
      } else if (!v.is_number()) {
        Bad(name, "store: \"" + it.key() + "\" must be a number");
      } else if (!IsNumber(v)) {
        Bad(name, "store: \"" + it.key() + "\" does not fit a float: " + v.dump());
      }
    }
    s.store = st;
  }
  if (j.contains("ads")) {
    if (!j["ads"].is_object()) Bad(name, "\"ads\" takes an object");
    s.ads = j["ads"];
  }
  if (j.contains("steps")) {
    if (!j["steps"].is_array()) Bad(name, "\"steps\" takes a list");
    double prev = 0;
    for (size_t i = 0; i < j["steps"].size(); ++i) {
      Step st;
      CheckStep(j["steps"][i], name + ": step " + std::to_string(i + 1), st);
      // BeforeFrame stops at the first step that is not yet due, so a step out of order would hold
      // back or delay others. Equal times are fine and run in the order of the list.
      if (st.at < prev)
        Bad(name + ": step " + std::to_string(i + 1), "steps must be in order of \"at\"");
      prev = st.at;
      // A "quit": false passes the check but does not count as a step that ends the run.
      if (st.kind == "quit" && st.body["quit"].get<bool>()) s.hasQuit = true;
      s.lastStepAt = std::max(s.lastStepAt, st.at);
      s.steps.push_back(std::move(st));
    }
  }
  if (j.contains("watch")) {
    if (!j["watch"].is_array()) Bad(name, "\"watch\" takes a list of paths");
    for (const Json& w : j["watch"]) {
      if (!w.is_string() || w.get<std::string>().empty())
        Bad(name, "\"watch\" takes a list of paths");
      s.watch.push_back(w.get<std::string>());
    }
  }
  if (j.contains("seed")) {
    // The unsigned test turns away -1 and 1.5 alike, so the conversion below cannot wrap or cut
    // off a fraction.
    if (!j["seed"].is_number_unsigned()) Bad(name, "\"seed\" takes a whole number of 0 or more");
    s.seed = j["seed"].get<uint64_t>();
  }
  if (j.contains("scene")) {
    int scene = -1;
    if (!j["scene"].is_number_integer() || !sv::IntFromJson(j["scene"], scene) || scene < 0)
      Bad(name, "\"scene\" takes a build index (0, 1, 2, ...)");
    s.scene = scene;
  }
  if (j.contains("frameTimes")) {
    const Json& ft = j["frameTimes"];
    if (!ft.is_array()) Bad(name, "\"frameTimes\" takes a list of [seconds, frames]");
    // Frames accepted so far. Each run is compared with what is left, kMaxFrames - total, so the
    // sum cannot overflow: after a run of 60000000 frames the next may bring at most 40000000.
    int64_t total = 0;
    for (const Json& run : ft) {
      float dt = 0;
      bool ok = run.is_array() && run.size() == 2 && sv::FloatFromJson(run[0], dt) &&
                dt >= kMinFrameTime && dt <= kMaxFrameTime && run[1].is_number_integer() &&
                run[1].get<int64_t>() >= 1 && run[1].get<int64_t>() <= kMaxFrames - total;
      if (!ok) {
        Bad(name, "\"frameTimes\" takes [seconds, frames] runs: a frame time from " +
                      Json(kMinFrameTime).dump() + " to " + Json(kMaxFrameTime).dump() +
                      " s and at most " + std::to_string(kMaxFrames) + " frames in all, not " +
                      run.dump());
      }
      total += run[1].get<int64_t>();
      s.frameTimes.emplace_back(dt, run[1].get<int64_t>());
    }
  }
  if (j.contains("sample")) {
    // Zero is refused because AfterFrame moves its next sample time on by this amount; in Script a
    // 0 stands for no sampling.
    if (!IsNumber(j["sample"]) || j["sample"].get<double>() <= 0) {
      Bad(name, "\"sample\" takes a positive number of seconds");
    }
    s.sample = j["sample"].get<double>();
  }
  return s;
}

// Turns a reading error into a ScriptError, so a caller has one type to catch for a bad file and a
// bad script. The path doubles as the name in the messages.
Script LoadScript(const std::string& path) {
  Json j;
  try {
    j = sv::ParseJsonFile(path);
  } catch (const sv::ContentError& e) {
    throw ScriptError(e.what());
  }
  return ParseScript(j, path);
}

void ApplyStoreBlock(const Script& s, sv::KeyValueStore& store) {
  // All or nothing: a key that holds the other kind refuses the whole block.
  std::map<std::string, sv::StoreKind> kinds;
  // The kind under which each key is already held. A key not in this map is new and may take
  // either kind.
  for (const auto& e : store.Entries()) kinds[e.key] = e.kind;
  for (auto it = s.store.begin(); it != s.store.end(); ++it) {
    auto held = kinds.find(it.key());
    sv::StoreKind given =
        it.value().is_number_integer() ? sv::StoreKind::Int : sv::StoreKind::Float;
    if (held != kinds.end() && held->second != given) {
      const char* kind = held->second == sv::StoreKind::Int ? "an int" : "a float";
      throw ScriptError("store: \"" + it.key() + "\" holds " + kind +
                        " in the saved progress, not " + it.value().dump() +
                        "; nothing of the store block was written");
    }
  }
  // A second pass, so that the first has looked at every key before anything is written.
  for (auto it = s.store.begin(); it != s.store.end(); ++it) {
    if (it.value().is_number_integer()) {
      // The cast loses nothing for a script from ParseScript, which has refused integers beyond 32
      // bits.
      store.SetInt(it.key(), static_cast<int>(it.value().get<int64_t>()));
    } else {
      store.SetFloat(it.key(), it.value().get<float>());
    }
  }
  // Runs for an empty block too.
  store.Save();
}

// Text with neither prefix must start with "/" and goes to the scene's own lookup. A selector
// instead walks all objects and keeps the closest match; the result is null when nothing matches
// or when the text after the prefix is empty.
sv::Object* Select(const sv::Scene& scene, const std::string& text) {
  bool byTag = text.rfind("tag:", 0) == 0;
  bool byName = text.rfind("name:", 0) == 0;
  if (!byTag && !byName) {
    if (text.empty() || text[0] != '/') return nullptr;
    return scene.Find(text);
  }
  // Cuts off "tag:" (4 characters) or "name:" (5).
  std::string want = text.substr(byTag ? 4 : 5);
  if (want.empty()) return nullptr;
  sv::Object* ref = Reference(scene);
  // With no player and no camera, distances are measured from the world's origin.
  sv::Vec3 from = ref ? ref->transform.position() : sv::Vec3(0.f);
  sv::Object* best = nullptr;
  float bestD = std::numeric_limits<float>::max();
  scene.ForEachObject([&](sv::Object& o) {
    // The reference object is left out: at distance 0 it would win whenever it matched.
    if (!o.activeInHierarchy() || &o == ref) return;
    // A tag must match in full, while a name needs only to contain the text: "name:Lion" also
    // finds "Lion (3)".
    bool match = byTag ? o.tag == want : o.name.find(want) != std::string::npos;
    if (!match) return;
    float d = sv::Distance(o.transform.position(), from);
    // Strictly less, so of two matches equally far away the one visited first stays.
    if (d < bestD) {
      bestD = d;
      best = &o;
    }
  });
  return best;
}

ScriptRunner::ScriptRunner(Script script, sv::Scene& scene, ScriptInput* input)
    : script_(std::move(script)), scene_(scene), input_(input) {
  // Reads the member, since the parameter has been moved from. The first sample falls one interval
  // into the run, not at time 0.
  nextSample_ = script_.sample;
}

// Leaves one second after the last step for its effects to show: a last step at 12.5 gives 13.5. A
// script without steps gets 10 seconds.
double ScriptRunner::EndTime() const {
  if (script_.steps.empty()) return 10.0;
  return script_.lastStepAt + 1.0;
}

// Select for steps that cannot go on without their object: a null becomes a ScriptError that
// begins with `what`, the action in hand.
sv::Object& ScriptRunner::Need(const std::string& text, const char* what) {
  sv::Object* o = Select(scene_, text);
  if (!o) throw ScriptError(std::string(what) + ": nothing found for \"" + text + "\"");
  return *o;
}

void ScriptRunner::BeforeFrame() {
  // Run time: steps and samples go on while the game is paused.
  double now = scene_.time.unscaledTime;
  // The small allowance covers rounding in the summed frame times: at 0.9999999999 a step for 1.0
  // still runs, not a frame late. next_ moves on before the step runs, so a step that throws is
  // not tried again.
  while (next_ < script_.steps.size() && script_.steps[next_].at <= now + 1e-9) {
    Run(script_.steps[next_++]);
    // Steps due in the same frame but listed after a quit are left undone.
    if (quit_) return;
  }
  // Comes after the steps, so a seek started in this frame steers at once. It repeats every frame
  // because player, target and camera may all have moved.
  if (seeking_) Seek();
}

// Looks the target up afresh on each call, so with a selector the stick follows whichever match is
// nearest now, even if that changes on the way.
void ScriptRunner::Seek() {
  if (!input_) return;
  sv::Object* player = scene_.Find("/Player");
  sv::Object* target = Select(scene_, seekTarget_);
  if (!player || !target || target == player) {
    // Centres the stick instead of releasing it. seeking_ stays set, so steering resumes once both
    // objects can be found again.
    input_->SetJoystick(sv::Vec2(0.f));
    return;
  }
  sv::Vec3 d = target->transform.position() - player->transform.position();
  // The seek stays on after arrival: if the target moves off beyond the stop distance, the stick
  // pushes again. A stop of 0 is never reached, as no distance is below it.
  if (HorizontalDistance(target->transform.position(), player->transform.position()) < seekStop_) {
    input_->SetJoystick(sv::Vec2(0.f));
    return;
  }
  // Without a main camera the yaw stays 0 and the stick works along the world's axes.
  float camYaw = 0.f;
  if (sv::Object* cam = scene_.FindWithTag("MainCamera")) camYaw = cam->transform.eulerAngles().y;
  // The stick's up is the camera's forward: turn the world direction back by the camera's yaw.
  float rel = (sv::YawOf(sv::Vec3(d.x, 0.f, d.z)) - camYaw) * sv::kDeg2Rad;
  input_->SetJoystick(sv::Vec2(std::sin(rel), std::cos(rel)) * seekPush_);
}

// Carries out one step whose shape CheckStep has accepted. What depends on the live scene, such as
// a missing object, component or member, is found here and thrown as a ScriptError.
void ScriptRunner::Run(const Step& step) {
  const Json& v = step.body[step.kind];
  const std::string& k = step.kind;
  // The listener hears of the step before it acts, so it is also told of one that then fails.
  if (directStepListener_ && (k == "call" || k == "set" || k == "teleport"))
    directStepListener_(step);
  if (k == "quit") {
    quit_ = v.get<bool>();
  } else if (k == "kill") {
    // Long-play runs end a sitting as a stopped or killed game does, at a
    // moment of game time a replay can repeat.
    if (v == "KILL" && beforeKill_) beforeKill_();
    std::raise(v == "KILL" ? SIGKILL : SIGTERM);
  } else if (k == "joystick") {
    // Ends any seek; otherwise Seek would overwrite this stick position later in the same frame.
    seeking_ = false;
    if (!input_) return;
    if (v.is_null()) {
      input_->SetJoystick(std::nullopt);
    } else {
      input_->SetJoystick(sv::Vec2(v[0].get<float>(), v[1].get<float>()));
    }
  } else if (k == "seek") {
    // Just notes the goal; BeforeFrame does the steering. Distance and push go back to 1 when not
    // given, so nothing carries over from an earlier seek.
    seeking_ = true;
    seekTarget_ = v.get<std::string>();
    seekStop_ = step.body.contains("stop") ? step.body["stop"].get<float>() : 1.f;
    seekPush_ = step.body.contains("push") ? step.body["push"].get<float>() : 1.f;
  } else if (k == "key") {
    if (input_) input_->SetKey(v.get<std::string>(), step.body["down"].get<bool>());
  } else if (k == "click") {
    // The button is looked up before the input layer is tested, so a wrong path is reported first.
    // Unlike joystick and key steps, which do nothing without an input layer, a click then fails.
    sv::Object& button = Need(v.get<std::string>(), "click");
    if (!input_) throw ScriptError("click: this build has no input layer");
    std::string err = input_->Click(button);
    if (!err.empty()) throw ScriptError("click \"" + v.get<std::string>() + "\": " + err);
  } else if (k == "call") {
    std::string text = v.get<std::string>();
    sv::MemberPath p;
    sv::ParseMemberPath(text, p);
    sv::Object& o = Need(p.object, "call");
    sv::Component* c = o.GetComponent(p.type);
    if (!c) throw ScriptError("call: " + p.object + " has no " + p.type);
    const sv::OpInfo* op = c->Type().Op(p.member);
    if (!op) throw ScriptError("call: " + p.type + " has no operation " + p.member);
    sv::OpArg arg;
    // A step without "arg" is treated like one with "arg": null.
    Json a = step.body.contains("arg") ? step.body["arg"] : Json();
    // Object arguments need the scene, so they are resolved here through Need, and null becomes an
    // empty reference. Other kinds are converted from the JSON value alone.
    if (op->arg == sv::ArgKind::Object) {
      if (!a.is_null()) {
        if (!a.is_string()) throw ScriptError("call " + text + ": \"arg\" takes an object path");
        arg = sv::Ref<sv::Object>(&Need(a.get<std::string>(), "call arg"));
      } else {
        arg = sv::Ref<sv::Object>();
      }
    } else if (!sv::ArgFromJson(a, op->arg, arg)) {
      throw ScriptError("call " + text + ": \"arg\" must be " + sv::ArgKindName(op->arg));
    }
    op->call(*c, arg);
  } else if (k == "set") {
    std::string text = v["path"].get<std::string>();
    sv::MemberPath p;
    if (!sv::ParseMemberPath(text, p) || p.member.empty()) {
      throw ScriptError("set: \"" + text + "\" is not \"/Object#Type.field\"");
    }
    sv::Object& o = Need(p.object, "set");
    sv::Component* c = o.GetComponent(p.type);
    if (!c) throw ScriptError("set: " + p.object + " has no " + p.type);
    const sv::FieldInfo* f = c->Type().Field(p.member);
    if (!f) throw ScriptError("set: " + p.type + " has no field " + p.member);
    // Lets a field that refers to an object or component be set from text. It goes through Select,
    // so selectors work here as well as paths.
    struct Resolver : sv::RefResolver {
      const sv::Scene& s;
      explicit Resolver(const sv::Scene& scene) : s(scene) {}
      sv::Object* ResolveObject(const std::string& t) override { return Select(s, t); }
      sv::Component* ResolveComponent(const std::string& t,
                                      bool (*m)(const sv::Component*)) override {
        // "/Player#Health" asks for the component whose type name is exactly Health. Without a
        // "#", substr takes the whole text as the object and the first component that `m` accepts
        // is returned.
        auto hash = t.find('#');
        sv::Object* o = Select(s, t.substr(0, hash));
        if (!o) return nullptr;
        for (const auto& c : o->components()) {
          if (hash != std::string::npos && c->Type().name != t.substr(hash + 1)) continue;
          if (m(c.get())) return c.get();
        }
        return nullptr;
      }
    } resolver(scene_);
    try {
      f->read(*c, v["value"], resolver);
    } catch (const sv::FieldError& e) {
      throw ScriptError("set " + text + ": " + e.what());
    }
  } else if (k == "input") {
    sv::InputFrame frame;
    std::string error;
    // The result needs no test, as CheckStep has parsed this same value without error.
    sv::InputFrameFromJson(v, frame, error);
    if (input_) input_->ReplayInput(frame);
  } else if (k == "teleport") {
    sv::Object& o = Need(v["path"].get<std::string>(), "teleport");
    if (v.contains("position")) {
      const Json& p = v["position"];
      o.transform.SetPosition(sv::Vec3(p[0].get<float>(), p[1].get<float>(), p[2].get<float>()));
    } else {
      sv::Object& near = Need(v["near"].get<std::string>(), "teleport near");
      float dist = v.contains("distance") ? v["distance"].get<float>() : 2.f;
      sv::Vec3 t = near.transform.position();
      // Keeps the object on the side where it already stands. With `near` at the origin, the
      // object at (6, 3, 8) and distance 2, the flat direction is (0.6, 0, 0.8) and it lands at
      // (1.2, 0, 1.6), at the height of `near`.
      sv::Vec3 away = o.transform.position() - t;
      away.y = 0;
      // One straight above the other leaves no direction to keep, so the object goes behind
      // `near`. The forward vector may tilt, hence the second flattening.
      if (sv::SqrMagnitude(away) < 1e-6f) away = -near.transform.forward();
      away.y = 0;
      away = sv::Normalized(away);
      // A proper unit vector has a squared length of 1. Less than 0.5 means `near` faces straight
      // up or down and nothing was left after flattening, so a fixed direction is used.
      if (sv::SqrMagnitude(away) < 0.5f) away = sv::vec3::back;
      o.transform.SetPosition(t + away * dist);
    }
  }
}

void ScriptRunner::AfterFrame() {
  if (script_.sample <= 0) return;
  // Run time: steps and samples go on while the game is paused.
  double now = scene_.time.unscaledTime;
  // A long frame can pass several sample times. With an interval of 0.5, nextSample_ at 1.0 and
  // the time at 2.1, it records 1.0, 1.5 and 2.0, all with the values of this frame, and leaves
  // 2.5 as the next.
  while (now + 1e-9 >= nextSample_) {
    Json values = Json::object();
    for (const auto& w : script_.watch) values[w] = WatchValue(scene_, w);
    samples_.push_back({{"time", nextSample_}, {"values", values}});
    nextSample_ += script_.sample;
  }
}

Json ScriptRunner::WatchValues() const {
  Json out = Json::object();
  for (const auto& w : script_.watch) out[w] = WatchValue(scene_, w);
  return out;
}

// The depth of the path decides the result: "/Player" gives position, yaw and active state,
// "/Player#Type" whether the component is active and enabled, "/Player#Type.field" the field's
// value. A selector always gives the first form.
Json WatchValue(const sv::Scene& scene, const std::string& path) {
  sv::MemberPath p;
  bool selector = path.rfind("tag:", 0) == 0 || path.rfind("name:", 0) == 0;
  std::string objectText = path;
  if (!selector) {
    if (!sv::ParseMemberPath(path, p)) return nullptr;
    objectText = p.object;
  }
  sv::Object* o = Select(scene, objectText);
  if (!o) return nullptr;
  if (selector || p.type.empty()) {
    sv::Vec3 pos = o->transform.position();
    return {{"position", {pos.x, pos.y, pos.z}},
            {"yaw", o->transform.eulerAngles().y},
            {"active", o->activeInHierarchy()}};
  }
  sv::Component* c = o->GetComponent(p.type);
  if (!c) return nullptr;
  if (p.member.empty()) return c->isActiveAndEnabled();
  const sv::FieldInfo* f = c->Type().Field(p.member);
  return f ? f->write(*c) : Json(nullptr);
}

// Gathers the state at the moment of the call, so it belongs after the last frame. Without a
// runner, "watch" and "samples" are empty but still present, and events that are not a list become
// an empty one.
Json BuildDump(const sv::Scene& scene, sv::KeyValueStore& store, const ScriptRunner* runner,
               const Json& events) {
  Json d;
  // This is the scene's `time`, while steps and samples go by unscaledTime, so it can differ from
  // the sample times after a pause.
  d["time"] = scene.time.time;
  d["frames"] = scene.time.frameCount;
  d["scene"] = scene.sceneIndex();
  Json st = Json::object();
  for (const auto& e : store.Entries()) {
    // The kind is written beside the value so that a reader can tell an int from a float that
    // holds a whole number.
    if (e.kind == sv::StoreKind::Int) {
      st[e.key] = {{"kind", "int"}, {"value", e.intValue}};
    } else {
      st[e.key] = {{"kind", "float"}, {"value", e.floatValue}};
    }
  }
  d["store"] = st;
  d["events"] = events.is_array() ? events : Json::array();
  d["log"] = sv::LogLines();
  d["watch"] = runner ? runner->WatchValues() : Json::object();
  d["samples"] = runner ? runner->samples() : Json::array();
  // Counts active objects by tag; a tag with none is left out, not shown as 0.
  std::map<std::string, int> tags;
  scene.ForEachObject([&](sv::Object& o) {
    if (o.activeInHierarchy()) ++tags[o.tag];
  });
  d["objects"] = tags;
  // Every threat spawner with its cap and its live copies, switched on or
  // not (a level that has not opened it yet shows it idle).
  Json spawners = Json::array();
  scene.ForEachObject([&](sv::Object& o) {
    // An object may carry several spawners, and each gets its own entry.
    std::vector<game::Spawner*> found;
    o.GetComponents(found);
    for (const game::Spawner* s : found) {
      spawners.push_back({{"path", sv::PathOf(&o)},
                          {"type", s->Type().name},
                          {"active", s->isActiveAndEnabled()},
                          {"maxAlive", s->maxAlive},
                          {"alive", s->Alive()}});
    }
  });
  d["spawners"] = spawners;
  return d;
}

}  // namespace app
