/*
 * Keeps running totals for each world by comparing the store and the scene with a remembered
 * snapshot, seen_, and turns them into lines of text. In the lion or crocodile world,
 * AfterLateUpdate runs NoteWallet, then looks for a death and new corpses and adds the frame's
 * time. The store's save hook runs NoteWallet too; the snapshot moves on as it counts, so a change
 * noted by one route is not counted again by the other. The totals live only in the store, where
 * Lines reads them back. The scene and the store must outlive the object, since its destructor
 * unregisters from both.
 */
#include "game/progression/play_statistics.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/store/key_value_store.h"
#include "game/core/keys.h"

namespace game {
namespace {

// The player dies below a tenth of its health.
constexpr float kDeathLine = 0.1f;

// Groups the digits in threes from the right, so 1234567 gives 1,234,567. The look at the
// character before keeps a comma from following a minus sign: -123 stays -123.
std::string Thousands(int v) {
  std::string digits = std::to_string(v), out;
  for (size_t i = 0; i < digits.size(); ++i) {
    size_t left = digits.size() - i;
    if (i > 0 && left % 3 == 0 && digits[i - 1] != '-') out += ',';
    out += digits[i];
  }
  return out;
}

// Whole seconds, rounded down, with the hours unpadded: 3725.9 gives 1:02:05. Negative input shows
// as 0:00:00.
std::string Duration(float seconds) {
  int total = int(std::floor(std::max(seconds, 0.f)));
  int h = total / 3600, m = total / 60 % 60, s = total % 60;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%d:%02d:%02d", h, m, s);
  return buf;
}

// Index and generation together make the key, so an object that takes over an index under a new
// generation counts as a different corpse.
uint64_t HandleOf(const sv::Object& o) {
  return (uint64_t(o.handleId().index) << 32) | o.handleId().generation;
}

}  // namespace

PlayStatistics::PlayStatistics(sv::Scene& scene, sv::KeyValueStore& store)
    : scene_(scene), store_(store) {
  // Named once: a steady frame builds no strings.
  for (size_t k = 0; k < kKinds.size(); ++k) corpseTags_[k] = std::string(kKinds[k]) + "Corpse";
  for (World w : {World::Lion, World::Croc}) {
    Watch& k = watch_[w == World::Lion ? 0 : 1];
    k.power = KeyOf(w, keys::PowerAmount);
    k.meat = {KeyOf(w, keys::MeatCountZebra), KeyOf(w, keys::MeatCountOstrich),
              KeyOf(w, keys::MeatCountBuffalo)};
    k.grown = KeyOf(w, keys::GrownChildCount);
    k.health = KeyOf(w, keys::Health);
    k.played = KeyName(w, "SecondsPlayed");
  }
  seen_.corpses.reserve(64);
  scratch_.reserve(64);
  scene_.AddSystem(this);
  scene_.Provide<PlayStatistics>(this);
  store_.AddSaveHook(this, [this] { NoteWallet(); });
}

PlayStatistics::~PlayStatistics() {
  store_.RemoveSaveHooks(this);
  scene_.RemoveSystem(this);
  // If another instance has been provided since, its registration must stay.
  if (scene_.Get<PlayStatistics>() == this) scene_.Provide<PlayStatistics>(nullptr);
}

std::string PlayStatistics::KeyName(World world, std::string_view stat) {
  return std::string(kPrefix) + WorldName(world) + "." + std::string(stat);
}

int PlayStatistics::Count(World world, std::string_view stat) const {
  return store_.GetInt(KeyName(world, stat));
}

float PlayStatistics::SecondsPlayed(World world) const {
  return store_.GetFloat(KeyName(world, "SecondsPlayed"));
}

void PlayStatistics::Add(World world, std::string_view stat, int64_t amount) {
  // An unchanged stock arrives here as 0 and leaves before a key is built or the store is written.
  if (amount == 0) return;
  std::string key = KeyName(world, stat);
  // A count that has reached the top stays there rather than wrapping.
  int64_t v = int64_t{store_.GetInt(key)} + amount;
  store_.SetInt(key, int(std::clamp<int64_t>(v, 0, INT32_MAX)));
}

std::optional<World> PlayStatistics::Playing() const {
  if (scene_.sceneIndex() == keys::kLionWorld) return World::Lion;
  if (scene_.sceneIndex() == keys::kCrocWorld) return World::Croc;
  return std::nullopt;
}

// The wallet, the meat counts and the grown children against what was seen
// last: run each frame and at the start of every save, so the earned and
// spent counts are flushed with the wallet they follow.
void PlayStatistics::NoteWallet() {
  std::optional<World> playing = Playing();
  if (!playing) return;
  const World w = *playing;
  const Watch& names = watch_[w == World::Lion ? 0 : 1];
  auto intKey = [&](const std::string& name) -> std::optional<int> {
    // An absent key is kept apart from a stored 0: a stock that first appears sets the starting
    // point and does not count as a rise.
    if (!store_.HasKey(name)) return std::nullopt;
    return store_.GetInt(name);
  };
  // Rises and falls since the last look (the first only takes note), wide
  // enough for any two stored ints; Add holds the counts to the int range.
  auto delta = [](std::optional<int>& last, std::optional<int> now) {
    int64_t d = last && now ? int64_t{*now} - *last : 0;
    last = now;
    return d;
  };
  // Only the net change between two looks is seen: power going from 100 to 70 gives -30, which
  // adds 0 to the earned count and 30 to the spent one.
  int64_t power = delta(seen_.power, intKey(names.power));
  Add(w, "PowerEarned", std::max<int64_t>(power, 0));
  Add(w, "PowerSpent", std::max<int64_t>(-power, 0));
  for (size_t i = 0; i < 3; ++i) {
    Add(w, "MeatDelivered", std::max<int64_t>(delta(seen_.meat[i], intKey(names.meat[i])), 0));
  }
  Add(w, "CubsRaised", std::max<int64_t>(delta(seen_.grown, intKey(names.grown)), 0));
}

void PlayStatistics::AfterLateUpdate(sv::Scene& scene) {
  std::optional<World> playing = Playing();
  if (!playing) return;
  const World w = *playing;
  const Watch& names = watch_[w == World::Lion ? 0 : 1];
  NoteWallet();
  if (store_.HasKey(names.health)) {
    bool alive = store_.GetFloat(names.health) >= kDeathLine;
    // Only the crossing counts: staying below the line adds nothing more, and health already below
    // it at the first look is no death.
    if (seen_.alive && *seen_.alive && !alive) Add(w, "Deaths", 1);
    seen_.alive = alive;
  }

  // A corpse is counted the frame its tag first shows.
  scratch_.clear();
  for (size_t k = 0; k < kKinds.size(); ++k) {
    scene.ForEachWithTag(corpseTags_[k], [&](sv::Object& o) {
      uint64_t h = HandleOf(o);
      scratch_.push_back(h);
      if (std::find(seen_.corpses.begin(), seen_.corpses.end(), h) == seen_.corpses.end()) {
        Add(w, std::string(kKinds[k]) + "Killed", 1);
      }
    });
  }
  // The remembered list becomes exactly this frame's corpses, so handles that are gone drop out.
  // Swapping lets both buffers be used again.
  seen_.corpses.swap(scratch_);

  const std::string& played = names.played;
  store_.SetFloat(played, store_.GetFloat(played) + scene.time.deltaTime);
}

std::vector<std::string> PlayStatistics::Lines() const {
  std::vector<std::string> out;
  // Outside both worlds the lion's section comes first. A world with no time played is left out.
  World first = Playing().value_or(World::Lion);
  for (World w : {first, first == World::Lion ? World::Croc : World::Lion}) {
    if (SecondsPlayed(w) <= 0.f) continue;
    if (!out.empty()) out.push_back("");
    out.push_back(std::string(w == World::Lion ? "Lion world" : "Crocodile world") + ", played " +
                  Duration(SecondsPlayed(w)));
    std::string kills;
    for (const char* kind : kKinds) {
      int n = Count(w, std::string(kind) + "Killed");
      if (n > 0) kills += (kills.empty() ? "" : ", ") + Thousands(n) + " " + kind;
    }
    out.push_back("Prey killed: " + (kills.empty() ? std::string("none") : kills));
    out.push_back("Meat delivered: " + Thousands(Count(w, "MeatDelivered")));
    out.push_back("Power earned: " + Thousands(Count(w, "PowerEarned")) +
                  ", spent: " + Thousands(Count(w, "PowerSpent")));
    out.push_back("Cubs raised: " + Thousands(Count(w, "CubsRaised")));
    out.push_back("Deaths: " + Thousands(Count(w, "Deaths")));
  }
  return out;
}

}  // namespace game
