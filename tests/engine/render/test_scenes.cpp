/*
 * Builds whole scenes in code out of objects and components, without a scene file. AddWorld lays
 * down sun, settings and terrain; BuildSavanna and BuildLineup both start from it and then place
 * their models. BuildSavanna also adds a camera and, on request, the HUD, while a caller of
 * BuildLineup adds a camera itself. HUD elements are made in two steps: Ui creates a placed
 * rectangle, then Img or Label puts a picture or text on it. Scattered positions come from a fixed
 * seed, so the same arguments give the same layout.
 */
#include "tests/engine/render/test_scenes.h"

#include "engine/render/foliage_scatter.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/model_renderer.h"
#include "engine/render/models/model.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_settings.h"
#include "engine/render/terrain_renderer.h"
#include "engine/render/trail_renderer.h"
#include "engine/render/water_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/joystick.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace sv::render_test {

void AddWorld(Scene& s, float size, float hills, bool lake) {
  Object* sun = s.CreateObject("Sun");
  sun->transform.SetRotation(Euler(50.f, -35.f, 0.f));
  sun->AddComponent<Light>();
  s.CreateObject("RenderSettings")->AddComponent<RenderSettings>();
  Object* t = s.CreateObject("Terrain");
  auto* tr = t->AddComponent<TerrainRenderer>();
  tr->size = Vec2(size);
  // One step for every 2 units of ground, with the fraction cut off: a size of 160 gives 80, and
  // 81 gives 40.
  tr->resolution = int(size / 2.f);
  tr->heightScale = hills;
  if (lake) tr->features.push_back(Vec4(18.f, 22.f, 9.f, -1.2f));
}

// The view direction is the difference of the two points, so `from` and `to` must not be the same.
Object* AddCamera(Scene& s, const Vec3& from, const Vec3& to, float fov) {
  Object* c = s.CreateObject("Main Camera");
  c->tag = "MainCamera";
  auto* cam = c->AddComponent<Camera>();
  cam->fieldOfView = fov;
  c->transform.SetPosition(from);
  c->transform.SetRotation(LookRotation(to - from));
  return c;
}

namespace {

// Creates a child rectangle. With equal anchors it is pinned to one point of the parent and `size`
// is its full size. With anchors spread from 0 to 1 it follows the parent and `size` is added to
// the parent's, so a negative value insets it: -100 in a panel 360 wide leaves 260.
Object* Ui(Scene& s, Object* parent, const char* name, Vec2 anchorMin, Vec2 anchorMax, Vec2 pos,
           Vec2 size, Vec2 pivot = Vec2(0.5f)) {
  Object* o = s.CreateObject(name, parent);
  auto* rt = o->AddComponent<RectTransform>();
  rt->anchorMin = anchorMin;
  rt->anchorMax = anchorMax;
  rt->anchoredPosition = pos;
  rt->sizeDelta = size;
  rt->pivot = pivot;
  return o;
}

// Returns the image so that the caller can go on to set its fill, as the energy bar and ring do.
Image* Img(Object* o, const char* sprite, const Vec4& color) {
  auto* i = o->AddComponent<Image>();
  i->sprite = sprite;
  i->color = color;
  return i;
}

Text* Label(Object* o, const char* text, float size, const Vec4& color,
            TextAnchor a = TextAnchor::MiddleCenter) {
  auto* t = o->AddComponent<Text>();
  t->text = text;
  t->fontSize = size;
  t->color = color;
  t->alignment = a;
  return t;
}

}  // namespace

