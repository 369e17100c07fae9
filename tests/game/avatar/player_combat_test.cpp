// The lion's fighting: the bite window the attack-range trigger opens, the
// strikes against predators and tribesmen with their alternating animations
// and blows, and the strength and speed upgrades of the lion itself.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/sdk/haptics.h"
#include "game/avatar/player_first_sensor.h"
#include "game/core/damage_receiver.h"
#include "game/core/keys.h"
#include "tests/game/avatar/lion_world.h"

namespace game::test {
namespace {

using sv::Vec3;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;

// A predator's or tribesman's sensor: writes down every blow it takes.
class Target : public sv::Component, public DamageReceiver {
  SV_COMPONENT(Target)

 public:
  struct Blow {
    sv::Object* attacker;
    float damage;
    int kind;
  };
  std::vector<Blow> blows;
  void DangerTakesDamage(sv::Object& attacker, float damage, int kind) override {
    // Keeps the attacker's address, so a test can compare it with the player object itself.
    blows.push_back({&attacker, damage, kind});
  }
};
inline void Target::Describe(sv::TypeBuilder<Target>&) {}

// Adds to the lion world what a fight needs: an attack range on the lion, twenty effects, a spark,
// and an enemy that records its blows. Tests call MakeCombatWorld once, then either bring a
// Visitor into the range to trigger a bite or call Strike to run a strike sequence directly.
// Results are read back from the haptic pulses, the audio cues, the active effects and the
// target's blows.
class PlayerCombat : public LionWorld {
 protected:
  static constexpr int kEffects = 20;  // five strength tiers of four

  void SetUp() override {
    // The base SetUp creates the services, so it must run before audio is taken from them. The
    // haptics are provided here, ahead of the lion's waking in MakeCombatWorld.
    LionWorld::SetUp();
    scene.Provide<sv::Haptics>(&haptics);
    audio = services->audio.get();
  }

  void MakeCombatWorld(bool croc = false) {
    Box(Vec3(0.f, -0.5f, 0.f), Vec3(400.f, 1.f, 400.f));
    WorldOptions o;
    o.croc = croc;
    // MakeWorld calls this after it has built the lion and before it adopts the template, so
    // player, animator and lion are already set, and what is added here wakes together with them.
    o.more = [this] {
      // Replaces the bare test controller, which has one state and no events. The strikes need the
      // content controller's states and the animation events that deliver the blow.
      animator->SetController(ContentLionController());
      auto* body = player->AddComponent<sv::Rigidbody>();
      body->isKinematic = true;
      sv::Object* range = build->CreateObject("AttackRange", player);
      range->tag = "PlayerAttacker";
      // With radius 1.5 around z = 2, the range reaches from z = 0.5 to 3.5 straight ahead of the
      // lion. The bite tests place their visitors by these numbers.
      range->transform.SetLocalPosition(Vec3(0.f, 0.8f, 2.f));
      auto* trigger = range->AddComponent<sv::SphereCollider>();
      trigger->isTrigger = true;
      trigger->radius = 1.5f;
      firstSensor = range->AddComponent<PlayerFirstSensor>();
      sv::Object* effects = build->CreateObject("Effects");
      for (int i = 0; i < kEffects; ++i) {
        sv::Object* fx = build->CreateObject("Effect" + std::to_string(i), effects);
        // Effects start inactive, so ActiveEffects lists exactly those that a blow has switched
        // on.
        fx->SetActive(false);
        fx->AddComponent<sv::ParticleSystem>()->effect = "blood";
        lion->damageParticles.push_back(fx);
      }
      sv::Object* place = build->CreateObject("HitPlace", player);
      place->transform.SetLocalPosition(Vec3(0.f, 1.f, 1.5f));
      lion->hitPlaceT = place;
      spark = build->CreateObject("Spark")->AddComponent<sv::ParticleSystem>();
      // Must not start by itself, or isPlaying would prove nothing about the strike.
      spark->playOnAwake = false;
      lion->hitParticle = spark;
      enemy = build->CreateObject("Enemy");
      enemy->tag = "DangerSensor";
      // Stands in front of the lion but has no collider, so it cannot set off the attack range;
      // strikes on it are started by hand through Strike.
      enemy->transform.SetPosition(Vec3(0.f, 0.f, 2.f));
      target = enemy->AddComponent<Target>();
    };
    MakeWorld(Vec3(0.f), o);
    Steps(1);
  }

