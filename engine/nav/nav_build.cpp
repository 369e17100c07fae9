/*
 * Turns a triangle soup into navigation mesh tiles with Recast, keeps them in a cache file and
 * makes a Detour mesh from them. BuildMesh cuts the ground plane into square tiles, hands each
 * triangle to the tiles it may touch and lets a pool of threads run BuildTile on them. InputKey
 * hashes what the result depends on; SaveCache writes that key beside the tiles, and LoadCache
 * gives them back only if the key, sizes and hash agree. CreateNavMesh works the same on built or
 * loaded data, since both arrive as a MeshData.
 */
#include "engine/nav/nav_build.h"

#include <DetourAlloc.h>
#include <DetourCommon.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <thread>

#include "engine/core/write_file.h"

namespace sv::nav {
namespace {

constexpr uint32_t kMagic = 0x4D4E5653;  // "SVNM"

// Each step can be undone, so two different inputs never give the same output. Zero maps to zero.
uint64_t Mix(uint64_t x) {
  x ^= x >> 30;
  x *= 0xbf58476d1ce4e5b9ull;
  x ^= x >> 27;
  x *= 0x94d049bb133111ebull;
  x ^= x >> 31;
  return x;
}

// Goes to disk as raw bytes, 4 + 4 + 8 + 8 + 8 = 32 with no padding, in the machine's own byte
// order. payloadHash is seeded with key, so a payload does not verify under another key.
struct Header {
  uint32_t magic;
  uint32_t version;
  uint64_t key;
  uint64_t payloadSize;
  uint64_t payloadHash;
};

// Copies the object's bytes as they lie in memory, so T must be trivially copyable and hold no
// pointers. The order of Put calls in SaveCache must match that of the Get calls in LoadCache.
template <class T>
void Put(std::vector<unsigned char>& out, const T& v) {
  const auto* p = reinterpret_cast<const unsigned char*>(&v);
  out.insert(out.end(), p, p + sizeof(T));
}

// Moves `at` past the value on success; with too few bytes left, both `at` and `v` stay as they
// were. The first test keeps the unsigned subtraction from wrapping.
template <class T>
bool Get(const std::vector<unsigned char>& in, size_t& at, T& v) {
  if (in.size() < at || in.size() - at < sizeof(T)) return false;
  std::memcpy(&v, in.data() + at, sizeof(T));
  at += sizeof(T);
  return true;
}

// Copies the highest set bit into all lower ones, then adds one: 5 becomes 4 (100b), 7 (111b),
// then 8. The first decrement keeps exact powers as they are; 0 wraps round and comes back as 0.
unsigned NextPow2(unsigned v) {
  v--;
  v |= v >> 1;
  v |= v >> 2;
  v |= v >> 4;
  v |= v >> 8;
  v |= v >> 16;
  return v + 1;
}

// Rounds down: 16 gives 4, 17 also gives 4, and both 0 and 1 give 0.
unsigned Log2(unsigned v) {
  unsigned r = 0;
  while (v >>= 1) ++r;
  return r;
}

// One cell of the tile grid. y counts rows along world z, and tris holds triples of indices into
// the soup's shared vertices.
struct TileJob {
  int x, y;
  std::vector<int> tris;
};

// True with out.data left empty means the tile has nothing to walk on; false means a step failed.
// Several threads run this at once, so it may only read the soup and settings and write to its own
// job and out.
bool BuildTile(const TriangleSoup& soup, const rcConfig& base, const BuildSettings& s,
               const float* origin, float tileWorld, TileJob& job, Tile& out) {
  rcContext ctx(false);
  rcConfig cfg = base;
  // The tile's box is widened by the border on each side so that geometry just outside still
  // shapes its edge. With 0.25 cells, 64 cells a tile and a border of 5, tile 1 spans 16 to 32
  // from the origin but is voxelized from 14.75 to 33.25, which is the 74 cells of cfg.width. The
  // vertical bounds stay those of the whole soup.
  cfg.bmin[0] = origin[0] + static_cast<float>(job.x) * tileWorld -
                static_cast<float>(cfg.borderSize) * cfg.cs;
  cfg.bmin[2] = origin[2] + static_cast<float>(job.y) * tileWorld -
                static_cast<float>(cfg.borderSize) * cfg.cs;
  cfg.bmax[0] = origin[0] + static_cast<float>(job.x + 1) * tileWorld +
                static_cast<float>(cfg.borderSize) * cfg.cs;
  cfg.bmax[2] = origin[2] + static_cast<float>(job.y + 1) * tileWorld +
                static_cast<float>(cfg.borderSize) * cfg.cs;
  // Recast wants a flat float array, so this relies on Vec3 being three packed floats.
  const float* verts = &soup.vertices[0].x;
  int nv = static_cast<int>(soup.vertices.size());
  int nt = static_cast<int>(job.tris.size() / 3);
  if (nt == 0) return true;

  // Frees whatever has been allocated on every return path. The Recast free functions accept null,
  // so stages not reached need no check.
  struct Guard {
    rcHeightfield* hf = nullptr;
    rcCompactHeightfield* chf = nullptr;
    rcContourSet* cset = nullptr;
    rcPolyMesh* pmesh = nullptr;
    rcPolyMeshDetail* dmesh = nullptr;
    ~Guard() {
      rcFreeHeightField(hf);
      rcFreeCompactHeightfield(chf);
      rcFreeContourSet(cset);
      rcFreePolyMesh(pmesh);
      rcFreePolyMeshDetail(dmesh);
    }
  } g;
  g.hf = rcAllocHeightfield();
  if (!g.hf || !rcCreateHeightfield(&ctx, *g.hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs,
                                    cfg.ch)) {
    return false;
  }
  // Zero is Recast's unwalkable area. Triangles steeper than the slope limit keep it, yet are
  // still rasterized and so act as obstacles.
  std::vector<unsigned char> areas(static_cast<size_t>(nt), 0);
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nv, job.tris.data(), nt,
                          areas.data());
  if (!rcRasterizeTriangles(&ctx, verts, nv, job.tris.data(), areas.data(), nt, *g.hf,
                            cfg.walkableClimb)) {
    return false;
  }
  // The order matters: this filter can make low spans walkable again, so it has to run before the
  // ledge and headroom filters take spans away.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *g.hf);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *g.hf);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *g.hf);
  g.chf = rcAllocCompactHeightfield();
  if (!g.chf ||
      !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *g.hf, *g.chf)) {
    return false;
  }
  // The compact copy replaces it, so its memory goes back before the later stages. The null keeps
  // Guard from freeing it twice.
  rcFreeHeightField(g.hf);
  g.hf = nullptr;
  // Pulls the walkable area back from walls and drops by the agent's radius, so paths can treat
  // the agent as a point. It must come before the distance field and regions, which are computed
  // from what is left.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *g.chf)) return false;
  if (!rcBuildDistanceField(&ctx, *g.chf)) return false;
  if (!rcBuildRegions(&ctx, *g.chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea))
    return false;
  g.cset = rcAllocContourSet();
  if (!g.cset ||
      !rcBuildContours(&ctx, *g.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *g.cset)) {
    return false;
  }
  // No contours means no walkable ground here, which is an empty tile and not a failure.
  if (g.cset->nconts == 0) return true;
  g.pmesh = rcAllocPolyMesh();
  if (!g.pmesh || !rcBuildPolyMesh(&ctx, *g.cset, cfg.maxVertsPerPoly, *g.pmesh)) return false;
  g.dmesh = rcAllocPolyMeshDetail();
  if (!g.dmesh || !rcBuildPolyMeshDetail(&ctx, *g.pmesh, *g.chf, cfg.detailSampleDist,
                                         cfg.detailSampleMaxError, *g.dmesh)) {
    return false;
  }
  if (g.pmesh->npolys == 0) return true;
  if (cfg.maxVertsPerPoly > DT_VERTS_PER_POLYGON) return false;
  // Detour's default filter passes only polygons with a matching flag bit, so a polygon left at 0
  // cannot be walked. The flag is set first because the next line overwrites the area it is read
  // from.
  for (int i = 0; i < g.pmesh->npolys; ++i) {
    g.pmesh->flags[i] = g.pmesh->areas[i] == RC_WALKABLE_AREA ? 1 : 0;
    if (g.pmesh->areas[i] == RC_WALKABLE_AREA) g.pmesh->areas[i] = 0;
  }
  dtNavMeshCreateParams p;
  // Zeroing also leaves the off-mesh connections, which are not used here, at a count of none.
  std::memset(&p, 0, sizeof(p));
  p.verts = g.pmesh->verts;
  p.vertCount = g.pmesh->nverts;
  p.polys = g.pmesh->polys;
  p.polyAreas = g.pmesh->areas;
  p.polyFlags = g.pmesh->flags;
  p.polyCount = g.pmesh->npolys;
  p.nvp = g.pmesh->nvp;
  p.detailMeshes = g.dmesh->meshes;
  p.detailVerts = g.dmesh->verts;
  p.detailVertsCount = g.dmesh->nverts;
  p.detailTris = g.dmesh->tris;
  p.detailTriCount = g.dmesh->ntris;
  // These three are in world units, unlike the cell counts of the same names in cfg.
  p.walkableHeight = s.agentHeight;
  p.walkableRadius = s.agentRadius;
  p.walkableClimb = s.stepHeight;
  p.tileX = job.x;
  p.tileY = job.y;
  p.tileLayer = 0;
  rcVcopy(p.bmin, g.pmesh->bmin);
  rcVcopy(p.bmax, g.pmesh->bmax);
  p.cs = cfg.cs;
  p.ch = cfg.ch;
  p.buildBvTree = true;
  unsigned char* data = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&p, &data, &size)) return false;
  out.x = job.x;
  out.y = job.y;
  // Detour allocated the buffer, so it is copied into the tile's own vector and given back with
  // dtFree.
  out.data.assign(data, data + size);
  dtFree(data);
  return true;
}

