#pragma once
// GLSL sources of every pass (GL 3.3 core, within the GLES 3 subset).
#include <string>

namespace sv::gl {

// Lit models, terrain and props; `shadowPass` builds the depth-only variant.
// `smooth` keeps vertex normals; otherwise facets come from the surface.
// `vertexLit` lights each face in the vertex stage (the ground).
std::string LitVertex(bool shadowPass, bool smooth = false, bool vertexLit = false);
// `fill` adds the cut-off of a fill below 1.
std::string LitFragment(bool shadowPass, bool smooth = false, bool vertexLit = false,
                        bool fill = false);
std::string SkyVertex();
std::string SkyFragment();
std::string WaterVertex();
std::string WaterFragment();
std::string ParticleVertex();
std::string ParticleFragment();
std::string TrailVertex();
std::string TrailFragment();
std::string UiVertex();
std::string UiFragment();

// Texels of the per-frame data texture each row holds.
inline constexpr int kDataWidth = 1024;

}  // namespace sv::gl
