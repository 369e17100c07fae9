#include "game/autoplay/auto_player.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <limits>

#include "engine/content/loader.h"
#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/input/scripted_input.h"
#include "engine/physics/collider.h"
#include "game/core/spawner.h"

namespace game::autoplay {
namespace {

constexpr double kDecideEvery = 0.25;  // s of game time between decisions
constexpr double kScanEvery = 0.5;     // tag milestones
constexpr double kButtonScanEvery = 3.0;
constexpr double kPressEvery = 0.5;
constexpr double kRescueRetry = 5.0;
constexpr double kStuckWindow = 2.5;  // a push that moves less than kStuckDistance in it is stuck
constexpr float kStuckDistance = 1.f;
constexpr double kDetour = 1.2;
constexpr int kStuckGiveUp = 6;       // ways round a purchase's place before waiting a while
constexpr double kStandLimit = 12.0;  // longest wait at one place before giving up on it
constexpr double kOfferWait = 8.0;    // at an offer's place without its button showing
constexpr double kUpgradeEvery = 90.0;
constexpr double kFeedStand = 5.0, kFeedRest = 20.0;  // a feeding visit, and the pause after it
constexpr int kUpgradePresses = 3;
constexpr float kStickStepDeg = 4.f;  // the stick turns in steps, as a thumb does
constexpr int kMaxSameLine = 20;

// Index and generation both go into the key, so a new object in a reused slot does not inherit the
// old one's block. Index 3 with generation 2 gives 0x0000000300000002.
uint64_t Key(const sv::Object& o) {
  sv::HandleId id = o.handleId();
  return (static_cast<uint64_t>(id.index) << 32) | id.generation;
}

float Flat(const sv::Vec3& a, const sv::Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Climbs from the object to its root; the closest level whose name contains a listed name decides,
// and the earlier pair wins within one level. Without a match the weight is 1, which leaves the
// distance as it is.
float WeightOf(const sv::Object& o, const std::vector<std::pair<std::string, float>>& weights) {
  if (weights.empty()) return 1.f;
  for (const sv::Transform* t = &o.transform; t; t = t->parent()) {
    for (const auto& [name, weight] : weights) {
      if (t->gameObject().name.find(name) != std::string::npos) return weight;
    }
  }
  return 1.f;
}

}  // namespace

AutoPlayer::AutoPlayer(sv::Scene& scene, const sv::KeyValueStore& store, uint64_t seed,
                       const std::vector<const Playbook*>& books)
    : scene_(scene),
      store_(store),
      books_(books),
      random_(seed ^ 0x9e3779b97f4a7c15ull),
      entered_(books.size(), false) {
  milestones_.reserve(books_.size());
  for (const Playbook* b : books_) milestones_.emplace_back(b->milestones, store);
}

// Merges the tables of the worlds entered so far. Until one has been entered, the first book's
// table stands in for them.
sv::Json AutoPlayer::Milestones() const {
  sv::Json out = sv::Json::object();
  const bool any = std::find(entered_.begin(), entered_.end(), true) != entered_.end();
  for (size_t i = 0; i < books_.size(); ++i) {
    if (entered_[i] || (!any && i == 0)) out.update(milestones_[i].Table());
  }
  return out;
}

int AutoPlayer::milestonesReached() const {
  int n = 0;
  for (const auto& m : milestones_) n += m.reached();
  return n;
}

void AutoPlayer::SetGoal(std::string why, sv::Object* target, Move move, float stop) {
  goal_ = Goal();
  goal_.why = std::move(why);
  goal_.target = target;
  goal_.move = move;
  goal_.stop = stop;
}

// With once set, the whole line is the key and it is told a single time. Otherwise the text before
// the first colon is the key, so all "press: ..." lines share one count: the 20th carries the
// closing note and the 21st is silent.
void AutoPlayer::Say(const std::string& line, bool once) {
  // A line that repeats is told a limited number of times: a soak stays readable.
  std::string kind = once ? line : line.substr(0, line.find(':'));
  int& n = said_[kind];
  if (++n > (once ? 1 : kMaxSameLine)) return;
  sv::Log("autoplay: " + line + (n == kMaxSameLine ? " (no more of these)" : ""));
}

sv::Object* AutoPlayer::Player() const {
  sv::Object* p = scene_.Find(book_->player);
  return p && p->activeInHierarchy() ? p : nullptr;
}

// Any failed step, from parsing the path to finding the field, gives a JSON null. Callers compare
// with true or false or test is_number, so a missing field counts as neither true nor false.
sv::Json AutoPlayer::Read(const std::string& fieldPath) const {
  sv::MemberPath p;
  if (!sv::ParseMemberPath(fieldPath, p) || p.member.empty()) return nullptr;
  sv::Object* o = scene_.Find(p.object);
  if (!o) return nullptr;
  sv::Component* c = o->GetComponent(p.type);
  if (!c) return nullptr;
  const sv::FieldInfo* f = c->Type().Field(p.member);
  return f ? f->write(*c) : sv::Json(nullptr);
}

int AutoPlayer::ReadInt(const std::string& fieldPath, int def) const {
  sv::Json v = Read(fieldPath);
  return v.is_number() ? v.get<int>() : def;
}

bool AutoPlayer::Blocked(const sv::Object& o, double now) const {
  auto it = blocked_.find(Key(o));
  return it != blocked_.end() && it->second > now;
}

// Sets the goal's target aside until now + seconds and drops the goal, so the next decision starts
// afresh. If the target no longer exists, nothing is blocked but the goal is still dropped.
void AutoPlayer::Block(const std::string& why, double now, double seconds) {
  if (sv::Object* t = goal_.target.get()) blocked_[Key(*t)] = now + seconds;
  if (!why.empty()) Say(why);
  goal_ = Goal();
  standingSince_ = -1;
}

// The limit applies to the weighted distance, measured without height: at weight 0.5 an object 30
// units away counts as 15 and beats an unweighted one at 20. On a tie the first one visited stays.
sv::Object* AutoPlayer::Nearest(const std::vector<std::string>& tags, float within,
                                bool skipBlocked, double now,
                                const std::vector<std::pair<std::string, float>>& weights) const {
  sv::Object* player = Player();
  if (!player) return nullptr;
  sv::Vec3 from = player->transform.position();
  sv::Object* best = nullptr;
  float bestD = within;
  scene_.ForEachObject([&](sv::Object& o) {
    if (&o == player || !o.activeInHierarchy()) return;
    if (std::find(tags.begin(), tags.end(), o.tag) == tags.end()) return;
    if (skipBlocked && Blocked(o, now)) return;
    float d = Flat(o.transform.position(), from) * WeightOf(o, weights);
    if (d < bestD) {
      bestD = d;
      best = &o;
    }
  });
  return best;
}

// An op that starts with a slash is an object path and is looked up directly. Any other op is
// matched against the bindings of the cached buttons, so a button created since the last scan is
// not found until the next one.
sv::Button* AutoPlayer::ButtonFor(const std::string& op, bool mustBeInteractable) {
  if (!op.empty() && op[0] == '/') {
    sv::Object* o = scene_.Find(op);
    sv::Button* b = o ? o->GetComponent<sv::Button>() : nullptr;
    return b && (!mustBeInteractable || b->IsInteractable()) ? b : nullptr;
  }
  for (const auto& ref : buttons_) {
    sv::Button* b = ref.get();
    if (!b) continue;
    for (const auto& binding : b->onClick.bindings) {
      if (binding.op != op) continue;
      if (!mustBeInteractable || b->IsInteractable()) return b;
    }
  }
  return nullptr;
}

bool AutoPlayer::Bought(const Purchase& p) const {
  if (p.kind == Purchase::Kind::Station) return !p.flag.empty() && store_.GetInt(p.flag) > 0;
  return store_.GetInt(p.countKey) >= p.most;
}

bool AutoPlayer::Available(const Purchase& p) const {
  if (Bought(p)) return false;
  sv::Object* place = scene_.Find(p.place);
  if (!place || !place->activeInHierarchy()) return false;
  if (p.kind == Purchase::Kind::Station) return true;
  for (const auto& key : p.needs) {
    if (store_.GetInt(key) != 1) return false;
  }
  if (!p.shown.empty()) {
    sv::Object* o = scene_.Find(p.shown);
    if (!o || !o->activeInHierarchy()) return false;
  }
  return true;
}

int AutoPlayer::PriceLeft(const Purchase& p) const {
  if (p.kind == Purchase::Kind::Station) return ReadInt(p.cost) - ReadInt(p.paid);
  if (p.costs.empty()) return 0;
  // The number already bought picks the price, and the last price repeats: with three costs, a
  // count of 5 uses index 2.
  size_t i = std::min<size_t>(static_cast<size_t>(std::max(0, store_.GetInt(p.countKey))),
                              p.costs.size() - 1);
  // An unreadable price becomes the largest int, so it is not mistaken for a free purchase.
  return ReadInt(p.costs[i], std::numeric_limits<int>::max());
}

void AutoPlayer::BeforeFrame() {
  const double now = scene_.time.time;
  const bool scan = now >= nextScan_;
  if (scan) nextScan_ = now + kScanEvery;
  const int index = scene_.sceneIndex();
  if (index != sceneIndex_) {
    sceneIndex_ = index;
    goal_ = Goal();
    blocked_.clear();
    buttons_.clear();
    nextButtonScan_ = 0;
    standingSince_ = -1;
    book_ = nullptr;
    for (size_t i = 0; i < books_.size(); ++i) {
      const auto& scenes = books_[i]->worldScenes;
      if (std::find(scenes.begin(), scenes.end(), index) == scenes.end()) continue;
      book_ = books_[i];
      entered_[i] = true;
      break;
    }
    if (book_ && played_ && book_ != played_) {
      // Another world: what it was saving up for there means nothing here.
      waitingFor_.clear();
      nextUpgradeVisit_ = 0;
    }
    if (book_) played_ = book_;
    if (!book_ && index > 0) Say("scene " + std::to_string(index) + " is not played yet", true);
  }
  // The store is the same in every world; tags are looked for in their own.
  for (size_t i = 0; i < books_.size(); ++i)
    milestones_[i].Update(scene_, now, scan && books_[i] == book_);
  if (!book_) return;
  if (now >= nextButtonScan_) {
    nextButtonScan_ = now + kButtonScanEvery;
    buttons_.clear();
    scene_.ForEachObject([&](sv::Object& o) {
      if (auto* b = o.GetComponent<sv::Button>()) buttons_.emplace_back(b);
    });
  }
  if (now >= nextDecision_) {
    nextDecision_ = now + kDecideEvery;
    Decide(now);
  }
  Steer(now);
  Watch(now);
}

bool AutoPlayer::Down() const {
  sv::Json health = Read(book_->health);
  return health.is_number() && health.get<float>() < 0.1f && Read(book_->running) == false;
}

void AutoPlayer::Watch(double now) {
  // The game thread's own time: a long play runs many games side by side,
  // and the wall clock would count the others' turns.
  timespec cpu{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
  const double cpuMs = cpu.tv_sec * 1e3 + cpu.tv_nsec / 1e6;
  PlayWatch::Frame f;
  f.now = now;
  if (lastCpuMs_ >= 0) f.cpuMs = cpuMs - lastCpuMs_;
  lastCpuMs_ = cpuMs;
  sv::Object* player = Player();
  // A panel offering a way back counts as down whatever the health reads.
  f.alive = player && !Down() && goal_.why != "down";
  auto* input = scene_.Get<sv::ScriptedInput>();
  auto stick = input ? input->joystick() : std::nullopt;
  f.pushed = stick && std::hypot(stick->x, stick->y) > 0.1f;
  if (player) f.at = player->transform.position();
  f.goal = &goal_.why;
  watch_.Update(f);
  if (!watch_.StatusDue(now)) return;
  sv::Json threats = sv::Json::object();
  scene_.ForEachObject([&](sv::Object& o) {
    if (!o.activeInHierarchy()) return;
    for (const auto& tag : book_->countedTags) {
      if (o.tag == tag) threats[tag] = threats.value(tag, 0) + 1;
    }
  });
  // Each threat spawner's live copies against its cap, where it has any.
  sv::Json spawners = sv::Json::object();
  scene_.ForEachObject([&](sv::Object& o) {
    std::vector<game::Spawner*> found;
    o.GetComponents(found);
    for (const game::Spawner* s : found) {
      if (const int alive = s->Alive(); alive > 0)
        spawners[sv::PathOf(&o)] = sv::Json::array({alive, s->maxAlive});
    }
  });
  sv::Json family = sv::Json::object();
  for (const auto& [name, type] : book_->familyTypes) family[name] = 0;
  scene_.ForEachObject([&](sv::Object& o) {
    if (!o.activeInHierarchy()) return;
    for (const auto& [name, type] : book_->familyTypes) {
      if (o.GetComponent(type)) family[name] = family[name].get<int>() + 1;
    }
  });
  sv::Object* mate = scene_.Find(book_->mate);
  sv::Object* breed = scene_.Find(book_->breedPlace);
  if (mate && breed && mate->activeInHierarchy())
    family["mateToBreedPlace"] = Flat(mate->transform.position(), breed->transform.position());
  sv::Json saved = sv::Json::object(), fields = sv::Json::object();
  const std::vector<sv::StoreEntry> entries = store_.Entries();
  for (const auto& [key, field] : book_->savedFields) {
    for (const sv::StoreEntry& e : entries) {
      if (e.key != key) continue;
      saved[key] = e.kind == sv::StoreKind::Int ? sv::Json(e.intValue) : sv::Json(e.floatValue);
    }
    if (!field.empty()) fields[key] = Read(field);
  }
  sv::Json s = {{"scene", sceneIndex_}, {"alive", f.alive},
                {"goal", goal_.why},    {"power", ReadInt(book_->power)},
                {"threats", threats},   {"family", family},
                {"store", saved},       {"fields", fields},
                {"spawners", spawners}, {"waitingFor", waitingFor_}};
  watch_.Status(now, std::move(s));
}

void AutoPlayer::Decide(double now) {
  carrying_ = Read(book_->carrying) == true;
  std::string before = goal_.why;
  if (!Rescue(now) && !Threat(now) && !Carry() && !Drink(now) && !Feed(now) && !Buy(now) &&
      !Upgrade(now))
    Hunt(now);
  if (goal_.why != before) {
    standingSince_ = -1;
    stuckCount_ = 0;
    watchSince_ = now;
    if (sv::Object* p = Player()) watchFrom_ = p->transform.position();
  }
}

bool AutoPlayer::Rescue(double now) {
  // Down: below a tenth of its health with the game stopped (a low saved
  // health alone is not death; the next hit is), or a way back on the
  // screen whatever the health reads: a panel left up is a player stuck on it.
  bool offered = false;
  for (const auto& op : book_->rescueOps) offered = offered || ButtonFor(op, true);
  if (!offered && !Down()) return false;
  if (goal_.why != "down") Say("the player is down; waiting for a way back");
  goal_ = Goal();
  goal_.why = "down";
  // Each way back is tried once a while: a revive asks for a video.
  for (const auto& op : book_->rescueOps) {
    if (!ButtonFor(op, true)) continue;
    auto last = rescuePressed_.find(op);
    if (last != rescuePressed_.end() && now - last->second < kRescueRetry) continue;
    rescuePressed_[op] = now;
    PressIfShown(op, now);
    break;
  }
  return true;
}

bool AutoPlayer::Threat(double now) {
  sv::Json health = Read(book_->health);
  const bool weak = health.is_number() && health.get<float>() < book_->fleeBelow;
  // A weak player keeps away from a threat at its heels and otherwise goes
  // on with its goals: health comes back only with a kill or a way back,
  // and fleeing every threat in sight earned nothing for an hour.
  const float range =
      weak ? book_->fleeWithin : (affordable_ ? book_->threatRangeWhenBuying : book_->threatRange);
  sv::Object* threat = Nearest(book_->threatTags, range, false, now);
  if (!threat) return false;
  SetGoal(weak ? "fleeing " + threat->name : "fighting " + threat->name, threat,
          weak ? Move::Flee : Move::Walk, 0.f);
  return true;
}

bool AutoPlayer::Carry() {
  if (!carrying_) return false;
  sv::Object* hole = Nearest({book_->holeTag}, 1e6f, false, 0);
  if (!hole) return false;
  SetGoal("delivering meat", hole, Move::Walk, 0.2f);
  return true;
}

bool AutoPlayer::Drink(double now) {
  sv::Json energy = Read(book_->energy);
  bool drinking = goal_.why == "drinking" && goal_.target.get();
  bool tired = Read(book_->canRun) == false || (book_->refreshBelow > 0.f && energy.is_number() &&
                                                energy.get<float>() < book_->refreshBelow);
  if (!drinking && !tired) return false;
  // Two thresholds keep the player from leaving after one sip: with refreshBelow 0.3 and freshAt
  // 0.9, it sets out at 0.29 and stays until 0.9. Returning true without SetGoal keeps the chosen
  // water and point.
  if (drinking) return energy.is_number() && energy.get<float>() < book_->freshAt;
  sv::Vec3 into(0.f);
  sv::Object* water = book_->waterInside > 0.f
                          ? NearestWaterEdge(now, into)
                          : Nearest({book_->waterTag}, book_->waterNear, true, now);
  if (!water) return false;
  SetGoal("drinking", water, Move::Stand, book_->waterStop);
  if (book_->waterInside > 0.f) goal_.point = into;
  return true;
}

sv::Object* AutoPlayer::NearestWaterEdge(double now, sv::Vec3& into) const {
  sv::Object* player = Player();
  if (!player) return nullptr;
  const sv::Vec3 from = player->transform.position();
  sv::Object* best = nullptr;
  float bestD = book_->waterNear;
  scene_.ForEachObject([&](sv::Object& o) {
    if (!o.activeInHierarchy() || o.tag != book_->waterTag || Blocked(o, now)) return;
    auto* shape = o.GetComponent<sv::Collider>();
    if (!shape || !shape->enabled()) return;
    sv::Vec3 edge = shape->ClosestPoint(from);
    float d = Flat(edge, from);
    if (d >= bestD) return;
    bestD = d;
    best = &o;
    sv::Vec3 way = edge - from;
    way.y = 0;
    // Aims waterInside units past the nearest edge point, along the line from the player: from x =
    // 0 with the edge at 10 and waterInside 1.5, the aim is 11.5. At almost zero distance there is
    // no direction to divide out, so the player's own position is used.
    into = d > 1e-3f ? edge + way / d * book_->waterInside : from;
  });
  return best;
}

bool AutoPlayer::Feed(double now) {
  sv::Object* place = scene_.Find(book_->feedPlace);
  if (!place || !place->activeInHierarchy() || Blocked(*place, now)) return false;
  if (ReadInt(book_->cubsWaiting) <= 0 || ReadInt(book_->feedStock) <= 0 ||
      ReadInt(book_->feedHeld) >= book_->feedEnough)
    return false;
  SetGoal("feeding the cubs", place, Move::Stand, 1.5f);
  return true;
}

sv::Json AutoPlayer::WaitingFor() const {
  if (waitingFor_.empty()) return nullptr;
  return {{"name", waitingFor_}, {"since", waitingSince_}};
}

bool AutoPlayer::Buy(double now) {
  const int power = ReadInt(book_->power);
  auto note = [&](const std::string& name) {
    if (waitingFor_ != name) waitingSince_ = now;
    waitingFor_ = name;
  };
  affordable_ = false;
  // One goal at a time, in order: the first purchase not yet bought that is
  // open now. One that is not open yet (its place still locked) is passed by
  // and named only when nothing after it is open either.
  std::string unopened;
  for (const Purchase& p : book_->purchases) {
    if (Bought(p)) continue;
    if (!Available(p)) {
      if (unopened.empty()) unopened = p.name;
      continue;
    }
    if (p.kind == Purchase::Kind::Offer && !ButtonFor(p.op, false)) {
      // The offer's button is not in this scene (yet): the step is skipped.
      Say("no button calls " + p.op + " in this scene; " + p.name + " skipped", true);
      continue;
    }
    note(p.name);
    // Saving up for it (hunting earns it), or back at it once a way round
    // has been tried: never off to another purchase meanwhile.
    if (power < PriceLeft(p) || Blocked(*scene_.Find(p.place), now)) return false;
    affordable_ = true;
    SetGoal("buying " + p.name, scene_.Find(p.place), Move::Stand,
            p.kind == Purchase::Kind::Station ? 0.4f : 1.f);
    goal_.press = p.op;
    return true;
  }
  note(unopened);
  return false;
}

bool AutoPlayer::Upgrade(double now) {
  if (now < nextUpgradeVisit_ || store_.GetInt(book_->upgradeNeeds) != 1) return false;
  int meat = 0;
  for (const auto& k : book_->meatStock) meat += store_.GetInt(k);
  sv::Object* place = scene_.Find(book_->upgradePlace);
  if (meat < book_->upgradeMeat || !place || !place->activeInHierarchy()) return false;
  // Reset only when a visit begins. Decide calls this repeatedly during the visit, and clearing
  // the count each time would defeat the limit on presses.
  if (goal_.why != "upgrading") upgradePresses_ = 0;
  SetGoal("upgrading", place, Move::Stand, 0.8f);
  return true;
}

bool AutoPlayer::Hunt(double now) {
  // A corpse within 60 units goes before any prey, however near the prey is.
  sv::Object* corpse = Nearest(book_->corpseTags, 60.f, true, now);
  sv::Object* prey =
      corpse ? nullptr : Nearest(book_->preyTags, 1e6f, true, now, book_->preyWeights);
  if (corpse) {
    SetGoal("taking meat", corpse, Move::Stand, 0.8f);
  } else if (prey) {
    SetGoal("hunting", prey, Move::Walk, 0.f);
  } else {
    Say("nothing to hunt in reach; roaming", true);
    SetGoal("roaming", nullptr, Move::Walk, 0.5f);
  }
  return true;
}

void AutoPlayer::PressIfShown(const std::string& op, double now) {
  // One timer serves every op and the upgrade clicks, so presses from different goals also stay
  // half a second apart.
  if (now - lastPress_ < kPressEvery) return;
  sv::Button* b = ButtonFor(op, true);
  auto* input = scene_.Get<sv::ScriptedInput>();
  if (!b || !input) return;
  // Noted before the result is known, so a refused click also waits before it is tried again.
  lastPress_ = now;
  std::string error = input->Click(b->gameObject());
  Say("press: " + sv::PathOf(&b->gameObject()) + " (" + op + ")" +
      (error.empty() ? "" : " refused: " + error));
}

void AutoPlayer::Steer(double now) {
  auto* input = scene_.Get<sv::ScriptedInput>();
  sv::Object* player = Player();
  if (!input || !player) return;
  auto push = [&](std::optional<sv::Vec2> v) {
    if (input->joystick() != v) input->SetJoystick(v);
  };
  const sv::Vec3 at = player->transform.position();
  sv::Object* target = goal_.target.get();
  if (goal_.why == "down") {
    push(sv::Vec2(0.f));
    return;
  }
  sv::Vec3 to(0.f);
  if (target) {
    to = (goal_.point ? *goal_.point : target->transform.position()) - at;
  } else {
    // Roaming: towards the middle of the map and round it.
    to = sv::Vec3(std::cos(now * 0.1) * 20.0, 0.0, std::sin(now * 0.1) * 20.0) - at;
  }
  to.y = 0;
  float distance = std::hypot(to.x, to.z);
  // An offer's button is pressed wherever it shows, on the way or at the place.
  if (!goal_.press.empty()) PressIfShown(goal_.press, now);
  bool arrived = goal_.move != Move::Flee && target && distance < goal_.stop;
  if (arrived) {
    push(sv::Vec2(0.f));
    if (standingSince_ < 0) standingSince_ = now;
    double stood = now - standingSince_;
    if (!goal_.press.empty()) {
      if (stood > kOfferWait && !ButtonFor(goal_.press, true)) {
        Block(goal_.why + ": its button did not show; trying later", now, 60);
        return;
      }
    }
    if (goal_.why == "upgrading" && now - lastPress_ >= kPressEvery) {
      for (const auto& path : book_->upgradeButtons) {
        sv::Object* o = scene_.Find(path);
        auto* b = o ? o->GetComponent<sv::Button>() : nullptr;
        if (b && b->IsInteractable() && upgradePresses_ < kUpgradePresses) {
          lastPress_ = now;
          ++upgradePresses_;
          input->Click(*o);
          break;
        }
      }
      if (upgradePresses_ >= kUpgradePresses || stood > 4.0) {
        nextUpgradeVisit_ = now + kUpgradeEvery;
        goal_ = Goal();
      }
      return;
    }
    if (goal_.why == "feeding the cubs" && stood > kFeedStand) {
      Block("", now, kFeedRest);
      return;
    }
    if (stood > kStandLimit) Block(goal_.why + ": nothing came of waiting here", now, 120);
    watchSince_ = now;
    watchFrom_ = at;
    return;
  }
  standingSince_ = -1;
  if (goal_.move == Move::Flee) to = -to;
  if (std::hypot(to.x, to.z) < 1e-4f) to = sv::Vec3(0, 0, 1);
  float yaw = sv::YawOf(to);
  if (now < detourUntil_) yaw += 90.f * detourSide_;
  float camYaw = 0.f;
  if (sv::Object* cam = scene_.FindWithTag("MainCamera")) camYaw = cam->transform.eulerAngles().y;
  float rel = std::round((yaw - camYaw) / kStickStepDeg) * kStickStepDeg * sv::kDeg2Rad;
  push(sv::Vec2(std::sin(rel), std::cos(rel)));
  // A timed sequence (a tour of the map, a birth) holds the player: no push
  // moves it then, and nothing is in the way.
  bool held = false;
  for (const auto& field : book_->heldBy) held = held || Read(field) == true;
  if (held) {
    watchSince_ = now;
    watchFrom_ = at;
    return;
  }
  if (now - watchSince_ >= kStuckWindow) {
    float moved = Flat(at, watchFrom_);
    watchSince_ = now;
    watchFrom_ = at;
    if (moved >= kStuckDistance * 4.f) stuckCount_ = 0;
    if (moved < kStuckDistance && now >= detourUntil_) {
      // Each way round is longer than the last and on the other side.
      ++stuckCount_;
      detourUntil_ = now + kDetour * std::min(stuckCount_, 5);
      detourSide_ = stuckCount_ == 1 ? ((random_() & 1) ? 1.f : -1.f) : -detourSide_;
      std::string where = target ? sv::PathOf(target) : "the middle of the map";
      Say("stuck on the way to " + where + " (" + goal_.why + "); going round");
      // A prey or corpse out of reach is given up for a while; a purchase
      // only after many ways round, and then it is waited for, not replaced.
      const bool buying = goal_.why.rfind("buying ", 0) == 0;
      if (target && goal_.why != "delivering meat" && (!buying || stuckCount_ >= kStuckGiveUp)) {
        blocked_[Key(*target)] = now + 20.0;
        stuckCount_ = 0;
      }
    }
  }
}

}  // namespace game::autoplay
