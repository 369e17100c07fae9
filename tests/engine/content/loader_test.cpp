/*
 * Writes small scene and prefab files into a scratch folder, has ContentLoader read them, and
 * compares what comes out: the object tree, component fields, resolved references, the wake order
 * kept in Journal(), or the one error line. Prefab files have to be on disk before the fixture's
 * Load runs, because Load writes the scene, builds a new loader and loads at once. Rules with many
 * variants are tables of JSON text run through parameterized fixtures that share the same folder
 * setup. The last test needs no files and checks only how a reference text splits into object,
 * type and member.
 */
#include "engine/content/loader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "recorder.h"

namespace sv::test {
namespace {

namespace fs = std::filesystem;

// Gives each test its own folder, loader and scene. Members are destroyed in reverse order, so the
// scene goes before the loader that holds the prefab templates; keep `loader` declared above
// `scene`.
class LoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The JSON names components by type, so both recorder types have to be registered before a
    // load, or "Recorder" would be reported as an unknown component type.
    RegisterType<Recorder>();
    RegisterType<EarlyRecorder>();
    // The folder name joins the run's random seed and the test's name, so tests of one run do not
    // share files. A parameterized test has a slash in its name, which simply makes one more
    // folder level.
    dir = fs::temp_directory_path() /
          ("savanna-loader-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
           "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an aborted earlier run may have left under the same name; a stale prefab file
    // could otherwise satisfy a test that expects it to be absent.
    fs::remove_all(dir);
    fs::create_directories(dir / "scenes");
    fs::create_directories(dir / "prefabs");
    // The list position is the build index: "a" is entry 0, the one Load asks for, and no other
    // index exists.
    Write("scenes/index.json", R"({"scenes": ["a"]})");
    // The journal is not a member of the fixture, so entries from an earlier test in the same
    // process would break the exact comparisons below.
    Journal().clear();
  }
  void TearDown() override { fs::remove_all(dir); }
  // The temporary stream closes at the end of the statement, so the text is fully written before
  // the next line can read it. It does not create folders, which is why SetUp makes both.
  void Write(const std::string& rel, const std::string& text) { std::ofstream(dir / rel) << text; }
  // Loads scene "a" from text; returns the error line or "".
  std::string Load(const std::string& sceneText) {
    Write("scenes/a.scene.json", sceneText);
    // Only ContentError becomes a returned text; an exception of another type escapes and fails
    // the test. A test that calls Load expecting success compares the result with "".
    try {
      // The loader keeps the prefab templates, so it lives as long as the test.
      loader = std::make_unique<ContentLoader>(dir.string());
      loader->LoadScene(scene, 0);
    } catch (const ContentError& e) {
      // The return type is std::string, so the message is copied out before the exception object
      // is destroyed.
      return e.what();
    }
    return {};
  }
  fs::path dir;
  std::unique_ptr<ContentLoader> loader;
  Scene scene;
};

// The hole's references point at Player, which comes later in the file, so they can only be
// resolved once the whole tree exists. Player's EarlyRecorder wakes before the hole's Recorder
// although its object is listed second.
TEST_F(LoaderTest, LoadsTreeFieldsReferencesAndWakesInOrder) {
  Write("prefabs/meat.json", R"({"name": "Meat", "tag": "Meat",
      "components": [{"type": "Recorder", "label": "meat"}]})");
  std::string err = Load(R"(
    // comments are allowed
    {"objects": [
      {"name": "Haven", "position": [1, 2, 3], "rotation": [0, 90, 0], "children": [
        {"name": "MeatHole", "tag": "Hole", "layer": 4,
         "components": [{"type": "Recorder", "label": "hole", "target": "/Player",
                         "peer": "/Player#EarlyRecorder", "counter": 3}]}]},
      {"name": "Player", "components": [{"type": "EarlyRecorder", "label": "player",
                                         "target": "prefab:meat"}]},
      {"name": "Off", "active": false, "components": [{"type": "Recorder", "label": "off"}]}
    ]})");
  ASSERT_EQ(err, "");
  Object* hole = scene.Find("/Haven/MeatHole");
  ASSERT_NE(hole, nullptr);
  EXPECT_EQ(hole->tag, "Hole");
  EXPECT_EQ(hole->layer, 4);
  // MeatHole gives no position of its own, so its world position is Haven's (1, 2, 3). The 90
  // degree turn does not matter, since the child sits at the parent's origin.
  EXPECT_NEAR(hole->transform.position().y, 2.f, 1e-5);
  auto* r = hole->GetComponent<Recorder>();
  EXPECT_EQ(r->counter, 3);
  EXPECT_EQ(r->target.get(), scene.Find("/Player"));
  // "/Player#EarlyRecorder" picks a component on the object, while the plain "/Player" above
  // yields the object itself.
  EXPECT_EQ(r->peer.get(), scene.Find("/Player")->GetComponent<EarlyRecorder>());
  // "prefab:meat" resolves to the template, not to a new copy in the scene, so the pointer stays
  // good only while the loader lives.
  Object* meat = scene.Find("/Player")->GetComponent<EarlyRecorder>()->target.get();
  ASSERT_NE(meat, nullptr);
  EXPECT_EQ(meat->tag, "Meat");
  EXPECT_FALSE(meat->isLive());  // a prefab template never wakes
  // Awake by order, then file order; the inactive object does not wake.
  EXPECT_THAT(Journal(), ::testing::ElementsAre("player.Awake", "player.OnEnable", "hole.Awake",
                                                "hole.OnEnable"));
}

