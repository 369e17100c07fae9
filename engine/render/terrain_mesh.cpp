#include "engine/render/terrain_mesh.h"

namespace sv {

namespace {
float Jitter(int x, int z, int k) {
  uint32_t h = uint32_t(x) * 73856093u ^ uint32_t(z) * 19349663u ^ uint32_t(k) * 83492791u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return float(h & 1023u) / 1023.f - 0.5f;
}
}  // namespace

MeshData BuildTerrainMesh(const HeightGrid& g, const TerrainRenderer::Look& look) {
  MeshData m;
  if (!g.valid()) return m;
  const int nx = g.samplesX, nz = g.samplesZ;
  auto pos = [&](int x, int z) {
    return Vec3((float(x) / float(nx - 1) - 0.5f) * g.size.x, g.At(x, z),
                (float(z) / float(nz - 1) - 0.5f) * g.size.y);
  };
  // Two vertices a grid point. Faces take their colour and light from their
  // last vertex (flat shading): cell (x, z) ends both its faces on the two
  // copies of its far corner (x + 1, z + 1), so every face still gets its own
  // look while the vertex stage runs a third as often as with three a face.
  auto index = [&](int x, int z, int copy) { return uint32_t((z * nx + x) * 2 + copy); };
  m.vertices.resize(size_t(nx) * size_t(nz) * 2);
  for (int z = 0; z < nz; ++z) {
    for (int x = 0; x < nx; ++x) {
      for (int c = 0; c < 2; ++c) {
        Vertex& v = m.vertices[index(x, z, c)];
        v.position = pos(x, z);
        v.normal = vec3::up;
      }
    }
  }
  m.indices.reserve(size_t(nx - 1) * size_t(nz - 1) * 6);
  for (int z = 0; z + 1 < nz; ++z) {
    for (int x = 0; x + 1 < nx; ++x) {
      const uint32_t corners[2][2] = {{index(x, z, 0), index(x, z + 1, 0)},
                                      {index(x, z, 0), index(x + 1, z, 0)}};
      for (int t = 0; t < 2; ++t) {
        uint32_t a = corners[t][0], b = corners[t][1], last = index(x + 1, z + 1, t);
        Vec3 pa = m.vertices[a].position, pb = m.vertices[b].position,
             pc = m.vertices[last].position;
        Vec3 n = Normalized(glm::cross(pb - pa, pc - pa));
        if (n.y < 0.f) {
          // Keep the shared corner last; turn the face by swapping the others.
          std::swap(a, b);
          n = -n;
        }
        float h = (pa.y + pb.y + pc.y) / 3.f;
        float slope = 1.f - n.y;
        Vec3 col;
        if (h < look.shoreHeight) {
          col = look.low;
        } else {
          float k = glm::smoothstep(look.shoreHeight, look.shoreHeight + 0.5f, h);
          col = glm::mix(look.low, look.grass, k);
          float d = glm::smoothstep(look.dryHeight - 0.4f, look.dryHeight + 0.4f, h);
          col = glm::mix(col, look.dry, d);
        }
        col = glm::mix(col, look.slope, glm::smoothstep(0.08f, 0.22f, slope));
        // A little variety per facet keeps the low-poly ground alive.
        col *= 1.f + Jitter(x, z, t) * 0.05f;
        col.g *= 1.f + Jitter(z, x, t + 7) * 0.03f;
        Vertex& lv = m.vertices[last];
        lv.normal = n;
        lv.color = PackColor(Vec4(col, 1.f));
        m.indices.insert(m.indices.end(), {a, b, last});
      }
    }
  }
  return m;
}

MeshData BuildWaterMesh(bool disc) {
  MeshData m;
  const int rings = 14, segs = 40, grid = 24;
  auto add = [&](const Vec3& p, float edge) {
    Vertex v;
    v.position = p;
    v.normal = vec3::up;
    v.bone = edge;
    m.vertices.push_back(v);
    return uint32_t(m.vertices.size() - 1);
  };
  // Faces wind so their normal, by cross(b - a, c - a), points up.
  auto tri = [&](uint32_t a, uint32_t b, uint32_t c) {
    Vec3 n = glm::cross(m.vertices[b].position - m.vertices[a].position,
                        m.vertices[c].position - m.vertices[a].position);
    if (n.y < 0.f) std::swap(b, c);
    m.indices.insert(m.indices.end(), {a, b, c});
  };
  if (disc) {
    uint32_t centre = add(Vec3(0.f), 0.f);
    std::vector<uint32_t> prev;
    for (int r = 1; r <= rings; ++r) {
      float rr = float(r) / float(rings);
      std::vector<uint32_t> ring;
      for (int s = 0; s < segs; ++s) {
        float a = 2.f * kPi * float(s) / float(segs);
        ring.push_back(add(Vec3(std::cos(a), 0.f, std::sin(a)) * (0.5f * rr), rr));
      }
      for (int s = 0; s < segs; ++s) {
        int n = (s + 1) % segs;
        if (r == 1) {
          tri(centre, ring[size_t(s)], ring[size_t(n)]);
        } else {
          tri(prev[size_t(s)], ring[size_t(s)], ring[size_t(n)]);
          tri(prev[size_t(s)], ring[size_t(n)], prev[size_t(n)]);
        }
      }
      prev = std::move(ring);
    }
  } else {
    for (int z = 0; z <= grid; ++z) {
      for (int x = 0; x <= grid; ++x) {
        float u = float(x) / grid - 0.5f, w = float(z) / grid - 0.5f;
        add(Vec3(u, 0.f, w), std::max(std::fabs(u), std::fabs(w)) * 2.f);
      }
    }
    auto at = [&](int x, int z) { return uint32_t(z * (grid + 1) + x); };
    for (int z = 0; z < grid; ++z) {
      for (int x = 0; x < grid; ++x) {
        tri(at(x, z), at(x + 1, z), at(x + 1, z + 1));
        tri(at(x, z), at(x + 1, z + 1), at(x, z + 1));
      }
    }
  }
  return m;
}

}  // namespace sv