// The tile's own counts must fit inside it, or Detour would read past its end.
bool TileLayoutFits(const std::vector<unsigned char>& d) {
  // The caller must have checked that d holds at least a whole dtMeshHeader.
  const auto* h = reinterpret_cast<const dtMeshHeader*>(d.data());
  if (h->magic != DT_NAVMESH_MAGIC || h->version != DT_NAVMESH_VERSION) return false;
  const int counts[] = {h->vertCount,       h->polyCount,      h->maxLinkCount, h->detailMeshCount,
                        h->detailVertCount, h->detailTriCount, h->bvNodeCount,  h->offMeshConCount};
  // The cap also keeps the int products below from overflowing: 12 bytes times 2^24 is
  // 201,326,592.
  for (int c : counts) {
    if (c < 0 || c > (1 << 24)) return false;
  }
  // Adds up the sections Detour lays out one after another in a tile, each padded to four bytes.
  // It has to follow the layout of the Detour version in use.
  size_t need =
      static_cast<size_t>(dtAlign4(sizeof(dtMeshHeader))) +
      static_cast<size_t>(dtAlign4(static_cast<int>(sizeof(float)) * 3 * h->vertCount)) +
      static_cast<size_t>(dtAlign4(static_cast<int>(sizeof(dtPoly)) * h->polyCount)) +
      static_cast<size_t>(dtAlign4(static_cast<int>(sizeof(dtLink)) * h->maxLinkCount)) +
      static_cast<size_t>(dtAlign4(static_cast<int>(sizeof(dtPolyDetail)) * h->detailMeshCount)) +
      static_cast<size_t>(dtAlign4(static_cast<int>(sizeof(float)) * 3 * h->detailVertCount)) +
      static_cast<size_t>(dtAlign4(4 * h->detailTriCount)) +
      static_cast<size_t>(dtAlign4(static_cast<int>(sizeof(dtBVNode)) * h->bvNodeCount)) +
      static_cast<size_t>(
          dtAlign4(static_cast<int>(sizeof(dtOffMeshConnection)) * h->offMeshConCount));
  return need <= d.size();
}

}  // namespace