// An entry for a component type the prefab already has is merged into that component: counter goes
// from 1 to 9, and label, which the entry leaves out, stays "z".
TEST_F(LoaderTest, PrefabInstanceTakesOverrides) {
  Write("prefabs/zebra.json", R"({"name": "Zebra", "tag": "Prey",
      "components": [{"type": "Recorder", "label": "z", "counter": 1}],
      "children": [{"name": "Sensor", "tag": "PreySensor"}]})");
  ASSERT_EQ(Load(R"({"objects": [
      {"name": "Zebra1", "prefab": "zebra", "position": [5, 0, 0],
       "components": [{"type": "Recorder", "counter": 9}]},
      {"prefab": "zebra"}]})"),
            "");
  Object* z = scene.Find("/Zebra1");
  ASSERT_NE(z, nullptr);
  EXPECT_EQ(z->GetComponent<Recorder>()->counter, 9);
  EXPECT_EQ(z->GetComponent<Recorder>()->label, "z");
  EXPECT_NE(scene.Find("/Zebra1/Sensor"), nullptr);
  // The second entry has no name and takes the prefab's own, "Zebra".
  EXPECT_NE(scene.Find("/Zebra/Sensor"), nullptr);
}

// A prefab with a trigger child that has a part of its own, and a bare child.
constexpr const char* kHerdPrefab = R"({"name": "Zebra", "tag": "Prey",
    "components": [{"type": "Recorder", "label": "z", "counter": 1}],
    "children": [
      {"name": "Sensor", "tag": "PreySensor", "components": [{"type": "Recorder", "label": "s",
                                                              "counter": 1}],
       "children": [{"name": "Bone", "components": [{"type": "Recorder", "label": "b"}]}]},
      {"name": "Alarm"}]})";

