// The render components as the content loader sees them, and the gallery
// scene that shows every model.
#include "engine/render/render_types.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <set>

#include "engine/content/loader.h"
#include "engine/core/log.h"
#include "engine/render/model_renderer.h"
#include "engine/render/models/model.h"
#include "engine/render/renderer.h"
#include "engine/ui/ui_module.h"

namespace sv {
namespace {

TEST(RenderTypes, AreKnownByNameWithTheirFields) {
  // Registration comes first, because FindType is asked below for types by their names. The
  // gallery test registers them again, so in one process the call has to stand being repeated.
  RegisterRenderTypes();
  struct Case {
    const char* type;
    std::vector<const char*> fields;
  } cases[] = {
      {"ModelRenderer", {"model", "material", "color", "scale", "castShadows", "clip"}},
      {"MeshRenderer", {"shape", "size", "material", "color"}},
      {"ParticleSystem", {"effect", "loop", "playOnAwake", "color", "burst", "rate"}},
      {"TrailRenderer", {"time", "startWidth", "endWidth", "emitting"}},
      {"Light", {"color", "intensity", "shadows"}},
      {"RenderSettings", {"skyTop", "skyHorizon", "fogStart", "fogEnd"}},
      {"TerrainRenderer", {"size", "resolution", "features", "lowColor"}},
      {"WaterRenderer", {"shape", "size", "shallowColor"}},
      {"FoliageScatter", {"model", "count", "area", "keepOut"}},
  };
  for (const auto& c : cases) {
    const TypeInfo* t = FindType(c.type);
    // An assertion rather than an expectation, since the next line calls through t and must not
    // run on a null.
    ASSERT_NE(t, nullptr) << c.type;
    for (const char* f : c.fields) EXPECT_NE(t->Field(f), nullptr) << c.type << "." << f;
  }
  EXPECT_NE(FindType("ModelRenderer")->Op("SetMaterial"), nullptr);
  EXPECT_NE(FindType("ParticleSystem")->Op("Play"), nullptr);
}

// Both renderers start on one material name. The operation is called on a alone, so b must still
// read "Zebra", and a float set on a must not appear on b.
TEST(RenderTypes, ASwappedMaterialIsOneRenderersOwn) {
  Scene scene;
  auto* a = scene.CreateObject("A")->AddComponent<ModelRenderer>();
  auto* b = scene.CreateObject("B")->AddComponent<ModelRenderer>();
  a->material = b->material = "Zebra";
  a->CallOp("SetMaterial", std::string("Shine"));
  EXPECT_EQ(a->material, "Shine");
  EXPECT_EQ(b->material, "Zebra");
  a->SetFloat("flash", 0.3f);
  EXPECT_FLOAT_EQ(a->GetFloat("flash"), 0.3f);
  // A float that was never set reads as NaN, which keeps "not set" apart from a real 0.
  EXPECT_TRUE(std::isnan(b->GetFloat("flash")));
}

TEST(GalleryScene, LoadsAndShowsEveryModelOfTheKit) {
  SetLogQuiet(true);
  RegisterRenderTypes();
  RegisterUiTypes();
  ContentLoader loader(std::string(SAVANNA_SOURCE_DIR) + "/content");
  Scene scene;
  ASSERT_NO_THROW(loader.LoadSceneFile(scene, loader.contentDir() + "/scenes/gallery.scene.json"));
  // The names are checked both ways: each name in the scene must be a known model, and each known
  // model must be in this set. A model that stands in the scene twice counts once.
  std::set<std::string> shown;
  for (ModelRenderer* m : scene.FindObjectsOfType<ModelRenderer>()) {
    EXPECT_NE(FindModel(m->model), nullptr) << m->model;
    shown.insert(m->model);
  }
  for (const auto& n : ModelNames())
    EXPECT_TRUE(shown.count(n)) << n << " missing from the gallery";
}

TEST(CreateRenderer, WithoutADisplayFailsWithAReason) {
  // The headless test runs without Xvfb: no display is there to open.
  std::string display = getenv("DISPLAY") ? getenv("DISPLAY") : "";
  // The old value was copied into a string beforehand, because setenv may change the storage that
  // getenv points to. Forcing the x11 driver below keeps SDL from falling back to a driver that
  // needs no display.
  setenv("DISPLAY", ":987", 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  std::string error;
  auto r = CreateRenderer(RenderOptions{}, &error);
  EXPECT_EQ(r, nullptr);
  EXPECT_FALSE(error.empty());
  SDL_Quit();  // the process's SDL (and its D-Bus link) ends with the test
  // An unset DISPLAY was stored as an empty string, so empty means the variable is removed again.
  if (display.empty()) {
    unsetenv("DISPLAY");
  } else {
    setenv("DISPLAY", display.c_str(), 1);
  }
  unsetenv("SDL_VIDEODRIVER");
}

}  // namespace
}  // namespace sv
