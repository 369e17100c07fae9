// SqliteStore on disk: what survives a reopen, the rotating copies, and what
// a damaged, locked or unwritable store does.
#include "engine/store/sqlite_store.h"

#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <tuple>

#include "engine/store/store_writer.h"
#include "store_test_util.h"

namespace sv {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::FilesStartingWith;
using test::ReadBytes;
using test::ReadIntsOnDisk;
using test::ScratchDir;
using test::WriteBytes;

// With an interval of zero a copy is due at every save that changed something, so tests get copies
// without waiting.
SqliteStoreOptions CopyOnEverySave() {
  SqliteStoreOptions options;
  options.copyInterval = 0ms;
  return options;
}

class SqliteStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetLogQuiet(true);
    ClearLogLines();
  }
  fs::path Db() const { return dir_.Data() / "store.db"; }
  fs::path File(const std::string& name) const { return dir_.Data() / name; }

  // A closed store.db holding n keys "key<i>" = i + base, and (when withCopy)
  // store.db.1 holding the same.
  void MakeStore(int n, int base, bool withCopy) {
    {
      // The inner block closes the store before the files are looked at or changed.
      // MakeStore(2000, 100, true), for instance, leaves key0 = 100 up to key1999 = 2099.
      SqliteStore store(dir_.Data(), CopyOnEverySave());
      for (int i = 0; i < n; ++i) store.SetInt("key" + std::to_string(i), i + base);
      ASSERT_TRUE(store.Save());
    }
    if (!withCopy) {
      // Removes every copy the store may have taken, so that recovery has nothing to restore from.
      for (int i = 1; i <= 3; ++i) fs::remove(File("store.db." + std::to_string(i)));
    }
    // A clean close leaves no write-ahead log, so store.db alone holds all the values. Tests that
    // damage or compare this one file depend on that.
    ASSERT_FALSE(fs::exists(File("store.db-wal")));
    ClearLogLines();
  }

  ScratchDir dir_;
};

TEST_F(SqliteStoreTest, ValuesAndDeletesSurviveAReopen) {
  {
    SqliteStore store(dir_.Data());
    EXPECT_TRUE(store.IsPersistent());
    EXPECT_TRUE(store.RecoveryMessage().empty());
    store.SetInt("PowerAmount", 50);
    store.SetFloat("Health", 0.75f);
    store.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    store.SetFloat("negZero", -0.f);
    store.SetInt("min", std::numeric_limits<int>::min());
    store.SetInt("Gone", 1);
    ASSERT_TRUE(store.Save());
    // The delete and the overwrite go into a second save, so the reopened file must reflect
    // changes to rows already on disk, not just new ones.
    store.DeleteKey("Gone");
    store.SetInt("PowerAmount", 51);
    ASSERT_TRUE(store.Save());
  }
  SqliteStore store(dir_.Data());
  EXPECT_TRUE(store.RecoveryMessage().empty());
  EXPECT_EQ(store.GetInt("PowerAmount"), 51);
  EXPECT_EQ(store.GetFloat("Health"), 0.75f);
  EXPECT_TRUE(std::isnan(store.GetFloat("nan")));
  EXPECT_TRUE(std::signbit(store.GetFloat("negZero")));
  EXPECT_EQ(store.GetInt("min"), std::numeric_limits<int>::min());
  EXPECT_FALSE(store.HasKey("Gone"));
  // Six keys were written and "Gone" was deleted, which leaves five. Upper case sorts first, so
  // "Health" leads.
  ASSERT_EQ(store.Entries().size(), 5u);
  EXPECT_EQ(store.Entries()[0].key, "Health");
  EXPECT_EQ(store.Entries()[0].kind, StoreKind::Float);
  EXPECT_TRUE(LogLines().empty());
}

TEST_F(SqliteStoreTest, DeleteAllThenWritesReachTheFileInOneSave) {
  {
    SqliteStore store(dir_.Data());
    store.SetInt("a", 1);
    store.SetInt("b", 2);
    ASSERT_TRUE(store.Save());
    store.DeleteAll();
    // The key changes from int to float within the same save as the DeleteAll. On reopening, "b"
    // must be gone and "a" must hold the later write, so the order of the two has to be kept.
    store.SetFloat("a", 3.f);
    ASSERT_TRUE(store.Save());
  }
  SqliteStore store(dir_.Data());
  EXPECT_FALSE(store.HasKey("b"));
  EXPECT_EQ(store.GetFloat("a"), 3.f);
}

TEST_F(SqliteStoreTest, ClosingWritesOutWhatWasNotYetSaved) {
  {
    SqliteStore store(dir_.Data());
    store.SetInt("StrengthLevel", 2);  // a write the game does not flush itself
  }
  // A temporary store reopens the folder, reads one value and closes again at the end of the
  // statement.
  EXPECT_EQ(SqliteStore(dir_.Data()).GetInt("StrengthLevel"), 2);
}

TEST_F(SqliteStoreTest, TheDataFolderIsCreated) {
  fs::path nested = dir_.Root() / "xdg" / "savanna";
  SqliteStore store(nested);
  EXPECT_TRUE(store.IsPersistent());
  EXPECT_TRUE(fs::exists(nested / "store.db"));
}