// Child entries are matched by name at every depth: Sensor, then Bone below it. A name the prefab
// lacks, such as Extra, adds a child.
TEST_F(LoaderTest, APrefabCopyEditsTheChildrenItBroughtByName) {
  Write("prefabs/zebra.json", kHerdPrefab);
  ASSERT_EQ(Load(R"({"objects": [
      {"name": "Herd"},
      {"name": "Zebra1", "prefab": "zebra", "children": [
        {"name": "Alarm", "tag": "Alarmed", "layer": 4, "position": [0, 1, 0],
         "components": [{"type": "Recorder", "label": "alarm", "target": "/Herd"}]},
        {"name": "Sensor", "components": [{"type": "Recorder", "counter": 5}], "children": [
          {"name": "Bone", "active": false,
           "components": [{"type": "Recorder", "peer": "/Zebra1/Sensor#Recorder"}]}]},
        {"name": "Extra"}]},
      {"name": "Zebra2", "prefab": "zebra"}]})"),
            "");
  Object* z1 = scene.Find("/Zebra1");
  ASSERT_NE(z1, nullptr);
  // The two children it came with, edited in place, and the one the file adds.
  std::vector<std::string> names;
  // The file lists Alarm before Sensor, yet the prefab's order stands, because editing a child
  // does not move it; Extra goes to the end.
  for (Transform* c : z1->transform.children()) names.push_back(c->gameObject().name);
  EXPECT_THAT(names, ::testing::ElementsAre("Sensor", "Alarm", "Extra"));

  Object* alarm = scene.Find("/Zebra1/Alarm");
  EXPECT_EQ(alarm->tag, "Alarmed");
  EXPECT_EQ(alarm->layer, 4);
  EXPECT_NEAR(alarm->transform.position().y, 1.f, 1e-5);
  // The prefab's Alarm has no components, so this entry had nothing to merge with and added a
  // Recorder. In a scene file that needs no "add" key, unlike in a derived prefab.
  ASSERT_NE(alarm->GetComponent<Recorder>(), nullptr);
  EXPECT_EQ(alarm->GetComponent<Recorder>()->target.get(), scene.Find("/Herd"));

  auto* sensor = scene.Find("/Zebra1/Sensor")->GetComponent<Recorder>();
  EXPECT_EQ(sensor->counter, 5);
  EXPECT_EQ(sensor->label, "s") << "fields the file leaves out keep the prefab's values";
  EXPECT_EQ(scene.Find("/Zebra1/Sensor")->tag, "PreySensor");
  // Still one component: the entry changed the Recorder already there instead of adding a second.
  EXPECT_EQ(scene.Find("/Zebra1/Sensor")->components().size(), 1u);
  Object* bone = scene.Find("/Zebra1/Sensor/Bone");
  EXPECT_FALSE(bone->activeSelf());
  // The path in the file is written from the scene root with the copy's name, "/Zebra1", not with
  // the prefab's name.
  EXPECT_EQ(bone->GetComponent<Recorder>()->peer.get(), sensor);
  EXPECT_EQ(bone->GetComponent<Recorder>()->label, "b");

  // The other copy and the template are as the prefab made them.
  for (Object* other : {scene.Find("/Zebra2"), loader->Prefab("zebra")}) {
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(other->transform.children().size(), 2u);
    Object& s = other->transform.children()[0]->gameObject();
    Object& a = other->transform.children()[1]->gameObject();
    EXPECT_EQ(s.GetComponent<Recorder>()->counter, 1);
    EXPECT_TRUE(s.transform.children()[0]->gameObject().activeSelf());
    // "Untagged" is the tag of an object whose file gives none; "Alarmed" here would mean that the
    // edit of Zebra1 had reached shared data.
    EXPECT_EQ(a.tag, "Untagged");
    EXPECT_EQ(a.GetComponent<Recorder>(), nullptr);
  }
}

// One scene text and the number of Sensor children expected under one object of it.
struct AddCase {
  const char* name;
  const char* scene;
  const char* parent;
  size_t children;  // under `parent`, all named "Sensor"
};

// LoaderTest already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class LoaderAddTest : public LoaderTest, public ::testing::WithParamInterface<AddCase> {};

TEST_P(LoaderAddTest, ChildEntriesThatNameNoBroughtChildAddObjects) {
  Write("prefabs/zebra.json", kHerdPrefab);
  ASSERT_EQ(Load(GetParam().scene), "");
  Object* parent = scene.Find(GetParam().parent);
  ASSERT_NE(parent, nullptr);
  size_t sensors = 0;
  // The comparison counts as 0 or 1, so this adds up the namesakes, which a lookup by path could
  // not tell apart.
  for (Transform* c : parent->transform.children()) sensors += c->gameObject().name == "Sensor";
  EXPECT_EQ(sensors, GetParam().children);
}