  // Something tagged `tag` that walks into the attack range.
  sv::Object* Visitor(const std::string& tag, const Vec3& at) {
    // Created in the live scene, not in the template, because the template has already been
    // adopted when tests call this.
    sv::Object* o = scene.CreateObject(tag + "Visitor");
    o->tag = tag;
    o->transform.SetPosition(at);
    auto* c = o->AddComponent<sv::SphereCollider>();
    c->isTrigger = true;
    c->radius = 0.5f;
    return o;
  }
  float Seconds(int steps) const { return static_cast<float>(steps) * kStep; }
  size_t HeavyPulses() const {
    size_t n = 0;
    // The comparison yields 0 or 1, so the sum counts the heavy pulses and passes over other
    // kinds.
    for (const auto& p : haptics.pulses()) n += p.pulse == sv::HapticPulse::Heavy;
    return n;
  }
  std::vector<std::string> Cues() const {
    std::vector<std::string> out;
    for (const auto& c : audio->played()) out.push_back(c.name);
    return out;
  }
  std::vector<int> ActiveEffects() const {
    std::vector<int> out;
    for (int i = 0; i < kEffects; ++i) {
      if (lion->damageParticles[static_cast<size_t>(i)]->activeSelf()) out.push_back(i);
    }
    return out;
  }
  void Strike(bool tribe) {
    sv::Ref<sv::Object> t(enemy);
    // The sequence runs on the sensor, which stands in for the interaction sensor. Its first part
    // runs at once: Strikes finds the target held and the second collider disabled before any step
    // is taken.
    sensor->StartSequence(tribe ? lion->HitTheTribe(t) : lion->HitTheEnemy(t));
  }

