#pragma once
// Scenes built in code for the render tests, the benchmark and the gallery.
#include <string>
#include <vector>

#include "engine/core/scene.h"

namespace sv::render_test {

// Sun, sky settings and a flat or rolling patch of ground.
void AddWorld(Scene& s, float size = 80.f, float hills = 0.f, bool lake = false);
// A camera (their Camera component, tagged "MainCamera") at `from` looking at `to`.
Object* AddCamera(Scene& s, const Vec3& from, const Vec3& to, float fov = 60.f);
// The lion world as a phone sees it: terrain with a lake, trees, rocks,
// `animals` animated animals, `grass` tufts and the full game HUD.
void BuildSavanna(Scene& s, int animals, int grass, bool hud);
// The HUD of the lion world: power counter, meat counters, energy bar and
// ring, buttons, a tutorial label and the joystick.
Object* AddHud(Scene& s);
// Every kit model in rows, each labelled by its object name.
void BuildLineup(Scene& s, const std::vector<std::string>& models, const std::string& clip = "");

}  // namespace sv::render_test