// In the second row the zebra brings one Sensor, and the entry has a "prefab" key of its own, so
// it adds another: 2. In the third, both Alarm entries edit the Alarm that was brought. The first
// adds a Sensor; the second does not match that one, since it came from the file, and adds its
// own: 2 again.
INSTANTIATE_TEST_SUITE_P(
    Entries, LoaderAddTest,
    ::testing::Values(
        AddCase{
            "PlainObjectKeepsBothNamesakes",
            R"({"objects": [{"name": "A", "children": [{"name": "Sensor"}, {"name": "Sensor"}]}]})",
            "/A", 2},
        AddCase{"AnEntryWithAPrefabAddsACopy",
                R"({"objects": [{"name": "Z", "prefab": "zebra",
                                 "children": [{"name": "Sensor", "prefab": "zebra"}]}]})",
                "/Z", 2},
        AddCase{"AChildTheFileAddedIsNotEdited",
                R"({"objects": [{"name": "Z", "prefab": "zebra", "children": [
                    {"name": "Alarm", "children": [{"name": "Sensor"}]},
                    {"name": "Alarm", "children": [{"name": "Sensor"}]}]}]})",
                "/Z/Alarm", 2}),
    [](const auto& info) { return std::string(info.param.name); });

// The views do not own their text. The rows point at string literals or at kDeepScene, which all
// last for the whole run.
struct BadCase {
  const char* name;
  std::string_view scene;  // may hold a NUL byte
  const char* expected;    // part of the one error line
};

class LoaderErrorTest : public LoaderTest, public ::testing::WithParamInterface<BadCase> {};

// A file nested far deeper than any of ours (the parse must refuse it, not
// overflow the stack).
const std::string kDeepScene = [] {
  std::string s = R"({"objects": [{"name": "A", "comment": )";
  // The brackets balance, so the text is well-formed JSON and its depth is the only thing to
  // refuse: 100000 lists against a limit of 64 levels.
  for (int i = 0; i < 100000; ++i) s += "[";
  for (int i = 0; i < 100000; ++i) s += "]";
  return s + "}]}";
}();

// Beyond the message, this checks that a failed load is all or nothing: no root object stays in
// the scene and no component has woken, even where valid objects come before the bad one.
TEST_P(LoaderErrorTest, NamesFileObjectAndFieldAndLoadsNothing) {
  // This prefab instantiates itself and is read only by the row that names it. It and the zebra
  // are written for every row, which keeps the rows down to a scene text.
  Write("prefabs/loop.json", R"({"name": "Loop", "prefab": "loop"})");
  Write("prefabs/zebra.json", kHerdPrefab);
  // Building the string from the view keeps its full length. The NUL row holds 15 bytes of valid
  // JSON, the NUL as byte 16 and 6 bytes of junk, 22 in all; through a plain char pointer it would
  // end at byte 15 and load without error.
  std::string err = Load(std::string(GetParam().scene));
  EXPECT_THAT(err, ::testing::HasSubstr("a.scene.json"));
  EXPECT_THAT(err, ::testing::HasSubstr(GetParam().expected));
  EXPECT_TRUE(scene.roots().empty()) << "a half-loaded scene started";
  EXPECT_TRUE(Journal().empty());
}

