#pragma once
// Materials shared by name. Pure data, so the game can swap them and set
// their parameters in a headless run too; the renderer reads them each frame.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/type_info.h"
#include "engine/math/math.h"

namespace sv {

class Scene;

struct Material {
  std::string name;
  Vec4 color{1.f};      // multiplies the model's own colours; alpha < 1 blends
  Vec3 emission{0.f};   // added after lighting: glow and hit flashes
  float shine = 0.15f;  // highlight strength 0..1
  float fill = 1.f;     // share of the mesh shown, from the bottom up
  float flash = 0.f;    // 0..1 blend of the whole surface to `emission`
  // The name under which SetFloat reaches `fill` (a scene may use its own).
  std::string fillParameter = "fill";
  std::map<std::string, float, std::less<>> floats;  // any other parameter

  // "shine", "fill" (or `fillParameter`), "flash", "emission" (scales the
  // glow colour's strength) or a free parameter.
  void SetFloat(std::string_view parameter, float value);
  float GetFloat(std::string_view parameter, float fallback = 0.f) const;
  bool transparent() const { return color.a < 0.999f; }
  // Moves every property towards `target` by `t` (0..1), like a blend of looks.
  void LerpTowards(const Material& target, float t);
  // Copies every property but the name.
  void CopyPropertiesFrom(const Material& other);
};

class MaterialLibrary {
 public:
  // Starts with the built-in materials ("Default", "Shine", ...).
  MaterialLibrary();

  Material* Find(std::string_view name);
  const Material* Find(std::string_view name) const;
  // The material of that name, or "Default" when there is none.
  const Material& Get(std::string_view name) const;
  // Adds or replaces by name.
  Material& Add(const Material& m);
  size_t size() const { return materials_.size(); }
  // Bumps whenever a material is added (not on parameter changes).
  uint64_t generation() const { return generation_; }

  // {"materials": [{"name": ..., "color": "#RRGGBB" or [r,g,b,a], "emission":
  // ..., "shine": ..., "fill": ..., "fillParameter": ..., "floats": {...}}]}.
  // On an error nothing is changed and `error` says which entry and why.
  bool LoadJson(const Json& j, std::string* error);
  bool LoadFile(const std::string& path, std::string* error);

 private:
  std::map<std::string, Material, std::less<>> materials_;
  uint64_t generation_ = 1;
};

// Creates the library, loads `configPath` over the built-ins when given (a
// missing or bad file is logged and the built-ins stay), and provides it to
// the scene. Headless runs call this too, so material swaps work there.
std::unique_ptr<MaterialLibrary> InstallMaterials(Scene& scene, const std::string& configPath = "");
// The scene's library, or null.
MaterialLibrary* Materials(const Scene& scene);

}  // namespace sv
