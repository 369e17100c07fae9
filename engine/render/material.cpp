/*
 * Holds the named looks that models are drawn with and the rules for changing, blending and
 * loading them. A library starts from the built-ins, and a JSON file can then add to them or
 * replace them by name. Entries are checked in full before the first one is stored, so a bad file
 * leaves the library as it was. The scene is handed a plain pointer to the library while the
 * caller keeps ownership.
 */
#include "engine/render/material.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/content/loader.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/render/mesh_data.h"

namespace sv {

// Fixed names are tried first and anything else goes to the free map, in the same order as
// GetFloat, so a value is read back from where it was written.
void Material::SetFloat(std::string_view p, float v) {
  if (p == "shine") {
    shine = v;
  } else if (p == fillParameter || p == "fill") {
    fill = v;
  } else if (p == "flash") {
    flash = v;
  } else if (p == "emission") {
    // Rescales the glow and keeps its hue: (0, 0.6, 0.8) has length 1, so setting 0.5 gives (0,
    // 0.3, 0.4). A black glow has no hue to keep and becomes an even grey of v.
    float len = glm::length(emission);
    emission = len > 1e-6f ? emission / len * v : Vec3(v);
  } else {
    auto it = floats.find(p);
    if (it != floats.end()) {
      it->second = v;
    } else {
      floats.emplace(std::string(p), v);
    }
  }
}

float Material::GetFloat(std::string_view p, float fallback) const {
  if (p == "shine") return shine;
  if (p == fillParameter || p == "fill") return fill;
  if (p == "flash") return flash;
  if (p == "emission") return glm::length(emission);
  auto it = floats.find(p);
  return it == floats.end() ? fallback : it->second;
}

// Parameters that only this material has stay as they are, and so do the name and `fillParameter`.
void Material::LerpTowards(const Material& t, float k) {
  k = Clamp01(k);
  color = glm::mix(color, t.color, k);
  emission = glm::mix(emission, t.emission, k);
  shine = glm::mix(shine, t.shine, k);
  fill = glm::mix(fill, t.fill, k);
  flash = glm::mix(flash, t.flash, k);
  // The target's own value is the fallback, so a parameter missing here takes it at once instead
  // of climbing from 0.
  for (const auto& [name, value] : t.floats)
    SetFloat(name, glm::mix(GetFloat(name, value), value, k));
}

// The name is saved around the whole-struct copy because the library files materials under it.
void Material::CopyPropertiesFrom(const Material& o) {
  std::string keep = name;
  *this = o;
  name = std::move(keep);
}

namespace {

Material Make(const char* name, const char* hex, float shine = 0.15f) {
  Material m;
  m.name = name;
  m.color = HexColor(hex);
  m.shine = shine;
  return m;
}

bool ReadColor(const Json& j, Vec4& out, bool allowAlpha, std::string& why) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    if (s.empty() || s[0] != '#' || (s.size() != 7 && s.size() != 9)) {
      why = "expected \"#RRGGBB\" or \"#RRGGBBAA\"";
      return false;
    }
    // Only the '#' and the length were checked here; the digits are left to HexColor.
    out = HexColor(s);
    return true;
  }
  if (j.is_array() && (j.size() == 3 || (allowAlpha && j.size() == 4))) {
    // Alpha starts at 1, so a three-number colour comes out opaque.
    Vec4 c(1.f);
    for (size_t i = 0; i < j.size(); ++i) {
      if (!j[i].is_number()) {
        why = "expected numbers";
        return false;
      }
      c[int(i)] = j[i].get<float>();
      // Written as a negated range so that NaN, which fails both comparisons, is refused too.
      if (!(c[int(i)] >= 0.f && c[int(i)] <= 16.f)) {
        why = "expected numbers from 0 to 16";
        return false;
      }
    }
    out = c;
    return true;
  }
  why = "expected a colour";
  return false;
}

}  // namespace

MaterialLibrary::MaterialLibrary() {
  // The few looks the engine itself relies on; the game adds its own in
  // content/config/materials.json.
  Add(Make("Default", "#FFFFFF"));
  Material shine = Make("Shine", "#FFFFFF", 0.6f);
  shine.emission = Vec3(1.f, 0.95f, 0.8f);
  shine.flash = 0.65f;
  Add(shine);
  Material ghost = Make("Ghost", "#FFFFFF", 0.3f);
  // Below the 0.999 limit of transparent(), so this look is blended.
  ghost.color.a = 0.45f;
  ghost.emission = Vec3(0.15f, 0.2f, 0.25f);
  Add(ghost);
  Material glow = Make("Glow", "#FFE27A", 0.3f);
  glow.emission = Vec3(0.9f, 0.7f, 0.2f);
  Add(glow);
  Add(Make("Red", "#E53935"));
  Add(Make("Green", "#43A047"));
  Add(Make("Blue", "#1E88E5"));
  Add(Make("Yellow", "#FDD835"));
  Add(Make("Black", "#202020"));
  Add(Make("Metal", "#B0BEC5", 0.8f));
}