// The number rows sit just past different limits. 4294967297 is 2^32 + 1, which cut to 32 bits
// would pass as layer 1. 18446744073709551615 is 2^64 - 1 and would wrap to -1 in a signed field.
// 1e39 fits a double but not a float, 1e400 not even a double, so the JSON parser itself refuses
// it. 1e30 fits a float but breaks the 1e6 limit on scale.
INSTANTIATE_TEST_SUITE_P(
    Files, LoaderErrorTest,
    ::testing::Values(
        BadCase{"NotJson", "{\"objects\": [", "not valid JSON"},
        BadCase{"NoObjects", "{}", "objects: expected a list"},
        BadCase{"UnknownTopKey", R"({"objects": [], "oops": 1})", "oops: unknown key"},
        BadCase{"UnknownType", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
                "/A#Nope: type: unknown component type \"Nope\""},
        BadCase{"UnknownField",
                R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "speed": 1}]}]})",
                "/A#Recorder: speed: unknown field"},
        BadCase{
            "WrongKind",
            R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "counter": "x"}]}]})",
            "/A#Recorder: counter: expected a whole number"},
        BadCase{"DanglingReference",
                R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [
                    {"type": "Recorder", "target": "/Nowhere"}]}]}]})",
                "/A/B#Recorder: target: dangling reference \"/Nowhere\""},
        BadCase{"ComponentOfWrongType",
                R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "peer": "/B"}]},
                               {"name": "B"}]})",
                "/A#Recorder: peer: dangling reference \"/B\""},
        BadCase{"MissingPrefab", R"({"objects": [{"name": "A", "prefab": "ghost"}]})",
                "/A: prefab:"},
        BadCase{
            "PrefabPathEscape",
            R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "target": "prefab:../x"}]}]})",
            "is not a prefab name"},
        BadCase{"SelfContainingPrefab", R"({"objects": [{"name": "A", "prefab": "loop"}]})",
                "contains itself"},
        BadCase{"DuplicateRoot", R"({"objects": [{"name": "A"}, {"name": "A"}]})",
                "two root objects share this name"},
        BadCase{"NamelessObject", R"({"objects": [{"tag": "X"}]})", "every object needs a name"},
        BadCase{"BadLayer", R"({"objects": [{"name": "A", "layer": 40}]})", "/A: layer"},
        BadCase{"LayerBeyondInt", R"({"objects": [{"name": "A", "layer": 4294967297}]})",
                "/A: layer: layers run from 0 to 31, not 4294967297"},
        BadCase{"IntBeyondItsRange",
                R"({"objects": [{"name": "A", "components": [
                    {"type": "Recorder", "counter": 18446744073709551615}]}]})",
                "/A#Recorder: counter: number out of range: 18446744073709551615"},
        BadCase{"FloatBeyondItsRange", R"({"objects": [{"name": "A", "position": [1e39, 0, 0]}]})",
                "/A: transform: number out of range: 1e+39"},
        BadCase{"ScaleBeyondFloat", R"({"objects": [{"name": "A", "scale": 1e39}]})",
                "/A: transform: \"scale\" takes finite numbers within +-1e6, not 1e+39"},
        BadCase{"ScaleOfNoSense", R"({"objects": [{"name": "A", "scale": [1, 1e30, 1]}]})",
                "/A: transform: \"scale\" takes finite numbers"},
        BadCase{"NulByteAndJunk", std::string_view("{\"objects\": []}\0{\"junk", 22),
                "a NUL byte at byte 16"},
        BadCase{"NumberBeyondDouble", R"({"objects": [{"name": "A", "position": [1e400, 0, 0]}]})",
                "not valid JSON: number overflow parsing '1e400'"},
        BadCase{"NestedTooDeep", kDeepScene.c_str(), "nested deeper than 64 levels"},
        BadCase{"BadPosition", R"({"objects": [{"name": "A", "position": [1, 2]}]})",
                "/A: transform: expected an array of 3 numbers"},
        BadCase{"UnknownFieldOfAnEditedChild",
                R"({"objects": [{"name": "Z", "prefab": "zebra", "children": [{"name": "Sensor",
                    "components": [{"type": "Recorder", "speed": 1}]}]}]})",
                "/Z/Sensor#Recorder: speed: unknown field"},
        BadCase{"DanglingReferenceInAnEditedGrandchild",
                R"({"objects": [{"name": "Z", "prefab": "zebra", "children": [{"name": "Sensor",
                    "children": [{"name": "Bone", "components": [
                      {"type": "Recorder", "target": "/Nowhere"}]}]}]}]})",
                "/Z/Sensor/Bone#Recorder: target: dangling reference \"/Nowhere\""},
        BadCase{"WrongTagOfAnEditedChild",
                R"({"objects": [{"name": "Z", "prefab": "zebra",
                                 "children": [{"name": "Alarm", "tag": 3}]}]})",
                "/Z/Alarm: tag: expected a text"},
        BadCase{"UnknownKeyOfAnEditedChild",
                R"({"objects": [{"name": "Z", "prefab": "zebra",
                                 "children": [{"name": "Alarm", "colour": "red"}]}]})",
                "/Z/Alarm: colour: unknown key"},
        BadCase{"LaterErrorAfterGoodObjects",
                R"({"objects": [{"name": "Good", "components": [{"type": "Recorder"}]},
                               {"name": "Bad", "active": 3}]})",
                "/Bad: active"}),
    [](const auto& info) { return std::string(info.param.name); });

