/*
 * Keeps one shared table of layer names and collision bits, and fills it from JSON. A load reads
 * the file, checks it into a fresh table and hands that over only once every check has passed, so
 * a bad file changes nothing. The collision rules refer to layers by name, so the names are read
 * before them. LayerMask looks names up in the current table at each call, so a mask computed
 * earlier does not follow a later change of table.
 */
#include "engine/physics/layers.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "engine/content/content_dir.h"
#include "engine/content/loader.h"

namespace sv {
namespace {

// Clears the layer's whole row first, its pair with itself included, so `layer` must be in
// `others` to keep colliding with itself. SetCollision mirrors each change into the other layers'
// rows.
void CollideOnlyWith(PhysicsSettings& s, int layer, const std::vector<int>& others) {
  for (int k = 0; k < kLayerCount; ++k) s.SetCollision(layer, k, false);
  for (int k : others) s.SetCollision(layer, k, true);
}

// Built on first use, so a lookup made before settings are loaded sees the neutral defaults.
PhysicsSettings& Current() {
  static PhysicsSettings s = PhysicsSettings::Defaults();
  return s;
}

}  // namespace

PhysicsSettings PhysicsSettings::Defaults() {
  // Neutral: the game names its layers and rules in its content.
  PhysicsSettings s;
  s.layers[0] = "Default";
  s.layers[LayerMask::kIgnoreRaycastLayer] = "Ignore Raycast";
  for (auto& c : s.collides) c = 0xFFFFFFFFu;
  return s;
}

const PhysicsSettings& UseContentPhysicsSettings(const std::string& contentDir) {
  const std::string dir = contentDir.empty() ? DefaultContentDir() : contentDir;
  PhysicsSettings s;
  std::string error;
  // The throw comes before the table is replaced, so after a failed load the previous settings
  // stay current.
  if (!LoadPhysicsSettings(dir + "/config/physics.json", s, error)) throw ContentError(error);
  SetCurrentPhysicsSettings(s);
  return CurrentPhysicsSettings();
}

bool PhysicsSettings::LayersCollide(int a, int b) const {
  if (a < 0 || b < 0 || a >= kLayerCount || b >= kLayerCount) return false;
  return (collides[static_cast<size_t>(a)] >> b) & 1u;
}

void PhysicsSettings::SetCollision(int a, int b, bool collide) {
  if (a < 0 || b < 0 || a >= kLayerCount || b >= kLayerCount) return;
  // Both halves are written to keep the table symmetric: SetCollision(1, 3, false) clears bit 3 of
  // collides[1] and bit 1 of collides[3]. LayersCollide reads just one half and relies on this.
  auto set = [&](int i, int j) {
    if (collide) {
      collides[static_cast<size_t>(i)] |= 1u << j;
    } else {
      collides[static_cast<size_t>(i)] &= ~(1u << j);
    }
  };
  set(a, b);
  set(b, a);
}

int PhysicsSettings::LayerIndex(std::string_view name) const {
  // Unnamed slots hold empty strings, so without this test an empty name would match the first of
  // them.
  if (name.empty()) return -1;
  for (int i = 0; i < kLayerCount; ++i) {
    if (layers[static_cast<size_t>(i)] == name) return i;
  }
  return -1;
}

bool ParsePhysicsSettings(std::string_view text, PhysicsSettings& out, std::string& error) {
  using Json = nlohmann::json;
  // Exceptions are off and comments are ignored; a syntax error comes back as a discarded value,
  // tested next.
  Json j = Json::parse(text, nullptr, false, true);
  if (j.is_discarded() || !j.is_object()) {
    error = "not a JSON object";
    return false;
  }
  // Does not start from Defaults(): its "Default" in slot 0 would make a file that lists that name
  // fail as named twice.
  PhysicsSettings s;
  for (auto& c : s.collides) c = 0xFFFFFFFFu;
  if (j.contains("gravity")) {
    const Json& g = j["gravity"];
    if (!g.is_array() || g.size() != 3 || !g[0].is_number() || !g[1].is_number() ||
        !g[2].is_number()) {
      error = "gravity: expected an array of 3 numbers";
      return false;
    }
    s.gravity = Vec3(g[0].get<float>(), g[1].get<float>(), g[2].get<float>());
    for (int i = 0; i < 3; ++i) {
      // The negated comparison makes a NaN fail as well.
      if (!(std::abs(s.gravity[i]) <= 1000.f)) {
        error = "gravity: expected each part from -1000 to 1000";
        return false;
      }
    }
  }
  if (j.contains("solverIterations")) {
    const Json& it = j["solverIterations"];
    if (!it.is_number_integer() || it.get<int>() < 1 || it.get<int>() > 100) {
      error = "solverIterations: expected a whole number from 1 to 100";
      return false;
    }
    s.solverIterations = it.get<int>();
  }
  if (!j.contains("layers") || !j["layers"].is_array()) {
    error = "layers: expected a list of names";
    return false;
  }
  const Json& names = j["layers"];
  if (names.size() > kLayerCount) {
    error = "layers: more than 32 names";
    return false;
  }
  for (size_t i = 0; i < names.size(); ++i) {
    if (!names[i].is_string()) {
      error = "layers: item " + std::to_string(i) + " is not a text";
      return false;
    }
    std::string n = names[i].get<std::string>();
    // Blank names may repeat, because they hold a place: position in the list is the layer's
    // number, so ["A", "", "B"] puts B at 2.
    if (!n.empty() && s.LayerIndex(n) >= 0) {
      error = "layers: \"" + n + "\" named twice";
      return false;
    }
    s.layers[i] = std::move(n);
  }
  if (j.contains("ignoreCollisions")) {
    const Json& ig = j["ignoreCollisions"];
    if (!ig.is_array()) {
      error = "ignoreCollisions: expected a list of name pairs";
      return false;
    }
    for (size_t i = 0; i < ig.size(); ++i) {
      const Json& p = ig[i];
      if (!p.is_array() || p.size() != 2 || !p[0].is_string() || !p[1].is_string()) {
        error = "ignoreCollisions: item " + std::to_string(i) + " is not a pair of names";
        return false;
      }
      int a = s.LayerIndex(p[0].get<std::string>()), b = s.LayerIndex(p[1].get<std::string>());
      if (a < 0 || b < 0) {
        error = "ignoreCollisions: item " + std::to_string(i) + " names an unknown layer";
        return false;
      }
      s.SetCollision(a, b, false);
    }
  }
  if (j.contains("ignoreAll")) {
    const Json& ia = j["ignoreAll"];
    if (!ia.is_array()) {
      error = "ignoreAll: expected a list of names";
      return false;
    }
    for (const Json& n : ia) {
      int a = n.is_string() ? s.LayerIndex(n.get<std::string>()) : -1;
      if (a < 0) {
        error = "ignoreAll: unknown layer";
        return false;
      }
      // The empty list leaves the layer colliding with nothing, itself included.
      CollideOnlyWith(s, a, {});
    }
  }
  if (j.contains("collidesOnlyWith")) {
    const Json& only = j["collidesOnlyWith"];
    if (!only.is_object()) {
      error = "collidesOnlyWith: expected layer names, each with a list of names";
      return false;
    }
    // These rules run last and rewrite whole layers, so they can turn a pair back on that the
    // earlier rules turned off. They also override each other: if A lists only B, and B, handled
    // later, lists only C, the A-B pair ends up off.
    for (auto it = only.begin(); it != only.end(); ++it) {
      int a = s.LayerIndex(it.key());
      if (a < 0 || !it.value().is_array()) {
        error = "collidesOnlyWith: \"" + it.key() + "\" is not a layer with a list of names";
        return false;
      }
      std::vector<int> others;
      for (const Json& n : it.value()) {
        int b = n.is_string() ? s.LayerIndex(n.get<std::string>()) : -1;
        if (b < 0) {
          error = "collidesOnlyWith: \"" + it.key() + "\" lists an unknown layer";
          return false;
        }
        others.push_back(b);
      }
      CollideOnlyWith(s, a, others);
    }
  }
  out = std::move(s);
  return true;
}

bool LoadPhysicsSettings(const std::string& path, PhysicsSettings& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot be read";
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  std::string why;
  if (!ParsePhysicsSettings(ss.str(), out, why)) {
    error = path + ": " + why;
    return false;
  }
  return true;
}

const PhysicsSettings& CurrentPhysicsSettings() { return Current(); }
void SetCurrentPhysicsSettings(const PhysicsSettings& settings) { Current() = settings; }

int LayerMask::NameToLayer(std::string_view name) { return Current().LayerIndex(name); }

std::string LayerMask::LayerToName(int layer) {
  // An empty result can also mean a valid layer that has no name.
  if (layer < 0 || layer >= kLayerCount) return {};
  return Current().layers[static_cast<size_t>(layer)];
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  unsigned mask = 0;
  for (auto n : names) {
    // Bit i stands for layer i: names at 0 and 2 give 1 | 4 = 5. The mask is unsigned so that
    // layer 31 can use the top bit.
    int i = NameToLayer(n);
    if (i >= 0) mask |= 1u << i;
  }
  return static_cast<int>(mask);
}

int LayerMask::GetMask(const std::vector<std::string>& names) {
  unsigned mask = 0;
  for (const auto& n : names) {
    int i = NameToLayer(n);
    if (i >= 0) mask |= 1u << i;
  }
  return static_cast<int>(mask);
}

}  // namespace sv
