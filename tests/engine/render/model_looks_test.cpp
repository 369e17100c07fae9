// The model kit's look files: a look's named fields shape the model, every
// bad field is refused naming the file, the model and the field, and the
// catalogue holds exactly what the shipped files list.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/content/content_dir.h"
#include "engine/content/loader.h"
#include "engine/render/models/look_files.h"
#include "engine/render/models/quadruped.h"

namespace sv {
namespace {

// Runs the reader on text alone, with no file on disk. The second name is the one the reader puts
// in front of its errors, which is why the expected messages start with models/test.json.
std::vector<ModelEntry> Read(const std::string& text) {
  return ReadLookFile(ParseJsonText(text, "test.json"), "models/test.json");
}

// Where a named bone sits in the rest pose. The name must exist in the rig, because the index is
// used as it comes.
Vec3 Pivot(const ModelDef& m, const char* bone) { return m.bones[size_t(m.BoneIndex(bone))].pivot; }

// Values are looked for in three places: the entry, then the file's defaults, then the builder's
// own numbers. The two cats differ in which fields they give, so each step is exercised.
TEST(ModelLooks, NamedFieldsShapeTheModelAndDefaultsFillTheRest) {
  auto entries = Read(R"({
    // a comment, as in every content file
    "defaults": {"family": "cat", "legSpreadShare": 0.5, "frontHeight": 0.9},
    "models": [
      {"name": "tall_cat", "frontHeight": 1.2, "width": 0.6, "fur": "#102030"},
      {"name": "plain_cat", "legSpread": 0.25, "attack": "rear", "walkSwing": 22, "wobble": 0}
    ]})");
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].name, "tall_cat");
  ModelDef tall = entries[0].build();
  EXPECT_EQ(tall.name, "tall_cat");
  EXPECT_EQ(tall.rig, Rig::Quadruped);
  // The entry's own field wins over the file's defaults; the share of the
  // width places the legs.
  EXPECT_FLOAT_EQ(Pivot(tall, "legFLUpper").y, 1.2f);
  // The share is of the body width: 0.6 * 0.5 puts the leg 0.3 from the middle, and the left side
  // is negative x.
  EXPECT_FLOAT_EQ(Pivot(tall, "legFLUpper").x, -0.6f * 0.5f);
  ModelDef plain = entries[1].build();
  EXPECT_FLOAT_EQ(Pivot(plain, "legFLUpper").y, 0.9f);
  // The entry gives legSpread while the defaults give legSpreadShare. The entry's field takes
  // over, and the leg stands at 0.25.
  EXPECT_FLOAT_EQ(Pivot(plain, "legFRUpper").x, 0.25f);
  // Neither the entry nor the defaults give a back height, so the value of a fresh QuadDims must
  // come through.
  EXPECT_FLOAT_EQ(Pivot(plain, "legBLUpper").y, QuadDims{}.backHeight);
  // How it moves: the look's numbers over what the builder sets.
  EXPECT_EQ(plain.gait.attack, AttackStyle::Rear);
  EXPECT_FLOAT_EQ(plain.gait.walkSwing, 22.f);
  EXPECT_FLOAT_EQ(plain.gait.runSwing, Gait{}.runSwing);
  // Without an attack field the cat keeps the Bite its builder sets, and the swing stays at the
  // default of Gait.
  EXPECT_EQ(tall.gait.attack, AttackStyle::Bite);
  EXPECT_FLOAT_EQ(tall.gait.walkSwing, Gait{}.walkSwing);

  // Every family of the kit reads a look with no fields but its shape.
  for (const char* look :
       {R"({"family": "hyena"})", R"({"family": "bear"})", R"({"family": "hoofed"})",
        R"({"family": "buffalo"})", R"({"family": "rhino"})", R"({"family": "elephant"})",
        R"({"family": "bird"})", R"({"family": "crocodile"})", R"({"family": "egg"})",
        R"({"family": "person"})", R"({"family": "plant", "shape": "grass"})",
        R"({"family": "building", "shape": "haven"})", R"({"family": "prop", "shape": "rock"})"}) {
    std::string file = std::string(R"({"models": [)") + look + "]}";
    // Splices a name into the look: the search starts at 1 to pass the file's opening brace and
    // finds the look's own. The egg becomes {"models": [{"name": "m", "family": "egg"}]}.
    file.insert(file.find('{', 1) + 1, R"("name": "m", )");
    auto e = Read(file);
    ASSERT_EQ(e.size(), 1u) << look;
    EXPECT_GT(e[0].build().mesh.triangleCount(), 0u) << look;
  }
}