// A killed run leaves its WAL; the next open replays it (and never deletes it
// unread).
TEST_F(SqliteStoreTest, AWalLeftByAKilledRunIsReplayed) {
  // The child reports through this pipe once its saves are done, so the parent does not kill it
  // too early.
  int ack[2];
  ASSERT_EQ(pipe(ack), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    SqliteStore store(dir_.Data());
    store.SetInt("PowerAmount", 1);
    store.Save();
    store.SetInt("PowerAmount", 2);
    // Only the second save is reported. Its value 2 is what the parent expects back, so replaying
    // just part of the log would show up as 1.
    bool saved = store.Save();
    char c = saved ? 'y' : 'n';
    (void)!write(ack[1], &c, 1);
    // Keeps the store open until the kill. If the child left this block, the store's destructor
    // would close it cleanly and there would be no log to replay.
    pause();
    _exit(0);
  }
  // With its own write end closed, the parent's read returns 0 if the child dies early, where it
  // would otherwise wait forever.
  close(ack[1]);
  char c = 0;
  ASSERT_EQ(read(ack[0], &c, 1), 1);
  close(ack[0]);
  ASSERT_EQ(c, 'y');
  // SIGKILL cannot be caught, so no destructor runs in the child. Waiting for it afterwards makes
  // sure the process has ended before the folder is opened again.
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  // Proves the setup: without a filled log the reopen below would show nothing about replay.
  ASSERT_GT(fs::file_size(File("store.db-wal")), 0u);

  SqliteStore store(dir_.Data());
  EXPECT_TRUE(store.RecoveryMessage().empty());
  EXPECT_EQ(store.GetInt("PowerAmount"), 2);
}

TEST_F(SqliteStoreTest, CopiesRotateNewestFirstAndKeepThree) {
  {
    SqliteStore store(dir_.Data(), CopyOnEverySave());
    for (int gen = 1; gen <= 5; ++gen) {
      store.SetInt("gen", gen);
      ASSERT_TRUE(store.Save());
      // A copy here would fill two of the three places with the same generation and push an older
      // one out.
      ASSERT_TRUE(store.Save());  // nothing changed: no copy
    }
  }
  for (int i = 1; i <= 3; ++i) {
    auto values = ReadIntsOnDisk(File("store.db." + std::to_string(i)));
    ASSERT_TRUE(values) << i;
    // After five generations the copies 1, 2 and 3 hold 5, 4 and 3, which is 6 - i.
    EXPECT_EQ((*values)["gen"], 6 - i);
  }
  EXPECT_FALSE(fs::exists(File("store.db.4")));
  // Each copy is one self-contained file: no journal beside it.
  EXPECT_EQ(FilesStartingWith(dir_.Data(), "store.db."),
            (std::vector<std::string>{"store.db.1", "store.db.2", "store.db.3"}));
}

TEST_F(SqliteStoreTest, SavesWithinAMinuteTakeNoCopyButClosingTakesOne) {
  {
    SqliteStore store(dir_.Data());  // the game's one-minute interval
    for (int gen = 1; gen <= 3; ++gen) {
      store.SetInt("gen", gen);
      ASSERT_TRUE(store.Save());
    }
    // The three saves fall within the default interval, so the first copy appears only when the
    // block closes the store.
    EXPECT_FALSE(fs::exists(File("store.db.1")));
  }
  EXPECT_EQ((*ReadIntsOnDisk(File("store.db.1")))["gen"], 3);
  // A run that changes nothing does not push an older copy out.
  { SqliteStore store(dir_.Data()); }
  // The second run opened and closed without a write, so store.db.1 was not rotated to store.db.2.
  EXPECT_FALSE(fs::exists(File("store.db.2")));
}

// How a store file gets damaged.
struct Damage {
  const char* name;
  // Runs on a closed store.db and changes it in place. A plain function pointer is enough, as the
  // lambdas in the table capture nothing.
  void (*apply)(const fs::path& db);
  // An empty file with no copy and no journal beside it holds nothing to
  // lose (a first run killed at once leaves one): it is simply a fresh store.
  bool seenWithoutCopy = true;
};

// The kinds differ in what still looks right: from files whose first bytes are already wrong,
// through ones cut short, to one with a good header and bad pages that only a check of the
// contents can find.
const Damage kDamages[] = {
    {"GarbageBytes", [](const fs::path& db) { WriteBytes(db, test::PseudoRandomBytes(16384, 7)); }},
    {"NotADatabase",
     [](const fs::path& db) { WriteBytes(db, "{\"PowerAmount\": 50}\nthis is not a database\n"); }},
    {"TruncatedToHalf", [](const fs::path& db) { fs::resize_file(db, fs::file_size(db) / 2); }},
    {"TruncatedInsideTheHeader", [](const fs::path& db) { fs::resize_file(db, 50); }},
    {"TruncatedToNothing", [](const fs::path& db) { fs::resize_file(db, 0); }, false},
    {"CorruptPages",
     [](const fs::path& db) {
       // Pages 3 and 4 (of 4096 bytes) scribbled over: the header still reads fine.
       std::string bytes = ReadBytes(db);
       // Makes sure both pages exist before they are overwritten; the 2000 keys written by the
       // test provide the size.
       ASSERT_GT(bytes.size(), 4u * 4096u);
       std::string junk = test::PseudoRandomBytes(2 * 4096, 11);
       // Pages count from 1, so page 3 starts at byte 8192 and the junk covers bytes 8192 to
       // 16383. The length of the file does not change.
       bytes.replace(2 * 4096, junk.size(), junk);
       WriteBytes(db, bytes);
     }},
};

