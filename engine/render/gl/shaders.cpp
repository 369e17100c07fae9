/*
 * Builds the GLSL sources of the renderer as strings, one vertex and fragment pair each for lit
 * geometry, sky, water, particles, trails and the UI. The functions keep no state: each joins the
 * version header, any switches and shared chunks, and its own body. The two stages of a pair meet
 * through varyings of the same name and type, so a change to one needs the same change in the
 * other. Attribute locations and uniform names are the contract with the code that draws. Water,
 * particles, trails and UI write colour already multiplied by alpha; the lit shader does not.
 */
#include "engine/render/gl/shaders.h"

namespace sv::gl {

namespace {

// GLSL wants the version directive before any other code, so each builder puts this first and its
// defines after it.
const char* kHeader = "#version 330 core\n";

// Fog, sun and ambient shared by the lit surfaces and the water.
const char* kLighting = R"(
uniform vec3 uSunDir;      // towards the sun
uniform vec3 uSunColor;
uniform vec3 uAmbSky;
uniform vec3 uAmbGround;
uniform vec3 uCamPos;
uniform vec3 uFogColor;
uniform vec3 uFog;         // start, end, on
uniform sampler2DShadow uShadow;
uniform mat4 uShadowMat;
uniform vec3 uShadowInfo;  // strength, texel size, on

float ShadowAt(vec3 world, vec3 n) {
  if (uShadowInfo.z < 0.5) return 1.0;
  vec4 s = uShadowMat * vec4(world + n * 0.06, 1.0);
  vec3 p = s.xyz / s.w * 0.5 + 0.5;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  // One bilinear comparison (2x2 texels) keeps the edge soft enough.
  return texture(uShadow, vec3(p.xy, p.z - 0.0012));
}

vec3 Fogged(vec3 col, vec3 world) {
  if (uFog.z < 0.5) return col;
  float d = length(world - uCamPos);
  float f = clamp((d - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
  return mix(col, uFogColor, f * f * (3.0 - 2.0 * f));
}
)";

// Treats a texture 1024 texels wide as one long array: index 2500 is column 452 of row 2. A
// texture of another width would return the wrong texels. The exact fetch also avoids any
// filtering between neighbours.
const char* kDataFetch = R"(
uniform sampler2D uData;
vec4 Fetch(int i) { return texelFetch(uData, ivec2(i & 1023, i >> 10), 0); }
)";

}  // namespace

// The flags decide which varyings exist: `smooth` adds the normal, `vertexLit` the ambient, direct
// and fog terms. Pass the same flags to LitFragment, or it may read an input this stage never
// declares and the program won't link.
std::string LitVertex(bool shadowPass, bool smooth, bool vertexLit) {
  std::string s;
  s.reserve(8192);  // also keeps GCC's array-bounds false alarm on += quiet
  s += kHeader;
  // The defines have to come before the body, whose #ifdef blocks they switch.
  if (shadowPass) s += "#define SHADOW_PASS 1\n";
  if (smooth) s += "#define SMOOTH 1\n";
  if (vertexLit) s += "#define VERTEX_LIT 1\n";
  s += kDataFetch;
  // Each bone takes three texels, the rows of its matrix: base 30 and bone 2 read texels 36 to 38.
  // Wind grows with the square of the height, so a sway of 0.01 moves a point 1 up by 0.01 and one
  // 2 up by 0.04; it is applied before the shadow switch, so shadows sway along. `vFill` is the
  // fill level minus the vertex's own height: a range of 0 to 2 filled to 0.25 puts the level at
  // 0.5, and a vertex at 0.8 gets -0.3, above the level.
  s += R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aBone;
// One drawn copy: (bone base, fill, shine, sway), tint, emission + flash,
// fill range, and the rows of its world matrix.
layout(location = 4) in vec4 iP0;
layout(location = 5) in vec4 iTint;
layout(location = 6) in vec4 iEmit;
layout(location = 7) in vec4 iP3;
layout(location = 8) in vec4 iM0;
layout(location = 9) in vec4 iM1;
layout(location = 10) in vec4 iM2;
uniform int uSkinned;  // bones from the data texture instead of the world matrix
uniform mat4 uViewProj;
uniform float uTime;
// Colours, glow and shine are constant over a face: flat varyings cost the
// software rasteriser no interpolation set-up.
#ifdef VERTEX_LIT
// The ground: lit per face here; the fragment only adds shadow and fog.
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbSky;
uniform vec3 uAmbGround;
uniform vec3 uCamPos;
uniform vec3 uFog;
flat out vec3 vAmbient;
flat out vec3 vDirect;
out float vFogK;
#endif
out vec3 vWorld;
#ifdef SMOOTH
out vec3 vNormal;
#endif
flat out vec4 vColor;
flat out vec4 vEmit;
flat out float vShine;
out float vFill;
void main() {
  vec4 r0 = iM0, r1 = iM1, r2 = iM2;
  if (uSkinned != 0) {
    int b = int(iP0.x + 0.5) + int(aBone + 0.5) * 3;
    r0 = Fetch(b);
    r1 = Fetch(b + 1);
    r2 = Fetch(b + 2);
  }
  vec4 lp = vec4(aPos, 1.0);
  vec3 w = vec3(dot(r0, lp), dot(r1, lp), dot(r2, lp));
  if (iP0.w > 0.0) {
    // Wind: plants bend more towards their tops. Static meshes keep the
    // height above their foot in the bone slot (baked grass lies in world space).
    float h = uSkinned != 0 ? max(aPos.y, 0.0) : aBone;
    float k = iP0.w * h * h;
    float ph = uTime * 1.7 + w.x * 0.25 + w.z * 0.18;
    w.x += sin(ph) * k;
    w.z += cos(ph * 0.8 + 1.3) * k * 0.6;
  }
  gl_Position = uViewProj * vec4(w, 1.0);
#ifndef SHADOW_PASS
  vWorld = w;
#ifdef SMOOTH
  vNormal = vec3(dot(r0.xyz, aNormal), dot(r1.xyz, aNormal), dot(r2.xyz, aNormal));
#endif
  vColor = aColor * iTint;
  vEmit = iEmit;
  vShine = iP0.z;
  vFill = mix(iP3.x, iP3.y, iP0.y) - aPos.y;
#ifdef VERTEX_LIT
  vec3 n = normalize(vec3(dot(r0.xyz, aNormal), dot(r1.xyz, aNormal), dot(r2.xyz, aNormal)));
  // Half way to straight up: the facets still show, without looking crumpled.
  vec3 nl = normalize(n + vec3(0.0, 0.8, 0.0));
  float diff = clamp((dot(nl, uSunDir) + 0.45) / 1.45, 0.0, 1.0);
  vAmbient = vColor.rgb * mix(uAmbGround, uAmbSky, n.y * 0.5 + 0.5);
  vDirect = vColor.rgb * uSunColor * diff;
  float f = clamp((length(w - uCamPos) - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
  vFogK = uFog.z * f * f * (3.0 - 2.0 * f);
#endif
#endif
}
)";
  return s;
}

// Three different shaders come out of here, tested in order: the shadow pass ignores the other
// flags, and `vertexLit` ignores `smooth` and `fill`.
std::string LitFragment(bool shadowPass, bool smooth, bool vertexLit, bool fill) {
  std::string s;
  s.reserve(8192);
  s += kHeader;
  // Depth is written without any help from the shader, so an empty main is enough. Nothing is
  // discarded either: a partly filled object casts its whole shadow.
  if (shadowPass) {
    s += "void main() {}\n";
    return s;
  }
  if (vertexLit) {
    // ShadowAt moves the point a little along its normal and takes a little off its depth, so that
    // a surface does not shadow itself; points outside the map count as lit. The uniforms that
    // LitVertex declares as well must keep the same types there, or linking fails.
    s += kLighting;
    // Ambient and direct light arrive apart so that shadow dims only the direct part: at strength
    // 0.6, full shadow leaves 0.4 of it. The fog factor already has its curve and its on switch
    // applied, so it is only mixed in.
    s += R"(
in vec3 vWorld;
flat in vec3 vAmbient;
flat in vec3 vDirect;
in float vFogK;
out vec4 oColor;
void main() {
  float sh = ShadowAt(vWorld, vec3(0.0, 1.0, 0.0));
  vec3 col = vAmbient + vDirect * (1.0 - uShadowInfo.x * (1.0 - sh));
  oColor = vec4(mix(col, uFogColor, vFogK), 1.0);
}
)";
    return s;
  }
  if (smooth) s += "#define SMOOTH 1\n";
  if (fill) s += "#define FILL 1\n";
  s += kLighting;
  // Diffuse light reaches zero at a cosine of -0.45, not 0, and a surface edge-on to the sun still
  // gets 0.31. The normal is turned towards the viewer, so both sides of a thin leaf are lit. The
  // alpha of `vEmit` runs from adding the glow (0) to replacing the surface colour with it (1).
  // Fog comes last, so that highlights, rim and glow fade with distance too. With start 50 and end
  // 150, a point 75 away is about 0.16 fogged.
  s += R"(
in vec3 vWorld;
#ifdef SMOOTH
in vec3 vNormal;
#endif
flat in vec4 vColor;
flat in vec4 vEmit;
flat in float vShine;
in float vFill;
out vec4 oColor;
void main() {
#ifdef FILL
  // Only where a fill is set: a discard costs the early depth test.
  if (vFill < 0.0) discard;
#endif
  vec3 v = normalize(uCamPos - vWorld);
#ifdef SMOOTH
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
#else
  // Facet normals from the surface itself: meshes share their vertices.
  vec3 n = normalize(cross(dFdx(vWorld), dFdy(vWorld)));
  if (dot(n, v) < 0.0) n = -n;
#endif
  float ndl = dot(n, uSunDir);
  // Wrapped diffuse keeps the dark side soft and colourful.
  float diff = clamp((ndl + 0.45) / 1.45, 0.0, 1.0);
  float sh = ShadowAt(vWorld, n);
  float lit = diff * (1.0 - uShadowInfo.x * (1.0 - sh));
  vec3 amb = mix(uAmbGround, uAmbSky, n.y * 0.5 + 0.5);
  vec3 base = vColor.rgb;
  vec3 col = base * (amb + uSunColor * lit);
  vec3 h = normalize(uSunDir + v);
  col += uSunColor * pow(max(dot(n, h), 0.0), 28.0) * vShine * sh;
  // A soft bright rim lifts animals off the ground at a phone's size.
  float rim = pow(1.0 - max(dot(n, v), 0.0), 2.5);
  col += mix(uAmbSky, vec3(1.0), 0.4) * rim * 0.42;
  col = mix(col + vEmit.rgb * (1.0 - vEmit.a), vEmit.rgb, vEmit.a);
  oColor = vec4(Fogged(col, vWorld), vColor.a);
}
)";
  return s;
}

