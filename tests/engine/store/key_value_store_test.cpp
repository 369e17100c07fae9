// The store's promises, held by every implementation: the same table runs
// against MemoryStore and SqliteStore (on a scratch data folder).
#include "engine/store/key_value_store.h"

#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <new>

#include "engine/store/memory_store.h"
#include "engine/store/sqlite_store.h"
#include "store_test_util.h"

// Counts allocations in this test program, so a test can show that reads
// allocate nothing. Every plain form is replaced, so each pair matches.
namespace {
// Only ever grows, and the test framework and fixtures add to it too, so a test compares two
// readings taken around the code it measures.
long allocations = 0;
void* CountedAlloc(std::size_t size) {
  ++allocations;
  // malloc(0) may return null, which here would turn into bad_alloc, but operator new must give a
  // non-null pointer even for size 0. So a request for 0 bytes asks for 1.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
}  // namespace
// The nothrow forms reach this one by default and so are counted. The over-aligned forms are not
// replaced, so their allocations do not show in the count.
void* operator new(std::size_t size) { return CountedAlloc(size); }
void* operator new[](std::size_t size) { return CountedAlloc(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
// The sized forms drop the size, as free needs only the pointer. They must still be here, since
// the compiler may call them for memory that came from CountedAlloc.
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace sv {
namespace {

using test::ScratchDir;

// One row of the table: the name becomes the test's suffix, and make builds the store from the
// fixture's own scratch folder.
struct StoreFactory {
  const char* name;
  std::function<std::unique_ptr<KeyValueStore>(const ScratchDir&)> make;
};

// Found by googletest through argument-dependent lookup, so it has to stay in the namespace of
// StoreFactory. Without it a failure would print the parameter as raw bytes.
void PrintTo(const StoreFactory& factory, std::ostream* os) { *os << factory.name; }

class KeyValueStoreTest : public ::testing::TestWithParam<StoreFactory> {
 protected:
  void SetUp() override {
    SetLogQuiet(true);
    store_ = GetParam().make(dir_);
    // Cleared after the store is built, so tests that expect an empty log judge only their own
    // calls and not what opening logged.
    ClearLogLines();
  }
  // Declared before store_ so that it is destroyed after it: the store closes while its folder
  // object still exists.
  ScratchDir dir_;
  std::unique_ptr<KeyValueStore> store_;
};

TEST_P(KeyValueStoreTest, AMissingKeyReadsAsZeroOrTheGivenDefault) {
  EXPECT_FALSE(store_->HasKey("PowerAmount"));
  EXPECT_EQ(store_->GetInt("PowerAmount"), 0);
  EXPECT_EQ(store_->GetInt("PowerAmount", 50), 50);
  EXPECT_EQ(store_->GetFloat("Health"), 0.f);
  EXPECT_EQ(store_->GetFloat("Health", 1.f), 1.f);
  EXPECT_TRUE(LogLines().empty());
}

TEST_P(KeyValueStoreTest, AWriteIsSeenByTheNextReadBeforeAnySave) {
  store_->SetInt("PowerAmount", 75);
  store_->SetFloat("Health", 0.25f);
  EXPECT_TRUE(store_->HasKey("PowerAmount"));
  EXPECT_TRUE(store_->HasKey("Health"));
  EXPECT_EQ(store_->GetInt("PowerAmount"), 75);
  EXPECT_EQ(store_->GetFloat("Health"), 0.25f);
  store_->SetInt("PowerAmount", 0);
  EXPECT_EQ(store_->GetInt("PowerAmount", 9), 0);  // 0 is a value, not a missing key
  EXPECT_TRUE(store_->HasKey("PowerAmount"));
}

TEST_P(KeyValueStoreTest, KeysAreCaseSensitive) {
  store_->SetInt("ChildCount", 1);
  store_->SetInt("childcount", 2);
  EXPECT_EQ(store_->GetInt("ChildCount"), 1);
  EXPECT_EQ(store_->GetInt("childcount"), 2);
  EXPECT_FALSE(store_->HasKey("CHILDCOUNT"));
}

struct KindCase {
  const char* name;
  float stored;  // written as a float, then read as an int
  int def;
  int expected;
};

// Converting an out-of-range float to int is undefined in C++, so 1e20 has to be clamped before
// the cast. Infinity is not clamped: negative infinity gives the default 3, not the lowest int.
const KindCase kFloatsReadAsInts[] = {
    {"FractionGoesTowardsZero", 500.5f, 0, 500},
    {"NegativeFractionGoesTowardsZero", -2.75f, 0, -2},
    {"BeyondTheIntRangeIsHeldToIt", 1e20f, 0, std::numeric_limits<int>::max()},
    {"NotANumberReadsAsTheDefault", std::numeric_limits<float>::quiet_NaN(), 7, 7},
    {"InfinityReadsAsTheDefault", -std::numeric_limits<float>::infinity(), 3, 3},
};

TEST_P(KeyValueStoreTest, AValueOfTheOtherKindIsReadAsTheGamesKindAndKeptSo) {
  for (const KindCase& c : kFloatsReadAsInts) {
    SCOPED_TRACE(c.name);
    // A key for each case, so no case inherits the kind left by the one before and the log count
    // below belongs to this case alone.
    const std::string key = std::string("PowerAmount") + c.name;
    store_->SetFloat(key, c.stored);
    EXPECT_EQ(store_->GetInt(key, c.def), c.expected);
    // A different default shows that the first read stored its result. For NaN the first read
    // returns the default 7; the second passes 8 and must still get 7.
    EXPECT_EQ(store_->GetInt(key, c.def + 1), c.expected);  // it is an int now
    store_->SetInt(key, 12);                                // and later writes land
    EXPECT_EQ(store_->GetInt(key), 12);
    // One line for the whole sequence: the converting read reports it, and the later reads and the
    // write stay silent. The quotes keep a key from matching inside a longer one.
    EXPECT_EQ(test::LogLinesWith("\"" + key + "\""), 1);
  }
  store_->SetInt("Health", 3);
  EXPECT_EQ(store_->GetFloat("Health", 1.f), 3.f);
  store_->SetFloat("MaxHealth", 120.f);
  store_->SetInt("MaxHealth", 240);  // a write of the other kind takes the key over
  EXPECT_EQ(store_->GetInt("MaxHealth"), 240);
  // Health was written as an int but read as a float, so it is the one Float left; the other keys
  // all ended as ints.
  for (const StoreEntry& e : store_->Entries()) {
    EXPECT_EQ(e.kind, e.key == "Health" ? StoreKind::Float : StoreKind::Int) << e.key;
  }
}

TEST_P(KeyValueStoreTest, DeleteKeyRemovesTheValueAndFreesItsKind) {
  store_->SetInt("MotherIsInSleepPlace", 0);
  store_->DeleteKey("MotherIsInSleepPlace");
  EXPECT_FALSE(store_->HasKey("MotherIsInSleepPlace"));
  EXPECT_EQ(store_->GetInt("MotherIsInSleepPlace", 4), 4);
  store_->DeleteKey("NeverWritten");  // harmless
  store_->SetFloat("MotherIsInSleepPlace", 1.5f);
  EXPECT_EQ(store_->GetFloat("MotherIsInSleepPlace"), 1.5f);
  EXPECT_TRUE(LogLines().empty());
}

TEST_P(KeyValueStoreTest, DeleteAllEmptiesTheStoreAndLaterWritesWork) {
  store_->SetInt("PowerAmount", 5);
  store_->SetFloat("Health", 1.f);
  store_->DeleteAll();
  EXPECT_FALSE(store_->HasKey("PowerAmount"));
  EXPECT_FALSE(store_->HasKey("Health"));
  EXPECT_TRUE(store_->Entries().empty());
  store_->SetFloat("PowerAmount", 2.f);  // the old kind is forgotten too
  EXPECT_EQ(store_->GetFloat("PowerAmount"), 2.f);
  EXPECT_TRUE(LogLines().empty());
}

// Four keys are written and "c" is deleted, leaving three. The order is by character code, so "C"
// comes before "a".
TEST_P(KeyValueStoreTest, EntriesListEveryKeyWithItsKindSortedByKey) {
  store_->SetInt("b", 2);
  store_->SetFloat("a", 1.5f);
  store_->SetInt("c", -3);
  store_->DeleteKey("c");
  store_->SetInt("C", 4);
  auto entries = store_->Entries();
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].key, "C");
  EXPECT_EQ(entries[0].kind, StoreKind::Int);
  EXPECT_EQ(entries[0].intValue, 4);
  EXPECT_EQ(entries[1].key, "a");
  EXPECT_EQ(entries[1].kind, StoreKind::Float);
  EXPECT_EQ(entries[1].floatValue, 1.5f);
  EXPECT_EQ(entries[2].key, "b");
  EXPECT_EQ(entries[2].intValue, 2);
}

TEST_P(KeyValueStoreTest, ThirtyTwoBitExtremesAreKeptExactly) {
  store_->SetInt("min", std::numeric_limits<int>::min());
  store_->SetInt("max", std::numeric_limits<int>::max());
  store_->SetFloat("tiny", std::numeric_limits<float>::denorm_min());
  store_->SetFloat("negZero", -0.f);
  store_->SetFloat("inf", std::numeric_limits<float>::infinity());
  store_->SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
  // Saving must not disturb the values held: the reads below go to the same open store.
  EXPECT_TRUE(store_->Save());
  EXPECT_EQ(store_->GetInt("min"), std::numeric_limits<int>::min());
  EXPECT_EQ(store_->GetInt("max"), std::numeric_limits<int>::max());
  EXPECT_EQ(store_->GetFloat("tiny"), std::numeric_limits<float>::denorm_min());
  // -0.f == 0.f is true, so only the sign bit can show that the sign was kept. NaN likewise needs
  // isnan, as it never equals itself.
  EXPECT_TRUE(std::signbit(store_->GetFloat("negZero")));
  EXPECT_TRUE(std::isinf(store_->GetFloat("inf")));
  EXPECT_TRUE(std::isnan(store_->GetFloat("nan")));
}

TEST_P(KeyValueStoreTest, ReadsAllocateNothing) {
  // Built before the count starts: passing literals would make a temporary string for each call,
  // which could allocate and be blamed on the store.
  const std::string power = "PowerAmount", health = "Health", missing = "NeverWritten";
  store_->SetInt(power, 75);
  store_->SetFloat(health, 0.5f);
  long sum = 0;
  const long before = allocations;
  for (int i = 0; i < 100; ++i) {
    sum += store_->GetInt(power) + store_->GetInt(missing) + store_->HasKey(health);
    sum += static_cast<long>(store_->GetFloat(health) + store_->GetFloat(missing));
  }
  EXPECT_EQ(allocations - before, 0);
  // Each pass adds 75 + 0 + 1 = 76 from the first line, and 0.5 + 0 cut to 0 from the second.
  // Checking the sum also keeps the reads from being optimized away.
  EXPECT_EQ(sum, 100 * 76);
}

// True means nothing is left unsaved, so a save with nothing to write succeeds too, both on a new
// store and straight after another save.
TEST_P(KeyValueStoreTest, SaveSucceedsWithAndWithoutPendingWrites) {
  EXPECT_TRUE(store_->Save());
  store_->SetInt("LevelNumber", 1);
  EXPECT_TRUE(store_->Save());
  EXPECT_TRUE(store_->Save());
  EXPECT_EQ(store_->GetInt("LevelNumber"), 1);
}

// Runs each TEST_P above once per factory. The names end up in the test names, so they must be
// unique and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(EveryStore, KeyValueStoreTest,
                         ::testing::Values(StoreFactory{"Memory",
                                                        [](const ScratchDir&) {
                                                          return std::make_unique<MemoryStore>();
                                                        }},
                                           StoreFactory{"Sqlite",
                                                        [](const ScratchDir& dir) {
                                                          return std::make_unique<SqliteStore>(
                                                              dir.Data());
                                                        }}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sv