void PrintTo(const Damage& damage, std::ostream* os) { *os << damage.name; }

// The bool says whether store.db.1 is there to restore from.
class DamagedStoreTest : public SqliteStoreTest,
                         public ::testing::WithParamInterface<std::tuple<Damage, bool>> {};

TEST_P(DamagedStoreTest, IsMovedAsideAndTheCopyOrAFreshStoreTakesItsPlace) {
  const auto& [damage, withCopy] = GetParam();
  MakeStore(2000, 100, withCopy);  // several pages, so a half file loses data
  damage.apply(Db());
  // Taken after the damage and before the open, to compare with the file that was moved aside.
  const std::string damagedBytes = ReadBytes(Db());

  SqliteStore store(dir_.Data());
  EXPECT_TRUE(store.IsPersistent());
  // Only the file cut to zero bytes without a copy comes here. It must open as an ordinary empty
  // store, with no message and no log line.
  if (!withCopy && !damage.seenWithoutCopy) {
    EXPECT_TRUE(store.RecoveryMessage().empty());
    EXPECT_TRUE(LogLines().empty());
    EXPECT_TRUE(store.Entries().empty());
    return;
  }
  // One clear line, the same the game shows once.
  ASSERT_EQ(LogLines().size(), 1u);
  EXPECT_EQ(LogLines()[0], store.RecoveryMessage());
  EXPECT_NE(store.RecoveryMessage().find("Saved progress was damaged"), std::string::npos);
  if (withCopy) {
    EXPECT_NE(store.RecoveryMessage().find("restored the backup from"), std::string::npos);
    EXPECT_EQ(store.Entries().size(), 2000u);
    EXPECT_EQ(store.GetInt("key0"), 100);
    EXPECT_EQ(store.GetInt("key1999"), 2099);
  } else {
    EXPECT_NE(store.RecoveryMessage().find("started fresh"), std::string::npos);
    EXPECT_TRUE(store.Entries().empty());
  }
  // The damaged file is kept byte for byte (its -wal and -shm beside it).
  auto moved = FilesStartingWith(dir_.Data(), "store.db.corrupt-");
  // Files moved along with the database share its prefix, so they are dropped from the list before
  // counting; exactly one database must have been set aside.
  std::erase_if(moved, [](const std::string& name) {
    return name.ends_with("-wal") || name.ends_with("-shm");
  });
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(ReadBytes(File(moved[0])), damagedBytes);
  // The message names the moved file, so a player can find it.
  EXPECT_NE(store.RecoveryMessage().find(moved[0]), std::string::npos);

  // The replacement is a working store.
  store.SetInt("after", 1);
  ASSERT_TRUE(store.Save());
  // Closed explicitly because the folder admits one open store at a time, and the next one is
  // opened in the same scope.
  store.Close();
  ClearLogLines();
  SqliteStore again(dir_.Data());
  EXPECT_TRUE(again.RecoveryMessage().empty());
  EXPECT_EQ(again.GetInt("after"), 1);
  EXPECT_TRUE(LogLines().empty());
}

// Six kinds of damage, each with and without a copy, give twelve tests with names such as
// "CorruptPagesWithCopy".
INSTANTIATE_TEST_SUITE_P(EveryDamage, DamagedStoreTest,
                         ::testing::Combine(::testing::ValuesIn(kDamages), ::testing::Bool()),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) ? "WithCopy" : "WithoutCopy");
                         });

TEST_F(SqliteStoreTest, TheJournalsOfADamagedFileTravelWithIt) {
  MakeStore(10, 0, true);
  WriteBytes(Db(), test::PseudoRandomBytes(8192, 3));
  // Stands in for the log of the damaged file. If it stayed behind under this name, it would lie
  // beside the restored database, to which it does not belong.
  WriteBytes(File("store.db-wal"), "a journal of the damaged file");
  WriteBytes(File("store.db-shm"), "its index");
  SqliteStore store(dir_.Data());
  EXPECT_EQ(store.GetInt("key9"), 9);
  auto moved = FilesStartingWith(dir_.Data(), "store.db.corrupt-");
  ASSERT_EQ(moved.size(), 3u);
  // The three share one stem, so the list order is the database, then "-shm", then "-wal". Keeping
  // the stem means SQLite could still match the log to its file.
  EXPECT_EQ(moved[1], moved[0] + "-shm");
  EXPECT_EQ(moved[2], moved[0] + "-wal");
  EXPECT_EQ(ReadBytes(File(moved[2])), "a journal of the damaged file");
}