// Needs no vertex buffer: ids 0, 1 and 2 give the corners (-1,-1), (3,-1) and (-1,3), one triangle
// that covers the screen. Depth comes out as 1, the far plane, so with depth testing on, the sky
// passes against a depth buffer cleared to 1 only if equal depths pass. `vDir` is left
// unnormalised, since normalising per corner would bend the interpolation.
std::string SkyVertex() {
  // The header becomes a std::string first because two character pointers cannot be added.
  return std::string(kHeader) + R"(
uniform mat4 uInvViewProj;
uniform vec3 uCamPos;
out vec3 vDir;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  // The view ray is linear across the screen: work it out per corner.
  vec4 w = uInvViewProj * vec4(p, 1.0, 1.0);
  vDir = w.xyz / w.w - uCamPos;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";
}

std::string SkyFragment() {
  return std::string(kHeader) + R"(
in vec3 vDir;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
out vec4 oColor;
void main() {
  vec3 dir = normalize(vDir);
  float t = sqrt(clamp(dir.y, 0.0, 1.0));
  vec3 col = mix(uHorizon, uTop, t);
  float s = max(dot(dir, uSunDir), 0.0);
  s *= s;
  s *= s;
  col += uSunColor * (s * s * 0.2);
  oColor = vec4(col, 1.0);
}
)";
}