// Hangs all elements below one canvas and returns it. The figures are fixed samples, such as 1250
// power, and nothing here updates them later.
Object* AddHud(Scene& s) {
  Object* canvas = s.CreateObject("Canvas");
  canvas->AddComponent<Canvas>();
  const Vec4 white(1.f), panel(0.17f, 0.13f, 0.1f, 0.78f);
  // Power counter, top centre.
  Object* power = Ui(s, canvas, "PowerPanel", Vec2(0.5f, 1.f), Vec2(0.5f, 1.f), Vec2(0.f, -110.f),
                     Vec2(360.f, 120.f));
  Img(power, "pill", panel);
  Img(Ui(s, power, "PowerIcon", Vec2(0.f, 0.5f), Vec2(0.f, 0.5f), Vec2(70.f, 0.f), Vec2(90.f)),
      "power", Vec4(1.f, 0.8f, 0.1f, 1.f));
  Label(Ui(s, power, "PowerText", Vec2(0.f), Vec2(1.f), Vec2(40.f, 0.f), Vec2(-100.f, 0.f)), "1250",
        64.f, white);
  // Meat counters, top left.
  const char* kinds[3] = {"Zebra", "Ostrich", "Buffalo"};
  // The rows hang from the top left corner, so a more negative y is lower: -260, -370 and -480.
  // Each is 90 high, which leaves 20 between them. The counts read 12, 24 and 36.
  for (int i = 0; i < 3; ++i) {
    // The joined name is a temporary string that lives until the whole call has ended, so its
    // c_str() stays valid inside Ui.
    Object* m = Ui(s, canvas, (std::string(kinds[i]) + "Meat").c_str(), Vec2(0.f, 1.f),
                   Vec2(0.f, 1.f), Vec2(130.f, -260.f - 110.f * float(i)), Vec2(220.f, 90.f));
    Img(m, "rounded", panel);
    Img(Ui(s, m, "Icon", Vec2(0.f, 0.5f), Vec2(0.f, 0.5f), Vec2(50.f, 0.f), Vec2(70.f)), "meat",
        Vec4(0.95f, 0.3f, 0.3f, 1.f));
    Label(Ui(s, m, "Count", Vec2(0.f), Vec2(1.f), Vec2(40.f, 0.f), Vec2(-90.f, 0.f)),
          std::to_string(12 * (i + 1)).c_str(), 48.f, white);
  }
  // Energy bar (horizontal fill) and ring (radial fill), top right.
  Object* bar = Ui(s, canvas, "EnergyBar", Vec2(1.f, 1.f), Vec2(1.f, 1.f), Vec2(-230.f, -250.f),
                   Vec2(340.f, 50.f));
  Img(bar, "pill", Vec4(0.f, 0.f, 0.f, 0.45f));
  // The fill spans the bar less 12 units in each direction, which leaves a rim of 6 on every side.
  Image* fill = Img(Ui(s, bar, "Fill", Vec2(0.f), Vec2(1.f), Vec2(0.f), Vec2(-12.f)), "pill",
                    Vec4(0.3f, 0.85f, 0.3f, 1.f));
  fill->fillMethod = FillMethod::Horizontal;
  fill->SetFillAmount(0.7f);
  Object* ring = Ui(s, canvas, "EnergyRing", Vec2(1.f, 1.f), Vec2(1.f, 1.f), Vec2(-120.f, -380.f),
                    Vec2(140.f));
  Image* r = Img(ring, "ring", Vec4(1.f, 0.75f, 0.2f, 1.f));
  r->fillMethod = FillMethod::Radial360;
  r->fillOrigin = 2;
  r->SetFillAmount(0.6f);
  // Buttons along the bottom.
  const char* labels[3] = {"BREED", "UPGRADE", "MAP"};
  const Vec4 colors[3] = {Vec4(0.95f, 0.45f, 0.6f, 1.f), Vec4(0.25f, 0.6f, 0.95f, 1.f),
                          Vec4(0.35f, 0.8f, 0.35f, 1.f)};
  // The buttons are anchored to the bottom right corner and stack upwards at 620, 790 and 960. At
  // 130 high they stand 40 apart.
  for (int i = 0; i < 3; ++i) {
    Object* b = Ui(s, canvas, (std::string(labels[i]) + "Button").c_str(), Vec2(1.f, 0.f),
                   Vec2(1.f, 0.f), Vec2(-170.f, 620.f + 170.f * float(i)), Vec2(260.f, 130.f));
    Img(b, "button", colors[i]);
    b->AddComponent<Button>();
    Label(Ui(s, b, "Label", Vec2(0.f), Vec2(1.f), Vec2(0.f, 6.f), Vec2(0.f)), labels[i], 46.f,
          white);
  }
  // Tutorial hint.
  Object* hint = Ui(s, canvas, "Hint", Vec2(0.5f, 1.f), Vec2(0.5f, 1.f), Vec2(0.f, -330.f),
                    Vec2(820.f, 110.f));
  Img(hint, "panel", Vec4(1.f, 0.97f, 0.9f, 0.95f));
  Label(Ui(s, hint, "Text", Vec2(0.f), Vec2(1.f), Vec2(0.f), Vec2(-40.f, 0.f)),
        "Hunt a zebra and bring the meat home", 44.f, Vec4(0.25f, 0.18f, 0.1f, 1.f));
  // Joystick, bottom left, drawn with the default ring and knob.
  Object* joy = Ui(s, canvas, "Joystick", Vec2(0.f), Vec2(1.f, 0.45f), Vec2(0.f), Vec2(0.f));
  auto* j = joy->AddComponent<Joystick>();
  Object* bg = Ui(s, joy, "Background", Vec2(0.f), Vec2(0.f), Vec2(260.f, 300.f), Vec2(300.f));
  Object* knob = Ui(s, bg, "Handle", Vec2(0.5f), Vec2(0.5f), Vec2(0.f), Vec2(130.f));
  // The joystick is linked to its parts only now, because both rectangles must exist first. The
  // knob is a child of the ring, so its position is relative to the ring's.
  j->background = bg->GetComponent<RectTransform>();
  j->handle = knob->GetComponent<RectTransform>();
  return canvas;
}