uint64_t Hash64(const void* data, size_t size, uint64_t seed) {
  // Four lanes of 8-byte words, then the tail; fast enough for megabytes of geometry.
  const auto* p = static_cast<const unsigned char*>(data);
  uint64_t lanes[4] = {seed ^ 0x9E3779B97F4A7C15ull, seed + 0x632BE59BD9B4E019ull, ~seed,
                       seed * 0xD6E8FEB86659FD93ull};
  size_t i = 0;
  for (; i + 32 <= size; i += 32) {
    for (int l = 0; l < 4; ++l) {
      uint64_t w;
      // memcpy because the data need not be aligned to eight bytes.
      std::memcpy(&w, p + i + 8 * l, 8);
      lanes[l] = (lanes[l] ^ w) * 0x9FB21C651E98DF25ull;
      lanes[l] ^= lanes[l] >> 29;
    }
  }
  // The different offsets keep lanes that hold equal values from cancelling each other in the XOR.
  uint64_t h = Mix(lanes[0]) ^ Mix(lanes[1] + 1) ^ Mix(lanes[2] + 2) ^ Mix(lanes[3] + 3);
  for (; i + 8 <= size; i += 8) {
    uint64_t w;
    std::memcpy(&w, p + i, 8);
    h = Mix(h ^ w);
  }
  uint64_t tail = 0;
  for (size_t k = 0; i < size; ++i, ++k) tail |= static_cast<uint64_t>(p[i]) << (8 * k);
  // The size tells apart inputs whose tails look alike: one zero byte and two zero bytes both
  // leave tail at 0.
  return Mix(h ^ tail ^ (size * 0xA24BAED4963EE407ull));
}