// The swell is scaled by one minus the square of `aEdge`: three quarters of it is left at 0.5 and
// none at the rim, so the shoreline stays still. The two waves weigh 0.6 and 0.4, so the surface
// never moves further than the height in `uWave.x`. They are driven by world position, not local.
// Time arrives in `uWave.y` here but in `uTime` in the fragment stage, so both have to be set.
std::string WaterVertex() {
  return std::string(kHeader) + R"(
layout(location = 0) in vec3 aPos;   // local, y = 0
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aEdge; // 0 centre .. 1 rim
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform vec2 uWave;  // height, time
out vec3 vWorld;
out vec3 vLocal;
out float vEdge;
void main() {
  vec3 p = (uModel * vec4(aPos, 1.0)).xyz;
  float t = uWave.y;
  float k = (1.0 - aEdge * aEdge);
  p.y += (sin(p.x * 0.7 + t * 1.3) * 0.6 + sin(p.z * 0.9 - t * 1.1) * 0.4) * uWave.x * k;
  vWorld = p;
  vLocal = aPos;
  vEdge = aEdge;
  gl_Position = uViewProj * vec4(p, 1.0);
}
)";
}

std::string WaterFragment() {
  // Foam is mixed in after the shadow, so shadow does not darken it. It sets in between 0.86 and
  // 0.95 of the way to the rim, a band the ripples shift by up to 0.06. Alpha falls to zero at the
  // very rim to hide the mesh edge, and foam holds on slightly longer than the water. Fog is
  // applied before the multiplication by alpha; the other way round, it would add its full colour
  // even where the water is transparent.
  return std::string(kHeader) + kLighting + R"(
in vec3 vWorld;
in vec3 vLocal;
in float vEdge;
uniform vec4 uShallow;
uniform vec4 uDeep;
uniform float uTime;
uniform float uFoam;
out vec4 oColor;
void main() {
  vec2 q = vWorld.xz;
  float t = uTime;
  // Two drifting ripple layers give the moving surface normal.
  vec2 g = vec2(cos(q.x * 1.3 + t * 1.7) + 0.6 * cos(q.x * 2.9 - q.y * 1.1 + t * 2.3),
                cos(q.y * 1.5 - t * 1.4) + 0.6 * cos(q.y * 3.1 + q.x * 0.9 - t * 2.1));
  vec3 n = normalize(vec3(g.x * 0.09, 1.0, g.y * 0.09));
  vec3 v = normalize(uCamPos - vWorld);
  float fres = pow(1.0 - max(dot(n, v), 0.0), 3.0);
  vec4 base = mix(uDeep, uShallow, clamp(vEdge * 1.1, 0.0, 1.0));
  vec3 col = base.rgb * (uAmbSky * 0.55 + uSunColor * 0.55);
  col = mix(col, uAmbSky * 1.15, fres * 0.5);
  vec3 h = normalize(uSunDir + v);
  float highlight = pow(max(dot(n, h), 0.0), 90.0);
  col += uSunColor * highlight * 1.4;
  float sh = ShadowAt(vWorld, vec3(0.0, 1.0, 0.0));
  col *= mix(0.75, 1.0, sh);
  // Foam along the shore, broken up by the ripples.
  float wob = 0.03 * sin(q.x * 2.0 + t * 1.5) + 0.03 * sin(q.y * 2.3 - t * 1.2);
  float foam = smoothstep(0.86, 0.95, vEdge + wob) * uFoam;
  col = mix(col, vec3(1.0), foam * 0.85);
  float a = mix(base.a, 1.0, fres * 0.4);
  a *= 1.0 - smoothstep(0.97, 1.0, vEdge);
  a = max(a, foam * 0.9 * (1.0 - smoothstep(0.985, 1.0, vEdge)));
  col = Fogged(col, vWorld);
  oColor = vec4(col * a, a);
}
)";
}

