// Through the real content loader: a scene whose button binding or animator
// controller is wrong fails to load with the file, the object, the field and
// the problem on one line; a good one loads and works.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/content/loader.h"
#include "ui_test_util.h"

namespace sv::test {
namespace {

using ::testing::HasSubstr;

// Builds a small content tree in a temporary directory, runs a scene file through ContentLoader
// and compares the text of the ContentError it throws. SetUp registers the types and points the
// controller directory at that tree; each test writes animators/lion.json, then Load writes the
// scene around a given button binding and loads it. The controller must be on disk before Load,
// because the scene's Animator names it. The table at the end takes the same path to check
// operation names and arguments, in animation events as well as in button bindings.
class ContentErrorsTest : public UiScene {
 protected:
  void SetUp() override {
    UiScene::SetUp();
    RegisterUiTypes();
    RegisterAnimTypes();
    RegisterType<Wallet>();
    // The process id keeps test programs running side by side out of each other's files. Tests
    // within one process reuse the path, so TearDown has to remove the whole tree.
    dir_ = std::filesystem::temp_directory_path() / ("savanna-ui-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_ / "scenes");
    std::filesystem::create_directories(dir_ / "animators");
    Write("scenes/index.json", R"({"scenes": ["hud"]})");
    SetAnimatorControllerDirectory((dir_ / "animators").string());
    // Each test writes a different controller under the same name, "lion", so nothing loaded under
    // that name may carry over from one test to the next. It is cleared again in TearDown for the
    // tests that follow.
    ClearAnimatorControllers();
  }
  void TearDown() override {
    ClearAnimatorControllers();
    std::filesystem::remove_all(dir_);
  }
  // The stream is a temporary that closes at the end of its statement, so the text is on disk
  // before the path is returned. The subdirectory must exist already, as an ofstream creates none.
  std::string Write(const std::string& name, const std::string& text) {
    std::ofstream((dir_ / name).string()) << text;
    return (dir_ / name).string();
  }
  // Loads a one-button HUD with `onClick` and a lion using controller "lion",
  // with `lionComponents` (",{...}") after its animator.
  std::string Load(const std::string& onClick, const std::string& lionComponents = "") {
    // Both arguments are pasted in as raw JSON. Only GameManager has a Wallet by default; the lion
    // gets one through lionComponents, which lets a case leave an event without a receiver.
    std::string path = Write("scenes/hud.scene.json", R"({"name": "hud", "objects": [
      {"name": "GameManager", "components": [{"type": "Wallet"}]},
      {"name": "Lion", "components": [{"type": "Animator", "controller": "lion"})" +
                                                          lionComponents + R"(]},
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "BreedButton", "components": [
          {"type": "RectTransform", "sizeDelta": [300, 150]},
          {"type": "Image", "fillMethod": "Radial360", "fillAmount": 0.5},
          {"type": "Button", "onClick": )" + onClick + R"(}]}]}]})");
    // A ContentError becomes its message and a clean load becomes "". An exception of another type
    // escapes and fails the test.
    try {
      ContentLoader(dir_.string()).LoadSceneFile(scene, path);
    } catch (const ContentError& e) {
      return e.what();
    }
    return "";
  }

  std::filesystem::path dir_;
};

