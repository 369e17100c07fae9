// A prey's death and its corpse: one bite makes a rolling ragdoll that offers
// its meat only once the roll is over, the herd hears of it then, three
// pieces leave one by one (flattening and flashing the body, charging the
// player for scavenged ones), and an emptied corpse sinks and is switched off.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/render/renderable.h"
#include "game/core/shooter.h"
#include "game/prey/herd_manager.h"
#include "game/progression/game_manager.h"
#include "tests/game/prey/prey_world.h"

namespace game::test {
namespace {

using sv::Vec3;

// A taker of the kind the lion's interaction sensor is: a trigger on the
// "Player" layer that bites a living prey's sensor (switching that trigger
// off, as the lion does) and notes, or takes meat from, corpses it meets.
class Taker : public sv::Component {
  SV_COMPONENT(Taker)

 public:
  bool takeMeat = false;
  float killedAt = -1.f;
  std::vector<float> corpseEnters;
  void OnTriggerEnter(sv::Collider& other) override {
    auto* prey = other.GetComponent<PreySensor>();
    if (!prey) return;
    if (other.CompareTag("PreySensor")) {
      killedAt = Time().time;
      prey->MakePreyDeadd(transform());
      other.SetEnabled(false);
      return;
    }
    if (other.gameObject().tag.find("Corpse") != std::string::npos) {
      corpseEnters.push_back(Time().time);
      if (takeMeat) StartSequence(prey->ShineEffect(false));
    }
  }
};
void Taker::Describe(sv::TypeBuilder<Taker>&) {}

class PreyDeath : public PreyWorld {
 protected:
  Taker* MakeTaker(const Vec3& at, const Vec3& size) {
    sv::Object* o = build->CreateObject("Player");
    o->layer = sv::LayerMask::NameToLayer("Player");
    o->transform.SetPosition(at);
    o->AddComponent<sv::Rigidbody>()->isKinematic = true;
    auto* box = o->AddComponent<sv::BoxCollider>();
    box->isTrigger = true;
    box->size = size;
    return o->AddComponent<Taker>();
  }
  sv::Object* Attacker(const Vec3& at) {
    sv::Object* o = build->CreateObject("Attacker");
    o->transform.SetPosition(at);
    return o;
  }
  // Kills the prey from `attacker` and lets the whole roll play out.
  void KillAndWaitForTheRoll(Prey& p, sv::Object& attacker) {
    p.sensor->MakePreyDeadd(attacker.transform);
    p.sensorCollider->SetEnabled(false);
    Seconds(p.ragdoll->stopTorqueTime + 0.5f + 0.2f);
  }
  // One piece, as a taker of meat does it: a sequence of the taker's own.
  void TakePiece(sv::Component& taker, PreySensor& corpse, bool warning = false) {
    taker.StartSequence(corpse.ShineEffect(warning));
  }
};

// --- the kill ------------------------------------------------------------------

class PreyKill : public PreyDeath, public ::testing::WithParamInterface<PreyKind> {};

TEST_P(PreyKill, ABiteMakesARollingCorpseThatOffersMeatOnlyOnceTheRollIsOver) {
  Floor();
  Prey p = MakePrey(GetParam().prefab, Vec3(0.f), 0.f);
  // Just south of the prey, its trigger reaching over the corpse's roll.
  Taker* lion = MakeTaker(Vec3(0.f, 1.f, -1.5f), Vec3(12.f, 4.f, 16.f));
  Wake();
  SecondsUntil([&] { return lion->killedAt >= 0.f; }, 1.f);
  ASSERT_GE(lion->killedAt, 0.f);
  Vec3 pelvisAtKill = p.pelvis->transform().position();

  EXPECT_EQ(p.sensor->gameObject().tag, GetParam().corpseTag);
  EXPECT_EQ(p.root->tag, "Untagged");
  EXPECT_TRUE(p.mover->preyIsDead);
  EXPECT_FALSE(p.hunterSensor->activeSelf());
  EXPECT_FALSE(p.root->GetComponent<sv::Collider>()->enabled());
  EXPECT_FALSE(p.animator->enabled());
  for (const auto& rb : p.ragdoll->ragBodies) {
    if (rb.get() == p.ragdoll->sensorRigidbody.get()) {
      EXPECT_TRUE(rb->isKinematic);
    } else {
      EXPECT_FALSE(rb->isKinematic) << rb->gameObject().name;
    }
  }
  EXPECT_EQ(p.sensor->numberOfRemainMeat, 3);

  Seconds(1.f);
  // Thrown away from the biter, who stands to the south.
  Vec3 moved = p.pelvis->transform().position() - pelvisAtKill;
  EXPECT_GT(moved.z, 0.5f);
  EXPECT_LT(std::fabs(moved.x), moved.z);

  const float rollEnds = lion->killedAt + p.ragdoll->stopTorqueTime + 0.5f;
  SecondsUntil([&] { return !lion->corpseEnters.empty(); }, 5.f);
  ASSERT_EQ(lion->corpseEnters.size(), 1u) << "the corpse never came back to the taker";
  EXPECT_GE(lion->corpseEnters[0], rollEnds - 0.02f);
  EXPECT_LE(lion->corpseEnters[0], rollEnds + 0.1f);
  EXPECT_FALSE(p.ragdoll->rolling);
  for (const auto& c : p.ragdoll->ragColliders) {
    if (c.get() == p.sensorCollider) continue;
    EXPECT_EQ(c->gameObject().layer, RagdollMaker::kCorpseLayer) << c->gameObject().name;
  }

  // The body comes to rest on the ground, not through it or flying off.
  Seconds(5.f);
  EXPECT_LT(sv::Magnitude(p.pelvis->velocity()), 0.5f);
  EXPECT_GT(p.pelvis->transform().position().y, -0.2f);
  EXPECT_LT(p.pelvis->transform().position().y, 2.f);
  EXPECT_LT(sv::Distance(p.pelvis->transform().position(), pelvisAtKill), 8.f);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PreyKill, ::testing::ValuesIn(kPreyKinds),
                         [](const auto& info) { return std::string(info.param.prefab); });

TEST_F(PreyDeath, ASecondBiteDoesNothing) {
  Floor();
  Prey p = MakePrey("zebra", Vec3(0.f));
  sv::Object* biter = Attacker(Vec3(0.f, 0.f, -2.f));
  auto* herd = build->CreateObject("Zebras")->AddComponent<HerdManager>("ZebrasManager");
  p.ragdoll->zebrasManager = herd;
  auto* taker = build->CreateObject("Taker")->AddComponent<Recorder>();
  Wake();
  KillAndWaitForTheRoll(p, *biter);
  for (int i = 0; i < 3; ++i) TakePiece(*taker, *p.sensor);
  ASSERT_EQ(p.sensor->gameObject().tag, "Untagged");
  Seconds(0.5f);
  Vec3 at = p.pelvis->transform().position();

  p.sensor->MakePreyDeadd(biter->transform);
  Seconds(p.ragdoll->stopTorqueTime + 1.f);
  // Still emptied: no taker finds it, and its meat stays gone.
  EXPECT_EQ(p.sensor->gameObject().tag, "Untagged");
  EXPECT_EQ(p.sensor->numberOfRemainMeat, 0);
  // The herd's check of the death has run by now; a second report would have
  // scheduled another that is still pending.
  EXPECT_FALSE(herd->IsInvoking()) << "the herd hears of one death only";
  EXPECT_LT(sv::Distance(p.pelvis->transform().position(), at), 0.3f);
}

// --- meat ----------------------------------------------------------------------

TEST_F(PreyDeath, ThreePiecesLeaveOneByOneFlatteningAndFlashingTheBody) {
  Floor();
  Prey p = MakePrey("zebra", Vec3(0.f));
  sv::Object* biter = Attacker(Vec3(0.f, 0.f, -2.f));
  Wake();
  KillAndWaitForTheRoll(p, *biter);
  auto* look = p.sensor->modelRederer.get();
  ASSERT_NE(look, nullptr);
  struct After {
    int left;
    float heightScale;
    const char* tag;
  };
  const After table[] = {
      {2, 0.5f, "ZebraCorpse"}, {1, 0.25f, "ZebraCorpse"}, {0, 0.125f, "Untagged"}};
  for (const After& a : table) {
    Vec3 kick = p.sensor->spine->GetComponent<sv::Rigidbody>()->velocity();
    TakePiece(*p.mover, *p.sensor);
    EXPECT_EQ(p.sensor->numberOfRemainMeat, a.left);
    EXPECT_EQ(p.sensor->gameObject().tag, a.tag);
    EXPECT_EQ(p.root->transform.localScale(), Vec3(1.f, a.heightScale, 1.f));
    EXPECT_EQ(look->material, "Shine");
    Frames(2);
    // Tossed up a little by the tear.
    EXPECT_GT(p.sensor->spine->GetComponent<sv::Rigidbody>()->velocity().y, kick.y + 0.5f);
    Seconds(0.25f);
    EXPECT_EQ(look->material, "");
    Seconds(0.5f);
  }
  // An emptied corpse gives nothing more.
  TakePiece(*p.mover, *p.sensor);
  EXPECT_EQ(p.sensor->numberOfRemainMeat, 0);
  EXPECT_EQ(p.root->transform.localScale(), Vec3(1.f, 0.125f, 1.f));
  EXPECT_EQ(look->material, "");
}

struct WalletCase {
  const char* name;
  bool warning;
  int wallet;
  int expected;  // after one piece worth 25
};
void PrintTo(const WalletCase& c, std::ostream* os) { *os << c.name; }

class PreyMeatWallet : public PreyDeath, public ::testing::WithParamInterface<WalletCase> {};

TEST_P(PreyMeatWallet, AScavengedPieceCostsThePlayerItsPowerWhenTheWalletHoldsIt) {
  const WalletCase& c = GetParam();
  Floor();
  auto* gm = build->CreateObject("GameManager")->AddComponent<GameManager>();
  Prey p = MakePrey("zebra", Vec3(0.f));
  sv::Object* biter = Attacker(Vec3(0.f, 0.f, -2.f));
  Wake();
  ASSERT_EQ(p.sensor->gameManager.get(), gm);
  ASSERT_EQ(p.sensor->meatPower, 25);
  gm->powerAmount = c.wallet;
  KillAndWaitForTheRoll(p, *biter);
  TakePiece(*p.mover, *p.sensor, c.warning);
  EXPECT_EQ(gm->powerAmount, c.expected);
  EXPECT_EQ(p.sensor->numberOfRemainMeat, 2);
}

INSTANTIATE_TEST_SUITE_P(Wallets, PreyMeatWallet,
                         ::testing::Values(WalletCase{"ScavengerTakesFromAFullWallet", true, 100,
                                                      75},
                                           WalletCase{"ScavengerTakesAllThereIs", true, 25, 0},
                                           WalletCase{"ScavengerFindsTooLittle", true, 24, 24},
                                           WalletCase{"PlayerFillsForFree", false, 100, 100}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the end of a corpse -------------------------------------------------------

TEST_F(PreyDeath, AnEmptiedCorpseSinksAfterThreeSecondsAndIsSwitchedOff) {
  Floor();
  Prey p = MakePrey("zebra", Vec3(0.f));
  sv::Object* biter = Attacker(Vec3(0.f, 0.f, -2.f));
  Wake();
  KillAndWaitForTheRoll(p, *biter);
  for (int i = 0; i < 3; ++i) {
    TakePiece(*p.mover, *p.sensor);
    Seconds(0.3f);
  }
  const float emptiedAt = scene.time.time - 0.3f;
  const float y0 = p.root->transform.position().y;
  Seconds(2.5f);
  EXPECT_TRUE(p.mover->enabled());
  EXPECT_NEAR(p.root->transform.position().y, y0, 0.01f);
  Seconds(0.5f);
  EXPECT_FALSE(p.mover->enabled());
  for (const auto& rb : p.ragdoll->ragBodies) EXPECT_TRUE(rb->isKinematic);
  for (const auto& c : p.ragdoll->ragColliders) {
    EXPECT_EQ(c->enabled(), c.get() == p.sensorCollider) << c->gameObject().name;
  }
  // The whole body goes down with its root.
  Vec3 pelvis = p.pelvis->transform().position() - p.root->transform.position();
  float gone = SecondsUntil([&] { return !p.root->activeSelf(); }, 40.f);
  float total = scene.time.time - emptiedAt;
  // 3 s, then from about 5 units above the target at a tenth a second of
  // what is left: about 23 s.
  EXPECT_GT(total, 24.f);
  EXPECT_LT(total, 28.f);
  EXPECT_LT(gone, 40.f);
  EXPECT_NEAR(p.root->transform.position().y, -4.5f, 0.05f);
  EXPECT_LT(sv::Distance(p.pelvis->transform().position() - p.root->transform.position(), pelvis),
            0.05f);
}

TEST_F(PreyDeath, ACorpseWithMeatLeftKeepsLyingInTheWorld) {
  Floor();
  Prey p = MakePrey("zebra", Vec3(0.f));
  sv::Object* biter = Attacker(Vec3(0.f, 0.f, -2.f));
  Wake();
  KillAndWaitForTheRoll(p, *biter);
  TakePiece(*p.mover, *p.sensor);
  Seconds(0.5f);
  TakePiece(*p.mover, *p.sensor);
  Seconds(40.f);
  EXPECT_TRUE(p.root->activeInHierarchy());
  EXPECT_TRUE(p.mover->enabled());
  EXPECT_EQ(p.sensor->gameObject().tag, "ZebraCorpse");
  EXPECT_GT(p.root->transform.position().y, -0.1f);
}

// --- who hears of the death ----------------------------------------------------

struct HerdCase {
  const char* name;
  bool itsZebra, itsDeer;
  bool zebraHerd, deerHerd;  // which references are set
  const char* zebraHerdHears;
  const char* deerHerdHears;
};
void PrintTo(const HerdCase& c, std::ostream* os) { *os << c.name; }

class PreyHerdNews : public PreyDeath, public ::testing::WithParamInterface<HerdCase> {};

TEST_P(PreyHerdNews, TheHerdHearsOfTheDeadAnimalWhenTheRollEnds) {
  const HerdCase& c = GetParam();
  Floor();
  Prey p = MakePrey("zebra", Vec3(0.f));
  sv::Object* biter = Attacker(Vec3(0.f, 0.f, -2.f));
  auto* zebras = build->CreateObject("Zebras")->AddComponent<HerdManager>("ZebrasManager");
  auto* deers = build->CreateObject("Deers")->AddComponent<HerdManager>("DeersManager");
  p.ragdoll->itsZebra = c.itsZebra;
  p.ragdoll->itsDeer = c.itsDeer;
  if (c.zebraHerd) p.ragdoll->zebrasManager = zebras;
  if (c.deerHerd) p.ragdoll->deersManager = deers;
  Wake();
  p.sensor->MakePreyDeadd(biter->transform);
  // A herd that heard of the death checks its size 2 s later.
  auto heard = [](const HerdManager& h) { return h.IsInvoking() ? h.kind().checkOp : ""; };
  float heardAt = SecondsUntil([&] { return zebras->IsInvoking() || deers->IsInvoking(); },
                               p.ragdoll->stopTorqueTime + 1.5f);
  EXPECT_EQ(std::string(heard(*zebras)), c.zebraHerdHears);
  EXPECT_EQ(std::string(heard(*deers)), c.deerHerdHears);
  if (*c.zebraHerdHears || *c.deerHerdHears) {
    EXPECT_NEAR(heardAt, p.ragdoll->stopTorqueTime + 0.5f, 0.05f);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Herds, PreyHerdNews,
    ::testing::Values(HerdCase{"Zebra", true, false, true, false, "CheckNumberOfZebras", ""},
                      HerdCase{"Deer", false, true, true, true, "", "CheckNumberOfDeers"},
                      // The crocodile world's deer have no zebra herd to go through.
                      HerdCase{"DeerWithoutZebraHerd", false, true, false, true, "",
                               "CheckNumberOfDeers"},
                      HerdCase{"NoHerd", true, false, false, false, "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// --- a hunterman's sensor --------------------------------------------------------

// A hunterman as his sensor sees him: it counts his deaths.
class CountedShooter : public Shooter {
  SV_COMPONENT(CountedShooter)

 public:
  int deaths = 0;
  void MakeHuntermanDead() override { ++deaths; }
};
inline void CountedShooter::Describe(sv::TypeBuilder<CountedShooter>&) {}

struct ShooterCase {
  const char* name;
  bool lionLevel;
  bool crocLevel;
};
void PrintTo(const ShooterCase& c, std::ostream* os) { *os << c.name; }

class HuntermanSensor : public PreyDeath, public ::testing::WithParamInterface<ShooterCase> {};

TEST_P(HuntermanSensor, OnlyStartsHisOwnWorldsHuntermansDeathAndOffersNoMeat) {
  const ShooterCase& c = GetParam();
  Floor();
  sv::Object* man = build->CreateObject("Hunterman");
  auto* lionMan = man->AddComponent<CountedShooter>();
  auto* crocMan = man->AddComponent<CountedShooter>();
  sv::Object* sensorObject = build->CreateObject("Sensor", man);
  sensorObject->tag = "PreySensor";
  auto* sensor = sensorObject->AddComponent<PreySensor>();
  sensor->hunterman = true;
  sensor->LionLevel = c.lionLevel;
  sensor->crocLevel = c.crocLevel;
  sensor->huntermanScript = lionMan;
  sensor->huntermanScriptCroc = crocMan;
  sensor->corpseTag = "Untagged";
  sv::Object* biter = Attacker(Vec3(0.f, 0.f, -2.f));
  Wake();
  sensor->MakePreyDeadd(biter->transform);
  EXPECT_EQ(lionMan->deaths, c.lionLevel ? 1 : 0);
  EXPECT_EQ(crocMan->deaths, c.crocLevel ? 1 : 0);
  EXPECT_FALSE(sensorObject->activeSelf());
  EXPECT_TRUE(man->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Worlds, HuntermanSensor,
                         ::testing::Values(ShooterCase{"Lion", true, false},
                                           ShooterCase{"Croc", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game::test