// The corners run from -1 to 1, so the size is half the width of the quad. Shapes 6 and 7 lie flat
// in the ground plane and ignore the spin; the others turn within the camera's plane. The shape
// number travels as a float, hence the rounding before it goes on as a flat int.
std::string ParticleVertex() {
  return std::string(kHeader) + R"(
layout(location = 0) in vec3 aCentre;
layout(location = 1) in vec2 aCorner;   // -1..1
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec3 aParams;   // size, spin angle, shape
uniform mat4 uViewProj;
uniform vec3 uCamRight;
uniform vec3 uCamUp;
out vec2 vUv;
out vec4 vColor;
flat out int vShape;
void main() {
  float c = cos(aParams.y), s = sin(aParams.y);
  vec2 r = vec2(aCorner.x * c - aCorner.y * s, aCorner.x * s + aCorner.y * c);
  vec3 p = aCentre + (uCamRight * r.x + uCamUp * r.y) * aParams.x;
  if (aParams.z > 5.5) p = aCentre + vec3(aCorner.x, 0.0, aCorner.y) * aParams.x;  // a blob on the ground
  vUv = aCorner;
  vColor = aColor;
  vShape = int(aParams.z + 0.5);
  gl_Position = uViewProj * vec4(p, 1.0);
}
)";
}