TEST_F(SqliteStoreTest, TheNewestCopyThatPassesTheCheckIsRestored) {
  {
    SqliteStore store(dir_.Data(), CopyOnEverySave());
    for (int gen = 1; gen <= 3; ++gen) {
      store.SetInt("gen", gen);
      ASSERT_TRUE(store.Save());
    }
  }
  const std::string badCopy = test::PseudoRandomBytes(4096, 5);
  WriteBytes(File("store.db.1"), badCopy);  // gen 3, damaged as well
  WriteBytes(Db(), test::PseudoRandomBytes(4096, 6));
  ClearLogLines();

  SqliteStore store(dir_.Data());
  EXPECT_EQ(store.GetInt("gen"), 2);
  EXPECT_EQ(LogLines().size(), 1u);
  // Out of the rotation, as it was: the copies taken later never push the
  // restored generation out behind it.
  EXPECT_FALSE(fs::exists(File("store.db.1")));
  auto aside = FilesStartingWith(dir_.Data(), "store.db.1.corrupt-");
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(ReadBytes(File(aside[0])), badCopy);
}

// A run killed after it moved a damaged file aside and before it restored
// the copy leaves no store.db: the next start finishes the job.
TEST_F(SqliteStoreTest, AMissingFileWithACopyBesideItIsRestored) {
  MakeStore(10, 0, true);
  // Recreates the folder as the interrupted recovery left it: the damaged file already has its new
  // name and nothing is called store.db.
  fs::rename(Db(), File("store.db.corrupt-1"));
  WriteBytes(File("store.db-shm"), "");  // left by the killed run, say
  SqliteStore store(dir_.Data());
  EXPECT_EQ(store.GetInt("key9"), 9);
  // A missing file beside a copy counts as a loss and is reported. Treating it as a first run
  // would silently drop the player's progress.
  EXPECT_NE(store.RecoveryMessage().find("missing; restored the backup from"), std::string::npos);
  EXPECT_EQ(LogLines().size(), 1u);
}

TEST_F(SqliteStoreTest, WithEveryCopyDamagedTheGameStartsFresh) {
  MakeStore(10, 0, true);
  // MakeStore saves once and so leaves a single copy; these two names are all there is to recover
  // from.
  for (const char* name : {"store.db", "store.db.1"}) {
    WriteBytes(File(name), test::PseudoRandomBytes(4096, 9));
  }
  SqliteStore store(dir_.Data());
  EXPECT_TRUE(store.Entries().empty());
  EXPECT_NE(store.RecoveryMessage().find("started fresh"), std::string::npos);
  EXPECT_EQ(LogLines().size(), 1u);
}

TEST_F(SqliteStoreTest, AGoodFileIsUsedAsItIsWhateverItsCopiesHold) {
  MakeStore(10, 0, true);
  WriteBytes(File("store.db.1"), "damaged copy");
  const std::string good = ReadBytes(Db());
  {
    SqliteStore store(dir_.Data());
    EXPECT_TRUE(store.RecoveryMessage().empty());
    EXPECT_EQ(store.GetInt("key3"), 3);
  }
  // Opening, reading and closing must leave the file identical to the byte, so the bad copy has no
  // effect on a good database.
  EXPECT_EQ(ReadBytes(Db()), good);  // nothing was written to it
  EXPECT_TRUE(FilesStartingWith(dir_.Data(), "store.db.corrupt").empty());
}

TEST_F(SqliteStoreTest, AStoreLockedByAnotherProgramIsLeftAloneNotTakenForDamage) {
  MakeStore(10, 0, true);
  const std::string good = ReadBytes(Db());
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(Db().c_str(), &other), SQLITE_OK);
  // A second connection holds the exclusive lock through the whole block below, as another program
  // would.
  ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  {
    SqliteStoreOptions options;
    // A short wait keeps the test quick; the lock is not released in that time anyway.
    options.busyTimeout = 20ms;
    SqliteStore store(dir_.Data(), options);
    // A busy file is no proof of damage. The store works from memory for this run, moves nothing
    // aside, and tells the player once.
    EXPECT_FALSE(store.IsPersistent());
    EXPECT_FALSE(store.RecoveryMessage().empty());
    EXPECT_EQ(LogLines().size(), 1u);
    store.SetInt("key5", 99);
    // The write can be read back during this run, but Save must report false since it cannot reach
    // the file.
    EXPECT_EQ(store.GetInt("key5"), 99);
    EXPECT_FALSE(store.Save());
  }
  sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_TRUE(FilesStartingWith(dir_.Data(), "store.db.corrupt").empty());
  EXPECT_EQ(ReadBytes(Db()), good);
  // Once the lock is gone the old value 5 is still there; the 99 stayed in memory and was lost
  // with that store.
  EXPECT_EQ(SqliteStore(dir_.Data()).GetInt("key5"), 5);
}

