// The crocodile world's manager beside the lion world's: its first entry and
// its own keys, the switch between the worlds, the unlock bought from the
// lion world, the predator packs let loose by the first grown hatchling, and
// the splash effects used in turn.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/physics/sphere_collider.h"
#include "engine/render/particle_system.h"
#include "game/core/family.h"
#include "game/core/keys.h"
#include "game/core/ui_helpers.h"
#include "game/progression/animal_choser.h"
#include "game/progression/register.h"
#include "game/progression/reset_panel_manager.h"
#include "tests/game/progression/manager_world.h"

namespace game {
namespace {

using test::GameManagerTest;

// Fixture that can play either world. The scene loader set here stands in for real scene files: it
// notes each index in `loads` and builds the matching manager, so a test can follow a switch
// through `gm`.
class CrocManager : public GameManagerTest {
 protected:
  void SetUp() override {
    // The base fixture comes first; the types registered next include what the tests later look up
    // by name or add as components.
    GameManagerTest::SetUp();
    RegisterProgressionTypes();
    // A world switch builds the chosen world's manager afresh.
    scene.sceneLoader = [this](sv::Scene&, int index) {
      loads.push_back(index);
      // An index other than the crocodile world's builds the lion world's manager.
      managerType = index == keys::kCrocWorld ? "GameManagerCroc" : "GameManager";
      Make();
    };
  }
  GameManager& MakeCroc() {
    managerType = "GameManagerCroc";
    return Make();
  }
  // Every stored integer of one world: its suffix, or one of the crocodile
  // world's keys without it. The shared keys belong to neither.
  std::map<std::string, int> Keys(bool croc) {
    std::map<std::string, int> out;
    for (const sv::StoreEntry& e : store.Entries()) {
      const std::string& k = e.key;
      if (k == "LevelNumber" || k == "IsMutedIndex") continue;
      // The length test keeps `size() - 4` from wrapping on short keys. "StoneAmountCroc" has 15
      // characters and is compared from 11, so it counts as crocodile; "CrocLevelIsUnlocked" only
      // begins with the word and counts as the lion's.
      const bool isCroc = (k.size() > 4 && k.compare(k.size() - 4, 4, "Croc") == 0) ||
                          k == "DangerManagerIsEnabled" || k == "MotherIsInSleepPlace";
      // Values are kept with the names, so comparing two of these maps catches a changed number as
      // well as an added or lost key.
      if (isCroc == croc) out[k] = store.GetInt(k);
    }
    return out;
  }
  std::vector<int> loads;
};

TEST_F(CrocManager, TheFirstEntryStartsWithNoPowerUnderItsOwnKeys) {
  GameManager& g = MakeCroc();
  EXPECT_EQ(g.powerAmount, 0);
  EXPECT_FALSE(g.tutorial);
  EXPECT_EQ(g.currentLevel, 2);
  // The fallback of -1 tells a stored 0 from a key that was not written at all.
  EXPECT_EQ(store.GetInt("PowerAmountCroc", -1), 0);
  for (const char* key :
       {"StoneAmountCroc", "BreedAmountCroc", "ShrineAmountCroc", "DangerFighterAmountCroc",
        "ExtendShrineLevelCroc", "ChildCountCroc", "ChildIndexCroc", "FirstChildEatenCountCroc",
        "GrownChildCountCroc", "GrowManagerIsUnlockedCroc", "DangerManagerIsEnabled",
        "IsMutedIndex", "GiraffeBigBonusCroc", "ElephantBigBonusCroc"}) {
    EXPECT_TRUE(store.HasKey(key)) << key;
    EXPECT_EQ(store.GetInt(key, -1), 0) << key;
  }
  EXPECT_EQ(store.GetInt("ChildLevelCostCroc"), 1);
  // Besides lion keys this lists two spellings that must not appear: the pond has no crocodile
  // key, and the flag for the packs is stored without the suffix.
  for (const char* lionOnly : {"PondAmount", "PondAmountCroc", "CrocLevelIsUnlocked", "PowerAmount",
                               "DangerManagerIsEnabledCroc"}) {
    EXPECT_FALSE(store.HasKey(lionOnly)) << lionOnly;
  }
  EXPECT_EQ(LabelOf("Power"), "0");
  EXPECT_EQ(LabelOf("Stone"), "0/50");
  EXPECT_EQ(LabelOf("Breed"), "0/50");
  EXPECT_EQ(LabelOf("Shrine"), "0/50");
  EXPECT_EQ(LabelOf("Fighter"), "0/150");
  Frames(1);
  ASSERT_FALSE(sdk->analytics.events().empty());
  const auto& e = sdk->analytics.events().back();
  EXPECT_EQ(e.name, "level_start");
  // The level number is text in this event, while the lion world's finish reports carry an int;
  // `std::get` throws if the stored type differs.
  EXPECT_EQ(std::get<std::string>(e.params.at("level_number")), "crocodile_extend_level_0");
}

TEST_F(CrocManager, SwitchingWorldsBackAndForthKeepsEachWorldsKeysApart) {
  scene.LoadSceneNow(keys::kLionWorld);
  loads.clear();
  Frames(1);
  GameManager& lion = *gm;
  // The 100 left over is 50 already held plus 1250 received, less the price of 1200.
  lion.PlayerRecivePower(1250);
  lion.UnlockCrocLevel();
  EXPECT_EQ(lion.powerAmount, 100);
  EXPECT_EQ(store.GetInt("CrocLevelIsUnlocked"), 1);
  // Taken after the unlock, so that purchase is part of what must stay the same. "LevelNumber" is
  // left out by Keys, otherwise the switch itself would break the comparison.
  const std::map<std::string, int> lionKeys = Keys(false);

  lion.ChooseLevel(keys::kLionWorld);  // the world in play: nothing happens
  Frames(1);
  EXPECT_TRUE(loads.empty());
  lion.ChooseLevel(keys::kCrocWorld);
  EXPECT_EQ(store.GetInt("LevelNumber"), 2);
  Frames(2);
  ASSERT_EQ(loads, std::vector<int>{2});
  // From here on the manager is reached through `gm`, which the loader has replaced; `lion` refers
  // to the manager of the world that was left.
  GameManager* croc = gm;
  EXPECT_EQ(croc->Type().name, "GameManagerCroc");
  EXPECT_EQ(croc->powerAmount, 0);
  EXPECT_EQ(croc->currentLevel, 2);
  // One stone step costs 1 power here: 0 + 75 - 1 gives the 74 and the stone count of 1 expected
  // after the return.
  croc->PlayerRecivePower(75);
  croc->UpdatePowerLossForStone();
  croc->SaveStoneAmount();
  EXPECT_EQ(Keys(false), lionKeys) << "playing the crocodile world leaves the lion's keys";
  const std::map<std::string, int> crocKeys = Keys(true);

  croc->ChooseLevel(keys::kLionWorld);
  EXPECT_EQ(store.GetInt("LevelNumber"), 1);
  Frames(2);
  ASSERT_EQ(loads, (std::vector<int>{2, 1}));
  EXPECT_EQ(gm->powerAmount, 100) << "the lion world loads as it was left";
  EXPECT_EQ(Keys(true), crocKeys);
  // The second visit has to read the stored progress rather than start at 0 power like the first.
  gm->ChooseLevel(keys::kCrocWorld);
  Frames(2);
  EXPECT_EQ(gm->powerAmount, 74);
  EXPECT_EQ(gm->upgradeStoneAmount, 1);
  EXPECT_EQ(LabelOf("Stone"), "1/50");
}

TEST_F(CrocManager, AChoiceOfNoWorldChangesNothing) {
  GameManager& lion = Make();
  Frames(1);
  // The worlds are 1 and 2, so these are the neighbours on both sides and a negative. The frame
  // afterwards gives a postponed load time to show up in `loads`.
  for (int bad : {0, 3, -1}) lion.ChooseLevel(bad);
  Frames(1);
  EXPECT_TRUE(loads.empty());
  EXPECT_FALSE(store.HasKey("LevelNumber"));
}

// `power` is the wallet before the request and `left` the wallet after it; a refusal must leave
// both equal.
struct UnlockCase {
  const char* name;
  int power;
  bool unlocked;
  int left;
};
// GoogleTest finds this by argument lookup and prints the case name in failure messages instead of
// raw bytes.
void PrintTo(const UnlockCase& c, std::ostream* os) { *os << c.name; }

// The parameter interface is mixed in separately because CrocManager already brings the
// `testing::Test` base.
class CrocUnlock : public CrocManager, public ::testing::WithParamInterface<UnlockCase> {};

TEST_P(CrocUnlock, CostsTwelveHundredAndIsRefusedBelowWithThePanel) {
  const UnlockCase& c = GetParam();
  // Stored before Make, so the manager loads this wallet instead of starting a fresh one.
  store.SetInt("PowerAmount", c.power);
  GameManager& lion = Make([](GameManager& g) {
    g.crocPlayButton = g.scene().CreateObject("CrocPlay");
    g.crocPlayButton->SetActive(false);
    g.crocPayButtons.emplace_back(g.scene().CreateObject("CrocPay"));
  });
  lion.UnlockCrocLevel();
  EXPECT_EQ(lion.powerAmount, c.left);
  // The wallet is checked in memory and in the store, since a price taken in only one of them
  // would come back or vanish at the next load.
  EXPECT_EQ(store.GetInt("PowerAmount"), c.left);
  EXPECT_EQ(store.GetInt("CrocLevelIsUnlocked"), c.unlocked ? 1 : 0);
  EXPECT_EQ(lion.crocPlayButton->activeSelf(), c.unlocked);
  EXPECT_EQ(lion.crocPayButtons[0]->activeSelf(), !c.unlocked);
  EXPECT_EQ(noPower->activeSelf(), !c.unlocked);
}

// 1199 and 1200 sit on both sides of the price, which shows that the exact amount is enough; 1300
// shows that the rest is kept.
INSTANTIATE_TEST_SUITE_P(Wallets, CrocUnlock,
                         ::testing::Values(UnlockCase{"OneShort", 1199, false, 1199},
                                           UnlockCase{"Exactly", 1200, true, 0},
                                           UnlockCase{"More", 1300, true, 100}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CrocManager, AnUnlockedWorldShowsItsPlayButtonAtTheNextLoad) {
  store.SetInt("PowerAmount", 10);
  store.SetInt("CrocLevelIsUnlocked", 1);
  GameManager& lion = Make([](GameManager& g) {
    g.crocPlayButton = g.scene().CreateObject("CrocPlay");
    g.crocPlayButton->SetActive(false);
  });
  // No unlock call and no frame lies between Make and this check, so the button can only come from
  // the stored flag.
  EXPECT_TRUE(lion.crocPlayButton->activeSelf());
}

// A hatchling in the roster, as the eggs will make them.
class Hatchling : public Cub {
  SV_COMPONENT(Hatchling)
 public:
  int walks = 0;
  sv::Sequence GotoMeatPlace(sv::Ref<sv::Object>) override {
    // Counts walks whose body really ran. The `co_return` makes this a coroutine that finishes at
    // its first run, without waiting for frames.
    ++walks;
    co_return;
  }
  void EnableChildCollider() override {}
  void SetNumberOfEatenMeats(int) override {}
  sv::Object* Root() override { return &gameObject(); }
};
void Hatchling::Describe(sv::TypeBuilder<Hatchling>&) {}

// Counts its unlocks, so a second opening would be noticed and not just the first one seen.
class GrowPlace : public Unlockable {
  SV_COMPONENT(GrowPlace)
 public:
  int unlocks = 0;
  void Unlock() override { ++unlocks; }
};
void GrowPlace::Describe(sv::TypeBuilder<GrowPlace>&) {}

TEST_F(CrocManager, TheFirstHatchlingOpensTheGrowPlaceAndTheFirstGrownOneLooseThePacks) {
  sv::Object* packs = nullptr;
  GrowPlace* place = nullptr;
  GameManager& croc = MakeCroc();
  packs = scene.CreateObject("DangerManager");
  packs->SetActive(false);
  croc.dangerManager = packs;
  place = scene.CreateObject("GrowMeatPlace")->AddComponent<GrowPlace>();
  croc.meatPlaceManager = place;
  Frames(1);
  std::vector<Hatchling*> young;
  for (int i = 0; i < 2; ++i) {
    sv::Object* h = scene.CreateObject("Hatchling");
    young.push_back(h->AddComponent<Hatchling>());
    // Both hatchlings go through the same call, but only the first may open the place; each must
    // still be sent walking once.
    croc.CreateCrocChild(h);
  }
  croc.CreateCrocChild(nullptr);  // no hatchling: nothing is counted
  EXPECT_EQ(store.GetInt("ChildCountCroc"), 2);
  EXPECT_EQ(store.GetInt("ChildIndexCroc"), 2);
  EXPECT_EQ(store.GetInt("GrowManagerIsUnlockedCroc"), 1);
  EXPECT_EQ(place->unlocks, 1) << "opened once, at the first hatchling";
  EXPECT_EQ(young[0]->walks, 1);
  EXPECT_EQ(young[1]->walks, 1);
  EXPECT_FALSE(packs->activeSelf());

  // Growing moves one hatchling between the counts: young goes from 2 to 1, grown from 0 to 1.
  croc.CrocChildGrows();
  EXPECT_TRUE(packs->activeSelf());
  EXPECT_EQ(store.GetInt("DangerManagerIsEnabled"), 1);
  EXPECT_EQ(store.GetInt("GrownChildCountCroc"), 1);
  EXPECT_EQ(store.GetInt("ChildCountCroc"), 1);
  EXPECT_FALSE(store.HasKey("DangerManagerIsEnabledCroc"));
}

TEST_F(CrocManager, ThePacksStayOffAcrossLoadsUntilLetLoose) {
  store.SetInt("PowerAmountCroc", 5);
  sv::Object* packs = nullptr;
  // Captures `packs` by reference, so each Make points it at the object of the newly built world.
  auto withPacks = [&packs](GameManager& g) {
    packs = g.scene().CreateObject("DangerManager");
    packs->SetActive(false);
    g.dangerManager = packs;
  };
  managerType = "GameManagerCroc";
  Make(withPacks);
  EXPECT_FALSE(packs->activeSelf());
  EXPECT_FALSE(gm->dangerManagerIsEnabled);
  store.SetInt("DangerManagerIsEnabled", 1);
  // The first world is cleared before the second is made; `packs` must not be used again until
  // `withPacks` has set it anew.
  scene.UnloadAll(false);
  Make(withPacks);
  EXPECT_TRUE(packs->activeSelf());
  EXPECT_TRUE(gm->dangerManagerIsEnabled);
}

TEST_F(CrocManager, TenSplashesAreUsedInTurnAndTheEleventhReusesTheFirst) {
  GameManager& croc = MakeCroc();
  std::vector<sv::ParticleSystem*> splashes;
  // Twelve are supplied though ten take turns, so the last two reveal a rotation that runs over
  // the whole list.
  for (int i = 0; i < 12; ++i) {
    sv::Object* fx = scene.CreateObject("Splash" + std::to_string(i));
    fx->transform.SetPosition(sv::Vec3(0.f, -0.4f, 0.f));
    auto* p = fx->AddComponent<sv::ParticleSystem>();
    p->playOnAwake = false;
    splashes.push_back(p);
    croc.waterExplosions.emplace_back(p);
  }
  // Everything is silenced first, so a playing system in the loop below was started by
  // ExplodeWaterMain.
  for (auto* p : splashes) p->Stop();
  sv::Object* at = scene.CreateObject("Mouth");
  std::vector<int> played;
  for (int n = 0; n < 11; ++n) {
    // Each call gets its own spot: the eleventh, n = 10, is at (10, 3, 20), which the first splash
    // must show in x and z but not in y.
    at->transform.SetPosition(sv::Vec3(static_cast<float>(n), 3.f, 2.f * static_cast<float>(n)));
    croc.ExplodeWaterMain(at);
    for (int i = 0; i < 12; ++i) {
      if (splashes[static_cast<size_t>(i)]->isPlaying()) {
        // Stopped at once, so that each call adds just the system it started to `played`.
        splashes[static_cast<size_t>(i)]->Stop();
        splashes[static_cast<size_t>(i)]->Clear();
        played.push_back(i);
      }
    }
  }
  EXPECT_EQ(played, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0}));
  const sv::Vec3 first = splashes[0]->transform().position();
  EXPECT_FLOAT_EQ(first.x, 10.f) << "the eleventh moved the first";
  EXPECT_FLOAT_EQ(first.z, 20.f);
  EXPECT_FLOAT_EQ(first.y, -0.4f) << "at its own height";
  croc.ExplodeWaterMain(nullptr);
  // Eleven calls in a round of ten leave the index at 1, and the call without an object does not
  // advance it.
  EXPECT_EQ(croc.waterIndex, 1);
}

struct RestartCase {
  const char* panel;
  const char* manager;
  int power, left;
};
void PrintTo(const RestartCase& c, std::ostream* os) { *os << c.panel << " " << c.power; }

class Restart : public CrocManager, public ::testing::WithParamInterface<RestartCase> {};

TEST_P(Restart, ThePanelRestartsItsOwnWorldWithTheDeathPenalty) {
  const RestartCase& c = GetParam();
  managerType = c.manager;
  GameManager& g = Make();
  g.powerAmount = c.power;
  // Hidden beforehand, so the later check proves that the restart brings the stick back.
  Show(g.joystickCanvas, false);
  sv::Object* panel = scene.CreateObject("ResetPanel");
  // The panel's type comes from its name, so it must be registered before this line. The cast
  // relies on both panel types being a ResetPanelManager.
  auto* reset = static_cast<ResetPanelManager*>(panel->AddComponent(*sv::FindType(c.panel)));
  ASSERT_EQ(reset->gameManager.get(), &g) << "found by type in either world";
  reset->ResetTheGameInPanel();
  EXPECT_EQ(g.powerAmount, c.left);
  EXPECT_TRUE(g.joystickCanvas->activeSelf());
  EXPECT_TRUE(g.gameIsRunning);
  reset->DisablePanel();
  EXPECT_FALSE(panel->activeSelf());
}

// In both worlds 120 drops by 100 to 20, while 80, less than the penalty, stays whole.
INSTANTIATE_TEST_SUITE_P(
    Worlds, Restart,
    ::testing::Values(RestartCase{"ResetPanelManager", "GameManager", 120, 20},
                      RestartCase{"ResetPanelManager", "GameManager", 80, 80},
                      RestartCase{"ResetPanelManagerCroc", "GameManagerCroc", 120, 20},
                      RestartCase{"ResetPanelManagerCroc", "GameManagerCroc", 80, 80}));

TEST_F(CrocManager, TheWorldChoiceZoneShowsItsButtonWhileThePlayerIsIn) {
  Make();
  sv::Object* button = scene.CreateObject("AnimalChoserButton");
  button->SetActive(false);
  auto* zone = scene.CreateObject("AnimalChooser")->AddComponent<AnimalChoser>();
  zone->animalChoserButton = button;
  sv::Object* attacker = scene.CreateObject("PlayerSecondSensor");
  attacker->tag = "PlayerAttacker";
  auto* first = attacker->AddComponent<sv::SphereCollider>();
  auto* second = scene.CreateObject("AttackRange")->AddComponent<sv::SphereCollider>();
  second->gameObject().tag = "PlayerAttacker";
  auto* prey = scene.CreateObject("Zebra")->AddComponent<sv::SphereCollider>();
  // The handlers are called directly, without physics steps, so the order of entries and exits is
  // exactly the one written here.
  zone->OnTriggerEnter(*prey);
  EXPECT_FALSE(button->activeSelf()) << "only the player";
  zone->OnTriggerEnter(*first);
  zone->OnTriggerEnter(*second);
  EXPECT_TRUE(button->activeSelf());
  zone->OnTriggerExit(*first);
  EXPECT_TRUE(button->activeSelf()) << "one of its two volumes is still in";
  zone->OnTriggerExit(*second);
  EXPECT_FALSE(button->activeSelf());
  // The count is already 0. If this exit took it to -1, the next entry would only reach 0 and the
  // button would stay hidden.
  zone->OnTriggerExit(*second);
  zone->OnTriggerEnter(*first);
  EXPECT_TRUE(button->activeSelf()) << "an extra exit does not unbalance the count";
}

}  // namespace
}  // namespace game