std::string ParticleFragment() {
  return std::string(kHeader) + R"(
in vec2 vUv;
in vec4 vColor;
flat in int vShape;
out vec4 oColor;
float Heart(vec2 p) {
  p.y = -p.y * 1.1 + 0.25;
  p.x = abs(p.x);
  float a = atan(p.x, p.y) / 3.14159;
  float r = length(p);
  float h = abs(a);
  float d = (13.0 * h - 22.0 * h * h + 10.0 * h * h * h) / (6.0 - 5.0 * h);
  return r - d * 0.55;
}
void main() {
  vec2 p = vUv;
  float r = length(p);
  float a;
  if (vShape == 0) {            // soft puff
    a = pow(max(1.0 - r, 0.0), 1.6);
  } else if (vShape == 1) {     // four-point star with a glow
    vec2 q = abs(p);
    float star = 1.0 - smoothstep(0.0, 0.12, min(q.x * (0.3 + q.y * 2.5), q.y * (0.3 + q.x * 2.5)));
    a = max(star * (1.0 - r), pow(max(1.0 - r * 1.6, 0.0), 2.0));
  } else if (vShape == 2) {     // drop
    a = 1.0 - smoothstep(0.55, 0.75, r);
  } else if (vShape == 3) {     // ring
    a = 1.0 - smoothstep(0.08, 0.16, abs(r - 0.7));
  } else if (vShape == 4) {     // heart
    a = 1.0 - smoothstep(-0.03, 0.03, Heart(p));
  } else if (vShape == 7) {     // ripple: a thin ring lying on the water
    a = 1.0 - smoothstep(0.03, 0.08, abs(r - 0.85));
  } else if (vShape == 5) {     // leaf: a pointed ellipse
    a = 1.0 - smoothstep(0.9, 1.0, length(vec2(p.x * 2.2, p.y)) + abs(p.x) * 0.3);
  } else {                      // soft shadow blob
    float q = max(1.0 - r * r, 0.0);
    a = q * q;
  }
  // Premultiplied; additive effects come in with alpha zero and their
  // strength already in the colour.
  if (vColor.a <= 0.0) {
    if (a < 0.003) discard;
    oColor = vec4(vColor.rgb * a, 0.0);
    return;
  }
  float alpha = vColor.a * a;
  if (alpha < 0.003) discard;
  oColor = vec4(vColor.rgb * alpha, alpha);
}
)";
}

// Positions are already in world space, so there is no model matrix to set.
std::string TrailVertex() {
  return std::string(kHeader) + R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
void main() {
  vColor = aColor;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";
}

// The colour is multiplied by alpha here, after interpolation, so the vertices must carry plain
// colour; multiplying there as well would darken the fading parts.
std::string TrailFragment() {
  return std::string(kHeader) + R"(
in vec4 vColor;
out vec4 oColor;
void main() { oColor = vec4(vColor.rgb * vColor.a, vColor.a); }
)";
}

// Turns pixels into clip space with y flipped: on an 800 by 600 screen, (200, 150) becomes (-0.5,
// 0.5). Depth is constant, so what lies on top follows from draw order. Rect and fill values are
// interpolated, so all the corners of a quad must carry the same ones.
std::string UiVertex() {
  return std::string(kHeader) + R"(
layout(location = 0) in vec2 aPos;     // pixels, top-left origin
layout(location = 1) in vec2 aLocal;   // pixels from the rect centre
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aRect;    // half width, half height, corner radius, softness
layout(location = 4) in vec4 aFill;    // kind, fill mode, amount, origin/clockwise
layout(location = 5) in vec4 aUv;      // atlas uv, outline width, shadow flag
uniform vec2 uScreen;
out vec2 vLocal;
out vec4 vColor;
out vec4 vRect;
out vec4 vFill;
out vec4 vUv;
void main() {
  vLocal = aLocal;
  vColor = aColor;
  vRect = aRect;
  vFill = aFill;
  vUv = aUv;
  vec2 ndc = vec2(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0);
  gl_Position = vec4(ndc, 0.0, 1.0);
}
)";
}