// One faulty file and a part of the message it must produce; the name becomes the test's name.
struct BadLook {
  const char* name;
  const char* file;
  const char* says;  // what the one-line error must contain
};
// The messages run from the outside in: file, model, field, reason. An entry without a usable name
// is given by its index, as in models[0]. A bad field in the defaults is reported against the
// model that inherits it, and a field that suits one family is still unknown to another.
const BadLook kBadLooks[] = {
    {"NumberAsText", R"({"models": [{"name": "a", "family": "cat", "length": "long"}]})",
     "models/test.json: a: length: expected a number"},
    {"NumberOutOfRange", R"({"models": [{"name": "a", "family": "cat", "frontHeight": -1}]})",
     "a: frontHeight: expected a number from 0.01 to 20"},
    {"NotANumberAtAll", R"({"models": [{"name": "a", "family": "cat", "depth": null}]})",
     "a: depth: expected a number"},
    {"ShortColour", R"({"models": [{"name": "a", "family": "cat", "fur": "#12345"}]})",
     "a: fur: expected a colour"},
    {"NamedColour", R"({"models": [{"name": "a", "family": "cat", "fur": "red"}]})",
     "a: fur: expected a colour"},
    {"NotHexColour", R"({"models": [{"name": "a", "family": "cat", "fur": "#12345G"}]})",
     "a: fur: expected a colour"},
    {"ColourAsNumber", R"({"models": [{"name": "a", "family": "cat", "fur": 255}]})",
     "a: fur: expected a colour"},
    {"ShortVector", R"({"models": [{"name": "a", "family": "bird", "bodyRadii": [1, 2]}]})",
     "a: bodyRadii: expected [x, y, z]"},
    {"VectorOutOfRange",
     R"({"models": [{"name": "a", "family": "bird", "bodyRadii": [1, 2, 99]}]})",
     "a: bodyRadii: expected [x, y, z]"},
    {"UnknownChoice", R"({"models": [{"name": "a", "family": "hoofed", "pattern": "tartan"}]})",
     "a: pattern: \"tartan\" is not one of"},
    {"FlagAsText", R"({"models": [{"name": "a", "family": "hoofed", "antlers": "yes"}]})",
     "a: antlers: expected true or false"},
    {"FractionalWhole",
     R"({"models": [{"name": "a", "family": "prop", "shape": "rock", "pieces": 1.5}]})",
     "a: pieces: expected a whole number"},
    {"UnknownAttack", R"({"models": [{"name": "a", "family": "bear", "attack": "hug"}]})",
     "a: attack: \"hug\" is not one of"},
    {"SwingOutOfRange", R"({"models": [{"name": "a", "family": "bird", "runSwing": 400}]})",
     "a: runSwing: expected a number from 0 to 90"},
    {"UnknownField", R"({"models": [{"name": "a", "family": "cat", "frontHieght": 1}]})",
     "a: frontHieght: unknown field"},
    {"UnknownFieldInDefaults",
     R"({"defaults": {"family": "cat", "wings": 2}, "models": [{"name": "a"}]})",
     "a: wings: unknown field"},
    {"AnotherFamilysField", R"({"models": [{"name": "a", "family": "bear", "mane": "#000000"}]})",
     "a: mane: unknown field"},
    {"UnknownFamily", R"({"models": [{"name": "a", "family": "dragon"}]})",
     "a: family: \"dragon\" is not a model family"},
    {"NoFamily", R"({"models": [{"name": "a"}]})", "a: family: missing"},
    {"NoShape", R"({"models": [{"name": "a", "family": "plant"}]})", "a: shape: missing"},
    {"BothLegSpreads",
     R"({"models": [{"name": "a", "family": "cat", "legSpread": 0.2, "legSpreadShare": 0.3}]})",
     "a: legSpreadShare: give"},
    {"NoName", R"({"models": [{"family": "cat"}]})", "models/test.json: models[0]: name"},
    {"BadName", R"({"models": [{"name": "Big Lion", "family": "cat"}]})", "models[0]: name"},
    {"EntryNotAnObject", R"({"models": ["lion"]})", "models[0]: expected an object"},
    {"ModelsNotAList", R"({"models": {"name": "a"}})", "models/test.json: models: expected a list"},
    {"UnknownTopField", R"({"models": [], "extra": 1})", "models/test.json: extra: unknown field"},
    {"DefaultsNotAnObject", R"({"defaults": 1, "models": []})", "defaults: expected an object"},
};

class BadLooks : public testing::TestWithParam<BadLook> {};

// Reaching the line after Read means the file was accepted, which is the failure. Only
// ContentError is caught, so an exception of another type also fails the test. The message must
// stay on one line.
TEST_P(BadLooks, AreRefusedNamingTheFileTheModelAndTheField) {
  try {
    Read(GetParam().file);
    ADD_FAILURE() << "accepted";
  } catch (const ContentError& e) {
    std::string what = e.what();
    EXPECT_NE(what.find(GetParam().says), std::string::npos) << what;
    EXPECT_EQ(what.find('\n'), std::string::npos) << what;
  }
}