// A base prefab: two components of one type, a child that points back at
// the root, and a child an heir removes.
constexpr const char* kAnimalPrefab = R"({"name": "Animal", "tag": "Prey", "layer": 3,
    "components": [{"type": "Recorder", "label": "first", "counter": 1},
                   {"type": "Recorder", "label": "second", "target": "/Animal/Sensor"}],
    "children": [
      {"name": "Sensor", "components": [{"type": "Recorder", "label": "s", "peer": "/Animal#Recorder"}]},
      {"name": "Tail", "components": [{"type": "Recorder", "label": "t"}]}]})";

// Three levels are built: animal, zebra on top of it, foal on top of zebra. Foal changes only its
// name, its scale and Mane's counter, so both copies in the scene go through the same checks.
TEST_F(LoaderTest, APrefabDerivesFromItsBaseWithOverrides) {
  Write("prefabs/animal.json", kAnimalPrefab);
  // Entries of one type pair up with the base's components in order, so the empty first Recorder
  // entry only holds a place and lets counter 7 land on the second. Tail is edited and then
  // removed by a later entry, so entries apply in file order.
  Write("prefabs/zebra.json", R"({"base": "animal", "name": "Zebra", "tag": "Striped",
      "components": [{"type": "Recorder"},
                     {"type": "Recorder", "counter": 7},
                     {"type": "EarlyRecorder", "add": true, "label": "added", "target": "/Zebra/Mane"}],
      "children": [{"name": "Sensor", "position": [0, 2, 0],
                    "components": [{"type": "Recorder", "counter": 3}]},
                   {"name": "Tail", "components": [{"type": "Recorder", "counter": 4}]},
                   {"name": "Tail", "remove": true},
                   {"name": "Mane", "add": true, "components": [{"type": "Recorder", "label": "m"}]}]})");
  Write("prefabs/foal.json", R"({"base": "zebra", "name": "Foal", "scale": 0.5,
      "children": [{"name": "Mane", "components": [{"type": "Recorder", "counter": 2}]}]})");
  ASSERT_EQ(
      Load(R"({"objects": [{"name": "Z", "prefab": "zebra"}, {"name": "F", "prefab": "foal"}]})"),
      "");
  for (const char* path : {"/Z", "/F"}) {
    SCOPED_TRACE(path);
    Object* z = scene.Find(path);
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(z->tag, "Striped") << "overridden";
    EXPECT_EQ(z->layer, 3) << "kept from the base";
    std::vector<std::string> names;
    for (Transform* c : z->transform.children()) names.push_back(c->gameObject().name);
    EXPECT_THAT(names, ::testing::ElementsAre("Sensor", "Mane")) << "Tail removed, Mane added";
    // Components matched by type and index; the added one comes last.
    ASSERT_EQ(z->components().size(), 3u);
    auto* first = dynamic_cast<Recorder*>(z->components()[0].get());
    auto* second = dynamic_cast<Recorder*>(z->components()[1].get());
    auto* added = dynamic_cast<EarlyRecorder*>(z->components()[2].get());
    ASSERT_TRUE(first && second && added);
    EXPECT_EQ(first->label, "first");
    EXPECT_EQ(first->counter, 1);
    EXPECT_EQ(second->label, "second");
    EXPECT_EQ(second->counter, 7);
    EXPECT_EQ(added->label, "added");
    Object* sensor = scene.Find(std::string(path) + "/Sensor");
    // The base wrote "/Animal/Sensor"; in the copies it has to lead to /Z/Sensor and /F/Sensor, so
    // a reference follows its root through each renaming.
    EXPECT_EQ(second->target.get(), sensor) << "the base's references follow the copy";
    EXPECT_EQ(added->target.get(), scene.Find(std::string(path) + "/Mane"));
    auto* s = sensor->GetComponent<Recorder>();
    EXPECT_EQ(s->counter, 3);
    EXPECT_EQ(s->label, "s");
    // "/Animal#Recorder" could mean either of the root's two Recorders; the first one is taken.
    EXPECT_EQ(s->peer.get(), first);
    // The local position is compared because F is scaled by 0.5, which would halve the world
    // height to 1.
    EXPECT_NEAR(sensor->transform.localPosition().y, 2.f, 1e-6f);
  }
  // Foal sets Mane's counter to 2 in its own copy; zebra's Mane must still have the 0 it starts
  // with.
  EXPECT_EQ(scene.Find("/Z/Mane")->GetComponent<Recorder>()->counter, 0);
  EXPECT_EQ(scene.Find("/F/Mane")->GetComponent<Recorder>()->counter, 2) << "an heir of an heir";
  EXPECT_NEAR(scene.Find("/F")->transform.localScale().x, 0.5f, 1e-6f);
  // The base itself is as its file made it.
  Object* animal = loader->Prefab("animal");
  EXPECT_EQ(animal->tag, "Prey");
  // Tail is still here: "remove" in the zebra file took it out of the heir only.
  EXPECT_EQ(animal->transform.children().size(), 2u);
  EXPECT_EQ(animal->components().size(), 2u);
}