// Each hash seeds the next, so the order of the parts counts, and so does the order of vertices
// and indices. The constants written into BuildMesh are not part of the key; after changing one,
// raise kFormatVersion or old caches will still be accepted.
uint64_t InputKey(const TriangleSoup& soup, const BuildSettings& s) {
  uint64_t h = Hash64(&kFormatVersion, sizeof(kFormatVersion), 0x5AFA11ull);
  float f[6] = {s.agentRadius, s.agentHeight, s.maxSlope, s.stepHeight, s.cellSize, s.cellHeight};
  h = Hash64(f, sizeof(f), h);
  h = Hash64(&s.tileSize, sizeof(s.tileSize), h);
  h = Hash64(soup.vertices.data(), soup.vertices.size() * sizeof(Vec3), h);
  h = Hash64(soup.indices.data(), soup.indices.size() * sizeof(uint32_t), h);
  return h;
}

// False when the input is unusable, a tile fails or nothing is walkable. `out` may then be partly
// filled and must not be used.
bool BuildMesh(const TriangleSoup& soup, const BuildSettings& s, MeshData& out, int threads) {
  out = MeshData();
  if (soup.vertices.empty() || soup.indices.size() < 3) return false;
  // Written as negated comparisons so that NaN is refused too.
  if (!(s.cellSize > 0.f) || !(s.cellHeight > 0.f) || s.tileSize < 8) return false;
  float bmin[3], bmax[3];
  rcCalcBounds(&soup.vertices[0].x, static_cast<int>(soup.vertices.size()), bmin, bmax);
  bmin[1] -= s.cellHeight;
  bmax[1] += s.agentHeight;
  rcConfig cfg;
  std::memset(&cfg, 0, sizeof(cfg));
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.maxSlope;
  // Height and radius round up and climb rounds down, so rounding never lets the agent through a
  // tighter gap or up a higher step. At a cell height of 0.3, a height of 2 becomes 7 cells and a
  // step of 0.4 becomes 1.
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.stepHeight / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(12.f / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  // Region areas are in cells, so the ground they stand for shrinks with cellSize.
  cfg.minRegionArea = 8 * 8;
  cfg.mergeRegionArea = 20 * 20;
  cfg.maxVertsPerPoly = 6;
  cfg.tileSize = s.tileSize;
  // Erosion also eats walkableRadius cells inward from the heightfield's own edge; the border
  // keeps that loss outside the tile proper.
  cfg.borderSize = cfg.walkableRadius + 3;
  cfg.width = cfg.tileSize + cfg.borderSize * 2;
  cfg.height = cfg.tileSize + cfg.borderSize * 2;
  cfg.detailSampleDist = cfg.cs * 6.f;
  cfg.detailSampleMaxError = cfg.ch;
  rcVcopy(cfg.bmin, bmin);
  rcVcopy(cfg.bmax, bmax);
  int gw = 0, gh = 0;
  rcCalcGridSize(bmin, bmax, cfg.cs, &gw, &gh);
  // Rounds up so a partly filled last tile counts: 130 cells at 64 a tile give 3.
  int tw = (gw + cfg.tileSize - 1) / cfg.tileSize, th = (gh + cfg.tileSize - 1) / cfg.tileSize;
  float tileWorld = static_cast<float>(cfg.tileSize) * cfg.cs;
  // Tile and polygon numbers share 22 bits of Detour's 32-bit reference. 15 tiles round up to 16
  // and take 4 bits, leaving 18 for 262,144 polygons a tile; at the limit of 14 bits, 16,384 tiles
  // leave room for only 256 polygons each.
  unsigned tileBits = std::min(Log2(NextPow2(static_cast<unsigned>(tw * th))), 14u);
  if ((1u << tileBits) < static_cast<unsigned>(tw * th)) return false;  // too big a world
  unsigned polyBits = 22 - tileBits;
  dtNavMeshParams& np = out.params;
  rcVcopy(np.orig, bmin);
  np.tileWidth = tileWorld;
  np.tileHeight = tileWorld;
  np.maxTiles = static_cast<int>(1u << tileBits);
  np.maxPolys = static_cast<int>(1u << polyBits);

  // Hand each triangle to every tile (with its border) it may touch.
  std::vector<TileJob> jobs(static_cast<size_t>(tw * th));
  for (int y = 0; y < th; ++y) {
    for (int x = 0; x < tw; ++x) jobs[static_cast<size_t>(y * tw + x)] = {x, y, {}};
  }
  float border = static_cast<float>(cfg.borderSize) * cfg.cs;
  // One or two indices left over at the end are ignored.
  for (size_t t = 0; t + 2 < soup.indices.size(); t += 3) {
    const Vec3& a = soup.vertices[soup.indices[t]];
    const Vec3& b = soup.vertices[soup.indices[t + 1]];
    const Vec3& c = soup.vertices[soup.indices[t + 2]];
    // Uses the triangle's bounding box, relative to the grid's origin. With 16-unit tiles and a
    // border of 1.25, a triangle from 17 to 20 widens to 15.75 to 21.25 and goes to tiles 0 and 1.
    float minx = std::min({a.x, b.x, c.x}) - border - bmin[0],
          maxx = std::max({a.x, b.x, c.x}) + border - bmin[0];
    float minz = std::min({a.z, b.z, c.z}) - border - bmin[2],
          maxz = std::max({a.z, b.z, c.z}) + border - bmin[2];
    int x0 = std::max(0, static_cast<int>(std::floor(minx / tileWorld)));
    int x1 = std::min(tw - 1, static_cast<int>(std::floor(maxx / tileWorld)));
    int z0 = std::max(0, static_cast<int>(std::floor(minz / tileWorld)));
    int z1 = std::min(th - 1, static_cast<int>(std::floor(maxz / tileWorld)));
    for (int z = z0; z <= z1; ++z) {
      for (int x = x0; x <= x1; ++x) {
        auto& tris = jobs[static_cast<size_t>(z * tw + x)].tris;
        tris.insert(tris.end(),
                    {static_cast<int>(soup.indices[t]), static_cast<int>(soup.indices[t + 1]),
                     static_cast<int>(soup.indices[t + 2])});
      }
    }
  }
  std::vector<Tile> tiles(jobs.size());
  // char and not bool, because vector<bool> packs neighbours into one word and threads writing
  // different entries would race.
  std::vector<char> ok(jobs.size(), 1);
  std::atomic<size_t> next{0};
  auto work = [&] {
    // The counter hands each index to exactly one thread. Results are stored by index, so the
    // order of tiles does not depend on timing.
    for (size_t i; (i = next.fetch_add(1)) < jobs.size();) {
      ok[i] = BuildTile(soup, cfg, s, bmin, tileWorld, jobs[i], tiles[i]) ? 1 : 0;
      // Swapping with an empty vector releases the memory at once, which clear() would not do.
      std::vector<int>().swap(jobs[i].tris);
    }
  };
  // With no jobs, as when the soup is too narrow to cover a cell, one worker remains, finds
  // nothing to do and the build returns false.
  threads = std::max(1, std::min<int>(threads, static_cast<int>(jobs.size())));
  std::vector<std::thread> pool;
  // Starts at 1 because the calling thread is a worker as well.
  for (int i = 1; i < threads; ++i) pool.emplace_back(work);
  work();
  for (auto& t : pool) t.join();
  for (size_t i = 0; i < tiles.size(); ++i) {
    if (!ok[i]) return false;
    if (!tiles[i].data.empty()) out.tiles.push_back(std::move(tiles[i]));
  }
  return !out.tiles.empty();
}

namespace {

// Far beyond any mesh of ours; a bigger file is not our cache.
constexpr std::uintmax_t kMaxCacheBytes = 256u << 20;

// The whole file, read without following a link; false on a read error.
bool ReadAll(const std::string& path, std::uintmax_t size, std::vector<unsigned char>& bytes) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  bytes.resize(size);
  std::size_t have = 0;
  while (have < bytes.size()) {
    ssize_t n = ::read(fd, bytes.data() + have, bytes.size() - have);
    // A signal may interrupt the read before any byte arrives; that is no error, so it tries
    // again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    have += static_cast<std::size_t>(n);
  }
  ::close(fd);
  bytes.resize(have);
  // A file that shrank since its size was taken ends the loop early and fails here.
  return have == size;
}

}  // namespace