INSTANTIATE_TEST_SUITE_P(Files, BadLooks, testing::ValuesIn(kBadLooks),
                         [](const auto& info) { return std::string(info.param.name); });

// A content folder of look files made for one test.
struct LookDir {
  // Named after the running test, so tests sharing the temporary folder do not meet. There is a
  // current test only while one runs, so a LookDir must be made inside a test body.
  std::string dir = testing::TempDir() + "/looks_" +
                    testing::UnitTest::GetInstance()->current_test_info()->name();
  LookDir() { std::filesystem::create_directories(dir + "/models"); }
  // Runs on an early return from a failed ASSERT too, so the folder does not stay behind.
  ~LookDir() { std::filesystem::remove_all(dir); }
  void Write(const std::string& file, const std::string& text) {
    // The stream closes at the end of the statement, so the file can be read at once. Writing the
    // same name again replaces the old text, which the tests use to repair or break a file step by
    // step.
    std::ofstream(dir + "/models/" + file) << text;
  }
};

// Turns the outcome into text: the message of the ContentError, or an empty string when the folder
// was accepted.
std::string ErrorOf(const std::string& contentDir) {
  try {
    ReadModelLooks(contentDir);
  } catch (const ContentError& e) {
    return e.what();
  }
  return "";
}

// Each write cures the error just checked and lets the reader get as far as the next one: no
// index, then a listed file that is missing, then a repeated name, then a good folder.
TEST(ModelLooks, TheIndexListsTheFilesAndEachNameIsUsedOnce) {
  LookDir d;
  EXPECT_NE(ErrorOf(d.dir).find("models/index.json: cannot be read"), std::string::npos);
  // The index gives bare names; the reader adds the folder and the .json ending.
  d.Write("index.json", R"({"files": ["a", "b"]})");
  d.Write("a.json", R"({"models": [{"name": "one", "family": "egg"}]})");
  EXPECT_NE(ErrorOf(d.dir).find("models/b.json: cannot be read"), std::string::npos);
  d.Write("b.json", R"({"models": [{"name": "two", "family": "egg"}, )"
                    R"({"name": "one", "family": "egg"}]})");
  // Names must be unique across files as well as within one, and the error points at the file that
  // repeats the name, not the one that had it first.
  EXPECT_NE(ErrorOf(d.dir).find("models/b.json: one: a model of that name is already in the kit"),
            std::string::npos)
      << ErrorOf(d.dir);
  d.Write("b.json", R"({"models": [{"name": "two", "family": "egg"}]})");
  auto all = ReadModelLooks(d.dir);
  ASSERT_EQ(all.size(), 2u);
  // The order is that of the index, then that of the entries within a file.
  EXPECT_EQ(all[0].name, "one");
  EXPECT_EQ(all[1].name, "two");
  // In turn: no object at the top, a string for the list, a name that leads out of the folder, an
  // extra field, and JSON that breaks off. The file a.json is still good, so the fault can only
  // lie in the index.
  for (const char* bad : {R"(["a"])", R"({"files": "a"})", R"({"files": ["../a"]})",
                          R"({"files": ["a"], "more": 1})", R"({"files": [)"}) {
    d.Write("index.json", bad);
    EXPECT_NE(ErrorOf(d.dir).find("models/index.json"), std::string::npos) << bad;
  }
}

// Reads the shipped folder directly and compares it with the loaded catalogue. Comparing the lists
// as vectors checks their order as well as their contents.
TEST(ModelLooks, TheCatalogueIsWhatTheShippedFilesList) {
  std::vector<std::string> listed;
  for (const ModelEntry& e : ReadModelLooks(DefaultContentDir())) listed.push_back(e.name);
  EXPECT_EQ(listed, ModelNames());
  // The files of the catalogue itself, not a copy: a model named there is
  // built under that name.
  for (const std::string& n : ModelNames()) EXPECT_EQ(FindModel(n)->name, n);
}