  // Points at scene.time. The scene belongs to the base class, so it is built before the haptics
  // and destroyed after them.
  sv::Haptics haptics{sv::HapticsOptions{false, false}, &scene.time};
  sv::Audio* audio = nullptr;
  PlayerFirstSensor* firstSensor = nullptr;
  sv::ParticleSystem* spark = nullptr;
  sv::Object* enemy = nullptr;
  Target* target = nullptr;
};

// --- the bite window ------------------------------------------------------------

struct BiteCase {
  const char* name;
  const char* tag;
  bool bites;      // the attack-range trigger opens a window
  float landAt;    // seconds after the start the interaction sensor lands it; < 0 never
  float busyFor;   // seconds before the next bite may start
  float secondAt;  // another one comes into reach then; < 0 none
};
void PrintTo(const BiteCase& c, std::ostream* os) { *os << c.name; }

class BiteWindow : public PlayerCombat, public ::testing::WithParamInterface<BiteCase> {};

TEST_P(BiteWindow, OpensOnPreyOrVultureAndLastsOneSecondOrFourWhenItLands) {
  const BiteCase& c = GetParam();
  MakeCombatWorld();
  // Starts far outside the range and gets one step there, so that the move below is a real entry
  // into the trigger.
  sv::Object* visitor = Visitor(c.tag, Vec3(0.f, 0.f, 30.f));
  Steps(1);
  // The range's centre is 1 unit away, less than the two radii together (1.5 + 0.5), so the
  // spheres overlap.
  visitor->transform.SetPosition(Vec3(0.f, 0.8f, 3.f));  // in reach, not yet at the mouth
  Steps(1);
  if (!c.bites) {
    // Five more steps give a wrongly opened bite time to show before the checks.
    Steps(5);
    EXPECT_FALSE(lion->isAttacking);
    EXPECT_FALSE(lion->canHit);
    EXPECT_EQ(HeavyPulses(), 0u);
    return;
  }
  ASSERT_TRUE(lion->isAttacking);
  EXPECT_TRUE(lion->canHit);
  EXPECT_EQ(animator->GetCurrentStateName(), "Bite");
  EXPECT_EQ(HeavyPulses(), 1u);
  EXPECT_THAT(Cues(), ElementsAre("Bite"));

  // The step that brought the visitor into reach already belongs to the window, so counting starts
  // at 1.
  int steps = 1;
  // Turns seconds into a step number: 0.5 s is step 25. The -1 for "never" cannot match, as steps
  // only grows from 1.
  const int landStep = c.landAt < 0 ? -1 : static_cast<int>(c.landAt / kStep);
  const int secondStep = c.secondAt < 0 ? -1 : static_cast<int>(c.secondAt / kStep);
  // The limit of 400 steps, 8 s, makes a window that never closes fail the duration check instead
  // of hanging the test.
  while (lion->isAttacking && steps < 400) {
    // Clearing canHit while the bite runs is how a landed bite is told from a miss; it stretches
    // the window from 1 s to 4 s.
    if (steps == landStep) lion->canHit = false;  // as the interaction sensor does
    if (steps == secondStep) Visitor(c.tag, Vec3(0.5f, 0.8f, 3.f));
    scene.Tick(kStep, false);
    ++steps;
  }
  EXPECT_NEAR(Seconds(steps), c.busyFor, 3 * kStep);
  EXPECT_FALSE(lion->canHit);
  EXPECT_EQ(HeavyPulses(), 1u) << "nothing restarted the bite while it ran";
}

// In LandedOnPrey the second visitor comes at 2 s, after a missed bite would have ended, so it
// tests that the longer hold also blocks a new bite. WalkedPastAVulture sends it at 0.5 s, inside
// the short window.
INSTANTIATE_TEST_SUITE_P(
    Bites, BiteWindow,
    ::testing::Values(BiteCase{"MissedPrey", "PreySensor", true, -1.f, 1.f, -1.f},
                      BiteCase{"LandedOnPrey", "PreySensor", true, 0.5f, 4.f, 2.f},
                      BiteCase{"WalkedPastAVulture", "Vulture", true, -1.f, 1.f, 0.5f},
                      BiteCase{"LandedOnAVulture", "Vulture", true, 0.1f, 4.f, -1.f},
                      BiteCase{"APredatorIsNoBite", "DangerSensor", false, -1.f, 0.f, -1.f}),
    [](const auto& info) { return std::string(info.param.name); });

// --- strikes --------------------------------------------------------------------

struct StrikeCase {
  const char* name;
  bool tribe;
  std::vector<std::string> states;  // three strikes in a row
  std::vector<std::string> cues;
};
void PrintTo(const StrikeCase& c, std::ostream* os) { *os << c.name; }

class Strikes : public PlayerCombat, public ::testing::WithParamInterface<StrikeCase> {
 protected:
  // HitTheTribe and HitTheEnemy keep their target in different fields; this picks the one that the
  // case's strike fills.
  sv::Ref<sv::Object>& Held() { return GetParam().tribe ? lion->tribeTarget : lion->dangerTarget; }
};

TEST_P(Strikes, AlternateTheirAnimationsAndLandTheDamageAtTheBlow) {
  const StrikeCase& c = GetParam();
  MakeCombatWorld();
  std::vector<std::string> states;
  for (int i = 0; i < 3; ++i) {
    // Starts each round with an empty list, so the collider calls checked below belong to this
    // strike alone.
    sensor->calls.clear();
    Strike(c.tribe);
    EXPECT_EQ(Held().get(), enemy);
    EXPECT_THAT(sensor->calls, ElementsAre("DisableSecondCollider"));
    // Gives the animator one step to enter the strike's state before its name is noted.
    Steps(1);
    states.push_back(animator->GetCurrentStateName());
    // The animation's blow comes inside the half second.
    int at = StepsUntil([&] { return target->blows.size() == static_cast<size_t>(i + 1); }, 30);
    // The extra 1 is the step taken above to read the state.
    EXPECT_LT(Seconds(at + 1), 0.5f);
    // Tops the wait up to 25 steps whatever the blow took. With the first step that makes 26, or
    // 0.52 s, just past the half second after which the target is let go.
    Steps(static_cast<int>(0.5f / kStep) - at);
    EXPECT_EQ(Held().get(), nullptr) << "the target is let go after half a second";
    EXPECT_THAT(sensor->calls, ElementsAre("DisableSecondCollider", "EnableSecondCollider"));
    Steps(5);
  }
  EXPECT_EQ(states, c.states);
  EXPECT_EQ(Cues(), c.cues);
  EXPECT_EQ(HeavyPulses(), 3u);
  ASSERT_EQ(target->blows.size(), 3u);
  for (const auto& b : target->blows) {
    EXPECT_EQ(b.attacker, player);
    EXPECT_FLOAT_EQ(b.damage, 50.f);
    EXPECT_EQ(b.kind, 0);
  }
  // Effects of the first tier, in turn, above the target; the spark at the hit place.
  EXPECT_THAT(ActiveEffects(), ElementsAre(0, 1, 2));
  EXPECT_NEAR(lion->damageParticles[0]->transform.position().y, 3.5f, 1e-4f);
  EXPECT_TRUE(spark->isPlaying());
  EXPECT_NEAR(spark->transform().position().z, 1.5f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Enemies, Strikes,
                         ::testing::Values(StrikeCase{"Predator",
                                                      false,
                                                      {"AttackDanger", "Hit", "AttackDanger"},
                                                      {"Roar", "Bite", "Roar"}},
                                           StrikeCase{
                                               "Tribesman",
                                               true,
                                               {"AttackTribe2", "AttackTribe1", "AttackTribe2"},
                                               {"Roar", "Bite", "Roar"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerCombat, AnEnemyBehindTheLionIsNotStruck) {
  MakeCombatWorld();
  enemy->transform.SetPosition(Vec3(0.5f, 0.f, -1.f));
  Strike(false);
  // 30 steps are 0.6 s, longer than a strike holds its target, so a late blow would have shown up
  // as well.
  Steps(30);
  EXPECT_EQ(animator->GetCurrentStateName(), "Idle");
  EXPECT_EQ(lion->dangerTarget.get(), nullptr);
  EXPECT_EQ(lion->hitAnimationType, 0);
  EXPECT_THAT(sensor->calls, Not(Contains("DisableSecondCollider")));
  EXPECT_TRUE(target->blows.empty());
  EXPECT_EQ(HeavyPulses(), 0u);
}

struct BehindCase {
  const char* name;
  bool croc, tribe, struck;
};
void PrintTo(const BehindCase& c, std::ostream* os) { *os << c.name; }

class StrikeFromBehind : public PlayerCombat, public ::testing::WithParamInterface<BehindCase> {};

// The enemy stands at z = -1 while the avatar faces +z. The crocodile still strikes a predator
// there but leaves a tribesman alone, and the lion strikes neither.
TEST_P(StrikeFromBehind, OnlyTheCrocodileStrikesAPredatorBehindIt) {
  const BehindCase& c = GetParam();
  MakeCombatWorld(c.croc);
  enemy->transform.SetPosition(Vec3(0.5f, 0.f, -1.f));
  Strike(c.tribe);
  // A single step stays within the half second in which a strike holds its target, so a strike
  // that began can still be seen in the field.
  Steps(1);
  EXPECT_EQ(lion->hitAnimationType, c.struck ? 1 : 0);
  EXPECT_EQ((c.tribe ? lion->tribeTarget : lion->dangerTarget).get(), c.struck ? enemy : nullptr);
}

INSTANTIATE_TEST_SUITE_P(Avatars, StrikeFromBehind,
                         ::testing::Values(BehindCase{"LionPredator", false, false, false},
                                           BehindCase{"LionTribesman", false, true, false},
                                           BehindCase{"CrocPredator", true, false, true},
                                           BehindCase{"CrocTribesman", true, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerCombat, ABlowOutsideAStrikeDoesNothing) {
  MakeCombatWorld();
  // With no strike begun there is no target held, and both calls must leave blows, effects and the
  // effect index untouched.
  lion->HitDangerTarget();  // no strike yet
  lion->HitTribeTarget();
  // A strike whose blow comes late: the lion has let go of its target.
  animator->SetController(LionController());  // no animation events
  Strike(false);
  // 30 steps, 0.6 s, outlast the half-second hold, so the call after them finds the target already
  // released. The enemy is in front here, so the strike itself did begin.
  Steps(static_cast<int>(0.6f / kStep));
  lion->HitDangerTarget();
  EXPECT_TRUE(target->blows.empty());
  EXPECT_TRUE(ActiveEffects().empty());
  EXPECT_EQ(lion->damageParticleIndex, 0);
}

// --- upgrades -------------------------------------------------------------------

TEST_F(PlayerCombat, ThreeStrengthUpgradesMakeABiggerTougherHarderHittingLion) {
  MakeCombatWorld();
  lion->healthAmount = 0.5f;
  const int savesBefore = store.saves;
  for (int i = 0; i < 3; ++i) lion->UpgradeStrength();
  // Strikes shows a lion without upgrades dealing 50; three upgrades bring it to 200.
  EXPECT_EQ(lion->playerDamage, 200);
  EXPECT_NEAR(lion->playerScale, 1.225f, 1e-5f);
  EXPECT_NEAR(player->transform.localScale().x, 1.225f, 1e-5f);
  EXPECT_NEAR(player->transform.localScale().y, 1.225f, 1e-5f);
  EXPECT_FLOAT_EQ(lion->maxHealth, 480.f);
  EXPECT_FLOAT_EQ(lion->healthAmount, 0.5f) << "the health fraction is kept";
  EXPECT_EQ(store.GetInt("PlayerDamage"), 200);
  // The first effect index moves on by one tier of four per upgrade: 3 * 4 = 12.
  EXPECT_EQ(store.GetInt("DamageParticleMinIdex"), 12);
  EXPECT_NEAR(store.GetFloat("PlayerScale"), 1.225f, 1e-5f);
  EXPECT_FLOAT_EQ(store.GetFloat("MaxHealth"), 480.f);
  // One flush per upgrade, unlike UpgradeSpeed, which leaves the store unflushed.
  EXPECT_EQ(store.saves, savesBefore + 3);

  // Five blows use the fourth tier's effects in turn and wrap to its first.
  std::vector<int> used;
  for (int i = 0; i < 5; ++i) {
    // Noted before the call, because PlayDamageParticle moves the index on to the next effect.
    used.push_back(lion->damageParticleIndex);
    lion->PlayDamageParticle(*enemy);
  }
  EXPECT_THAT(used, ElementsAre(12, 13, 14, 15, 12));
  EXPECT_THAT(ActiveEffects(), ElementsAre(12, 13, 14, 15));
  // A real strike confirms that the raised damage reaches the target and not just the lion's
  // field.
  Strike(false);
  StepsUntil([&] { return !target->blows.empty(); }, 30);
  ASSERT_EQ(target->blows.size(), 1u);
  EXPECT_FLOAT_EQ(target->blows[0].damage, 200.f);
}

struct SpeedCase {
  const char* name;
  int fromLevel;
  bool lowEnergy;
  const char* label;
  float maxSpeed;
  bool buttonsShown;
};
void PrintTo(const SpeedCase& c, std::ostream* os) { *os << c.name; }

class SpeedUpgrade : public PlayerCombat, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(SpeedUpgrade, RaisesTopSpeedAndTheLabelAndLeavesTheFlushToTheCaller) {
  const SpeedCase& c = GetParam();
  // The saved values must be in the store before the world is made, since the lion takes up its
  // level from them as it wakes.
  store.SetFloat("Health", 1.f);
  store.SetFloat("MaxHealth", 120.f);
  store.SetInt("SpeedLevel", c.fromLevel);
  store.SetFloat("PlayerScale", 1.f);
  MakeCombatWorld();
  if (c.lowEnergy) {
    // Puts the lion into its tired state by hand, after waking: it cannot run and its top speed is
    // halved.
    lion->HeCanRun = false;
    lion->maxSpeed *= 0.5f;
  }
  const int savesBefore = store.saves;
  lion->UpgradeSpeed();
  EXPECT_EQ(lion->speedLevel, c.fromLevel + 1);
  // A level is worth 0.4: level 2 gives 6.4, level 4 gives 7.2 and the top level 7.6. A tired lion
  // gets the full 0.4 on its halved speed, 6 * 0.5 + 0.4 = 3.4, not half of 6.4.
  EXPECT_NEAR(lion->maxSpeed, c.maxSpeed, 1e-5f);
  EXPECT_EQ(speedLabel->text, c.label);
  EXPECT_EQ(speedButtons->activeSelf(), c.buttonsShown);
  EXPECT_EQ(store.GetInt("SpeedLevel"), c.fromLevel + 1);
  // The new level is written to the store but not flushed, so a caller that wants it kept has to
  // save.
  EXPECT_EQ(store.saves, savesBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, SpeedUpgrade,
    ::testing::Values(SpeedCase{"FirstToSecond", 1, false, "Lvl. 2", 6.4f, true},
                      SpeedCase{"ThirdToFourth", 3, false, "Lvl. 4", 7.2f, true},
                      SpeedCase{"FourthToTheTop", 4, false, "Lvl. Max", 7.6f, false},
                      SpeedCase{"TiredLionGainsOnItsHalvedSpeed", 1, true, "Lvl. 2", 3.4f, true}),
    [](const auto& info) { return std::string(info.param.name); });

// --- held still while meat fills -------------------------------------------------

TEST_F(PlayerCombat, GrabbingMeatHoldsTheLionEatingUntilTheMeatIsGrabbed) {
  MakeCombatWorld();
  Stick(sv::Vec2(0.f, 1.f));
  // Gets the lion walking first, so that the hold has a movement to stop.
  Steps(20);
  lion->GrabMeat();
  // Taken right after GrabMeat with no step between, so even a short glide to a halt would fail
  // the check.
  const Vec3 at = player->transform.position();
  Steps(20);
  EXPECT_NEAR(sv::Distance(player->transform.position(), at), 0.f, 1e-4f);
  EXPECT_TRUE(animator->GetBool("IsEating"));
  EXPECT_EQ(animator->GetCurrentStateName(), "Eat");
  EXPECT_TRUE(lion->noSpine);
  EXPECT_FLOAT_EQ(spine->returnToRestWeight, 1.f);
  lion->MeatIsGrabbed();
  // The stick has stayed pushed all along, so the lion must walk on by itself once released, more
  // than 0.5 units in 0.4 s.
  Steps(20);
  EXPECT_FALSE(animator->GetBool("IsEating"));
  EXPECT_FALSE(lion->noSpine);
  EXPECT_GT(player->transform.position().z, at.z + 0.5f);
}

}  // namespace
}  // namespace game::test