// `out` is written only when the result is Loaded. Stale means a well-marked file for another
// format or input; Corrupt means its contents do not hold together.
CacheLoad LoadCache(const std::string& path, uint64_t key, MeshData& out) {
  std::error_code ec;
  // Looks at the path itself, so a symbolic link is reported as NotAFile and not followed.
  std::filesystem::file_status st = std::filesystem::symlink_status(path, ec);
  if (!std::filesystem::exists(st)) return CacheLoad::Missing;
  if (!std::filesystem::is_regular_file(st)) return CacheLoad::NotAFile;
  std::uintmax_t size = std::filesystem::file_size(path, ec);
  // Checked before ReadAll allocates a buffer of this size.
  if (ec || size > kMaxCacheBytes) return CacheLoad::Corrupt;
  std::vector<unsigned char> bytes;
  if (!ReadAll(path, size, bytes)) return CacheLoad::Corrupt;
  size_t at = 0;
  Header h;
  if (!Get(bytes, at, h) || h.magic != kMagic) return CacheLoad::Corrupt;
  // Comes before the payload is looked at, since another version may lay it out differently.
  if (h.version != kFormatVersion || h.key != key) return CacheLoad::Stale;
  if (h.payloadSize != bytes.size() - at) return CacheLoad::Corrupt;
  if (Hash64(bytes.data() + at, bytes.size() - at, key) != h.payloadHash) return CacheLoad::Corrupt;
  MeshData d;
  uint32_t count = 0;
  if (!Get(bytes, at, d.params) || !Get(bytes, at, count)) return CacheLoad::Corrupt;
  // A negative maxTiles counts as zero, so the cast cannot turn it into a huge limit.
  if (count > static_cast<uint32_t>(std::max(d.params.maxTiles, 0))) return CacheLoad::Corrupt;
  for (uint32_t i = 0; i < count; ++i) {
    Tile t;
    uint32_t size = 0;
    if (!Get(bytes, at, t.x) || !Get(bytes, at, t.y) || !Get(bytes, at, size))
      return CacheLoad::Corrupt;
    // TileLayoutFits and CreateNavMesh both read the header straight from these bytes, so it must
    // be there in full.
    if (size < sizeof(dtMeshHeader) || bytes.size() - at < size) return CacheLoad::Corrupt;
    t.data.assign(bytes.begin() + static_cast<long>(at),
                  bytes.begin() + static_cast<long>(at + size));
    at += size;
    if (!TileLayoutFits(t.data)) return CacheLoad::Corrupt;
    d.tiles.push_back(std::move(t));
  }
  if (at != bytes.size()) return CacheLoad::Corrupt;
  out = std::move(d);
  return CacheLoad::Loaded;
}