TEST_F(ContentErrorsTest, AGoodSceneLoadsAndItsButtonWorks) {
  Write("animators/lion.json", R"({"states": [{"name": "Idle", "length": 1}]})");
  // An ASSERT, because the lines below dereference objects that exist only if the load succeeded.
  ASSERT_EQ(Load(R"({"target": "/GameManager#Wallet", "op": "PlayerRecivePower", "arg": 10})"), "");
  EXPECT_EQ(input->scripted().Click(*scene.Find("/Canvas/BreedButton")), "");
  EXPECT_THAT(scene.Find("/GameManager")->GetComponent<Wallet>()->calls,
              ::testing::ElementsAre("PlayerRecivePower 10"));
  EXPECT_EQ(scene.Find("/Lion")->GetComponent<Animator>()->GetCurrentStateName(), "Idle");
}

TEST_F(ContentErrorsTest, ABadBindingNamesTheFileTheObjectAndTheField) {
  Write("animators/lion.json", R"({"states": [{"name": "Idle", "length": 1}]})");
  // The target and the operation are right and only the argument's type is wrong, so the message
  // must point at arg and not at op.
  std::string err =
      Load(R"({"target": "/GameManager#Wallet", "op": "PlayerRecivePower", "arg": "ten"})");
  EXPECT_THAT(err, HasSubstr("hud.scene.json: /Canvas/BreedButton#Button: onClick: arg: "
                             "Wallet.PlayerRecivePower takes an int argument, not \"ten\""));
  EXPECT_EQ(scene.Find("/Canvas"), nullptr);  // nothing of the file is left behind
}

TEST_F(ContentErrorsTest, ABadControllerNamesBothFilesAndTheField) {
  // The controller's path is kept because the message nests two places: the scene file, object and
  // field first, then the controller file and the field inside it.
  std::string ctrl =
      Write("animators/lion.json", R"({"states": [{"name": "Idle", "length": -1}]})");
  std::string err = Load(R"({"target": "/GameManager#Wallet", "op": "Close"})");
  EXPECT_THAT(err, HasSubstr("hud.scene.json: /Lion#Animator: controller: " + ctrl +
                             ": states[0].length: expected seconds above 0"));
}

// Every operation a content file names is looked up when the file loads: a
// misspelt name or an argument that does not fit fails the load on one line
// naming the file and the operation.
struct NamedOpCase {
  // Becomes the suffix of the test's name, so it must be unique in the table and hold only
  // characters gtest accepts there.
  const char* name;
  // Pasted between the brackets of the events array, so one string can hold several events
  // separated by commas, as SecondEventMisspelt does.
  const char* event;    // the lion's "Bite" event, or null for none
  const char* onClick;  // the button's binding
  const char* lionComponents;
  // "CTRL" stands for the controller file's path, which is known only at run time.
  const char* expected;  // after the scene file's name; "" loads clean
};
// gtest finds this by argument-dependent lookup and prints the case's name in place of the
// struct's raw bytes.
void PrintTo(const NamedOpCase& c, std::ostream* os) { *os << c.name; }

class NamedOperations : public ContentErrorsTest,
                        public ::testing::WithParamInterface<NamedOpCase> {};

TEST_P(NamedOperations, AreCheckedWhenTheContentLoads) {
  const NamedOpCase& c = GetParam();
  // A null event leaves the whole "events" key out, giving a controller that cannot be the cause
  // of a failure in the button cases.
  std::string events = c.event ? std::string(R"(, "events": [)") + c.event + "]" : "";
  std::string ctrl =
      Write("animators/lion.json", R"({"states": [{"name": "Bite", "length": 1)" + events + "}]}");
  std::string err = Load(c.onClick, c.lionComponents);
  if (std::string(c.expected).empty()) {
    EXPECT_EQ(err, "");
    return;
  }
  std::string expected = c.expected;
  // Button cases have no CTRL in their text and pass through unchanged.
  if (auto at = expected.find("CTRL"); at != std::string::npos) expected.replace(at, 4, ctrl);
  // The whole message is compared, not a part of it as in the tests above, so extra text before or
  // after the problem fails the case.
  EXPECT_EQ(err, (dir_ / "scenes" / "hud.scene.json").string() + ": " + expected);
  EXPECT_EQ(err.find('\n'), std::string::npos);
  // In the button cases the lion itself is valid and comes before the canvas in the file, yet it
  // must be gone too: a failed load leaves none of its objects.
  EXPECT_EQ(scene.Find("/Lion"), nullptr);
}

// A valid binding for the event cases, so that only the event can make the load fail.
constexpr const char* kClose = R"({"target": "/GameManager#Wallet", "op": "Close"})";
constexpr const char* kLionWallet = R"(, {"type": "Wallet"})";

// An event is looked up on the animator's own object, so the Wallet on GameManager does not help a
// lion without one. A button target with "#Type" is checked against that component type alone,
// while a bare object path is checked against the object's components, hence the two wordings of
// the error.
INSTANTIATE_TEST_SUITE_P(
    Table, NamedOperations,
    ::testing::Values(
        NamedOpCase{"EventWithItsReceiver", R"({"time": 0.5, "op": "Close"})", kClose, kLionWallet,
                    ""},
        NamedOpCase{"EventArgumentConverts", R"({"time": 0.5, "op": "SetVolume", "arg": 1})",
                    kClose, kLionWallet, ""},
        NamedOpCase{"MisspeltEvent", R"({"time": 0.5, "op": "Clos"})", kClose, kLionWallet,
                    "/Lion#Animator: controller: CTRL: states[0].events[0].op: no component of "
                    "\"/Lion\" has an operation \"Clos\""},
        NamedOpCase{"EventWithoutReceiverOnItsObject", R"({"time": 0.5, "op": "Close"})", kClose,
                    "",
                    "/Lion#Animator: controller: CTRL: states[0].events[0].op: no component of "
                    "\"/Lion\" has an operation \"Close\""},
        NamedOpCase{"SecondEventMisspelt",
                    R"({"time": 0.2, "op": "Close"}, {"time": 0.6, "op": "PlayerRecivePowr"})",
                    kClose, kLionWallet,
                    "/Lion#Animator: controller: CTRL: states[0].events[1].op: no component of "
                    "\"/Lion\" has an operation \"PlayerRecivePowr\""},
        NamedOpCase{"EventArgumentOfTheWrongKind",
                    R"({"time": 0.5, "op": "PlayerRecivePower", "arg": "ten"})", kClose,
                    kLionWallet,
                    "/Lion#Animator: controller: CTRL: states[0].events[0].arg: "
                    "Wallet.PlayerRecivePower takes an int argument"},
        NamedOpCase{"EventArgumentMissing", R"({"time": 0.5, "op": "PlayerRecivePower"})", kClose,
                    kLionWallet,
                    "/Lion#Animator: controller: CTRL: states[0].events[0].arg: "
                    "Wallet.PlayerRecivePower needs an int argument"},
        NamedOpCase{"EventArgumentForNone", R"({"time": 0.5, "op": "Close", "arg": true})", kClose,
                    kLionWallet,
                    "/Lion#Animator: controller: CTRL: states[0].events[0].arg: Wallet.Close "
                    "takes no argument"},
        NamedOpCase{"MisspeltButtonOperation", nullptr,
                    R"({"target": "/GameManager#Wallet", "op": "Clos"})", "",
                    "/Canvas/BreedButton#Button: onClick: op: Wallet has no operation "
                    "\"Clos\" (operation bindings)"},
        NamedOpCase{"ButtonOperationNoComponentHas", nullptr,
                    R"({"target": "/GameManager", "op": "Clos"})", "",
                    "/Canvas/BreedButton#Button: onClick: op: no component of "
                    "\"/GameManager\" has an operation \"Clos\" (operation bindings)"},
        NamedOpCase{"ButtonTypeLacksTheOperation", nullptr,
                    R"({"target": "/Lion#Animator", "op": "Close"})", kLionWallet,
                    "/Canvas/BreedButton#Button: onClick: op: Animator has no operation "
                    "\"Close\" (operation bindings)"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sv::test
