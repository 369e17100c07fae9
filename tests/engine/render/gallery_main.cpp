// Developer tool: draws kit models on a patch of savanna and writes PNGs,
// one close-up per model, contact sheets, and the lineups of the gallery
// scene (content/scenes/gallery.scene.json) row by row. Run under xvfb-run.
//   render_gallery OUT_DIR [model|all|sheet|lineup] [clip] [WxH]
#include <stb_image_write.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/content/loader.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_data.h"
#include "engine/render/model_renderer.h"
#include "engine/render/models/model.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_types.h"
#include "engine/render/renderer.h"
#include "engine/render/terrain_renderer.h"
#include "engine/ui/ui_module.h"

using namespace sv;

namespace {

// The stage shared by the close-ups and the sheet tiles: a tilted sun, default render settings and
// an 80 by 80 terrain. With a height scale of 0 the patch has no relief, so a model created at the
// default position stands on level ground.
void Ground(Scene& s) {
  Object* sun = s.CreateObject("Sun");
  sun->transform.SetRotation(Euler(50.f, -35.f, 0.f));
  sun->AddComponent<Light>();
  s.CreateObject("Settings")->AddComponent<RenderSettings>();
  Object* t = s.CreateObject("Terrain");
  auto* tr = t->AddComponent<TerrainRenderer>();
  tr->size = Vec2(80.f);
  tr->resolution = 40;
  tr->heightScale = 0.f;
}

// The camera goes dist away from the target along +Z turned by yaw, then up by height, and is
// aimed back at the target. With yaw 0 it stands on the target's +Z side. The two points must
// differ, or there is no direction to look along.
CameraView Look(const Vec3& target, float dist, float height, float yaw = 35.f, float fov = 35.f) {
  CameraView v;
  Vec3 dir = Euler(0.f, yaw, 0.f) * Vec3(0.f, 0.f, 1.f);
  v.position = target + dir * dist + Vec3(0.f, height, 0.f);
  v.rotation = LookRotation(target - v.position);
  v.fieldOfView = fov;
  return v;
}

// Each row of the gallery scene framed from the front, labels and all.
int Lineups(Renderer& r, const std::string& out, int w, int h) {
  RegisterUiTypes();
  SetLogQuiet(true);
  ContentLoader loader(std::string(SAVANNA_SOURCE_DIR) + "/content");
  Scene s;
  auto lib = InstallMaterials(s, loader.contentDir() + "/config/materials.json");
  loader.LoadSceneFile(s, loader.contentDir() + "/scenes/gallery.scene.json");
  r.Install(s);
  // A row is a root that has children and no components of its own. Roots that carry a component,
  // such as a light, fail the test and stay active for every shot.
  std::vector<Object*> rows;
  for (Object* row : s.roots()) {
    if (row->transform.childCount() > 0 && row->components().empty()) rows.push_back(row);
  }
  for (Object* row : rows) {
    // One row is active at a time, so its neighbours do not show in the picture.
    for (Object* other : rows) other->SetActive(other == row);
    MeshBounds b;
    for (Transform* c : row->transform.children()) {
      const ModelDef* m = FindModel(c->gameObject().GetComponent<ModelRenderer>()->model);
      Vec3 p = c->position();
      // Adding both corners of the model's box, moved to where the child stands, grows b until it
      // spans the whole row.
      b.Add(p + m->bounds.min);
      b.Add(p + m->bounds.max);
    }
    Vec3 c = b.center();
    float width = b.size().x, height = b.size().y + 1.f;
    float aspect = float(w) / float(h);
    float fov = 30.f;
    // Distance at which the row fits both ways: half the view height needed, over the tangent of
    // half the field of view. At 720x1280 the aspect is 0.5625, so a row 9 wide needs 16 units of
    // view height: 8 / tan(15°) is about 29.9, plus 2 gives 31.9.
    float dist = std::max(width / aspect, height) * 0.5f / std::tan(glm::radians(fov * 0.5f)) + 2.f;
    // The offset factors 0.34 up and 0.94 back make a vector of length about 1, so the camera
    // keeps the distance worked out above while looking down from roughly 20 degrees.
    CameraView v;
    // A little from above, as the game's camera looks at its animals.
    v.position = c + Vec3(0.f, dist * 0.34f, -dist * 0.94f);
    v.rotation = LookRotation(c + Vec3(0.f, 0.1f * height, 0.f) - v.position);
    v.fieldOfView = fov;
    v.farClip = 800.f;
    r.SetCamera(v);
    // A third of a second of scene time, so the row just switched on gets its updates before the
    // picture is taken.
    for (int i = 0; i < 20; ++i) s.Tick(1.f / 60.f);
    std::string path = out + "/lineup_" + row->name + ".png";
    std::string err;
    if (!r.SaveScreenshot(path, &err)) std::fprintf(stderr, "%s\n", err.c_str());
    std::printf("%s\n", path.c_str());
  }
  // The renderer belongs to main and outlives this function's scene, so it must let go of the
  // scene before s is destroyed.
  r.Uninstall();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string out = argc > 1 ? argv[1] : ".";
  std::string which = argc > 2 ? argv[2] : "all";
  std::string clip = argc > 3 ? argv[3] : "";
  int w = 720, h = 1280;
  // Sizes that do not parse keep their defaults: "900x1600" sets both, "900" only the width.
  if (argc > 4) std::sscanf(argv[4], "%dx%d", &w, &h);
  RegisterRenderTypes();
  RenderOptions o;
  o.width = w;
  o.height = h;
  o.fitToDisplay = false;
  o.hidden = true;
  o.vsync = false;
  std::string err;
  auto r = CreateRenderer(o, &err);
  if (!r) {
    std::fprintf(stderr, "%s\n", err.c_str());
    return 1;
  }
  r->SetPresent(false);
  // The lineup builds its own scene and takes no clip, so it leaves before the per-model path.
  if (which == "lineup") return Lineups(*r, out, w, h);
  // Contact sheet: every model (or the listed ones) in a grid of tiles,
  // each with a clip: "sheet:CLIP" or "sheet".
  bool sheet = which.rfind("sheet", 0) == 0;
  std::vector<std::string> names;
  // The rfind at position 0 is a prefix test, so a word that begins with "sheet" picks the contact
  // sheet. The clip is read from its own argument.
  if (sheet) {
    names = ModelNames();
  } else if (which == "all") {
    names = ModelNames();
  } else {
    names.push_back(which);
  }
  std::vector<std::string> sheetNames;
  std::vector<std::vector<uint8_t>> tiles;
  int tw = 0, th = 0;
  for (const auto& n : names) {
    const ModelDef* m = FindModel(n);
    if (!m) {
      std::fprintf(stderr, "unknown model %s\n", n.c_str());
      continue;
    }
    Scene s;
    Ground(s);
    Object* a = s.CreateObject(n);
    auto* mr = a->AddComponent<ModelRenderer>();
    mr->model = n;
    mr->clip = clip;
    // Each model gets a fresh scene. Both ways out of this loop body uninstall the renderer before
    // that scene is destroyed.
    r->Install(s);
    if (sheet) {
      sheetNames.push_back(n);
    }
    Vec3 size = m->bounds.size();
    float extent = std::max({size.x, size.y, size.z});
    Vec3 c = m->bounds.center();
    // The longest side sets the framing: an extent of 2 gives a distance of 4.0 and a height of
    // 0.9. The fixed 0.6 keeps the camera off very small models.
    r->SetCamera(Look(c, extent * 1.7f + 0.6f, extent * 0.45f));
    // Two thirds of a second, enough for a clip to be well under way.
    for (int i = 0; i < 40; ++i) s.Tick(1.f / 60.f);
    std::string path = out + "/model_" + n + (clip.empty() ? "" : "_" + clip) + ".png";
    if (sheet) {
      std::vector<uint8_t> px;
      int pw, ph;
      r->ReadPixels(px, pw, ph);
      tiles.push_back(std::move(px));
      tw = pw;
      th = ph;
      r->Uninstall();
      continue;
    }
    if (!r->SaveScreenshot(path, &err)) std::fprintf(stderr, "%s\n", err.c_str());
    std::printf("%s  %d tris %zu bones  draws %d\n", path.c_str(), int(m->mesh.triangleCount()),
                m->bones.size(), r->stats().drawCalls);
    r->Uninstall();
  }
  if (sheet && !tiles.empty()) {
    // Rounds up to whole rows: 13 tiles give (13 + 5) / 6 = 3 rows, the last holding one tile.
    int cols = 6, rows = int((tiles.size() + 5) / 6);
    // Four bytes a pixel, all set to 40, alpha included; cells left over in the last row keep this
    // fill.
    std::vector<uint8_t> img(size_t(cols * tw) * size_t(rows * th) * 4, 40);
    for (size_t i = 0; i < tiles.size(); ++i) {
      int cx = int(i) % cols, cy = int(i) / cols;
      for (int y = 0; y < th; ++y) {
        // Copies one pixel row of a tile to its place in the wide image. Tile 7 has cx 1 and cy 1,
        // so with 720x1280 tiles its row y starts at pixel (1280 + y) * 4320 + 720.
        std::copy_n(
            tiles[i].begin() + long(size_t(y) * tw * 4), size_t(tw) * 4,
            img.begin() + long((size_t(cy * th + y) * size_t(cols * tw) + size_t(cx * tw)) * 4));
      }
    }
    std::string path = out + "/sheet" + (clip.empty() ? "" : "_" + clip) + ".png";
    stbi_write_png(path.c_str(), cols * tw, rows * th, 4, img.data(), cols * tw * 4);
    std::printf("%s\n", path.c_str());
  }
  return 0;
}