TEST_F(SqliteStoreTest, AFileFromANewerGameIsLeftAlone) {
  MakeStore(10, 0, true);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(Db().c_str(), &db), SQLITE_OK);
  // SQLite keeps user_version in the file header, so the number can be raised without touching the
  // tables.
  ASSERT_EQ(sqlite3_exec(db, "PRAGMA user_version = 99", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  const std::string newer = ReadBytes(Db());
  {
    SqliteStore store(dir_.Data());
    EXPECT_FALSE(store.IsPersistent());
    EXPECT_NE(store.RecoveryMessage().find("newer version"), std::string::npos);
  }
  // Neither rewritten nor set aside, so the newer game can still use its file.
  EXPECT_EQ(ReadBytes(Db()), newer);
  EXPECT_TRUE(FilesStartingWith(dir_.Data(), "store.db.corrupt").empty());
}

TEST_F(SqliteStoreTest, AFolderThatCannotBeMadeLeavesTheStoreInMemory) {
  WriteBytes(dir_.Root() / "a-file", "x");
  // A path that runs through a regular file cannot be created as a folder, and this holds for root
  // as well, so no change of user is needed.
  SqliteStore store(dir_.Root() / "a-file" / "savanna");
  EXPECT_FALSE(store.IsPersistent());
  EXPECT_EQ(LogLines().size(), 1u);
  EXPECT_EQ(LogLines()[0], store.RecoveryMessage());
  store.SetInt("PowerAmount", 5);
  EXPECT_EQ(store.GetInt("PowerAmount"), 5);
  EXPECT_FALSE(store.Save());
  EXPECT_EQ(LogLines().size(), 1u);  // Save does not repeat it
}

// Runs body in a child process as an unprivileged user (root ignores file
// modes). Returns the child's exit code; 0 is success, kCannotDropRoot where
// this sandbox does not let root become another user.
constexpr int kCannotDropRoot = 90;

int RunAsNobody(const std::function<int()>& body) {
  pid_t pid = fork();
  if (pid == 0) {
    // The group goes first, because after setuid the process no longer has the right to change it.
    // A process that is not root skips both calls and runs the body as it is.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(kCannotDropRoot);
    // _exit ends the child without running the destructors of the fixture it copied from the
    // parent or going on to other tests. Failed expectations in the child would not reach the
    // parent, so the body reports through its return value.
    _exit(body());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal has no exit code; 99 stands for that and differs from the codes the
  // bodies return.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 99;
}

struct Unwritable {
  const char* name;
  // Takes away write permission, either on the folder, so no file can be added beside the
  // database, or on store.db alone.
  void (*lock)(const fs::path& dataDir);
};

const Unwritable kUnwritables[] = {
    {"Folder", [](const fs::path& dir) { fs::permissions(dir, fs::perms(0555)); }},
    {"File",
     [](const fs::path& dir) {
       if (geteuid() == 0) {
         // The folder belongs to the player, the file does not.
         (void)!chown(dir.c_str(), 65534, 65534);
       }
       fs::permissions(dir / "store.db", fs::perms(0444));
     }},
};

void PrintTo(const Unwritable& unwritable, std::ostream* os) { *os << unwritable.name; }

class UnwritableStoreTest : public SqliteStoreTest,
                            public ::testing::WithParamInterface<Unwritable> {};

TEST_P(UnwritableStoreTest, KeepsProgressInMemoryStartingFromTheSavedValues) {
  MakeStore(10, 0, true);
  // The other user must be able to pass through the parent folder, otherwise the test would fail
  // to reach the data at all instead of finding it read-only.
  fs::permissions(dir_.Root(), fs::perms(0755));
  GetParam().lock(dir_.Data());
  const std::string before = ReadBytes(Db());
  fs::path data = dir_.Data();
  // Each check has its own code, so the number in a failure says which step went wrong: 2, for
  // example, means the saved value 7 was not loaded.
  int code = RunAsNobody([&] {
    ClearLogLines();
    SqliteStore store(data);
    if (store.IsPersistent()) return 1;
    if (store.GetInt("key7") != 7) return 2;
    store.SetInt("key7", 70);
    if (store.GetInt("key7") != 70) return 3;
    if (store.Save()) return 4;
    if (LogLines().size() != 1 || store.RecoveryMessage().empty()) return 5;
    return 0;
  });
  // Done before the skip and the checks, so the folder is writable again however the test ends.
  fs::permissions(dir_.Data(), fs::perms::owner_all, fs::perm_options::add);
  if (code == kCannotDropRoot) GTEST_SKIP() << "cannot run as an unprivileged user here";
  EXPECT_EQ(code, 0);
  EXPECT_EQ(ReadBytes(Db()), before);
}

INSTANTIATE_TEST_SUITE_P(FolderOrFile, UnwritableStoreTest, ::testing::ValuesIn(kUnwritables),
                         [](const auto& info) { return std::string(info.param.name); });

// --- faults while recovering, the folder lock, a full disk ---------------

namespace rec {

// Three generations, each in its own copy: store.db.1 holds gen 3.
void MakeThreeCopies(const fs::path& data) {
  // Being local, the store is closed on return, and callers may then damage the files directly.
  SqliteStore store(data, CopyOnEverySave());
  for (int gen = 1; gen <= 3; ++gen) {
    store.SetInt("gen", gen);
    ASSERT_TRUE(store.Save());
  }
}

// Keyed by file name, so comparing two of these maps shows both a changed copy and one that moved
// to another number.
std::map<std::string, std::string> CopyBytes(const fs::path& data) {
  std::map<std::string, std::string> bytes;
  for (const char* name : {"store.db.1", "store.db.2", "store.db.3"}) {
    bytes[name] = ReadBytes(data / name);
  }
  return bytes;
}

struct RestoreFault {
  const char* name;
  const char* step;  // the store step that fails
  int failingCalls;  // how many of its calls in a row fail
  int err;
  int restoredGen;             // 0: none can be restored
  bool damagedNewest = false;  // store.db.1 is damaged as well
};

const RestoreFault kRestoreFaults[] = {
    {"IoErrorOnTheNewestCopy", "restore", 1, EIO, 2},
    {"IoErrorOnTwoCopies", "restore", 2, EIO, 1},
    {"IoErrorOnEveryCopy", "restore", 3, EIO, 0},
    {"DiskFullForEveryCopy", "restore", 99, ENOSPC, 0},
    // A read error that passes is read through; one that lasts keeps the copy.
    {"PassingReadErrorOnTheNewestCopy", "read store.db.1", 1, EIO, 3},
    {"LastingReadErrorOnTheNewestCopy", "read store.db.1", 99, EIO, 2},
    {"DamagedNewestCopy", "", 0, 0, 2, true},
};

void PrintTo(const RestoreFault& f, std::ostream* os) { *os << f.name; }

}  // namespace rec

class RestoreFaultTest : public SqliteStoreTest,
                         public ::testing::WithParamInterface<rec::RestoreFault> {};

TEST_P(RestoreFaultTest, ACopyThatCannotBeRestoredStaysAndNoneIsEverLost) {
  const rec::RestoreFault& f = GetParam();
  rec::MakeThreeCopies(dir_.Data());
  const std::string damaged = test::PseudoRandomBytes(4096, 21);
  WriteBytes(Db(), damaged);
  if (f.damagedNewest) WriteBytes(File("store.db.1"), test::PseudoRandomBytes(4096, 22));
  const auto copies = rec::CopyBytes(dir_.Data());
  ClearLogLines();

  int calls = 0;
  SqliteStoreOptions options = CopyOnEverySave();
  options.fault = [&](std::string_view step) {
    return step == f.step && calls++ < f.failingCalls ? f.err : 0;
  };
  {
    SqliteStore store(dir_.Data(), options);
    if (f.restoredGen > 0) {
      EXPECT_TRUE(store.FatalError().empty()) << store.FatalError();
      EXPECT_EQ(store.GetInt("gen"), f.restoredGen);
      const std::string used = "(store.db." + std::to_string(4 - f.restoredGen) + ")";
      EXPECT_NE(store.RecoveryMessage().find(used), std::string::npos) << store.RecoveryMessage();
      if (f.restoredGen < 3 && !f.damagedNewest) {
        EXPECT_NE(store.RecoveryMessage().find("The newer store.db.1 could not be read"),
                  std::string::npos)
            << store.RecoveryMessage();
      }
      store.SetInt("later", 1);
      EXPECT_TRUE(store.Save());
    } else {
      EXPECT_FALSE(store.IsPersistent());
      EXPECT_NE(store.FatalError().find("no backup could be restored"), std::string::npos);
      EXPECT_NE(store.FatalError().find(dir_.Data().string()), std::string::npos);
      EXPECT_NE(store.FatalError().find(std::strerror(f.err)), std::string::npos)
          << store.FatalError();
      store.SetInt("later", 1);
      EXPECT_FALSE(store.Save());
    }
  }
  if (f.restoredGen > 0) {
    // Ordinary restarts later, every copy newer than the one restored is
    // still on disk, out of the rotation.
    for (int run = 0; run < 4; ++run) {
      SqliteStore store(dir_.Data(), CopyOnEverySave());
      store.SetInt("run", run);
      ASSERT_TRUE(store.Save());
    }
    for (int gen = f.restoredGen + 1; gen <= 3; ++gen) {
      const std::string copy = "store.db." + std::to_string(4 - gen);
      const char* label = f.damagedNewest ? ".corrupt-" : ".kept-";
      auto kept = FilesStartingWith(dir_.Data(), copy + label);
      ASSERT_EQ(kept.size(), 1u) << copy;
      EXPECT_EQ(ReadBytes(File(kept[0])), copies.at(copy));
    }
    return;
  }
  // Every file as it was: the damaged one in its place, every copy untouched.
  EXPECT_EQ(ReadBytes(Db()), damaged);
  EXPECT_EQ(rec::CopyBytes(dir_.Data()), copies);
  EXPECT_TRUE(FilesStartingWith(dir_.Data(), "store.db.corrupt").empty());
  // Once the disk mends, the newest copy comes back.
  SqliteStore mended(dir_.Data());
  EXPECT_EQ(mended.GetInt("gen"), 3);
}

INSTANTIATE_TEST_SUITE_P(Faults, RestoreFaultTest, ::testing::ValuesIn(rec::kRestoreFaults),
                         [](const auto& info) { return std::string(info.param.name); });

struct NotAFile {
  const char* name;
  void (*make)(const fs::path& db);
  const char* withoutCopy = "store.db is not a file";  // the line that ends the run
};

// A file outside the data folder that a planted link points at.
fs::path Outside(const fs::path& db) { return db.parent_path().parent_path() / "outside"; }

const NotAFile kNotAFiles[] = {
    {"Folder", [](const fs::path& db) { fs::create_directory(db); }},
    {"DanglingLink", [](const fs::path& db) { fs::create_symlink(db.string() + ".gone", db); },
     "store.db is a link"},
    {"LinkOutsideTheFolder",
     [](const fs::path& db) {
       WriteBytes(Outside(db), "not the game's");
       fs::create_symlink(Outside(db), db);
     },
     "store.db is a link; saved progress is never written through one"},
    {"Fifo", [](const fs::path& db) { ASSERT_EQ(::mkfifo(db.c_str(), 0600), 0); }},
};

void PrintTo(const NotAFile& n, std::ostream* os) { *os << n.name; }

class NotAFileTest : public SqliteStoreTest,
                     public ::testing::WithParamInterface<std::tuple<NotAFile, bool>> {};

TEST_P(NotAFileTest, TheNewestCopyTakesItsPlaceElseTheRunEnds) {
  const auto& [notAFile, withCopy] = GetParam();
  MakeStore(10, 0, withCopy);
  fs::remove(Db());
  if (!withCopy) fs::create_directories(dir_.Data());
  notAFile.make(Db());
  {
    SqliteStore store(dir_.Data());
    if (withCopy) {
      EXPECT_TRUE(store.FatalError().empty()) << store.FatalError();
      EXPECT_TRUE(store.IsPersistent());
      EXPECT_EQ(store.GetInt("key9"), 9);
      EXPECT_NE(store.RecoveryMessage().find("not a file"), std::string::npos);
      store.SetInt("key9", 90);
      EXPECT_TRUE(store.Save());
    } else {
      EXPECT_NE(store.FatalError().find(notAFile.withoutCopy), std::string::npos)
          << store.FatalError();
      EXPECT_FALSE(store.IsPersistent());
    }
  }
  if (fs::exists(Outside(Db()))) {
    EXPECT_EQ(ReadBytes(Outside(Db())), "not the game's");
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, NotAFileTest,
                         ::testing::Combine(::testing::ValuesIn(kNotAFiles), ::testing::Bool()),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) ? "WithCopy" : "WithoutCopy");
                         });