struct DeriveCase {
  const char* name;
  const char* derived;   // prefabs/d.json
  const char* expected;  // parts of the one error line, split by '|'
};

// Errors in a prefab that names a base. The scene is the same for each row; only d.json changes.
class LoaderDeriveErrorTest : public LoaderTest,
                              public ::testing::WithParamInterface<DeriveCase> {};

TEST_P(LoaderDeriveErrorTest, NamesTheDerivedFileAndPathAndLoadsNothing) {
  Write("prefabs/animal.json", kAnimalPrefab);
  Write("prefabs/d.json", GetParam().derived);
  // Closes the ring for the Cycle row, where d names e as its base and e names d. The other rows
  // do not reach this file.
  Write("prefabs/e.json", R"({"base": "d", "name": "E"})");
  std::string err = Load(R"({"objects": [{"name": "A", "prefab": "d"}]})");
  EXPECT_THAT(err, ::testing::HasSubstr("a.scene.json: /A: prefab: "));
  EXPECT_THAT(err, ::testing::HasSubstr("d.json: "));
  // Pieces between '|' stand in this order.
  std::string expected = GetParam().expected;
  // Holds where the last piece was found. The next search starts there, so a piece that occurs
  // only earlier in the message does not count.
  size_t at = 0;
  for (size_t from = 0; from <= expected.size();) {
    // With no bar left, find gives npos and min turns it into the text's length, so the last piece
    // runs to the end. For "/D: base: |ghost.json: cannot be read" the bar is at 10: the first
    // piece is characters 0 to 9 and the next starts at 11.
    size_t bar = std::min(expected.find('|', from), expected.size());
    at = err.find(expected.substr(from, bar - from), at);
    ASSERT_NE(at, std::string::npos) << err << "\n lacks " << expected.substr(from, bar - from);
    from = bar + 1;
  }
  EXPECT_TRUE(scene.roots().empty());
}