bool SaveCache(const std::string& path, uint64_t key, const MeshData& data) {
  std::vector<unsigned char> payload;
  Put(payload, data.params);
  Put(payload, static_cast<uint32_t>(data.tiles.size()));
  for (const Tile& t : data.tiles) {
    Put(payload, t.x);
    Put(payload, t.y);
    Put(payload, static_cast<uint32_t>(t.data.size()));
    payload.insert(payload.end(), t.data.begin(), t.data.end());
  }
  Header h{kMagic, kFormatVersion, key, payload.size(),
           Hash64(payload.data(), payload.size(), key)};
  std::error_code ec;
  std::filesystem::path p(path);
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
  // Write beside it and rename, so a crash never leaves half a cache.
  std::string tmp = path + ".tmp";
  // A file left by an interrupted run would make the O_EXCL open below fail.
  std::filesystem::remove(tmp, ec);
  {
    // A fresh file of our own: never through a link, never over one.
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = WriteAll(fd, {reinterpret_cast<const char*>(&h), sizeof(h)}) &&
              WriteAll(fd, {reinterpret_cast<const char*>(payload.data()), payload.size()});
    // close comes first in the expression so that it runs even after a failed write; its own error
    // counts as a failure too.
    ok = ::close(fd) == 0 && ok;
    if (!ok) {
      std::filesystem::remove(tmp, ec);
      return false;
    }
  }
  // The temporary file is in the same directory, so the rename replaces the old cache in one step
  // and readers see either the old file or the new one.
  std::filesystem::rename(tmp, path, ec);
  if (ec) {
    std::filesystem::remove(tmp, ec);
    return false;
  }
  return true;
}

