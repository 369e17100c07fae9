#pragma once
// Everything the built-in player knows about the game, as data: where things
// are, what to read, which buttons to press and in what order to buy. A new
// system teaches the player by adding rows here.
#include <string>
#include <utility>
#include <vector>

namespace game::autoplay {

// Something bought with power, in the order of `Playbook::purchases`.
struct Purchase {
  enum class Kind {
    Station,  // stand in `place` until it has taken `cost` (paid unit by unit)
    Offer,    // stand at `place` and press the button bound to `op`
  };
  std::string name;  // for the log and the milestones
  Kind kind = Kind::Station;
  std::string place;  // object path to go to
  // Station: the field of the amount paid so far and of the price, and the
  // store key that reads above 0 once it is bought.
  std::string paid, cost, flag;
  // Offer: the operation its buy button calls (or, for a button wired in code
  // rather than bound in the scene, its path "/Canvas/..."), the store keys that
  // must all read 1 first, the store key counting how many were bought, the most
  // there can be, and the price field for each one (the last repeats).
  std::string op;
  std::vector<std::string> needs;
  std::string countKey;
  std::string shown;  // an object that must be active first ("" for none)
  int most = 1;
  std::vector<std::string> costs;
};

// A store value (the sum of `keys`) or a tag, whose first change is a milestone.
struct Milestone {
  enum class Kind {
    StoreAtLeast,  // the sum reaches `atLeast`
    StoreRise,     // the sum rises above what it was when the run began
    Tag,           // an active object carries one of `keys` as its tag
  };
  std::string name;
  Kind kind = Kind::StoreAtLeast;
  std::vector<std::string> keys;
  int atLeast = 1;
};

struct Playbook {
  std::vector<int> worldScenes;  // scenes the player plays in
  std::string player;
  // Field paths ("/Object#Type.field") the player reads.
  std::string power, carrying, health, running, cubsWaiting;
  std::vector<std::string> meatStock;  // store keys of the meat paid for upgrades
  std::vector<std::string> preyTags, corpseTags, threatTags;
  // Tags whose live objects a long play counts (and holds to their caps).
  std::vector<std::string> countedTags;
  // What a relaunch must have loaded: saved keys, each with the field that
  // holds it in play ("" for a key read only from the store).
  std::vector<std::pair<std::string, std::string>> savedFields;
  // Types whose live objects show the family in the world, by the name a
  // long play reports them under.
  std::vector<std::pair<std::string, std::string>> familyTypes;
  std::string mate, breedPlace;  // objects whose distance is reported
  // How much farther than the nearest prey a better one may be: a prey whose
  // path holds `first` counts its distance times `second` (1 when none).
  std::vector<std::pair<std::string, float>> preyWeights;
  std::string holeTag;
  // A tired player (`canRun` false) drinks at the nearest `waterTag` object
  // when it is within `waterNear` (farther, walking on earns more), standing
  // within `waterStop`, until `energy` reaches `freshAt`; with `refreshBelow`
  // above 0 it also goes once `energy` falls below that, before it is tired.
  // With `waterInside` above 0 the water is a stretch to get into (a lake, a
  // river) rather than a place: it is measured to its nearest edge and the
  // player stands that far past the edge.
  std::string canRun, energy, waterTag;
  float waterNear = 20.f, waterStop = 7.f, freshAt = 0.95f, waterInside = 0.f, refreshBelow = 0.f;
  // Feeding cubs: while `cubsWaiting` reads above 0, stand at `feedPlace`
  // with `feedStock` above 0 until the place holds `feedEnough` (`feedHeld`).
  std::string feedPlace, feedStock, feedHeld;
  int feedEnough = 3;
  // Buttons that bring a dead player back, by the operation they call, tried in order.
  std::vector<std::string> rescueOps;
  std::vector<Purchase> purchases;
  // Upgrades paid with meat: where their panel shows and its pay buttons.
  std::string upgradePlace, upgradeNeeds;
  std::vector<std::string> upgradeButtons;
  int upgradeMeat = 0;  // meat in stock worth a visit
  std::vector<Milestone> milestones;
  // Below this health the player flees a threat; above it, it fights.
  float fleeBelow = 0.4f;
  float threatRange = 10.f;
  // With the next purchase paid for, only a threat this near is fought: a
  // crowd of predators must not keep it from the place for ever.
  float threatRangeWhenBuying = 4.f;
  float fleeWithin = 5.f;  // how near a threat a weak player runs from
  // Fields that read true while the game holds the player in a timed
  // sequence (a tour of the map, a birth): no push can move it then.
  std::vector<std::string> heldBy;
};

// The lion world as it stands.
const Playbook& DefaultPlaybook();
// The crocodile world.
const Playbook& CrocPlaybook();
// Every world's, in the order of their scenes.
const std::vector<const Playbook*>& Playbooks();

}  // namespace game::autoplay
