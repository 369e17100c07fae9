// A payment into a station survives a kill whole: a process pays the upgrade
// stone's last units again and again, the lion leaving after every unit, and
// is SIGKILLed at random moments. After each kill the stored wallet and paid
// amount must still add up, and the stone counts as bought exactly when its
// price is paid.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/store/sqlite_store.h"
#include "game/interaction/power_station.h"
#include "game/interaction/register.h"
#include "game/progression/game_manager.h"
#include "tests/engine/store/store_test_util.h"

namespace game::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kTotal = 80;      // wallet plus paid amount, whatever moves
constexpr int kStartPaid = 45;  // each round pays the last five units
constexpr int kPrice = 50;
constexpr int kKills = 120;
constexpr auto kBudget = 12s;

// The lion's sensor as the manager sees it: stopping saves the wallet.
class Sensor : public InteractionHub {
  SV_COMPONENT(Sensor)

 public:
  sv::Ref<GameManager> manager;
  void StopGivingPower() override {
    if (GameManager* gm = manager.get()) gm->SavePower();
  }
  void EnableSecondCollider() override {}
  void DisableSecondCollider() override {}
  void SetPayButtonForSpeed(int) override {}
  void CollectPower(int, sv::Ref<sv::Object>) override {}
};
inline void Sensor::Describe(sv::TypeBuilder<Sensor>&) {}

[[noreturn]] void RunPayer(const fs::path& dir) {
  sv::SetLogQuiet(true);
  RegisterInteractionTypes();
  sv::SqliteStore store(dir);
  if (!store.IsPersistent()) _exit(3);
  sv::Scene scene;
  scene.Provide<sv::KeyValueStore>(&store);
  GameManager* gm = scene.CreateObject("GameManager")->AddComponent<GameManager>();
  Sensor* sensor = scene.CreateObject("Sensor")->AddComponent<Sensor>();
  sensor->manager = gm;
  gm->playerSecondSensor = sensor;
  sv::Object* zone = scene.CreateObject("UpgradeStone");
  auto* stone = zone->AddComponent<PowerStation>("UpgradeStoneManager");
  if (!stone) _exit(4);
  gm->upgradeStoneManager = stone;
  for (;;) {
    // A new round, stored in one flush.
    zone->SetActive(true);
    stone->isUnlocked = false;
    gm->powerAmount = kTotal - kStartPaid;
    gm->upgradeStoneAmount = kStartPaid;
    store.DeleteKey("StoneUnlocked");
    store.SetInt("StoneAmount", kStartPaid);
    store.SetInt("PowerAmount", kTotal - kStartPaid);
    if (!store.Save()) _exit(5);
    while (!stone->isUnlocked) {
      gm->UpdatePowerLossForStone();
      if (stone->isUnlocked) break;
      // The lion steps out and back in: the wallet, then the paid amount.
      sensor->StopGivingPower();
      gm->SaveStoneAmount();
    }
  }
}

TEST(StationPayment, AKillAtAnyMomentLeavesTheUnitEitherPaidOrNot) {
  sv::SetLogQuiet(true);
  sv::test::ScratchDir scratch;
  const fs::path dir = scratch.Data();
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> delayUs(2000, 40000);

  {
    // The first round as the payer finds it.
    sv::SqliteStore store(dir);
    store.SetInt("PowerAmount", kTotal - kStartPaid);
    store.SetInt("StoneAmount", kStartPaid);
    ASSERT_TRUE(store.Save());
  }
  int kills = 0, bought = 0, midway = 0;
  const auto start = std::chrono::steady_clock::now();
  while (kills < kKills && std::chrono::steady_clock::now() - start < kBudget) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) RunPayer(dir);
    usleep(static_cast<useconds_t>(delayUs(rng)));
    kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status))
        << "the payer stopped by itself with code " << WEXITSTATUS(status);
    ++kills;

    sv::SqliteStore store(dir);
    const int power = store.GetInt("PowerAmount");
    const int paid = store.GetInt("StoneAmount");
    const bool unlocked = store.GetInt("StoneUnlocked") > 0;
    ASSERT_EQ(power + paid, kTotal)
        << "after kill " << kills << ": power " << power << ", paid " << paid;
    ASSERT_EQ(unlocked, paid == kPrice) << "after kill " << kills << ": paid " << paid;
    bought += unlocked;
    midway += paid > kStartPaid && !unlocked;
  }
  EXPECT_GE(kills, 40) << "too few kills in the time budget";
  // Kills must land both between units and after a purchase.
  EXPECT_GT(bought, 0);
  EXPECT_GT(midway, 0);
  RecordProperty("kills", kills);
}

}  // namespace
}  // namespace game::test