// A journal planted as a link: SQLite would write the progress through it.
// The run ends naming it, and nothing on either side of the link is touched.
TEST_F(SqliteStoreTest, AJournalThatIsALinkEndsTheRunNamingItAndNothingIsWrittenThroughIt) {
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    SCOPED_TRACE(suffix);
    MakeStore(10, 0, true);
    const std::string before = ReadBytes(Db());
    const fs::path outside = dir_.Root() / "outside";
    WriteBytes(outside, "not the game's");
    fs::create_symlink(outside, Db().string() + suffix);
    {
      SqliteStore store(dir_.Data());
      EXPECT_NE(store.FatalError().find("store.db" + std::string(suffix) + " is a link"),
                std::string::npos)
          << store.FatalError();
      store.SetInt("key1", 100);
      EXPECT_FALSE(store.Save());
    }
    EXPECT_EQ(ReadBytes(outside), "not the game's");
    EXPECT_EQ(ReadBytes(Db()), before);
    fs::remove(Db().string() + suffix);
  }
}

// What a save hook writes (statistics that follow the wallet) is in the very
// flush that saves the wallet: a kill right after it loses neither.
TEST_F(SqliteStoreTest, WhatASaveHookWritesLandsInTheSameFlush) {
  SqliteStore store(dir_.Data());
  int owner = 0;
  store.AddSaveHook(&owner, [&] { store.SetInt("Earned", store.GetInt("PowerAmount") * 2); });
  store.SetInt("PowerAmount", 21);
  ASSERT_TRUE(store.Save());
  auto onDisk = ReadIntsOnDisk(Db());
  ASSERT_TRUE(onDisk);
  EXPECT_EQ(onDisk->at("Earned"), 42);
  store.RemoveSaveHooks(&owner);
  store.SetInt("PowerAmount", 1);
  ASSERT_TRUE(store.Save());
  EXPECT_EQ(ReadIntsOnDisk(Db())->at("Earned"), 42);
}

