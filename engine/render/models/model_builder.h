#pragma once
// Helpers the model families use to put a model together from parts.
#include <functional>
#include <optional>
#include <string>

#include "engine/render/models/model.h"

namespace sv {

// 0xRRGGBB to a colour.
constexpr Vec4 Rgb(uint32_t hex) {
  return Vec4(float((hex >> 16) & 255u) / 255.f, float((hex >> 8) & 255u) / 255.f,
              float(hex & 255u) / 255.f, 1.f);
}

// What a paint sees of one face: its centre and normal in model space and,
// for parts turned on a lathe (balls, tubes), which ring band it lies in,
// counted from the part's start, out of `bands`.
struct PaintFace {
  Vec3 centre;
  Vec3 normal;
  int band = 0;
  int bands = 1;
};
// Recolours a part's faces: a colour for a face, or nothing to keep the part's.
using Paint = std::function<std::optional<Vec4>(const PaintFace& face)>;

class ModelBuilder {
 public:
  ModelBuilder(std::string name, Rig rig);

  // Share of the facets parts get around (1 full detail); the catalogue
  // lowers it to build the distant version of a model.
  static void SetDetail(float detail);
  static int Facets(int segments, int minimum = 3);

  int Bone(std::string name, int parent, const Vec3& pivot);
  int root() const { return 0; }

  // Parts; positions in model space at rest, Euler angles in degrees.
  // `bandEdges` are the heights (local y of `shape`) between its ring bands.
  void Add(int bone, const MeshData& shape, const Mat4& xf, const Vec4& color,
           const Paint& paint = {}, const std::vector<float>& bandEdges = {});
  void Box(int bone, const Vec3& centre, const Vec3& size, const Vec4& color,
           const Vec3& euler = Vec3(0.f), const Paint& paint = {});
  // A box narrowing (or widening) towards its top (+y before rotation).
  void Taper(int bone, const Vec3& centre, const Vec3& size, const Vec2& topScale,
             const Vec4& color, const Vec3& euler = Vec3(0.f), const Paint& paint = {});
  void Ball(int bone, const Vec3& centre, const Vec3& radii, const Vec4& color, int segments = 8,
            int rings = 5, const Vec3& euler = Vec3(0.f), const Paint& paint = {});
  // An ellipsoid lying along z (its poles front and back), radii along the
  // model's axes, pitched nose down by `pitch` degrees.
  void BallZ(int bone, const Vec3& centre, const Vec3& radii, const Vec4& color, int segments = 8,
             int rings = 6, float pitch = 0.f, const Paint& paint = {});
  // A tube from `a` to `b`, radius r0 at a and r1 at b.
  // `bands` splits it along its length (for painted patterns).
  void Tube(int bone, const Vec3& a, const Vec3& b, float r0, float r1, const Vec4& color,
            int segments = 6, const Paint& paint = {}, int bands = 1);
  // A surface of revolution whose axis runs from `a` to `b`; profile x is the
  // radius and y the share (0..1) of the way from a to b.
  void Lathe(int bone, const Vec3& a, const Vec3& b, const std::vector<Vec2>& profile,
             const Vec4& color, int segments = 8, const Paint& paint = {}, bool caps = true);
  // A lumpy faceted rock: a ball whose corners are pushed in and out.
  void Rock(int bone, const Vec3& centre, const Vec3& radii, const Vec4& color, uint32_t seed,
            const Vec3& euler = Vec3(0.f), const Paint& paint = {});
  // One flat triangle (a grass blade between two feet and a tip).
  void Card(int bone, const Vec3& a, const Vec3& b, const Vec3& c, const Vec4& color);
  void SetDoubleSided() { def_.doubleSided = true; }
  // The same part on both sides: `part(side)` with side -1 (left) and +1 (right).
  static void Mirror(const std::function<void(float side)>& part) {
    part(-1.f);
    part(1.f);
  }

  RigSlots& slots() { return def_.slots; }
  Gait& gait() { return def_.gait; }
  const BoneDef& bone(int i) const { return def_.bones[size_t(i)]; }

  ModelDef Finish();

 private:
  ModelDef def_;
};

// Stripes across a body: faces whose centre falls in a band of `period`
// along `axis` (offset by a wobble) get `color`.
Paint Stripes(const Vec3& axis, float period, float width, const Vec4& color, float wobble = 0.f);
// Every other ring band of a turned part gets `color` (clean zebra rings);
// bands before `from` and after `to` (shares of the part) are left alone.
Paint BandStripes(const Vec4& color, int every = 2, float from = 0.f, float to = 1.f);
// Faces facing down (normal.y < -threshold) get `color`: pale bellies.
Paint Belly(const Vec4& color, float threshold = 0.35f);
// Faces below a height get `color`: socks, muddy feet.
Paint Below(float y, const Vec4& color);
// Irregular patches (giraffe, hyena spots): cells of `cell` size, a share
// `amount` of which are coloured.
Paint Patches(float cell, float amount, const Vec4& color, uint32_t seed);
// First paint that answers wins.
Paint Layered(std::vector<Paint> paints);

}  // namespace sv
