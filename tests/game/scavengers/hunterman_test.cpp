// Huntermen beside the real lion: the aim that waits until he faces the
// lion, the pool of bullets used in turn, the range that starts and stops
// the shooting, the bite's death and its reward; bullets that hit the lion,
// bullets that miss and are taken out of the air, and bullets that cover the
// same ground and land the same hits at any frame rate.
#include "game/scavengers/hunterman.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "engine/physics/capsule_collider.h"
#include "engine/render/particle_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_layout.h"
#include "game/scavengers/bullet_controller.h"
#include "game/scavengers/bullet_destroyer.h"
#include "game/scavengers/bullet_taker.h"
#include "game/scavengers/hunterman_edge_arrow.h"
#include "game/scavengers/hunterman_shooting_sensor.h"
#include "game/scavengers/tribe_ragdoll.h"
#include "tests/game/scavengers/scavenger_world.h"

namespace game::test {
namespace {

using sv::Quat;
using sv::Vec3;

constexpr float kPower = 0.25f;  // 15 units a second

// A bullet template, switched off as the pool's copies start.
sv::Object* BulletTemplate(sv::Scene& scene) {
  sv::Object* b = scene.CreateObject("Bullet");
  b->tag = "Bullet";
  b->SetActive(false);
  auto* rb = b->AddComponent<sv::Rigidbody>();
  rb->isKinematic = true;
  rb->useGravity = false;
  auto* box = b->AddComponent<sv::BoxCollider>();
  box->isTrigger = true;
  box->size = Vec3(0.15f, 0.15f, 1.2f);
  box->center = Vec3(0.f, 0.f, -0.5f);
  b->AddComponent<BulletController>()->bulletPower = kPower;
  return b;
}

class HuntermanWorld : public ScavengerWorld {
 protected:
  static constexpr float kRange = 14.f;

  // A hunterman at `at` facing +z with a range of `reach` and a pool of `bullets`.
  void MakeHunterman(const Vec3& at, int bullets = 20, const char* typeName = "Hunterman",
                     float reach = kRange) {
    root = scene.CreateObject("Hunterman");
    root->transform.SetPosition(at);
    animator = root->AddComponent<sv::Animator>();
    animator->SetController(ContentController("hunterman"));
    muzzle = scene.CreateObject("GunOutput", root);
    muzzle->transform.SetLocalPosition(Vec3(0.f, 0.8f, 0.7f));
    flash = scene.CreateObject("Flash", muzzle)->AddComponent<sv::ParticleSystem>();
    flash->playOnAwake = false;
    aimLine = scene.CreateObject("AimLine", root);
    aimLine->SetActive(false);
    range = scene.CreateObject("ShootingRange", root);
    auto* sphere = range->AddComponent<sv::SphereCollider>();
    sphere->isTrigger = true;
    sphere->radius = reach;
    sv::Object* rag = scene.CreateObject("Ragdoll", root);
    sv::Object* pelvis = scene.CreateObject("Pelvis", rag);
    pelvis->transform.SetLocalPosition(Vec3(0.f, 1.f, 0.f));
    pelvisRb = pelvis->AddComponent<sv::Rigidbody>();
    pelvisRb->isKinematic = true;
    pelvis->AddComponent<sv::BoxCollider>()->size = Vec3(0.4f);
    ragdoll = rag->AddComponent<TribeRagdoll>();
    ragdoll->animator = animator;
    ragdoll->pelvisRb = pelvisRb;
    h = static_cast<Hunterman*>(root->AddComponent(*sv::FindType(typeName)));
    h->totalNumberOfBullets = bullets;
    h->playerT = player;
    h->gunOutput = muzzle;
    h->bullet = BulletTemplate(scene);
    h->shootParticle = flash;
    h->shootingSensor = range;
    h->huntermanRagdoll = ragdoll;
    h->playerSecondSensor = hub;
    h->playerController = lion;
    h->aimLine = aimLine;
    range->AddComponent<HuntermanShootingSensor>()->hunterman = h;
    Steps(1);
  }
  // Bullets fired in the frames watched.
  int Fired() const { return fired_; }
  // Steps, counting the shots by the pool's turn moving on.
  void Watch(int frames) {
    for (int i = 0; i < frames; ++i) {
      const int before = h->bulletIndex;
      Steps(1);
      if (h->bulletIndex != before) ++fired_;
    }
  }
  void WatchSeconds(float s) { Watch(static_cast<int>(s / kFrame + 0.5f)); }
  float FacingError() const {
    Vec3 flat = player->transform.position() - root->transform.position();
    flat.y = 0.f;
    return sv::Angle(root->transform.forward(), flat);
  }
  sv::Object* Pooled(int i) const {
    return &h->bulletInsesRevolver[static_cast<size_t>(i)].get()->gameObject();
  }