TEST(ModelLooks, ABadFolderIsReportedAndKeepsTheCatalogue) {
  // A copy, so it still holds the old names after the catalogue has been replaced.
  const std::vector<std::string> before = ModelNames();
  const ModelDef* lion = FindModel("lion");
  ASSERT_NE(lion, nullptr);
  LookDir d;
  d.Write("index.json", R"({"files": ["a"]})");
  d.Write("a.json", R"({"models": [{"name": "lion", "family": "cat", "mane": "#nope"}]})");
  // The index and the JSON are sound; only the mane's colour is wrong. A load that fails must
  // leave the catalogue as it was.
  EXPECT_THROW(LoadModelLooks(d.dir), ContentError);
  EXPECT_EQ(ModelNames(), before);
  // The same address, not merely an equal model: pointers handed out earlier survive a failed
  // load.
  EXPECT_EQ(FindModel("lion"), lion);

  // A good folder replaces the catalogue; the shipped one brings it back.
  d.Write("a.json", R"({"models": [{"name": "lion", "family": "egg"}]})");
  // This load succeeds and replaces the whole catalogue, so the lion pointer taken above is not
  // used beyond this point.
  LoadModelLooks(d.dir);
  EXPECT_EQ(ModelNames(), std::vector<std::string>{"lion"});
  // The lion is now an egg with a static rig, which shows that models are built from the new
  // folder and not kept from the old one.
  EXPECT_EQ(FindModel("lion")->rig, Rig::Static);
  // The catalogue is shared by the whole process. Without this reload, later tests would find a
  // kit of one egg.
  LoadModelLooks(DefaultContentDir());
  EXPECT_EQ(ModelNames(), before);
  EXPECT_EQ(FindModel("lion")->rig, Rig::Quadruped);
}

}  // namespace
}  // namespace sv

#ifdef SAVANNA_GAME_BINARY
namespace sv {
namespace {

// The game itself, on a copy of its content with one bad file: it ends with
// status 2 and one line naming the file, the model and the field.
struct BadContent {
  const char* name;
  const char* file;  // under content/
  const char* from;
  const char* to;
  const char* says;
};
// Each case swaps one piece of text in one shipped file. The from text must match that file to the
// letter, spacing included, so reformatting the content means updating it here.
const BadContent kBadContent[] = {
    {"LookField", "models/cats.json", "\"maneSize\": 0.52", "\"maneSize\": \"big\"",
     "content/models/cats.json: lion: maneSize: expected a number"},
    {"LookFamily", "models/birds.json", "\"family\": \"bird\"", "\"family\": \"bat\"",
     "content/models/birds.json: ostrich: family: \"bat\" is not a model family"},
    {"LayerRule", "config/physics.json", "[\"Sensor\", \"Player\"", "[\"Sensr\", \"Player\"",
     "\"Alarm\" lists an unknown layer"},
};

class GameOnBadContent : public testing::TestWithParam<BadContent> {};

// Builds a small installation with bin and content side by side, spoils one file, runs the real
// program and judges it by its exit status and output.
TEST_P(GameOnBadContent, EndsWithStatusTwoAndOneLine) {
  namespace fs = std::filesystem;
  const BadContent& c = GetParam();
  const fs::path root = fs::path(testing::TempDir()) / (std::string("bad_content_") + c.name);
  // A run that stopped at an ASSERT never reached the clean-up at the end, and copy_file refuses
  // to overwrite a file that exists.
  fs::remove_all(root);
  fs::create_directories(root / "bin");
  fs::copy_file(SAVANNA_GAME_BINARY, root / "bin" / "savanna");
  fs::copy(DefaultContentDir(), root / "content", fs::copy_options::recursive);
  const fs::path file = root / "content" / c.file;
  std::string text;
  {
    // The inner block closes the file before the same path is opened again for writing.
    std::ifstream in(file);
    text.assign(std::istreambuf_iterator<char>(in), {});
  }
  // Fails with the text it looked for when the shipped file no longer contains it; otherwise the
  // game would run on good content and the case would prove nothing.
  const size_t at = text.find(c.from);
  ASSERT_NE(at, std::string::npos) << c.from;
  // Only the first match is replaced, and the new text may be longer or shorter.
  text.replace(at, std::strlen(c.from), c.to);
  std::ofstream(file) << text;

  // One frame bounds the run should the bad content be accepted. The data folder lies inside the
  // test's own folder, and 2>&1 is needed because popen captures standard output only.
  const std::string cmd = (root / "bin" / "savanna").string() + " --headless --frames 1 --mute" +
                          " --data-dir " + (root / "data").string() + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  // The output is read to its end before pclose, so the game cannot block on a full pipe while the
  // test waits for it.
  char buf[512];
  while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  // pclose returns a wait status, not the exit code. WIFEXITED has to hold before WEXITSTATUS
  // means anything, so a crash cannot pass for a status of 2.
  const int status = pclose(p);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << out;
  EXPECT_NE(out.find(c.says), std::string::npos) << out;
  // Counts line ends, so a second message or a stray log line fails the case even when the right
  // text is present.
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
  fs::remove_all(root);
}

INSTANTIATE_TEST_SUITE_P(Files, GameOnBadContent, testing::ValuesIn(kBadContent),
                         [](const auto& info) { return std::string(info.param.name); });
}  // namespace
}  // namespace sv
#endif