std::string UiFragment() {
  // RoundedBox gives a distance in pixels, negative inside, which smoothstep turns into a soft
  // edge. The drop shadow shrinks its box by the softness, so the blur reaches zero just at the
  // rect's edge; it has no lower limit on softness, so that must be above zero. `vFill.w` packs
  // twice the origin plus the clockwise flag: 5 means from the bottom, clockwise. For glyphs,
  // fwidth keeps the edge equally sharp at any scale, and an outline of 0.1 moves the threshold
  // from 0.5 to 0.4.
  return std::string(kHeader) + R"(
in vec2 vLocal;
in vec4 vColor;
in vec4 vRect;
in vec4 vFill;
in vec4 vUv;
uniform sampler2D uAtlas;
out vec4 oColor;

float RoundedBox(vec2 p, vec2 hs, float r) {
  vec2 q = abs(p) - hs + vec2(r);
  return min(max(q.x, q.y), 0.0) + length(max(q, 0.0)) - r;
}

// Fill: 1 horizontal, 2 vertical, 3 radial (360 from the top), 4 radial hs.
bool Filled(vec2 p, vec2 hs) {
  int mode = int(vFill.y + 0.5);
  float amount = vFill.z;
  float origin = floor(vFill.w / 2.0);
  bool cw = mod(vFill.w, 2.0) > 0.5;
  if (mode == 0 || amount >= 1.0) return true;
  if (amount <= 0.0) return false;
  if (mode == 1) {
    float u = (p.x + hs.x) / (2.0 * hs.x);
    if (origin > 0.5) u = 1.0 - u;
    return u <= amount;
  }
  if (mode == 2) {
    float u = (hs.y - p.y) / (2.0 * hs.y);  // 0 at the bottom
    if (origin > 0.5) u = 1.0 - u;
    return u <= amount;
  }
  // Radial: angle from the origin side (0 top, 1 right, 2 bottom, 3 left).
  float ang = atan(p.x, -p.y);  // 0 at the top, clockwise positive (y grows down)
  ang = ang / 6.2831853;
  ang = fract(ang - origin * 0.25);
  if (!cw) ang = fract(1.0 - ang);
  return ang <= amount;
}

void main() {
  int kind = int(vFill.x + 0.5);
  vec2 hs = vRect.xy;
  float soft = max(vRect.w, 0.75);
  float alpha;
  if (kind == 0) {         // rounded rect (panels, buttons, plain images)
    float d = RoundedBox(vLocal, hs, vRect.z);
    alpha = 1.0 - smoothstep(-soft, soft, d);
  } else if (kind == 1) {  // drop shadow: blurred rounded rect
    float d = RoundedBox(vLocal, hs - vec2(vRect.w), vRect.z);
    alpha = 1.0 - smoothstep(-vRect.w, vRect.w, d);
  } else if (kind == 2) {  // circle / ellipse
    float d = (length(vLocal / hs) - 1.0) * min(hs.x, hs.y);
    alpha = 1.0 - smoothstep(-soft, soft, d);
  } else if (kind == 3) {  // ring, thickness in rect.z
    float r = length(vLocal);
    float d = abs(r - (min(hs.x, hs.y) - vRect.z * 0.5)) - vRect.z * 0.5;
    alpha = 1.0 - smoothstep(-soft, soft, d);
  } else {                 // distance-field glyph or icon from the atlas
    float dist = texture(uAtlas, vUv.xy).r;
    float w = max(fwidth(dist), 0.004) * 0.75;
    float edge = 0.5 - vUv.z;  // outline widens the shape
    alpha = smoothstep(edge - w, edge + w, dist);
    if (vUv.w > 0.5) alpha *= 0.8;
  }
  if (!Filled(vLocal, hs)) alpha = 0.0;
  float a = vColor.a * alpha;
  if (a < 0.002) discard;
  oColor = vec4(vColor.rgb * a, a);
}
)";
}

}  // namespace sv::gl
