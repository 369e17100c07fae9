/*
 * Plays the tutorial by reading what the game shows, its hint line and arrow, and answering
 * through scripted input. BeforeFrame picks the playbook for the current scene; every quarter
 * second Note records progress and Decide chooses a goal, and Steer turns that goal into a stick
 * direction every frame. Decide and Steer share the goal, its stopping distance and the standing
 * and stepping-off timers, so a change of goal has to reset those timers. Progress is kept per
 * world and Report returns it as JSON.
 */
#include "game/autoplay/tutorial_player.h"

#include <algorithm>
#include <cmath>

#include "engine/content/loader.h"
#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/input/scripted_input.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

namespace game::autoplay {
namespace {

constexpr double kDecideEvery = 0.25;
constexpr double kPressEvery = 0.5;
constexpr double kStandFor = 8.0;  // standing this long with nothing new: step off and back
constexpr double kStepOff = 2.0;
constexpr double kStuckWindow = 2.5;
constexpr double kDetour = 1.2;
constexpr float kFightRange = 12.f;  // a hyena in sight is gone for
constexpr float kStrikeReach = 1.6f;
constexpr double kStandAtThreat = 1.0, kStepOffThreat = 0.6;
constexpr const char* kHintText = "/HintCanvas/HintPanel/HintText";
constexpr const char* kArrow = "/Player/TutorialArrow";

float Flat(const sv::Vec3& a, const sv::Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

bool Has(const std::string& text, const char* word) { return text.find(word) != std::string::npos; }

}  // namespace

TutorialPlayer::TutorialPlayer(sv::Scene& scene, const sv::KeyValueStore& store)
    : scene_(scene), store_(store) {}

sv::Object* TutorialPlayer::Player() const {
  sv::Object* p = book_ ? scene_.Find(book_->player) : nullptr;
  return p && p->activeInHierarchy() ? p : nullptr;
}

// Resolves a path such as "/Player#PlayerController.healthAmount" through object, component and
// field. A failure at any step gives JSON null, so callers check the type or compare before using
// the value.
sv::Json TutorialPlayer::Read(const std::string& fieldPath) const {
  sv::MemberPath p;
  if (!sv::ParseMemberPath(fieldPath, p) || p.member.empty()) return nullptr;
  sv::Object* o = scene_.Find(p.object);
  sv::Component* c = o ? o->GetComponent(p.type) : nullptr;
  const sv::FieldInfo* f = c ? c->Type().Field(p.member) : nullptr;
  return f ? f->write(*c) : sv::Json(nullptr);
}

std::string TutorialPlayer::Hint() const {
  sv::Object* o = scene_.Find(kHintText);
  if (!o || !o->activeInHierarchy()) return {};
  const auto* text = o->GetComponent<sv::Text>();
  return text ? text->text : std::string();
}

sv::Object* TutorialPlayer::Arrow() const {
  sv::Object* o = scene_.Find(kArrow);
  if (!o || !o->activeInHierarchy()) return nullptr;
  // Where its marker hangs: what the arrow shows.
  for (const char* type : {"ArrowController", "ArrowControllerCroc"}) {
    if (sv::Component* c = o->GetComponent(type)) {
      const sv::FieldInfo* f = c->Type().Field("showing");
      sv::Json v = f ? f->write(*c) : sv::Json(nullptr);
      // A field that is missing or not a string lets the loop try the other type; a path that
      // names no object gives null, the same as a hidden arrow.
      if (v.is_string()) return scene_.Find(v.get<std::string>());
    }
  }
  return nullptr;
}

// Distance is measured on the ground, ignoring height. An object at exactly `within` is left out,
// and on a tie the first one visited stays.
sv::Object* TutorialPlayer::Nearest(const std::vector<std::string>& tags, const sv::Vec3& from,
                                    float within) const {
  sv::Object* best = nullptr;
  float bestD = within;
  scene_.ForEachObject([&](sv::Object& o) {
    if (!o.activeInHierarchy()) return;
    if (std::find(tags.begin(), tags.end(), o.tag.str()) == tags.end()) return;
    const float d = Flat(o.transform.position(), from);
    if (d < bestD) {
      bestD = d;
      best = &o;
    }
  });
  return best;
}

// Needs a valid world_, which BeforeFrame guarantees by returning early while there is no
// playbook.
TutorialPlayer::World& TutorialPlayer::Current() { return worlds_[static_cast<size_t>(world_)]; }

void TutorialPlayer::BeforeFrame() {
  const double now = scene_.time.time;
  const int index = scene_.sceneIndex();
  if (index != sceneIndex_) {
    sceneIndex_ = index;
    book_ = nullptr;
    world_ = -1;
    for (const Playbook* b : Playbooks()) {
      if (std::find(b->worldScenes.begin(), b->worldScenes.end(), index) != b->worldScenes.end())
        book_ = b;
    }
    if (book_) {
      const std::string name = index == 2 ? "croc" : "lion";
      // A world visited again finds its old record by name, so its steps and deaths go on adding
      // up instead of starting over.
      auto it = std::find_if(worlds_.begin(), worlds_.end(),
                             [&](const World& w) { return w.name == name; });
      if (it == worlds_.end()) {
        World w;
        w.name = name;
        worlds_.push_back(std::move(w));
        it = worlds_.end() - 1;
      }
      world_ = static_cast<int>(it - worlds_.begin());
    }
    goal_ = {};
  }
  if (!book_) return;
  if (now >= nextDecision_) {
    nextDecision_ = now + kDecideEvery;
    // Note comes first because Decide reads the `down` flag and the remembered hint that it
    // updates.
    Note(now);
    Decide(now);
  }
  Steer(now);
}

void TutorialPlayer::Note(double now) {
  World& w = Current();
  const bool croc = w.name == "croc";
  const int step = croc ? store_.GetInt("MotherTutCroc") : store_.GetInt("ArrowTargetIndex");
  const std::string hint = Hint();
  // Taken when the step changes, or as soon as a hint appears if there was none. If the line goes
  // empty later in the same step, the old text stays for Decide to use.
  if (step != w.lastStep || w.stepHint.empty()) w.stepHint = hint;
  if (hint != w.lastHint || step != w.lastStep) {
    w.lastHint = hint;
    w.lastStep = step;
    w.steps.push_back({{"time", now}, {"step", step}, {"hint", hint}});
    sv::Log("tutorial player: " + w.name + " step " + std::to_string(step) + " \"" + hint + "\"");
  }
  const bool arrow = Arrow() != nullptr;
  // Latched, so that a missing arrow ends the crocodile's tutorial only after one has been seen.
  w.arrowSeen = w.arrowSeen || arrow;
  // The lion's last step points at the shrine; the crocodile's ends with
  // the mate led to her nest, where her arrow puts itself away.
  if (w.done < 0 && ((!croc && step >= 10) || (croc && step > 0 && w.arrowSeen && !arrow))) {
    w.done = now;
    sv::Log("tutorial player: " + w.name + " tutorial done");
  }
  const sv::Json health = Read(book_->health);
  const bool down =
      health.is_number() && health.get<float>() < 0.1f && Read(book_->running) == false;
  // Counted on the change from up to down: a player lying dead through ten decisions is one death.
  if (down && !w.down) ++w.deaths;
  w.down = down;
}

void TutorialPlayer::Decide(double now) {
  sv::Object* player = Player();
  if (!player || Current().down) {
    goal_ = {};
    return;
  }
  const sv::Vec3 at = player->transform.position();
  // A hyena on it is bitten back, whatever the arrow says.
  if (sv::Object* threat = Nearest(book_->threatTags, at, kFightRange)) {
    // Up to it, facing it: a lion pressed into a hyena's side strikes nothing.
    // A bite comes as it comes into reach: standing still it bites no more,
    // so it backs off a little and comes again.
    if (threat != goal_.get()) {
      // Reset only for a new threat. Clearing it at each decision would keep the standing time
      // from ever reaching the one second that starts a step back.
      standingSince_ = -1;
      away_ = false;
    }
    goal_ = threat;
    stop_ = kStrikeReach;
    standFor_ = kStandAtThreat;
    stepOff_ = kStepOffThreat;
    return;
  }
  standFor_ = kStandFor;
  stepOff_ = kStepOff;
  std::string hint = Hint();
  sv::Object* shown = Arrow();
  if (hint.empty() && !shown) {
    goal_ = {};
    return;
  }
  // The line steps aside for a station's panel: the player remembers what
  // the step asked when it came.
  World& w = Current();
  if (hint.empty()) hint = w.stepHint;
  auto pressWord = hint.find("press ");
  // Everything after "press " to the end of the hint is the start of the button's object name, so
  // "press Pay" would match "Pay0".
  if (pressWord != std::string::npos) Press(hint.substr(pressWord + 6), now);
  sv::Object* goal = shown;
  stop_ = 0.6f;
  if (Has(hint, "Hunt") || Has(hint, "meat from")) {
    // The prey shown, or one in sight; its corpse once it lies there.
    const sv::Vec3 near = goal ? goal->transform.position() : at;
    // With prey shown, only a corpse within 6 m of it counts as its own; with none shown, the
    // search reaches 40 m around the player.
    if (sv::Object* corpse = Nearest(book_->corpseTags, near, goal ? 6.f : 40.f)) {
      goal = corpse;
      stop_ = 0.8f;
    } else if (!goal) {
      goal = Nearest(book_->preyTags, at, 1e6f);
    }
    // A stopping distance of zero is never reached, so Steer keeps pushing into the goal. A zebra
    // or deer corpse keeps a real distance, so the player comes to rest at it.
    if (!Has(hint, "meat from") && goal && goal->tag != "ZebraCorpse" && goal->tag != "DeerCorpse")
      stop_ = 0.f;
  } else if (Has(hint, "home") && !goal) {
    goal = Nearest({book_->holeTag}, at, 1e6f);
    stop_ = 0.2f;
  } else if (Has(hint, "Drink")) {
    stop_ = 0.f;  // into the water: drinking stops the walk
  } else if (Has(hint, "mate") || Has(hint, "Lead") || Has(hint, "hyena")) {
    stop_ = 1.f;
  }
  // A new hint at the same place also restarts the wait, since the step now asks for something
  // else.
  if (goal != goal_.get() || hint != standingHint_) {
    standingSince_ = -1;
    away_ = false;
  }
  standingHint_ = hint;
  goal_ = goal;
}

void TutorialPlayer::Press(const std::string& word, double now) {
  if (now - lastPress_ < kPressEvery) return;
  auto* input = scene_.Get<sv::ScriptedInput>();
  if (!input) return;
  sv::Button* pick = nullptr;
  scene_.ForEachObject([&](sv::Object& o) {
    if (pick || !o.activeInHierarchy() || o.name.rfind(word, 0) != 0) return;
    if (auto* b = o.GetComponent<sv::Button>(); b && b->IsInteractable()) pick = b;
  });
  if (!pick) return;
  // Set only after a button was found, so a failed search is repeated at the next decision without
  // waiting out the half second.
  lastPress_ = now;
  input->Click(pick->gameObject());
}

void TutorialPlayer::Steer(double now) {
  auto* input = scene_.Get<sv::ScriptedInput>();
  sv::Object* player = Player();
  if (!input || !player) return;
  // Sends the stick only when it changes. No value lets go of it, for when there is no goal; a
  // zero vector holds it centred on arrival.
  auto push = [&](std::optional<sv::Vec2> v) {
    if (input->joystick() != v) input->SetJoystick(v);
  };
  sv::Object* goal = goal_.get();
  if (!goal) {
    push(std::nullopt);
    return;
  }
  const sv::Vec3 at = player->transform.position();
  sv::Vec3 to = goal->transform.position() - at;
  to.y = 0;
  const float distance = std::hypot(to.x, to.z);
  if (away_) {
    if (now < awayUntil_) {
      to = -to;
    } else {
      away_ = false;
      // The wait starts afresh after stepping off, or the player would turn away again the moment
      // it came back.
      standingSince_ = -1;
    }
  } else if (distance < stop_ || (stop_ > 0.f && distance < 1e-3f)) {
    push(sv::Vec2(0.f));
    if (standingSince_ < 0) standingSince_ = now;
    // Standing where it was sent and nothing comes of it: step off and back,
    // as a player tries when a place does not answer.
    if (now - standingSince_ > standFor_) {
      // At a threat this means one second standing and 0.6 s backing off; elsewhere it is 8 s and
      // 2 s.
      away_ = true;
      awayUntil_ = now + stepOff_;
    }
    // Standing must not look like being stuck: without this, the first push after a long wait
    // would find under a metre moved and start a detour.
    watchSince_ = now;
    watchFrom_ = at;
    return;
  }
  // Right on top of the goal there is no direction to take a yaw from, so any fixed one will do.
  if (std::hypot(to.x, to.z) < 1e-4f) to = sv::Vec3(0, 0, 1);
  float yaw = sv::YawOf(to);
  if (now < detourUntil_) yaw += 90.f * detourSide_;
  float camYaw = 0.f;
  if (sv::Object* cam = scene_.FindWithTag("MainCamera")) camYaw = cam->transform.eulerAngles().y;
  // The stick is relative to the camera. For a goal at yaw 90, a camera at yaw 90 gives (0, 1),
  // straight ahead, and a camera at yaw 0 gives (1, 0), to the right.
  const float rel = (yaw - camYaw) * sv::kDeg2Rad;
  push(sv::Vec2(std::sin(rel), std::cos(rel)));
  if (now - watchSince_ >= kStuckWindow) {
    const float moved = Flat(at, watchFrom_);
    watchSince_ = now;
    watchFrom_ = at;
    // Less than a metre in 2.5 s of pushing counts as blocked: the player walks at a right angle
    // to the goal for 1.2 s, on the other side from the last detour, so a wall that blocks one way
    // is tried the other way next.
    if (moved < 1.f && now >= detourUntil_) {
      detourUntil_ = now + kDetour;
      detourSide_ = -detourSide_;
    }
  }
}

sv::Json TutorialPlayer::Report() const {
  sv::Json out = sv::Json::object();
  for (const World& w : worlds_) {
    sv::Json world = sv::Json::object();
    world["steps"] = w.steps;
    // A negative time means the tutorial has not finished, reported as null.
    world["done"] = w.done < 0 ? sv::Json(nullptr) : sv::Json(w.done);
    world["deaths"] = w.deaths;
    out[w.name] = std::move(world);
  }
  return out;
}

}  // namespace game::autoplay