// A value saved as the other kind (an edited file, an older game): read as
// the kind the game uses and written back so, so later saves of it land.
TEST_F(SqliteStoreTest, AValueSavedAsTheOtherKindIsSavedBackAsTheGamesKind) {
  MakeStore(1, 0, false);
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(Db().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "INSERT INTO kv VALUES('PowerAmount', 1, 500.5)", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }
  for (int run = 0; run < 2; ++run) {
    SqliteStore store(dir_.Data());
    EXPECT_EQ(store.GetInt("PowerAmount"), 500 + run);
    store.SetInt("PowerAmount", 501);
    ASSERT_TRUE(store.Save());
  }
  EXPECT_EQ(ReadIntsOnDisk(Db())->at("PowerAmount"), 501);
  EXPECT_EQ(test::LogLinesWith("\"PowerAmount\" held a float"), 1);
}

TEST_F(SqliteStoreTest, AnUnwritableFolderWithADamagedFileAndGoodCopiesEndsTheRun) {
  MakeStore(10, 0, true);
  WriteBytes(Db(), test::PseudoRandomBytes(4096, 4));
  fs::permissions(dir_.Root(), fs::perms(0755));
  // Read and execute only: the damaged file can be seen, but it cannot be renamed and no copy can
  // be restored next to it.
  fs::permissions(dir_.Data(), fs::perms(0555));
  fs::path data = dir_.Data();
  int code = RunAsNobody([&] {
    SqliteStore store(data);
    if (store.FatalError().find("not writable") == std::string::npos) return 1;
    // Also makes sure that nothing from the damaged file is offered as progress.
    return store.Entries().empty() ? 0 : 2;
  });
  fs::permissions(dir_.Data(), fs::perms::owner_all, fs::perm_options::add);
  if (code == kCannotDropRoot) GTEST_SKIP() << "cannot run as an unprivileged user here";
  EXPECT_EQ(code, 0);
}

