// A save that landed is never lost, and one cut short is all or nothing: a
// writer process saves generation after generation and reports each landed
// one through a pipe; it is SIGKILLed at random moments (while opening,
// writing, committing or taking a copy) hundreds of times, and after each
// kill the store must hold the last reported generation or one handed over
// since, every key from the same generation. Saves written in the call and
// saves on the store's writer thread alike.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/store/sqlite_store.h"
#include "store_test_util.h"

namespace sv {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kKeys = 50;
constexpr int kKills = 300;
constexpr auto kBudget = 14s;  // stop early on a slow disk rather than time out

std::vector<std::string> KeyNames() {
  std::vector<std::string> names;
  for (int i = 0; i < kKeys; ++i) {
    names.emplace_back("k");
    names.back() += std::to_string(i);  // (GCC 12 warns falsely on "k" + to_string)
  }
  return names;
}

// Writes one generation: every k_i, a float, and a key that exists only in
// even generations (so deletes are part of the atomic batch too).
void WriteGeneration(KeyValueStore& store, const std::vector<std::string>& keys, int gen) {
  for (const auto& key : keys) store.SetInt(key, gen);
  store.SetFloat("half", gen * 0.5f);
  if (gen % 2 == 0) {
    store.SetInt("even", gen);
  } else {
    store.DeleteKey("even");
  }
  store.SetInt("gen", gen);
}

// With the writer thread a Save only hands its generation over; a Flush
// every few generations is what reports them landed.
constexpr int kSavesAFlush = 3;

[[noreturn]] void RunWriter(const fs::path& dir, int ackFd, bool writerThread) {
  SetLogQuiet(true);
  SqliteStoreOptions options;
  options.copyInterval = 2ms;  // copies taken often, so kills land inside them too
  options.writerThread = writerThread;
  SqliteStore store(dir, options);
  if (!store.IsPersistent() || !store.RecoveryMessage().empty()) _exit(3);
  const auto keys = KeyNames();
  for (int gen = store.GetInt("gen") + 1;; ++gen) {
    WriteGeneration(store, keys, gen);
    if (!store.Save()) _exit(4);
    if (writerThread && gen % kSavesAFlush != 0) continue;
    if (writerThread && !store.Flush()) _exit(4);
    if (write(ackFd, &gen, sizeof gen) != sizeof gen) _exit(5);
  }
}

// "" when store holds one whole generation gen; else what is wrong.
std::string CheckGeneration(const KeyValueStore& store, const std::vector<std::string>& keys,
                            int gen) {
  if (gen == 0) return store.Entries().empty() ? "" : "keys without a generation";
  for (const auto& key : keys) {
    if (store.GetInt(key) != gen) {
      std::ostringstream out;
      out << key << " = " << store.GetInt(key) << " in generation " << gen;
      return out.str();
    }
  }
  if (store.GetFloat("half") != gen * 0.5f) return "half is from another generation";
  if (store.HasKey("even") != (gen % 2 == 0)) return "even is from another generation";
  if (gen % 2 == 0 && store.GetInt("even") != gen) return "even is from another generation";
  return {};
}

class StoreDurabilityTest : public ::testing::TestWithParam<bool> {};

TEST_P(StoreDurabilityTest, AKillAtAnyMomentNeverLosesNorSplitsASavedGeneration) {
  const bool writerThread = GetParam();
  // Generations handed to the writer and not yet reported landed.
  const int inFlight = writerThread ? kSavesAFlush : 1;
  SetLogQuiet(true);
  test::ScratchDir scratch;
  const fs::path dir = scratch.Data();
  const auto keys = KeyNames();
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> delayUs(0, 12000);

  int known = 0;  // the newest generation known to be durable
  int kills = 0;
  const auto start = std::chrono::steady_clock::now();
  while (kills < kKills && std::chrono::steady_clock::now() - start < kBudget) {
    int ack[2];
    ASSERT_EQ(pipe(ack), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(ack[0]);
      RunWriter(dir, ack[1], writerThread);
    }
    close(ack[1]);
    usleep(static_cast<useconds_t>(delayUs(rng)));
    kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the writer stopped by itself with code " << WEXITSTATUS(status);
    ++kills;
    int gen = 0;
    while (read(ack[0], &gen, sizeof gen) == sizeof gen) known = std::max(known, gen);
    close(ack[0]);

    ClearLogLines();
    SqliteStore store(dir);
    ASSERT_TRUE(store.RecoveryMessage().empty()) << store.RecoveryMessage();
    const int found = store.GetInt("gen");
    // A finished Save is kept; one cut short is either all there or not at all.
    ASSERT_TRUE(found >= known && found <= known + inFlight)
        << "after kill " << kills << ": generation " << found << ", acknowledged " << known;
    const std::string wrong = CheckGeneration(store, keys, found);
    ASSERT_TRUE(wrong.empty()) << "after kill " << kills << ": " << wrong;
    known = found;
    store.Close();

    // Every copy left beside it is whole and not newer than the store.
    if (kills % 25 == 0) {
      for (int i = 1; i <= SqliteStore::kCopies; ++i) {
        const fs::path copy = store.CopyPath(i);
        if (!fs::exists(copy)) continue;
        auto values = test::ReadIntsOnDisk(copy);
        ASSERT_TRUE(values) << copy;
        const int copyGen = (*values)["gen"];
        EXPECT_LE(copyGen, known);
        for (const auto& key : keys) ASSERT_EQ((*values)[key], copyGen) << copy << " " << key;
      }
    }
  }
  EXPECT_GE(kills, 100) << "too few kills in the time budget";
  // Kills must land among real flushes, not only before the first one. How
  // many Saves fit between kills depends on the machine's load, so ask for
  // a share that a busy machine still gives.
  EXPECT_GT(known, kills / 10) << "the writer hardly ever finished a Save";
  EXPECT_TRUE(test::FilesStartingWith(dir, "store.db.corrupt").empty());
  RecordProperty("kills", kills);
  RecordProperty("generations", known);
}

INSTANTIATE_TEST_SUITE_P(Writers, StoreDurabilityTest, ::testing::Bool(), [](const auto& info) {
  return std::string(info.param ? "OnTheWritersThread" : "InTheCall");
});

// Recovery is as safe against a kill as saving: a store damaged again and
// again is recovered by a process killed at a random moment; the next start
// always ends with the copy's values, and the copy itself is never harmed.
TEST(StoreRecoveryDurabilityTest, AKillWhileRecoveringNeverCostsTheGoodCopy) {
  SetLogQuiet(true);
  test::ScratchDir scratch;
  const fs::path dir = scratch.Data();
  const auto keys = KeyNames();
  {
    SqliteStoreOptions options;
    options.copyInterval = 0ms;
    SqliteStore store(dir, options);
    WriteGeneration(store, keys, 7);
    ASSERT_TRUE(store.Save());  // store.db.1 now holds generation 7
  }
  const std::string copy = test::ReadBytes(dir / "store.db.1");
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> delayUs(0, 12000);

  int finishedByChild = 0, finishedByNextStart = 0;
  const auto start = std::chrono::steady_clock::now();
  for (int round = 0; round < 100 && std::chrono::steady_clock::now() - start < 6s; ++round) {
    test::WriteBytes(dir / "store.db", test::PseudoRandomBytes(8192, round + 1));
    int ack[2];
    ASSERT_EQ(pipe(ack), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(ack[0]);
      SetLogQuiet(true);
      SqliteStore store(dir);
      char c = 'y';
      (void)!write(ack[1], &c, 1);
      pause();
      _exit(0);
    }
    close(ack[1]);
    usleep(static_cast<useconds_t>(delayUs(rng)));
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    char c = 0;
    const bool recovered = read(ack[0], &c, 1) == 1;
    close(ack[0]);

    ClearLogLines();
    SqliteStore store(dir);
    ASSERT_TRUE(store.IsPersistent()) << store.RecoveryMessage();
    const std::string wrong = CheckGeneration(store, keys, 7);
    ASSERT_TRUE(wrong.empty()) << "round " << round << ": " << wrong;
    finishedByChild += recovered;
    finishedByNextStart += !store.RecoveryMessage().empty();
    if (recovered) {
      EXPECT_TRUE(store.RecoveryMessage().empty()) << store.RecoveryMessage();
    } else if (!store.RecoveryMessage().empty()) {
      EXPECT_NE(store.RecoveryMessage().find("restored the backup"), std::string::npos)
          << store.RecoveryMessage();
    }
    store.Close();
    ASSERT_EQ(test::ReadBytes(dir / "store.db.1"), copy) << "round " << round;
  }
  RecordProperty("finishedByChild", finishedByChild);
  RecordProperty("finishedByNextStart", finishedByNextStart);
}

}  // namespace
}  // namespace sv
