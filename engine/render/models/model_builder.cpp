/*
 * Builds one model's mesh and skeleton by gathering parts into a single ModelDef. The shape
 * helpers each make a mesh in its own space, work out where it goes and hand it to Add, which
 * binds it to a bone and lets a Paint recolour its faces. The facet share is a per-thread setting
 * outside the builder, so it has to be set before parts are added. Bones come before the parts
 * that name them, and Finish comes last because it moves the model out. The paint factories at the
 * end return closures that Add calls once per face.
 */
#include "engine/render/models/model_builder.h"

namespace sv {

namespace {
// Each thread has its own value, so two threads can build at different detail. It holds until set
// again and outlives the builder.
thread_local float tDetail = 1.f;
}  // namespace

void ModelBuilder::SetDetail(float detail) { tDetail = std::clamp(detail, 0.1f, 1.f); }

// Rounds to the nearest count, then applies the floor: 8 segments at 0.5 give 4, and 5 at 0.1 give
// the minimum. The floor also holds at full detail.
int ModelBuilder::Facets(int segments, int minimum) {
  return std::max(minimum, int(std::lround(float(segments) * tDetail)));
}

ModelBuilder::ModelBuilder(std::string name, Rig rig) {
  def_.name = std::move(name);
  def_.rig = rig;
  def_.bones.push_back({"root", -1, Vec3(0.f)});
}

// The index is the bone's place in the list and never shifts. A child needs its parent's index, so
// parents are added first.
int ModelBuilder::Bone(std::string name, int parent, const Vec3& pivot) {
  def_.bones.push_back({std::move(name), parent, pivot});
  return static_cast<int>(def_.bones.size() - 1);
}

void ModelBuilder::Add(int bone, const MeshData& shape, const Mat4& xf, const Vec4& color,
                       const Paint& paint, const std::vector<float>& bandEdges) {
  if (tDetail < 0.99f) {
    // Reduced versions leave out parts too small to see from afar.
    MeshBounds local = shape.ComputeBounds();
    // The 3x3 part drops the translation, so only the part's turned and scaled size counts, not
    // where it sits.
    Vec3 ext = glm::abs(glm::mat3(xf) * local.size());
    float biggest = std::max({ext.x, ext.y, ext.z});
    // A part 0.1 across stays at detail 0.5 but goes at 0.33. Its bone stays either way, so bone
    // indices match at every level of detail.
    if (biggest < (tDetail < 0.4f ? 0.12f : 0.06f)) return;
  }
  // Taken before Append, so painting below touches this part's vertices alone.
  size_t first = def_.mesh.vertices.size();
  def_.mesh.Append(shape, xf, color, bone);
  if (!paint) return;
  // Faces own their vertices (the parts are faceted), so colour by face.
  auto& v = def_.mesh.vertices;
  const auto& sv = shape.vertices;
  int bands = std::max(1, int(bandEdges.size()) - 1);
  for (size_t i = first; i + 2 < v.size(); i += 3) {
    PaintFace f;
    f.centre = (v[i].position + v[i + 1].position + v[i + 2].position) / 3.f;
    f.normal = v[i].normal;
    f.bands = bands;
    if (bandEdges.size() >= 2) {
      size_t k = i - first;
      // Bands are measured in the shape's own space, because placing may have turned or stretched
      // it. This needs Append to keep the vertices in order, one for one.
      float y = (sv[k].position.y + sv[k + 1].position.y + sv[k + 2].position.y) / 3.f;
      bool up = bandEdges.back() >= bandEdges.front();
      int band = 0;
      // The outer edges are skipped, so a face at either end falls in the first or last band. With
      // edges -1, -0.3, 0.3, 1 a face at y = 0 passes only the first inner edge and gets band 1 of
      // 3.
      for (size_t e = 1; e + 1 < bandEdges.size(); ++e) {
        if (up ? y > bandEdges[e] : y < bandEdges[e]) band = int(e);
      }
      f.band = band;
    }
    if (auto col = paint(f)) {
      uint32_t p = PackColor(*col);
      v[i].color = v[i + 1].color = v[i + 2].color = p;
    }
  }
}

namespace {
Mat4 Place(const Vec3& centre, const Vec3& euler, const Vec3& scale = Vec3(1.f)) {
  return TRS(centre, Euler(euler), scale);
}
}  // namespace

void ModelBuilder::Box(int bone, const Vec3& centre, const Vec3& size, const Vec4& color,
                       const Vec3& euler, const Paint& paint) {
  Add(bone, MakeBox(size), Place(centre, euler), color, paint);
}

void ModelBuilder::Taper(int bone, const Vec3& centre, const Vec3& size, const Vec2& topScale,
                         const Vec4& color, const Vec3& euler, const Paint& paint) {
  Add(bone, MakeTaperedBox(size, topScale), Place(centre, euler), color, paint);
}

void ModelBuilder::Ball(int bone, const Vec3& centre, const Vec3& radii, const Vec4& color,
                        int segments, int rings, const Vec3& euler, const Paint& paint) {
  static thread_local MeshData unit;
  segments = Facets(segments, 4);
  rings = Facets(rings, tDetail < 0.4f ? 2 : 3);
  unit = MakeSphere(1.f, segments, rings);
  std::vector<float> edges;
  if (paint) {
    for (int r = 0; r <= std::max(rings, 2); ++r) {
      // Ring heights at equal angles on the unit ball, bottom to top: four rings give -1, -0.71,
      // 0, 0.71, 1. The radii are applied later by the placement, so they don't belong here.
      edges.push_back(-std::cos(kPi * float(r) / float(std::max(rings, 2))));
    }
  }
  Add(bone, unit, Place(centre, euler, radii), color, paint, edges);
}

void ModelBuilder::Rock(int bone, const Vec3& centre, const Vec3& radii, const Vec4& color,
                        uint32_t seed, const Vec3& euler, const Paint& paint) {
  MeshData m = MakeSphere(1.f, Facets(7, 5), Facets(5, 3));
  // Corners shared by several faces sit at one place, so the same push keeps
  // the surface closed.
  for (auto& v : m.vertices) {
    // Rounding to thousandths gives corners that differ only by float noise the same hash, and so
    // the same push.
    glm::ivec3 q(glm::round(v.position * 1000.f));
    uint32_t h = uint32_t(q.x) * 73856093u ^ uint32_t(q.y) * 19349663u ^ uint32_t(q.z) * 83492791u ^
                 (seed * 2654435761u);
    h = (h ^ (h >> 13)) * 1274126177u;
    // Ten hash bits give a push from 0.78 to 1.18 times the radius.
    float k = 0.78f + 0.4f * float(h & 1023u) / 1023.f;
    v.position *= k;
    if (v.position.y < -0.55f) v.position.y = -0.55f;  // a flat base to sit on
  }
  MeshData flat;
  flat.vertices = m.vertices;
  flat.indices = m.indices;
  flat.Flatten();
  Add(bone, flat, Place(centre, euler, radii), color, paint);
}

void ModelBuilder::Card(int bone, const Vec3& a, const Vec3& b, const Vec3& c, const Vec4& color) {
  MeshData m;
  Vec3 n = Normalized(glm::cross(b - a, c - a));
  for (const Vec3& p : {a, b, c}) {
    Vertex v;
    v.position = p;
    v.normal = n;
    m.vertices.push_back(v);
  }
  m.indices = {0, 1, 2};
  Add(bone, m, Mat4(1.f), color);
}

void ModelBuilder::BallZ(int bone, const Vec3& centre, const Vec3& radii, const Vec4& color,
                         int segments, int rings, float pitch, const Paint& paint) {
  // Turning 90 degrees about x lays the ball's own y along z, so the y and z radii swap first: (1,
  // 2, 3) goes in as (1, 3, 2) and comes out 3 long in z.
  Ball(bone, centre, Vec3(radii.x, radii.z, radii.y), color, segments, rings,
       Vec3(90.f + pitch, 0.f, 0.f), paint);
}

void ModelBuilder::Tube(int bone, const Vec3& a, const Vec3& b, float r0, float r1,
                        const Vec4& color, int segments, const Paint& paint, int bands) {
  Vec3 d = b - a;
  float len = glm::length(d);
  // Ends this close give no direction to divide by, so the part is left out.
  if (len < 1e-5f) return;
  // Bands shrink with detail too, so a paint must use the count in its PaintFace, not the one
  // asked for here.
  bands = Facets(std::max(bands, 1), 1);
  segments = Facets(segments, 3);
  std::vector<Vec2> profile;
  for (int i = 0; i <= bands; ++i) {
    float t = float(i) / float(bands);
    profile.push_back(Vec2(glm::mix(r0, r1, t), t * len));
  }
  MeshData m = MakeLathe(profile, segments);
  std::vector<float> edges;
  for (const Vec2& q : profile) edges.push_back(q.y);
  Add(bone, m, TRS(a, FromToRotation(vec3::up, d / len), Vec3(1.f)), color, paint, edges);
}

void ModelBuilder::Lathe(int bone, const Vec3& a, const Vec3& b, const std::vector<Vec2>& profile,
                         const Vec4& color, int segments, const Paint& paint, bool caps) {
  Vec3 d = b - a;
  float len = glm::length(d);
  if (len < 1e-5f) return;
  std::vector<Vec2> p;
  for (const Vec2& q : profile) p.push_back(Vec2(q.x, q.y * len));
  MeshData m = MakeLathe(p, Facets(segments, 4), caps);
  std::vector<float> edges;
  for (const Vec2& q : p) edges.push_back(q.y);
  Add(bone, m, TRS(a, FromToRotation(vec3::up, d / len), Vec3(1.f)), color, paint, edges);
}

// Bounds cover the rest pose only. The builder is spent afterwards, so slots and gait must be
// filled in before this.
ModelDef ModelBuilder::Finish() {
  def_.bounds = def_.mesh.ComputeBounds();
  return std::move(def_);
}

int ModelDef::BoneIndex(std::string_view n) const {
  for (size_t i = 0; i < bones.size(); ++i) {
    if (bones[i].name == n) return static_cast<int>(i);
  }
  return -1;
}

Paint Stripes(const Vec3& axis, float period, float width, const Vec4& color, float wobble) {
  Vec3 ax = Normalized(axis);
  return [=](const PaintFace& f) -> std::optional<Vec4> {
    const Vec3& c = f.centre;
    float s = glm::dot(c, ax) + wobble * std::sin(c.y * 9.f + c.x * 5.f);
    // The fraction of a period, kept in 0..1 by floor even for negative places: s = -0.1 with
    // period 0.4 gives 0.75. `width` is therefore a share of the period, not a length.
    float u = s / period - std::floor(s / period);
    if (u < width) return color;
    return std::nullopt;
  };
}

Paint BandStripes(const Vec4& color, int every, float from, float to) {
  return [=](const PaintFace& f) -> std::optional<Vec4> {
    // The middle of the band decides: of 6 bands, band 1 sits at 0.25, so `from` = 0.2 keeps it
    // and drops band 0 at 0.08.
    float at = (float(f.band) + 0.5f) / float(f.bands);
    if (at < from || at > to) return std::nullopt;
    if (f.band % std::max(every, 1) == 1) return color;
    return std::nullopt;
  };
}

Paint Belly(const Vec4& color, float threshold) {
  return [=](const PaintFace& f) -> std::optional<Vec4> {
    if (f.normal.y < -threshold) return color;
    return std::nullopt;
  };
}

Paint Below(float y, const Vec4& color) {
  return [=](const PaintFace& f) -> std::optional<Vec4> {
    if (f.centre.y < y) return color;
    return std::nullopt;
  };
}

Paint Patches(float cell, float amount, const Vec4& color, uint32_t seed) {
  return [=](const PaintFace& f) -> std::optional<Vec4> {
    const Vec3& c = f.centre;
    // Nearest of jittered cell centres (a cheap Voronoi) decides the patch.
    Vec3 q = c / cell;
    // Floor rather than a plain cast, which would merge the cells on both sides of zero.
    glm::ivec3 base(std::floor(q.x), std::floor(q.y), std::floor(q.z));
    float best = 1e9f, second = 1e9f;
    uint32_t bestId = 0;
    for (int dx = -1; dx <= 1; ++dx) {
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dz = -1; dz <= 1; ++dz) {
          glm::ivec3 k = base + glm::ivec3(dx, dy, dz);
          uint32_t h = uint32_t(k.x) * 73856093u ^ uint32_t(k.y) * 19349663u ^
                       uint32_t(k.z) * 83492791u ^ seed;
          h = (h ^ (h >> 13)) * 1274126177u;
          Vec3 jitter(float(h & 255u) / 255.f, float((h >> 8) & 255u) / 255.f,
                      float((h >> 16) & 255u) / 255.f);
          float d = glm::length(Vec3(k) + jitter - q);
          if (d < best) {
            second = best;
            best = d;
            bestId = h;
          } else if (d < second) {
            second = d;
          }
        }
      }
    }
    // The top hash byte picks the colour while the lower three place the centre, so the two don't
    // follow each other.
    bool in = float((bestId >> 24) & 255u) / 255.f < amount;
    // Keep a thin line of the base colour between patches.
    if (in && second - best > 0.12f) return color;
    return std::nullopt;
  };
}

Paint Layered(std::vector<Paint> paints) {
  return [ps = std::move(paints)](const PaintFace& f) -> std::optional<Vec4> {
    for (const auto& p : ps) {
      // Calling an empty std::function throws, so unset paints are passed over.
      if (!p) continue;
      if (auto r = p(f)) return r;
    }
    return std::nullopt;
  };
}

}  // namespace sv