  sv::Object* root = nullptr;
  sv::Object* muzzle = nullptr;
  sv::Object* aimLine = nullptr;
  sv::Object* range = nullptr;
  sv::Animator* animator = nullptr;
  sv::ParticleSystem* flash = nullptr;
  sv::Rigidbody* pelvisRb = nullptr;
  TribeRagdoll* ragdoll = nullptr;
  Hunterman* h = nullptr;

 private:
  int fired_ = 0;
};

// --- aiming and the range ---------------------------------------------------------

TEST_F(HuntermanWorld, ALionBehindHimIsShotOnlyASecondAfterHeHasTurnedToIt) {
  MakeLion(Vec3(0.f));
  MakeHunterman(Vec3(0.f, 0.f, 8.f));  // facing away from the lion
  AttackCollider(1.f, 0.5f);
  Steps(2);
  EXPECT_TRUE(h->shooting);
  EXPECT_TRUE(animator->GetBool("Shooting"));
  EXPECT_TRUE(aimLine->activeSelf());
  int aligned = -1, firstShot = -1;
  for (int i = 0; i < 200 && firstShot < 0; ++i) {
    if (aligned < 0 && FacingError() < Hunterman::kShootAngle) aligned = i;
    const int before = h->bulletIndex;
    Steps(1);
    if (h->bulletIndex != before) firstShot = i;
  }
  ASSERT_GE(aligned, 5);  // turning round takes him a while
  ASSERT_GT(firstShot, aligned);
  EXPECT_NEAR((firstShot - aligned) * kFrame, 1.f, 2.5f * kFrame);
  // Then one every 0.2 s, the aim line along the shot.
  WatchSeconds(2.2f);
  EXPECT_NEAR(Fired(), 10, 1);
  EXPECT_LT(sv::Angle(aimLine->transform.forward(), root->transform.forward()), 5.f);
  EXPECT_TRUE(flash->isPlaying());
}

// A hunterman who shoots from outside the view shows as an arrow at the
// screen's edge on his side; seen, or dead, he shows none.
TEST_F(HuntermanWorld, OneShootingFromOutsideTheViewIsMarkedAtTheScreensEdge) {
  MakeLion(Vec3(0.f));
  AttackCollider(1.f, 0.5f);
  MakeHunterman(Vec3(30.f, 0.f, 0.f), 20, "Hunterman", 40.f);
  sv::Object* canvas = scene.CreateObject("Canvas");
  canvas->AddComponent<sv::Canvas>();
  sv::Object* mark = scene.CreateObject("Arrow", canvas);
  auto* rect = mark->AddComponent<sv::RectTransform>();
  rect->anchorMin = rect->anchorMax = sv::Vec2(0.f);
  auto* image = mark->AddComponent<sv::Image>();
  mark->SetActive(false);
  auto* edge = scene.CreateObject("Edge")->AddComponent<HuntermanEdgeArrow>();
  edge->huntermen.emplace_back(h);
  edge->arrow = image;
  Steps(5);
  ASSERT_TRUE(h->shooting);
  EXPECT_TRUE(mark->activeSelf());
  EXPECT_EQ(image->sprite, "arrow_right");
  EXPECT_EQ(edge->marked.get(), h);
  EXPECT_GT(rect->screenPosition().x, 0.8f * sv::ScreenSizeOf(&scene).x);
  // Beside the lion he is in plain view.
  root->transform.SetPosition(Vec3(1.f, 0.f, 1.f));
  Steps(2);
  EXPECT_FALSE(mark->activeSelf());
  root->transform.SetPosition(Vec3(-30.f, 0.f, 0.f));
  Steps(2);
  EXPECT_TRUE(mark->activeSelf());
  EXPECT_EQ(image->sprite, "arrow_left");
  h->MakeHuntermanDead();
  Steps(1);
  EXPECT_FALSE(mark->activeSelf());
}

// The lion world's hunterman aims a little above the player's position, the
// crocodile world's at the position itself.
struct AimCase {
  const char* type;
  float lift;
};
void PrintTo(const AimCase& c, std::ostream* os) { *os << c.type; }

class HuntermanAim : public HuntermanWorld, public ::testing::WithParamInterface<AimCase> {};

TEST_P(HuntermanAim, TheAimLineRunsFromHimToHisWorldsAimPoint) {
  const AimCase& c = GetParam();
  MakeLion(Vec3(0.f));
  MakeHunterman(Vec3(0.f, 0.f, 3.f), 20, c.type);
  AttackCollider(1.f, 0.5f);
  Steps(10);
  ASSERT_TRUE(aimLine->activeSelf());
  const Vec3 want = sv::Normalized(player->transform.position() - root->transform.position() +
                                   Vec3(0.f, c.lift, 0.f));
  const Vec3 got = aimLine->transform.forward();
  EXPECT_NEAR(got.x, want.x, 1e-4f);
  EXPECT_NEAR(got.y, want.y, 1e-4f);
  EXPECT_NEAR(got.z, want.z, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Worlds, HuntermanAim,
                         ::testing::Values(AimCase{"Hunterman", 0.05f},
                                           AimCase{"HuntermanCroc", 0.f}),
                         [](const auto& info) { return std::string(info.param.type); });

TEST_F(HuntermanWorld, LeavingStopsTheShootingAndComingBackResumesTheTimerWhereItWas) {
  MakeLion(Vec3(0.f));
  MakeHunterman(Vec3(0.f, 0.f, -8.f));
  root->transform.SetRotation(sv::LookRotation(Vec3(0.f, 0.f, 1.f)));  // facing the lion
  sv::SphereCollider* front = AttackCollider(1.f, 0.5f);
  AttackCollider(0.f, 0.5f);  // the lion carries two
  WatchSeconds(1.5f);
  // Two colliders inside still make one aim: 1 s to the first shot, then
  // every 0.2 s.
  EXPECT_EQ(Fired(), 3);

  // One of them leaving while the other is still in keeps him shooting.
  front->SetEnabled(false);
  Steps(2);
  EXPECT_TRUE(h->shooting);

  PutLion(Vec3(0.f, 0.f, 30.f));
  Steps(2);
  EXPECT_FALSE(h->shooting);
  EXPECT_FALSE(animator->GetBool("Shooting"));
  EXPECT_FALSE(aimLine->activeSelf());
  const float left = h->shootDelta;
  const int shots = Fired();
  WatchSeconds(1.f);
  EXPECT_EQ(Fired(), shots);
  EXPECT_FLOAT_EQ(h->shootDelta, left);

  // Back in range: the next shot comes once the time left has run.
  PutLion(Vec3(0.f));
  int waited = 0;
  while (Fired() == shots && waited < 100) {
    Watch(1);
    ++waited;
  }
  EXPECT_LE(waited * kFrame, left + 4.f * kFrame);
}

TEST_F(HuntermanWorld, AStoppedGameEndsTheAim) {
  MakeLion(Vec3(0.f));
  MakeHunterman(Vec3(0.f, 0.f, -8.f));
  AttackCollider(1.f, 0.5f);
  Steps(3);
  ASSERT_TRUE(h->shooting);
  gm->gameIsRunning = false;
  Steps(2);
  EXPECT_FALSE(h->shooting);
  EXPECT_FALSE(animator->GetBool("Shooting"));
}

// --- the pool -----------------------------------------------------------------------

struct PoolCase {
  int pool;
  int shots;
  int nextIndex;
};

TEST_F(HuntermanWorld, ThePoolIsUsedInTurnAndABulletInFlightIsTakenBackToTheMuzzle) {
  const PoolCase cases[] = {{20, 20, 0}, {20, 21, 1}, {3, 7, 1}, {1, 4, 0}};
  for (const PoolCase& c : cases) {
    MakeLion(Vec3(0.f, 0.f, -60.f));  // out of range: only these shots
    MakeHunterman(Vec3(0.f), c.pool);
    ASSERT_EQ(h->bulletInsesRevolver.size(), static_cast<size_t>(c.pool));
    for (int i = 0; i < c.pool; ++i) EXPECT_FALSE(Pooled(i)->activeSelf());
    const Quat ahead = sv::LookRotation(Vec3(1.f, 0.f, 0.f));
    std::set<sv::Object*> used;
    int shots = 0;
    while (shots < c.shots) {
      const int turn = h->bulletIndex;
      Steps(1);
      const bool fires = h->shootDelta - kFrame < 0.f;
      h->ShootWithRevolver(ahead);
      if (!fires) continue;
      ++shots;
      sv::Object* shot = Pooled(turn);
      used.insert(shot);
      EXPECT_TRUE(shot->activeSelf());
      EXPECT_LT(sv::Distance(shot->transform.position(), muzzle->transform.position()), 1e-4f);
      EXPECT_LT(sv::Angle(shot->transform.forward(), Vec3(1.f, 0.f, 0.f)), 0.1f);
    }
    EXPECT_EQ(h->bulletIndex, c.nextIndex) << c.pool << " " << c.shots;
    EXPECT_EQ(used.size(), static_cast<size_t>(std::min(c.pool, c.shots)));
    TearDown();
    SetUp();
  }
}

TEST_F(HuntermanWorld, ContentHoldsThePoolAndTheIntervalToTheirRanges) {
  MakeLion(Vec3(0.f, 0.f, -60.f));
  MakeHunterman(Vec3(0.f));
  EXPECT_EQ(h->ValidateContent(), "");
  for (int bad : {0, -3, Hunterman::kMaxBullets + 1}) {
    h->totalNumberOfBullets = bad;
    EXPECT_NE(h->ValidateContent(), "") << bad;
  }
  h->totalNumberOfBullets = 20;
  h->shootTime = 0.f;
  EXPECT_NE(h->ValidateContent(), "");
}

// --- death ------------------------------------------------------------------------

TEST_F(HuntermanWorld, ABiteStopsAllShootingAtOncePaysASecondLaterAndSinksHimAfterThree) {
  MakeLion(Vec3(0.f));
  MakeHunterman(Vec3(0.f, 0.f, -8.f));
  root->transform.SetRotation(sv::LookRotation(Vec3(0.f, 0.f, 1.f)));
  AttackCollider(1.f, 0.5f);
  WatchSeconds(1.5f);
  ASSERT_GT(Fired(), 0);
  lion->PlayerLoseHealth(24.f);
  const float hurt = Health();

  h->MakeHuntermanDead();
  EXPECT_TRUE(h->huntermanIsDead);
  EXPECT_EQ(root->tag, "Untagged");
  EXPECT_FALSE(range->activeSelf());
  EXPECT_FALSE(aimLine->activeSelf());
  EXPECT_FALSE(pelvisRb->isKinematic);
  const int shots = Fired();
  WatchSeconds(0.9f);
  EXPECT_EQ(Fired(), shots);
  EXPECT_TRUE(hub->amounts.empty());
  WatchSeconds(0.2f);
  ASSERT_EQ(hub->amounts, std::vector<int>{25});
  EXPECT_EQ(hub->from[0], muzzle);
  EXPECT_NEAR(Health(), hurt + 0.1f, 1e-5f);
  // A second death changes nothing.
  h->MakeHuntermanDead();
  Seconds(1.5f);
  EXPECT_EQ(hub->amounts.size(), 1u);
  EXPECT_TRUE(h->enabled());
  const float y = root->transform.position().y;
  Seconds(0.5f);
  EXPECT_FALSE(h->enabled());
  EXPECT_TRUE(pelvisRb->isKinematic);
  Seconds(1.f);
  EXPECT_LT(root->transform.position().y, y - 0.05f);
  EXPECT_EQ(Fired(), shots);
}

// --- bullets ----------------------------------------------------------------------

class BulletFlight : public HuntermanWorld {
 protected:
  // The lion's body low on the ground, where a far hunterman's aim meets
  // it, and its bullet taker with a hit effect.
  BulletTaker* Body() {
    auto* body = player->AddComponent<sv::CapsuleCollider>();
    body->radius = 0.45f;
    body->height = 1.9f;
    body->direction = 2;
    body->center = Vec3(0.f, 0.3f, 0.f);
    auto* taker = player->AddComponent<BulletTaker>();
    taker->modelRenderer = player->AddComponent<sv::MeshRenderer>();
    sv::Object* fx = scene.CreateObject("Hit");
    fx->AddComponent<sv::ParticleSystem>();
    fx->SetActive(false);
    taker->hitParticles.emplace_back(fx);
    return taker;
  }
  // One bullet from the pool, fired from `from` along `dir`.
  sv::Object* Fire(const Vec3& from, const Vec3& dir) {
    muzzle->transform.SetPosition(from);
    h->shootDelta = 0.f;
    Steps(1);
    const int turn = h->bulletIndex;
    h->ShootWithRevolver(sv::LookRotation(dir));
    return Pooled(turn);
  }
};

TEST_F(BulletFlight, ABulletThatMeetsTheLionHurtsItOnceBlinksItAndIsSpent) {
  MakeLion(Vec3(0.f));
  auto* body = player->AddComponent<sv::CapsuleCollider>();
  body->radius = 0.45f;
  body->height = 1.9f;
  body->direction = 2;
  body->center = Vec3(0.f, 0.6f, 0.f);
  auto* look = player->AddComponent<sv::MeshRenderer>();
  auto* taker = player->AddComponent<BulletTaker>();
  taker->modelRenderer = look;
  sv::Object* hits[2];
  for (sv::Object*& fx : hits) {
    fx = scene.CreateObject("Hit");
    fx->AddComponent<sv::ParticleSystem>();
    fx->SetActive(false);
    taker->hitParticles.emplace_back(fx);
  }
  MakeHunterman(Vec3(0.f, 0.f, -40.f));  // the lion out of his range
  taker->huntermanT = root;
  Steps(1);
  sv::Object* shot = Fire(Vec3(0.f, 0.8f, -10.f), Vec3(0.f, 0.f, 1.f));
  int flew = 0;
  while (shot->activeSelf() && flew < 100) {
    Steps(1);
    ++flew;
    if (look->material == "Shine") break;
  }
  EXPECT_FALSE(shot->activeSelf());
  EXPECT_NEAR(Health(), 1.f - 20.f / 120.f, 1e-5f);
  EXPECT_EQ(look->material, "Shine");
  EXPECT_TRUE(hits[0]->activeSelf());
  EXPECT_FALSE(hits[1]->activeSelf());
  // The effect shows on the side the shot came from.
  EXPECT_LT(hits[0]->transform.position().z, -0.3f);
  EXPECT_EQ(taker->hitIndex, 1);
  Seconds(0.2f);
  EXPECT_EQ(look->material, "");
  EXPECT_NEAR(Health(), 1.f - 20.f / 120.f, 1e-5f);

  // A second bullet uses the next effect; the list wraps after its last.
  Fire(Vec3(0.f, 0.8f, -10.f), Vec3(0.f, 0.f, 1.f));
  Seconds(1.f);
  Fire(Vec3(0.f, 0.8f, -10.f), Vec3(0.f, 0.f, 1.f));
  Seconds(1.f);
  EXPECT_NEAR(Health(), 1.f - 60.f / 120.f, 1e-5f);
  EXPECT_EQ(taker->hitIndex, 1);
}

TEST_F(BulletFlight, AMissFliesOnUntilSomethingTakesItOutOfTheAir) {
  struct Case {
    const char* name;
    bool wall;         // a collider in its way
    bool destroyer;    // that wall removes bullets
    bool flyingAfter;  // still in the air after a second
  } cases[] = {{"NothingInTheWay", false, false, true},
               {"APlainWall", true, false, false},
               {"ABulletRemover", true, true, false}};
  for (const Case& c : cases) {
    MakeLion(Vec3(0.f, 0.f, -60.f));
    MakeHunterman(Vec3(0.f, 0.f, 60.f));
    if (c.wall) {
      sv::Object* wall = scene.CreateObject("Wall");
      wall->transform.SetPosition(Vec3(8.f, 1.f, 0.f));
      auto* box = wall->AddComponent<sv::BoxCollider>();
      box->size = Vec3(1.f, 4.f, 4.f);
      box->isTrigger = c.destroyer;
      if (c.destroyer) wall->AddComponent<BulletDestroyer>();
    }
    Steps(1);
    sv::Object* shot = Fire(Vec3(0.f, 1.f, 0.f), Vec3(1.f, 0.f, 0.f));
    Seconds(1.f);
    EXPECT_EQ(shot->activeSelf(), c.flyingAfter) << c.name;
    EXPECT_FLOAT_EQ(Health(), 1.f) << c.name;
    TearDown();
    SetUp();
  }
}

// 20 s on a lion standing 16 units away: the same hits at 30, 60 and 144
// frames a second (the shot timer keeps the time past each shot).
TEST_F(BulletFlight, AStandingLionTakesTheSameHitsAtAnyFrameRate) {
  std::vector<int> hits;
  for (float fps : {30.f, 60.f, 144.f}) {
    MakeLion(Vec3(0.f));
    lion->maxHealth = 1e6f;  // it never dies of them
    BulletTaker* taker = Body();
    // Its attack trigger behind it: the shots meet its body first.
    AttackCollider(-1.5f, 0.5f);
    MakeHunterman(Vec3(0.f, 0.f, 16.f), 20, "Hunterman", 20.f);
    taker->huntermanT = root;
    const int frames = static_cast<int>(20.f * fps + 0.5f);
    // As in the game's layers: his shots pass through himself and his range.
    constexpr int kShots = 5, kHim = 6;
    physics->IgnoreLayerCollision(kShots, kHim);
    for (int i = 0; i < h->totalNumberOfBullets; ++i) Pooled(i)->layer = kShots;
    range->layer = kHim;
    pelvisRb->gameObject().layer = kHim;
    const float before = Health();
    for (int i = 0; i < frames; ++i) scene.Tick(1.f / fps, false);
    hits.push_back(static_cast<int>(std::lround((before - Health()) * lion->maxHealth / 20.f)));
    TearDown();
    SetUp();
  }
  // One shot each 0.2 s after the first second of aim, less those still in
  // the air at the end.
  EXPECT_NEAR(hits[1], 88, 3);
  const auto [few, many] = std::minmax_element(hits.begin(), hits.end());
  EXPECT_LE(*many, *few * 1.05f) << hits[0] << " " << hits[1] << " " << hits[2];
}

TEST_F(BulletFlight, ABulletCoversTheSameGroundAtAnyFrameRate) {
  MakeLion(Vec3(0.f, 0.f, -60.f));
  MakeHunterman(Vec3(0.f, 0.f, 60.f));
  const float speed = kPower * BulletController::kReferenceRate;
  for (float fps : {30.f, 60.f, 144.f}) {
    sv::Object* shot = Fire(Vec3(0.f, 1.f, 0.f), Vec3(0.f, 0.f, 1.f));
    const float dt = 1.f / fps;
    scene.Tick(dt, false);  // the first frame it flies
    const float oneFrame = shot->transform.position().z;
    for (int i = 1; i < static_cast<int>(fps); ++i) scene.Tick(dt, false);
    EXPECT_NEAR(shot->transform.position().z, speed, 1e-3f * speed) << fps;
    EXPECT_NEAR(oneFrame, speed * dt, 1e-4f) << fps;
    // At 60 frames a second a frame moves it by its power, as before.
    if (fps == 60.f) {
      EXPECT_NEAR(oneFrame, kPower, 1e-4f);
    }
    shot->SetActive(false);
  }
}

}  // namespace
}  // namespace game::test