// The caller owns the result and frees it with dtFreeNavMesh. Null on any failure, and then
// *polygons is not touched.
dtNavMesh* CreateNavMesh(const MeshData& data, int* polygons) {
  dtNavMesh* mesh = dtAllocNavMesh();
  if (!mesh) return nullptr;
  if (dtStatusFailed(mesh->init(&data.params))) {
    dtFreeNavMesh(mesh);
    return nullptr;
  }
  int polys = 0;
  for (const Tile& t : data.tiles) {
    // Detour writes links into the tile and, with DT_TILE_FREE_DATA, frees it with the mesh. A
    // copy from dtAlloc meets both needs and leaves `data` unchanged for saving or another mesh.
    auto* copy =
        static_cast<unsigned char*>(dtAlloc(static_cast<int>(t.data.size()), DT_ALLOC_PERM));
    if (!copy) {
      dtFreeNavMesh(mesh);
      return nullptr;
    }
    std::memcpy(copy, t.data.data(), t.data.size());
    polys += reinterpret_cast<const dtMeshHeader*>(copy)->polyCount;
    if (dtStatusFailed(
            mesh->addTile(copy, static_cast<int>(t.data.size()), DT_TILE_FREE_DATA, 0, nullptr))) {
      // A tile that was refused still belongs to us; those added earlier go with the mesh.
      dtFree(copy);
      dtFreeNavMesh(mesh);
      return nullptr;
    }
  }
  if (polygons) *polygons = polys;
  return mesh;
}

}  // namespace sv::nav
