// Draws the game's icon with its own model kit: the lion's head, shaped,
// on a transparent background, as PNGs of the sizes a desktop asks for.
// The frame is drawn twice, over black and over white: where the two
// differ the background shows through, which gives every pixel its alpha
// (soft edges included). Needs a display (xvfb-run gives one).
//   savanna_icon OUTDIR  ->  OUTDIR/<size>x<size>/apps/org.savanna.Savanna.png
// scripts/icons keeps content/icons up to date with it.
#include <stb_image_resize.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/render/light.h"
#include "engine/render/model_renderer.h"
#include "engine/render/models/model.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_types.h"
#include "engine/render/renderer.h"

namespace {

constexpr int kSizes[] = {16, 24, 32, 48, 64, 128, 256, 512};
constexpr int kDrawn = 1024;  // drawn once this large, then made smaller
constexpr float kLionYaw = -150.f;

sv::RenderSettings* BuildPortrait(sv::Scene& s) {
  sv::Object* sun = s.CreateObject("Sun");
  sun->transform.SetRotation(sv::Euler(35.f, -60.f, 0.f));
  sun->AddComponent<sv::Light>();
  auto* sky = s.CreateObject("RenderSettings")->AddComponent<sv::RenderSettings>();
  sky->fog = false;
  sv::Object* lion = s.CreateObject("Lion");
  lion->transform.SetRotation(sv::Euler(0.f, kLionYaw, 0.f));
  auto* model = lion->AddComponent<sv::ModelRenderer>();
  model->model = "lion";
  if (const char* clip = std::getenv("SAVANNA_ICON_CLIP")) model->clip = clip;
  return sky;
}

bool DrawOver(sv::Renderer& r, sv::Scene& scene, sv::RenderSettings& sky, float shade,
              std::vector<uint8_t>& px) {
  sky.skyTop = sky.skyHorizon = sv::Vec3(shade);
  for (int i = 0; i < 3; ++i) scene.Tick(1.f / 60.f);
  int w = 0, h = 0;
  return r.ReadPixels(px, w, h) && w == kDrawn && h == kDrawn;
}

// Straight (not premultiplied) RGBA from the frames over black and white.
std::vector<uint8_t> Unmix(const std::vector<uint8_t>& black, const std::vector<uint8_t>& white) {
  std::vector<uint8_t> out(black.size());
  for (size_t i = 0; i < black.size(); i += 4) {
    float seen = 0.f;
    for (int c = 0; c < 3; ++c) seen += float(white[i + c]) - float(black[i + c]);
    float a = std::clamp(1.f - seen / (3.f * 255.f), 0.f, 1.f);
    for (int c = 0; c < 3; ++c)
      out[i + c] = uint8_t(a > 0.f ? std::min(255.f, float(black[i + c]) / a + 0.5f) : 0.f);
    out[i + 3] = uint8_t(a * 255.f + 0.5f);
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: savanna_icon OUTDIR\n");
    return 2;
  }
  sv::SetLogQuiet(true);
  sv::RegisterRenderTypes();
  sv::LoadModelLooks(SAVANNA_SOURCE_DIR "/content");
  sv::RenderOptions o;
  o.width = o.height = kDrawn;
  o.fitToDisplay = false;
  o.hidden = true;
  o.msaa = 4;
  std::string error;
  auto r = sv::CreateRenderer(o, &error);
  if (!r) {
    std::fprintf(stderr, "savanna_icon: %s\n", error.c_str());
    return 2;
  }
  sv::Scene scene;
  sv::RenderSettings* sky = BuildPortrait(scene);
  sv::CameraView view;
  // Face to face with the lion, a little from its right: the mane leads the
  // shape and the paws stand inside the frame, so nothing is cut off.
  // SAVANNA_ICON_VIEW="eye xyz, target xyz, fov" tries another view.
  const char* tune = std::getenv("SAVANNA_ICON_VIEW");
  float v[7] = {-2.4f, 1.45f, -4.7f, -0.25f, 0.66f, -0.45f, 24.f};
  if (tune)
    std::sscanf(tune, "%f %f %f %f %f %f %f", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]);
  view.position = sv::Vec3(v[0], v[1], v[2]);
  view.rotation = sv::LookRotation(sv::Vec3(v[3], v[4], v[5]) - view.position);
  view.fieldOfView = v[6];
  r->SetCamera(view);
  r->SetPresent(false);
  r->Install(scene);
  std::vector<uint8_t> black, white;
  if (!DrawOver(*r, scene, *sky, 0.f, black) || !DrawOver(*r, scene, *sky, 1.f, white)) {
    std::fprintf(stderr, "savanna_icon: the frame could not be read back\n");
    return 2;
  }
  r->Uninstall();
  std::vector<uint8_t> px = Unmix(black, white);
  const int w = kDrawn, h = kDrawn;
  for (int size : kSizes) {
    std::vector<uint8_t> out(size_t(size) * size_t(size) * 4);
    // Alpha-weighted, so the background's colour never bleeds into the edge.
    stbir_resize_uint8_srgb(px.data(), w, h, 0, out.data(), size, size, 0, 4, 3, 0);
    std::string dir =
        std::string(argv[1]) + "/" + std::to_string(size) + "x" + std::to_string(size) + "/apps";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::string path = dir + "/org.savanna.Savanna.png";
    if (!stbi_write_png(path.c_str(), size, size, 4, out.data(), size * 4)) {
      std::fprintf(stderr, "savanna_icon: cannot write %s\n", path.c_str());
      return 2;
    }
  }
  return 0;
}