TEST_F(SqliteStoreTest, OneGamePerFolderAndAKilledGameLeavesNoLockBehind) {
  MakeStore(10, 0, true);
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  if (child == 0) {
    SqliteStore holder(dir_.Data());
    // Sent after the store has opened, so once the parent has read 'y' the child is known to hold
    // the folder.
    char c = holder.FatalError().empty() ? 'y' : 'n';
    (void)!write(ready[1], &c, 1);
    // The child stays here until it is killed, so its lock is never given up by a normal close.
    for (;;) pause();
  }
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, 'y');
  {
    SqliteStore second(dir_.Data());
    EXPECT_NE(second.FatalError().find("another game is using the data folder"), std::string::npos);
    // The refused store shows no entries, though the folder holds ten keys, and a write to it
    // cannot be saved.
    EXPECT_TRUE(second.Entries().empty());
    second.SetInt("key1", 100);
    EXPECT_FALSE(second.Save());
  }
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  close(ready[0]);
  close(ready[1]);
  SqliteStore after(dir_.Data());
  EXPECT_TRUE(after.FatalError().empty()) << after.FatalError();
  // Still the value from MakeStore; the 100 set on the refused store never reached the file.
  EXPECT_EQ(after.GetInt("key1"), 1);
  // Within one process too: the lock goes with Close().
  after.Close();
  EXPECT_TRUE(SqliteStore(dir_.Data()).FatalError().empty());
}

TEST_F(SqliteStoreTest, ASaveOnAFullDiskFailsSaysWhyAndKeepsTheFileAsItWas) {
  for (bool writerThread : {false, true}) {
    SCOPED_TRACE(writerThread ? "on the writer's thread" : "in the call");
    MakeStore(10, 0, true);
    std::atomic<bool> full = true;
    SqliteStoreOptions options;
    options.writerThread = writerThread;
    options.fault = [&](std::string_view step) { return step == "save" && full ? ENOSPC : 0; };
    {
      SqliteStore store(dir_.Data(), options);
      store.SetInt("key1", 100 + writerThread);
      // The writer only takes the batch; Flush is where its fate is known.
      EXPECT_EQ(store.Save(), writerThread);
      EXPECT_FALSE(store.Flush());
      EXPECT_EQ(store.LastSaveError(), "the disk is full");
      EXPECT_FALSE(store.Save());  // the next save says so at once
      EXPECT_EQ(ReadIntsOnDisk(Db())->at("key1"), 1);
      full = false;
      EXPECT_TRUE(store.Flush());  // what failed is still pending
      EXPECT_EQ(ReadIntsOnDisk(Db())->at("key1"), 100 + writerThread);
    }
    EXPECT_EQ(test::LogLinesWith("Saving progress failed (the disk is full)"), 1);
    ClearLogLines();
    fs::remove_all(dir_.Data());
  }
}

}  // namespace
}  // namespace sv

namespace sv {
namespace {

// Saves queued behind a busy writer are folded into one transaction: the
// later value of a key wins, a later delete-all clears what came before.
TEST(StoreBatchTest, ALaterBatchFoldedIntoAnEarlierOneWins) {
  auto batch = [](bool deleteAll, std::initializer_list<std::pair<const char*, int>> items) {
    StoreBatch b;
    b.deleteAll = deleteAll;
    for (const auto& [key, value] : items) {
      b.items[key].intValue = value;
      b.items[key].erased = value < 0;
    }
    return b;
  };
  struct Case {
    const char* name;
    StoreBatch earlier, later;
    bool deleteAll;
    std::map<std::string, int> expected;  // -1: erased
  } cases[] = {
      {"LaterValuesWin",
       batch(false, {{"a", 1}, {"b", 2}}),
       batch(false, {{"b", 3}, {"c", 4}}),
       false,
       {{"a", 1}, {"b", 3}, {"c", 4}}},
      {"ALaterDeleteWins", batch(false, {{"a", 1}}), batch(false, {{"a", -1}}), false, {{"a", -1}}},
      {"AnEarlierDeleteAllStays",
       batch(true, {{"a", 1}}),
       batch(false, {{"b", 2}}),
       true,
       {{"a", 1}, {"b", 2}}},
      {"ALaterDeleteAllClears",
       batch(false, {{"a", 1}}),
       batch(true, {{"b", 2}}),
       true,
       {{"b", 2}}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.earlier.Absorb(std::move(c.later));
    EXPECT_EQ(c.earlier.deleteAll, c.deleteAll);
    std::map<std::string, int> got;
    for (const auto& [key, item] : c.earlier.items) got[key] = item.erased ? -1 : item.intValue;
    EXPECT_EQ(got, c.expected);
  }
}

}  // namespace
}  // namespace sv