// A derived prefab is stricter than a scene. An entry that matches nothing in the base is an error
// unless it says "add": true, so the misspelt "Tial" is reported, where a scene file would just
// gain a child. Animal has two Recorders, so a third entry has no partner and the message speaks
// of the "3. Recorder".
INSTANTIATE_TEST_SUITE_P(
    Overrides, LoaderDeriveErrorTest,
    ::testing::Values(
        DeriveCase{"MissingBase", R"({"base": "ghost", "name": "D"})",
                   "/D: base: |ghost.json: cannot be read"},
        DeriveCase{"Cycle", R"({"base": "e", "name": "D"})", "contains itself (d -> e -> d)"},
        DeriveCase{"OwnBase", R"({"base": "d", "name": "D"})", "contains itself (d -> d)"},
        DeriveCase{"ComponentTheBaseLacks",
                   R"({"base": "animal", "name": "D", "components": [{"type": "EarlyRecorder"}]})",
                   "/D#EarlyRecorder: type: the base has no EarlyRecorder here to override"},
        DeriveCase{"MoreOfATypeThanTheBaseHas",
                   R"({"base": "animal", "name": "D", "components": [
                       {"type": "Recorder"}, {"type": "Recorder"}, {"type": "Recorder"}]})",
                   "/D#Recorder: type: the base has no 3. Recorder here"},
        DeriveCase{"FieldTheTypeLacks",
                   R"({"base": "animal", "name": "D", "children": [{"name": "Sensor",
                       "components": [{"type": "Recorder", "speed": 1}]}]})",
                   "/D/Sensor#Recorder: speed: unknown field"},
        DeriveCase{"ChildTheBaseLacks",
                   R"({"base": "animal", "name": "D", "children": [{"name": "Tial", "tag": "X"}]})",
                   "/D/Tial: name: the base has no child \"Tial\" to edit"},
        DeriveCase{
            "RemovingAChildTheBaseLacks",
            R"({"base": "animal", "name": "D", "children": [{"name": "Mane", "remove": true}]})",
            "/D/Mane: remove: the base has no child \"Mane\" to remove"},
        DeriveCase{"RemovingAComponent",
                   R"({"base": "animal", "name": "D",
                       "components": [{"type": "Recorder", "remove": true}]})",
                   "/D#Recorder: remove: a component cannot be removed"},
        DeriveCase{
            "BaseBelowTheRoot",
            R"({"base": "animal", "name": "D", "children": [{"name": "Sensor", "base": "animal"}]})",
            "/D/Sensor: base: only the root of a prefab file may name a base"},
        DeriveCase{"AddThatIsNotTrue",
                   R"({"base": "animal", "name": "D",
                       "components": [{"type": "EarlyRecorder", "add": 1}]})",
                   "/D#EarlyRecorder: add: expected true"}),
    [](const auto& info) { return std::string(info.param.name); });

// The prefab named here exists and is valid, so the refusal comes from where "base" stands, not
// from what it names.
TEST_F(LoaderTest, OnlyAPrefabFileNamesABase) {
  Write("prefabs/animal.json", kAnimalPrefab);
  EXPECT_THAT(Load(R"({"objects": [{"name": "A", "base": "animal"}]})"),
              ::testing::HasSubstr("a.scene.json: /A: base: only the root of a prefab file"));
}

// The index lists one scene and its file is valid, so the build index 3 is the only thing that can
// fail. The test builds its own loader because the fixture's Load always asks for index 0.
TEST_F(LoaderTest, MissingSceneIndexIsAClearError) {
  Write("scenes/a.scene.json", R"({"objects": []})");
  ContentLoader content(dir.string());
  try {
    content.LoadScene(scene, 3);
    // Reached only if LoadScene returns normally; without it a load that reports nothing would
    // pass.
    FAIL() << "no error";
  } catch (const ContentError& e) {
    EXPECT_THAT(e.what(), ::testing::HasSubstr("no scene has build index 3"));
  }
}

// The form is "/object", then optionally "#Type", then optionally ".member". The leading slash is
// required, and a "#" or "." with nothing after it is refused instead of being read as an empty
// part.
TEST(MemberPathTest, SplitsObjectTypeAndMember) {
  struct Case {
    const char* text;
    bool ok;
    const char* object;
    const char* type;
    const char* member;
  } cases[] = {
      {"/Player", true, "/Player", "", ""},
      {"/Player#PlayerController.currentSpeed", true, "/Player", "PlayerController",
       "currentSpeed"},
      {"/GameManager#GameManager", true, "/GameManager", "GameManager", ""},
      {"Player", false, "", "", ""},
      {"/Player#", false, "", "", ""},
      {"/Player#Type.", false, "", "", ""},
  };
  for (const auto& c : cases) {
    // A new MemberPath for each case, so parts left from the one before cannot make a check pass.
    // After a refused text its contents are not looked at.
    MemberPath p;
    EXPECT_EQ(ParseMemberPath(c.text, p), c.ok) << c.text;
    if (!c.ok) continue;
    EXPECT_EQ(p.object, c.object);
    EXPECT_EQ(p.type, c.type);
    EXPECT_EQ(p.member, c.member);
  }
}

}  // namespace
}  // namespace sv::test