// All random numbers come from one sequence, so the order of the draws is part of the layout. A
// different number of animals also moves every prop placed after them.
void BuildSavanna(Scene& s, int animals, int grass, bool hud) {
  AddWorld(s, 160.f, 1.2f, true);
  Object* lake = s.CreateObject("Lake");
  // The water lies over the hollow that AddWorld carved at (18, 22). Its level of -0.35 is above
  // the hollow's -1.2, and its half width of 10 reaches a little past the hollow's 9. These
  // numbers have to change together.
  lake->transform.SetPosition(Vec3(18.f, -0.35f, 22.f));
  lake->AddComponent<WaterRenderer>()->size = Vec2(20.f);
  // The player at the centre with foot trails and a dust puff.
  Object* player = s.CreateObject("Player");
  player->AddComponent<ModelRenderer>()->model = "lion";
  player->GetComponent<ModelRenderer>()->clip = "run";
  Object* trail = s.CreateObject("FootTrail", player);
  // The position is local to the player, so the trail's start moves along with it, just above the
  // ground.
  trail->transform.SetLocalPosition(Vec3(0.f, 0.1f, -0.6f));
  trail->AddComponent<TrailRenderer>();
  Object* dust = s.CreateObject("Dust", player);
  auto* ps = dust->AddComponent<ParticleSystem>();
  ps->effect = "dust";
  ps->loop = true;
  // Herds around the player, as far as the follow camera shows.
  const char* kinds[] = {"zebra", "zebra", "ostrich", "buffalo", "deer", "hyena", "lioness"};
  const char* clips[] = {"walk", "eat", "idle", "run"};
  uint32_t seed = 12345u;
  // Gives a number from 0 up to but not including 1. The unsigned product wraps round, which is
  // well defined. Dropping 8 bits leaves 24, which a float holds exactly, and 16777216 is 2 to the
  // power of 24, so the largest result stays below 1.
  auto rnd = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return float(seed >> 8) / 16777216.f;
  };
  for (int i = 0; i < animals; ++i) {
    Object* a = s.CreateObject("Animal" + std::to_string(i));
    auto* mr = a->AddComponent<ModelRenderer>();
    // The kind changes with each animal and the clip after each round of seven. Animal 9 is
    // kinds[2], an ostrich, with clips[1], "eat". "zebra" is listed twice to come up twice as
    // often.
    mr->model = kinds[i % 7];
    mr->clip = clips[(i / 7) % 4];
    // The square root evens out the herd over the ground; without it the animals would crowd
    // towards the middle. A draw of 0.25 gives 4 + 0.5 * 26 = 17. The angle is always drawn before
    // the distance, as declarators are evaluated in order.
    float ang = rnd() * 2.f * kPi, dist = 4.f + std::sqrt(rnd()) * 26.f;
    a->transform.SetPosition(Vec3(std::cos(ang) * dist * 0.8f, 0.f, 6.f + std::sin(ang) * dist));
    a->transform.SetRotation(Euler(0.f, rnd() * 360.f, 0.f));
  }
  const char* props[] = {"acacia", "acacia", "bush", "rock", "baobab", "bush_berries"};
  for (int i = 0; i < 36; ++i) {
    Object* p = s.CreateObject("Prop" + std::to_string(i));
    p->AddComponent<ModelRenderer>()->model = props[i % 6];
    // Distances run from 8 to 58 without a square root, so props stand denser near the middle of
    // their ring.
    float ang = rnd() * 2.f * kPi, dist = 8.f + rnd() * 50.f;
    p->transform.SetPosition(Vec3(std::cos(ang) * dist, 0.f, 10.f + std::sin(ang) * dist));
    p->transform.SetRotation(Euler(0.f, rnd() * 360.f, 0.f));
  }
  Object* field = s.CreateObject("Grass");
  field->transform.SetPosition(Vec3(0.f, 0.f, 14.f));
  auto* f = field->AddComponent<FoliageScatter>();
  f->count = grass;
  f->area = Vec2(50.f, 60.f);
  // Keep-outs are relative to the field at z = 14, so (18, 8) is the lake's centre (18, 22) in the
  // world. The radius of 11 clears the water's 10.
  f->keepOut.push_back(Vec3(18.f, 8.f, 11.f));
  AddCamera(s, Vec3(0.f, 13.f, -11.f), Vec3(0.f, 0.f, 6.f), 60.f);
  if (hud) AddHud(s);
}

void BuildLineup(Scene& s, const std::vector<std::string>& models, const std::string& clip) {
  AddWorld(s, 200.f);
  float x = 0.f;
  float row = 0.f;
  for (const auto& name : models) {
    const ModelDef* m = FindModel(name);
    // An unknown name is passed over and takes up no room in the line.
    if (!m) continue;
    // Each model gets a slot of its own width, at least 1, and stands in the middle of it with 0.8
    // between slots. Widths of 2 and 1 put the centres at x = 1 and 3.3.
    float w = std::max(m->bounds.size().x, 1.f);
    Object* o = s.CreateObject(name);
    auto* mr = o->AddComponent<ModelRenderer>();
    mr->model = name;
    mr->clip = clip;
    o->transform.SetPosition(Vec3(x + w * 0.5f, 0.f, row));
    o->transform.SetRotation(Euler(0.f, -30.f, 0.f));
    x += w + 0.8f;
  }
}

}  // namespace sv::render_test
