// The model kit: every model the game needs exists, is well formed at each
// level of detail, and the poser moves it the way each clip promises.
#include <gtest/gtest.h>

#include <set>

#include "engine/render/models/model.h"
#include "engine/render/models/pose.h"

namespace sv {
namespace {

// What the game's scenes and prefabs ask the kit for.
const char* const kRequired[] = {
    "lion",          "lioness",     "lion_cub",   "zebra",     "ostrich",         "buffalo",
    "giraffe",       "rhino",       "elephant",   "crocodile", "croc_hatchling",  "croc_egg",
    "deer",          "hyena",       "vulture",    "tribesman", "hunterman",       "bear",
    "giant",         "defender",    "meat",       "bullet",    "acacia",          "tree",
    "baobab",        "bush",        "grass",      "rock",      "haven",           "meat_hole",
    "upgrade_stone", "breed_place", "pond",       "shrine",    "grow_meat_place", "defenders_post",
    "power_icon",    "shrine_tree", "guide_arrow"};

TEST(ModelKit, HasEveryModelTheGameNames) {
  std::set<std::string> names(ModelNames().begin(), ModelNames().end());
  for (const char* n : kRequired) EXPECT_TRUE(names.count(n)) << n;
  EXPECT_EQ(FindModel("unicorn"), nullptr);
}

class EachModel : public testing::TestWithParam<std::string> {};

// The model looked up without a level is the yardstick for the others. A pose is one matrix per
// bone, so the levels must agree on the number of bones for one pose to fit them all.
TEST_P(EachModel, IsWellFormedAtEveryLevelOfDetail) {
  const ModelDef* full = FindModel(GetParam());
  ASSERT_NE(full, nullptr);
  for (int lod = 0; lod < kModelLods; ++lod) {
    const ModelDef* m = FindModel(GetParam(), lod);
    ASSERT_NE(m, nullptr);
    SCOPED_TRACE("lod " + std::to_string(lod));
    ASSERT_GT(m->mesh.triangleCount(), 0u);
    ASSERT_EQ(m->bones.size(), full->bones.size());  // same skeleton, same poses
    // Starts at 1 because bone 0 is the root. With each parent stored before its children, one
    // forward pass can build all the bone matrices.
    for (size_t i = 1; i < m->bones.size(); ++i) {
      EXPECT_LT(m->bones[i].parent, int(i)) << "parents come first: " << m->bones[i].name;
      EXPECT_GE(m->bones[i].parent, 0);
    }
    for (const Vertex& v : m->mesh.vertices) {
      // The bone number is stored as a float in the vertex and later used as an index into the
      // skin matrices, so it has to stay below the bone count.
      ASSERT_LT(int(v.bone), int(m->bones.size()));
      // One sum covers three checks: a NaN or an infinity in any coordinate makes the total
      // non-finite.
      ASSERT_TRUE(std::isfinite(v.position.x + v.position.y + v.position.z));
    }
    if (lod > 0) {
      // Compared with the full model, not with the level before; an equal count is accepted, for
      // models too simple to thin out.
      EXPECT_LE(m->mesh.triangleCount(), full->mesh.triangleCount());
    }
  }
  // Standing on the ground at the origin, not floating or sunk (bullets and
  // icons float by design).
  static const std::set<std::string> kOffGround = {"bullet", "power_icon"};
  if (!kOffGround.count(GetParam())) {
    EXPECT_NEAR(full->bounds.min.y, 0.f, 0.12f);
  }
}

// Runs for whatever the catalogue lists, beyond the required names. A model's name is used as the
// test's name unchanged, so it must be letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Kit, EachModel, testing::ValuesIn(ModelNames()),
                         [](const auto& info) { return info.param; });

// Several state names share one clip, and an unknown or empty name falls back to Idle, so a state
// the kit has no movement for still gets a pose.
TEST(ClipFromName, ReadsTheAnimatorsStateNames) {
  struct Case {
    const char* state;
    Clip clip;
  } cases[] = {{"Idle", Clip::Idle},    {"Walk", Clip::Walk},     {"IsWalking", Clip::Walk},
               {"Run", Clip::Run},      {"Gallop", Clip::Run},    {"Eat", Clip::Eat},
               {"IsEating", Clip::Eat}, {"Drink", Clip::Eat},     {"Graze", Clip::Eat},
               {"Bite", Clip::Attack},  {"Strike", Clip::Attack}, {"Shoot", Clip::Attack},
               {"Hit", Clip::Hit},      {"Die", Clip::Die},       {"Dead", Clip::Die},
               {"Limp", Clip::Die},     {"Sleep", Clip::Sleep},   {"Swim", Clip::Swim},
               {"Fly", Clip::Fly},      {"Landing", Clip::Land},  {"", Clip::Idle},
               {"Dance", Clip::Idle}};
  for (const auto& c : cases) EXPECT_EQ(ClipFromName(c.state), c.clip) << c.state;
}

// Where a bone ends up in model space after posing.
Vec3 BoneAt(const ModelDef& m, const std::vector<Mat4>& skin, int bone) {
  // A skin matrix takes a point from the rest pose to the posed place, so the bone's rest pivot is
  // what goes in. An identity matrix gives the pivot back unchanged.
  return Vec3(skin[size_t(bone)] * Vec4(m.bones[size_t(bone)].pivot, 1.f));
}

// Blend 1 shows clip c alone, and blend 0 the previous clip alone. Fields not set here, such as
// seconds, keep their defaults. For a one-shot clip like Die, t = 1 is the end.
std::vector<Mat4> Pose(const ModelDef& m, Clip c, float t, float blend = 1.f,
                       Clip prev = Clip::Idle) {
  PoseInput in;
  in.clip = c;
  in.time = t;
  in.blend = blend;
  in.previousClip = prev;
  std::vector<Mat4> skin;
  ComputeSkin(m, in, skin);
  return skin;
}

// Lowest and highest point of the posed mesh.
std::pair<float, float> Extent(const ModelDef& m, const std::vector<Mat4>& skin) {
  // The limits start crossed over, so the first vertex replaces both. Each vertex follows a single
  // bone, hence one matrix per point.
  float lo = 1e9f, hi = -1e9f;
  for (const Vertex& v : m.mesh.vertices) {
    float y = (skin[size_t(v.bone)] * Vec4(v.position, 1.f)).y;
    lo = std::min(lo, y);
    hi = std::max(hi, y);
  }
  return {lo, hi};
}

class FourLegged : public testing::TestWithParam<std::string> {};

// The root's matrix turns the model's up direction; a height below 0.2 means it has tipped by more
// than about 78 degrees. The mesh may dip below the ground by at most a quarter of the standing
// height: 0.5 for an animal 2 tall.
TEST_P(FourLegged, DieLaysItOnItsSideOnTheGround) {
  const ModelDef& m = *FindModel(GetParam());
  auto skin = Pose(m, Clip::Die, 1.f);
  Vec3 up = glm::mat3(skin[0]) * vec3::up;
  EXPECT_LT(std::fabs(up.y), 0.2f) << "lying on its side";
  auto [lo, hi] = Extent(m, skin);
  EXPECT_GT(lo, -0.25f * m.bounds.size().y) << "not sunk into the ground";
  EXPECT_LT(hi, m.bounds.max.y) << "lower than standing";
}

// Slots hold bone indexes, negative where the model lacks the part. That decides the branch: a
// model with a trunk must move the trunk's second bone, the rest must drop the head by over a
// tenth of their height.
TEST_P(FourLegged, EatLowersTheHeadAndAttackOpensTheJaw) {
  const ModelDef& m = *FindModel(GetParam());
  int head = m.slots.head;
  ASSERT_GE(head, 0);
  if (int trunk = m.slots.trunk[1]; trunk >= 0) {
    // The elephant feeds with its trunk, curling it to its mouth.
    Vec3 hanging = BoneAt(m, Pose(m, Clip::Idle, 0.f), trunk);
    Vec3 feeding = BoneAt(m, Pose(m, Clip::Eat, 0.25f), trunk);
    EXPECT_GT(glm::distance(hanging, feeding), 0.2f);
  } else {
    float standing = BoneAt(m, Pose(m, Clip::Idle, 0.f), head).y;
    float eating = BoneAt(m, Pose(m, Clip::Eat, 0.25f), head).y;
    EXPECT_LT(eating, standing - 0.1f * m.bounds.size().y);
  }
  if (m.slots.jaw >= 0 && m.gait.attack == AttackStyle::Bite) {
    auto idle = Pose(m, Clip::Idle, 0.f), bite = Pose(m, Clip::Attack, 0.42f);
    // Undoing the head's matrix leaves only the jaw's turn relative to the head, so a lunge of the
    // neck or body does not count as an open mouth.
    glm::mat3 rel = glm::mat3(glm::inverse(bite[size_t(head)]) * bite[size_t(m.slots.jaw)]);
    // For a turn about the side axis, rel[2][2] is the cosine of the angle. Rounding can push it
    // just past 1, where acos would give NaN, hence the clamp.
    float open = glm::degrees(std::acos(std::clamp(rel[2][2], -1.f, 1.f)));
    EXPECT_GT(open, 12.f) << "jaw open while biting";
  }
}

// What is measured is the pivot of each front lower leg. The difference is taken without its sign,
// so either leg may lead.
TEST_P(FourLegged, WalkMovesOppositeLegsApart) {
  const ModelDef& m = *FindModel(GetParam());
  // At the start of the cycle one front leg reaches forward as the other pushes back.
  auto skin = Pose(m, Clip::Walk, 0.f);
  int fl = m.slots.legLower[0], fr = m.slots.legLower[1];
  // The two front feet are at different places along the body mid-stride.
  float zl = BoneAt(m, skin, fl).z, zr = BoneAt(m, skin, fr).z;
  EXPECT_GT(std::fabs(zl - zr), 0.04f);
}

// This list is kept by hand: a new four-legged model gets these checks once it is added here.
INSTANTIATE_TEST_SUITE_P(Animals, FourLegged,
                         testing::Values("lion", "lioness", "lion_cub", "defender", "zebra", "deer",
                                         "giraffe", "buffalo", "rhino", "elephant", "hyena",
                                         "bear"),
                         [](const auto& info) { return info.param; });

// Exact equality holds only if a time past the end is treated as the end, so that a dead animal
// neither starts over nor drifts.
TEST(Pose, OneShotClipsHoldTheirLastPose) {
  const ModelDef& m = *FindModel("zebra");
  auto end = Pose(m, Clip::Die, 1.f), later = Pose(m, Clip::Die, 3.f);
  for (size_t i = 0; i < end.size(); ++i) EXPECT_EQ(end[i], later[i]);
}

// Both ends of a fade are checked at one front leg: weight 1 must match the new clip played alone,
// weight 0 the old one.
TEST(Pose, AFadeStartsFromThePreviousClip) {
  const ModelDef& m = *FindModel("lion");
  auto run = Pose(m, Clip::Run, 0.3f);
  auto fadeStart = Pose(m, Clip::Idle, 0.f, 0.f, Clip::Run);
  auto fadeEnd = Pose(m, Clip::Idle, 0.f, 1.f, Clip::Run);
  auto idle = Pose(m, Clip::Idle, 0.f);
  int leg = m.slots.legLower[0];
  EXPECT_NEAR(glm::distance(BoneAt(m, fadeEnd, leg), BoneAt(m, idle, leg)), 0.f, 1e-4f);
  // At weight zero the pose is the run's at its own time (0 here).
  auto run0 = Pose(m, Clip::Run, 0.f);
  EXPECT_NEAR(glm::distance(BoneAt(m, fadeStart, leg), BoneAt(m, run0, leg)), 0.f, 1e-4f);
  (void)run;
}

TEST(Pose, TheVultureSpreadsItsWingsToFly) {
  const ModelDef& m = *FindModel("vulture");
  // Width of the posed mesh from side to side. It covers all the vertices, so it needs no wing
  // bones by name.
  auto span = [&](const std::vector<Mat4>& skin) {
    float lo = 1e9f, hi = -1e9f;
    for (const Vertex& v : m.mesh.vertices) {
      float x = (skin[size_t(v.bone)] * Vec4(v.position, 1.f)).x;
      lo = std::min(lo, x);
      hi = std::max(hi, x);
    }
    return hi - lo;
  };
  // If the vulture is 0.8 wide at rest, it must be wider than 1.6 in flight.
  EXPECT_GT(span(Pose(m, Clip::Fly, 0.f)), 2.f * span(Pose(m, Clip::Idle, 0.f)));
}

// The tail bone is compared at two moments of the swim and must shift sideways by more than 0.2,
// whichever way it goes first.
TEST(Pose, TheCrocodileSwimsWithItsTail) {
  const ModelDef& m = *FindModel("crocodile");
  int tip = m.slots.tail[3];
  ASSERT_GE(tip, 0);
  float a = BoneAt(m, Pose(m, Clip::Swim, 0.f), tip).x;
  float b = BoneAt(m, Pose(m, Clip::Swim, 0.5f), tip).x;
  EXPECT_GT(std::fabs(a - b), 0.2f);
}

// A still prop gets exact identity matrices, so its mesh is drawn as built. The icon is driven by
// seconds, a running clock separate from the clip's time; Pose does not set that field, so the
// input is filled in by hand.
TEST(Pose, PropsStayPutUnlessTheyAreMadeToMove) {
  const ModelDef& rock = *FindModel("rock");
  for (const Mat4& s : Pose(rock, Clip::Idle, 0.4f)) EXPECT_EQ(s, Mat4(1.f));
  const ModelDef& icon = *FindModel("power_icon");
  PoseInput in;
  in.seconds = 0.5f;
  std::vector<Mat4> skin;
  ComputeSkin(icon, in, skin);
  EXPECT_NE(skin[0], Mat4(1.f)) << "the power icon spins";
}

}  // namespace
}  // namespace sv
