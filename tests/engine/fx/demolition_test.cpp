// Mesh demolition: the pieces fill the broken box, fly apart, land on the
// ground without sinking into it, fade out and are gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/scene.h"
#include "engine/fx/demolition_fragment.h"
#include "engine/fx/mesh_demolition.h"
#include "engine/fx/register.h"
#include "engine/physics/physics.h"

namespace sv {
namespace {

class DemolitionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterFxTypes();
    crate_ = scene_.CreateObject("Crate");
    crate_->transform.SetPosition(Vec3(2.f, 0.5f, 3.f));  // a unit box standing on y = 0
    bomb_ = crate_->AddComponent<MeshDemolition>();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene_.Tick(1.f / 60, false);
  }
  std::vector<DemolitionFragment*> Pieces() const {
    return scene_.FindObjectsOfType<DemolitionFragment>();
  }
  // The lowest corner of the drawn unit cube.
  static float Lowest(const DemolitionFragment& p) {
    float y = 1e9f;
    for (int c = 0; c < 8; ++c) {
      Vec3 corner((c & 1) ? 0.5f : -0.5f, (c & 2) ? 0.5f : -0.5f, (c & 4) ? 0.5f : -0.5f);
      y = std::min(y, p.transform().TransformPoint(corner).y);
    }
    return y;
  }
  float Spread() const {
    float d = 0.f;
    for (auto* p : Pieces()) d += Distance(p->transform().position(), Vec3(2.f, 0.5f, 3.f));
    return d;
  }

  Scene scene_;
  Object* crate_ = nullptr;
  MeshDemolition* bomb_ = nullptr;
};

TEST_F(DemolitionTest, PiecesFillTheBoxThenFlyApart) {
  struct Case {
    int asked;
    size_t made;
  } cases[] = {{8, 8}, {5, 5}, {1, 1}, {200, 64}, {0, 1}};
  for (const auto& c : cases) {
    Scene scene;
    Object* o = scene.CreateObject("Rock");
    o->transform.SetPosition(Vec3(0.f, 1.f, 0.f));
    o->transform.SetLocalScale(Vec3(2.f));
    auto* bomb = o->AddComponent<MeshDemolition>();
    bomb->fragmentCount = c.asked;
    bomb->Explode();
    auto pieces = scene.FindObjectsOfType<DemolitionFragment>();
    ASSERT_EQ(pieces.size(), c.made) << c.asked;
    for (auto* p : pieces) {
      Vec3 at = p->transform().position();
      EXPECT_LE(std::abs(at.x), 1.f) << c.asked;  // inside the 2x2x2 box
      EXPECT_GE(at.y, 0.f);
      EXPECT_LE(at.y, 2.f);
      EXPECT_EQ(p->alpha, 1.f);
    }
  }
}

TEST_F(DemolitionTest, PiecesFlyApartLandOnTheGroundFadeAndAreGone) {
  bomb_->fragmentCount = 8;
  bomb_->fadeDelay = 2.f;
  bomb_->fadeSeconds = 1.f;
  bomb_->Explode();
  float before = Spread();
  Frames(15);
  EXPECT_GT(Spread(), before + 1.f);
  for (int i = 0; i < 100; ++i) {
    Frames(1);
    for (auto* p : Pieces()) ASSERT_GE(Lowest(*p), -0.01f);  // never below its ground
  }
  auto pieces = Pieces();
  ASSERT_EQ(pieces.size(), 8u);
  EXPECT_TRUE(std::all_of(pieces.begin(), pieces.end(), [](auto* p) { return p->resting(); }));
  for (auto* p : pieces) EXPECT_NEAR(Lowest(*p), 0.f, 0.02f);  // lying on it, not floating
  EXPECT_TRUE(std::all_of(pieces.begin(), pieces.end(), [](auto* p) { return p->alpha == 1.f; }));
  Frames(30);  // 2.5 s: fading
  pieces = Pieces();
  ASSERT_FALSE(pieces.empty());
  for (auto* p : pieces) {
    EXPECT_LT(p->alpha, 1.f);
    EXPECT_GT(p->alpha, 0.f);
  }
  Frames(60);  // 3.5 s: all gone
  EXPECT_TRUE(Pieces().empty());
}

TEST_F(DemolitionTest, ItBreaksOnceAndThePiecesOutliveTheHiddenObject) {
  bomb_->deactivateOnExplode = true;
  EXPECT_TRUE(bomb_->CallOp("Explode"));  // as an object on the ground calls it
  EXPECT_FALSE(crate_->activeSelf());
  size_t count = Pieces().size();
  bomb_->Explode();
  EXPECT_EQ(Pieces().size(), count);
  Frames(30);
  EXPECT_EQ(Pieces().size(), count);
}

TEST_F(DemolitionTest, TheSameSeedScattersTheSameWay) {
  Scene other;
  Object* twin = other.CreateObject("Crate");
  twin->transform.SetPosition(Vec3(2.f, 0.5f, 3.f));
  twin->AddComponent<MeshDemolition>()->Explode();
  bomb_->Explode();
  for (int i = 0; i < 40; ++i) {
    scene_.Tick(1.f / 60, false);
    other.Tick(1.f / 60, false);
  }
  auto a = Pieces();
  auto b = other.FindObjectsOfType<DemolitionFragment>();
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i]->transform().position(), b[i]->transform().position());
  }
}

// With physics in the scene the pieces are rigid bodies that land on the
// scene's own colliders, here a floor below the box's foot.
TEST(DemolitionWithPhysics, PiecesAreRigidBodiesThatLandOnTheSceneAndFade) {
  RegisterFxTypes();
  RegisterPhysicsTypes();
  Scene scene;
  auto physics = InstallPhysics(scene);
  Object* ground = scene.CreateObject("Ground");
  ground->transform.SetPosition(Vec3(0.f, -1.5f, 0.f));  // 1 unit under the box's foot
  ground->AddComponent<BoxCollider>()->size = Vec3(40.f, 1.f, 40.f);
  Object* rock = scene.CreateObject("Rock");
  rock->transform.SetPosition(Vec3(0.f, 0.5f, 0.f));
  auto* bomb = rock->AddComponent<MeshDemolition>();
  bomb->fragmentTag = "Shardfall";
  bomb->fadeDelay = 3.f;
  bomb->Explode();

  auto pieces = scene.FindObjectsOfType<DemolitionFragment>();
  ASSERT_EQ(pieces.size(), 8u);
  for (auto* p : pieces) {
    EXPECT_NE(p->GetComponent<Rigidbody>(), nullptr);
    EXPECT_NE(p->GetComponent<BoxCollider>(), nullptr);
    EXPECT_TRUE(p->gameObject().CompareTag("Shardfall"));
  }
  for (int i = 0; i < 150; ++i) scene.Tick(1.f / 60, false);
  float spread = 0.f;
  for (auto* p : scene.FindObjectsOfType<DemolitionFragment>()) {
    Vec3 at = p->transform().position();
    EXPECT_LT(at.y, -0.3f);   // fell past the box's foot onto the ground below
    EXPECT_GT(at.y, -1.05f);  // and lies on it, not through it
    spread += Magnitude(Vec3(at.x, 0.f, at.z));
  }
  EXPECT_GT(spread, 8 * 0.6f);
  for (int i = 0; i < 120; ++i) scene.Tick(1.f / 60, false);
  EXPECT_TRUE(scene.FindObjectsOfType<DemolitionFragment>().empty());
}

}  // namespace
}  // namespace sv
