// Draws the game's icon with its own model kit: the lion's head and
// shoulders against the savanna sky, as PNGs of the sizes a desktop asks
// for. Needs a display (xvfb-run gives one).
//   savanna_icon OUTDIR  ->  OUTDIR/<size>x<size>/org.savanna.Savanna.png
#include <stb_image_resize.h>
#include <stb_image_write.h>

#include <cstdio>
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

// Renders a small scene once in a hidden window, reads the pixels back and scales that single
// image to each size. The renderer is installed before the scene ticks, and the readback comes
// before it is uninstalled.
constexpr int kSizes[] = {32, 48, 64, 128, 256, 512};
// Twice the largest size, so scaling only ever shrinks: 512 takes 2x2 drawn pixels for each of its
// own, 32 takes 32x32.
constexpr int kDrawn = 1024;  // drawn once this large, then made smaller

void BuildPortrait(sv::Scene& s) {
  sv::Object* sun = s.CreateObject("Sun");
  sun->transform.SetRotation(sv::Euler(35.f, -60.f, 0.f));
  sun->AddComponent<sv::Light>();
  auto* sky = s.CreateObject("RenderSettings")->AddComponent<sv::RenderSettings>();
  sky->fog = false;
  sky->skyTop = sv::Vec3(0.98f, 0.62f, 0.25f);  // an evening sky
  sky->skyHorizon = sv::Vec3(1.f, 0.86f, 0.55f);
  sv::Object* lion = s.CreateObject("Lion");
  lion->transform.SetRotation(sv::Euler(0.f, -140.f, 0.f));
  lion->AddComponent<sv::ModelRenderer>()->model = "lion";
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
  // The readback check below rejects a frame of any other size.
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
  BuildPortrait(scene);
  sv::CameraView view;
  view.position = sv::Vec3(-1.9f, 1.35f, -2.5f);
  // Target minus position gives the direction (1.9, -0.73, 2.75), so the camera looks slightly
  // down.
  view.rotation = sv::LookRotation(sv::Vec3(0.f, 0.62f, 0.25f) - view.position);
  view.fieldOfView = 40.f;
  r->SetCamera(view);
  r->SetPresent(false);
  r->Install(scene);
  // Three steps advance the scene by 0.05 seconds in all, before the pixels are read.
  for (int i = 0; i < 3; ++i) scene.Tick(1.f / 60.f);
  std::vector<uint8_t> px;
  int w = 0, h = 0;
  if (!r->ReadPixels(px, w, h) || w != kDrawn || h != kDrawn) {
    std::fprintf(stderr, "savanna_icon: the frame could not be read back\n");
    return 2;
  }
  r->Uninstall();
  for (int size : kSizes) {
    std::vector<uint8_t> out(size_t(size) * size_t(size) * 4);
    // A stride of 0 tells stb that rows are tightly packed, four bytes to a pixel.
    stbir_resize_uint8(px.data(), w, h, 0, out.data(), size, size, 0, 4);
    std::string dir =
        std::string(argv[1]) + "/" + std::to_string(size) + "x" + std::to_string(size);
    std::error_code ec;
    // The error code is not examined, since a missing directory makes the PNG write below fail and
    // be reported.
    std::filesystem::create_directories(dir, ec);
    std::string path = dir + "/org.savanna.Savanna.png";
    // The last argument is the row length in bytes, 128 for size 32.
    if (!stbi_write_png(path.c_str(), size, size, 4, out.data(), size * 4)) {
      std::fprintf(stderr, "savanna_icon: cannot write %s\n", path.c_str());
      return 2;
    }
  }
  return 0;
}