Material* MaterialLibrary::Find(std::string_view name) {
  auto it = materials_.find(name);
  return it == materials_.end() ? nullptr : &it->second;
}

const Material* MaterialLibrary::Find(std::string_view name) const {
  auto it = materials_.find(name);
  return it == materials_.end() ? nullptr : &it->second;
}

const Material& MaterialLibrary::Get(std::string_view name) const {
  if (const Material* m = Find(name)) return *m;
  // Relies on the constructor having added "Default" and on the class having no way to remove an
  // entry.
  return materials_.find(std::string_view("Default"))->second;
}

Material& MaterialLibrary::Add(const Material& m) {
  ++generation_;
  // Replacing assigns into the existing map node, so pointers from Find stay valid and see the new
  // look. The generation rises for a replacement as well.
  auto [it, inserted] = materials_.try_emplace(m.name, m);
  if (!inserted) it->second = m;
  return it->second;
}

bool MaterialLibrary::LoadJson(const Json& j, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  if (!j.is_object() || !j.contains("materials") || !j["materials"].is_array()) {
    return fail("expected {\"materials\": [...]}");
  }
  // Entries gather here first, so an error in the last one still leaves the library untouched.
  std::vector<Material> read;
  for (size_t i = 0; i < j["materials"].size(); ++i) {
    const Json& e = j["materials"][i];
    std::string where = "materials[" + std::to_string(i) + "]";
    if (!e.is_object() || !e.contains("name") || !e["name"].is_string() ||
        e["name"].get<std::string>().empty()) {
      return fail(where + ": needs a \"name\"");
    }
    // Starts from plain defaults, not from a material of the same name: an entry that gives only a
    // colour for "Metal" gets shine 0.15, not 0.8.
    Material m;
    m.name = e["name"].get<std::string>();
    where += " \"" + m.name + "\"";
    std::string why;
    for (const auto& [key, value] : e.items()) {
      if (key == "name") continue;
      if (key == "color") {
        if (!ReadColor(value, m.color, true, why)) return fail(where + ".color: " + why);
      } else if (key == "emission") {
        Vec4 c;
        if (!ReadColor(value, c, false, why)) return fail(where + ".emission: " + why);
        m.emission = Vec3(c);
      } else if (key == "shine" || key == "fill" || key == "flash") {
        if (!value.is_number()) return fail(where + "." + key + ": expected a number");
        float f = value.get<float>();
        if (!(f >= 0.f && f <= 1.f)) return fail(where + "." + key + ": expected 0 to 1");
        m.SetFloat(key, f);
      } else if (key == "fillParameter") {
        if (!value.is_string()) return fail(where + ".fillParameter: expected a text");
        m.fillParameter = value.get<std::string>();
      } else if (key == "floats") {
        if (!value.is_object()) return fail(where + ".floats: expected an object");
        for (const auto& [fk, fv] : value.items()) {
          if (!fv.is_number()) return fail(where + ".floats." + fk + ": expected a number");
          float f = fv.get<float>();
          // Checked after narrowing to float, where a value too large for the type would show up
          // as infinity.
          if (!std::isfinite(f))
            return fail(where + ".floats." + fk + ": expected a finite number");
          m.floats[fk] = f;
        }
      } else {
        // An unknown key is an error, so a misspelt property can't pass unnoticed.
        return fail(where + ": unknown property \"" + key + "\"");
      }
    }
    read.push_back(std::move(m));
  }
  // Added in file order, so the later of two entries with one name wins.
  for (auto& m : read) Add(m);
  return true;
}

bool MaterialLibrary::LoadFile(const std::string& path, std::string* error) {
  Json j;
  try {
    // A regular file of sane size and depth, as every content file.
    j = ParseJsonFile(path);
  } catch (const ContentError& e) {
    if (error) *error = e.what();
    return false;
  }
  std::string why;
  if (!LoadJson(j, &why)) {
    if (error) *error = path + ": " + why;
    return false;
  }
  return true;
}

// The caller must keep the returned library alive for as long as the scene uses it. A failed load
// throws before the scene is given anything.
std::unique_ptr<MaterialLibrary> InstallMaterials(Scene& scene, const std::string& configPath) {
  auto lib = std::make_unique<MaterialLibrary>();
  if (!configPath.empty()) {
    // Content the game ships: a fault in it ends the run with its line.
    std::string error;
    if (!lib->LoadFile(configPath, &error)) throw ContentError("materials: " + error);
  }
  scene.Provide<MaterialLibrary>(lib.get());
  return lib;
}

MaterialLibrary* Materials(const Scene& scene) { return scene.Get<MaterialLibrary>(); }

}  // namespace sv
