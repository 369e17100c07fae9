// Buttons bound to operations in content: each kind of argument reaches the
// operation on click; a bad binding fails to load with the field's problem
// named; copies of a button call the copies of their targets.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ui_test_util.h"

namespace sv::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Each test here starts from a scene where a button on a canvas can be bound to operations of a
// Wallet on GameManager. Bindings arrive either as JSON, read through the reflected onClick field,
// or in code through onClick.Add. A click then runs them, and the Wallet's calls list shows which
// operations ran, in what order and with what argument. The object names are part of the contract:
// the JSON in the tables below finds its targets by paths such as "/GameManager#Wallet", so
// renaming an object in SetUp breaks those cases.
class ButtonBindingTest : public UiScene {
 protected:
  void SetUp() override {
    UiScene::SetUp();
    manager = scene.CreateObject("GameManager");
    wallet = manager->AddComponent<Wallet>();
    // Haven gets no component here, which serves two cases: it is the object passed to Focus, and
    // the target on which no component has the operation Close.
    scene.CreateObject("Haven");
    canvas = MakeCanvas("Canvas");
    button = Element("BreedButton", canvas, Vec2(0.5f), Vec2(0.5f), Vec2(0.f), Vec2(200.f));
    btn = button->AddComponent<Button>();
  }
  // The resolver looks paths up in the live scene, so every object a binding names must be created
  // before this is called. A FieldError is left to the caller; BindError is the variant that turns
  // it into text.
  void Bind(const std::string& json) {
    SceneResolver r(scene);
    TypeOf<Button>().Field("onClick")->read(*btn, Json::parse(json), r);
  }
  // An accepted binding gives "", which equals no expected error in the table, so a mistake that
  // loads without complaint fails its case. Other exception types pass through and fail the test
  // too.
  std::string BindError(const std::string& json) {
    try {
      Bind(json);
    } catch (const FieldError& e) {
      return e.what();
    }
    return "";
  }

  // The fixture deletes none of these. Once a test destroys manager, wallet goes with it and must
  // not be read.
  Object* manager = nullptr;
  Wallet* wallet = nullptr;
  Object* canvas = nullptr;
  Object* button = nullptr;
  Button* btn = nullptr;
};

// name becomes the suffix of the test's name, so it must be unique in the table and made of
// letters and digits. calls is the whole expected log, in order.
struct GoodBinding {
  const char* name;
  const char* json;
  std::vector<std::string> calls;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the struct's namespace;
// without it a failure would print the struct's raw bytes.
void PrintTo(const GoodBinding& c, std::ostream* os) { *os << c.name; }

class ButtonBindsEachArgumentKind : public ButtonBindingTest,
                                    public ::testing::WithParamInterface<GoodBinding> {};

TEST_P(ButtonBindsEachArgumentKind, AndAClickCallsTheOperationWithIt) {
  Bind(GetParam().json);
  EXPECT_EQ(btn->ValidateContent(), "");
  EXPECT_EQ(input->scripted().Click(*button), "");
  // Order and count both matter: "Several" must log "SetMuted false" and then "Close", with
  // nothing else.
  EXPECT_THAT(wallet->calls, ElementsAreArray(GetParam().calls));
  // What the dump writes reads back to the same binding.
  wallet->calls.clear();
  Json written = TypeOf<Button>().Field("onClick")->write(*btn);
  // The log and the binding are both emptied first, so the second check can pass only through what
  // was read back from the written JSON.
  btn->onClick = {};
  Bind(written.dump());
  btn->Click();
  EXPECT_THAT(wallet->calls, ElementsAreArray(GetParam().calls));
}

// WholeNumberForAFloat passes the JSON integer 2 to a float operation and expects "SetVolume 2".
// TargetByObjectPath leaves out "#Wallet", so the component has to be found by its operation.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ButtonBindsEachArgumentKind,
    ::testing::Values(
        GoodBinding{"None", R"({"target": "/GameManager#Wallet", "op": "Close"})", {"Close"}},
        GoodBinding{"Int",
                    R"({"target": "/GameManager#Wallet", "op": "PlayerRecivePower", "arg": 10})",
                    {"PlayerRecivePower 10"}},
        GoodBinding{"Bool",
                    R"({"target": "/GameManager#Wallet", "op": "SetMuted", "arg": true})",
                    {"SetMuted true"}},
        GoodBinding{"Float",
                    R"({"target": "/GameManager#Wallet", "op": "SetVolume", "arg": 0.5})",
                    {"SetVolume 0.5"}},
        GoodBinding{"WholeNumberForAFloat",
                    R"({"target": "/GameManager#Wallet", "op": "SetVolume", "arg": 2})",
                    {"SetVolume 2"}},
        GoodBinding{"String",
                    R"({"target": "/GameManager#Wallet", "op": "ShowPanel", "arg": "breed"})",
                    {"ShowPanel breed"}},
        GoodBinding{"Object",
                    R"({"target": "/GameManager#Wallet", "op": "Focus", "arg": "/Haven"})",
                    {"Focus /Haven"}},
        GoodBinding{"TargetByObjectPath",
                    R"({"target": "/GameManager", "op": "PlayerRecivePower", "arg": 3})",
                    {"PlayerRecivePower 3"}},
        GoodBinding{"Several",
                    R"([{"target": "/GameManager#Wallet", "op": "SetMuted", "arg": false},
                        {"target": "/GameManager#Wallet", "op": "Close"}])",
                    {"SetMuted false", "Close"}}),
    [](const auto& info) { return std::string(info.param.name); });

// error is compared as a whole string, so rewording a message means updating its row here.
struct BadBinding {
  const char* name;
  const char* json;
  const char* error;
};
void PrintTo(const BadBinding& c, std::ostream* os) { *os << c.name; }

class ButtonRefusesABadBinding : public ButtonBindingTest,
                                 public ::testing::WithParamInterface<BadBinding> {};

// SecondOfTwo makes the emptiness check count: its first entry is valid, yet it must not stay
// bound when the second fails.
TEST_P(ButtonRefusesABadBinding, WithAClearError) {
  EXPECT_EQ(BindError(GetParam().json), GetParam().error);
  EXPECT_TRUE(btn->onClick.empty());  // nothing half-bound
}

// Conversion goes one way: an int operation refuses 2.5, though a float one takes 2. In a list the
// message starts with the entry's zero-based index, so a fault in the second reads "[1].op".
INSTANTIATE_TEST_SUITE_P(
    Mistakes, ButtonRefusesABadBinding,
    ::testing::Values(
        BadBinding{"UnknownOperation",
                   R"({"target": "/GameManager#Wallet", "op": "PlayerRecivePowr", "arg": 10})",
                   "op: Wallet has no operation \"PlayerRecivePowr\""},
        BadBinding{"BoolForAnInt",
                   R"({"target": "/GameManager#Wallet", "op": "PlayerRecivePower", "arg": true})",
                   "arg: Wallet.PlayerRecivePower takes an int argument, not true"},
        BadBinding{"FractionForAnInt",
                   R"({"target": "/GameManager#Wallet", "op": "PlayerRecivePower", "arg": 2.5})",
                   "arg: Wallet.PlayerRecivePower takes an int argument, not 2.5"},
        BadBinding{"TextForABool",
                   R"({"target": "/GameManager#Wallet", "op": "SetMuted", "arg": "yes"})",
                   "arg: Wallet.SetMuted takes a bool argument, not \"yes\""},
        BadBinding{"MissingArgument",
                   R"({"target": "/GameManager#Wallet", "op": "PlayerRecivePower"})",
                   "arg: Wallet.PlayerRecivePower needs an int argument"},
        BadBinding{"ArgumentForNone",
                   R"({"target": "/GameManager#Wallet", "op": "Close", "arg": 1})",
                   "arg: Wallet.Close takes no argument, not 1"},
        BadBinding{"DanglingObjectArgument",
                   R"({"target": "/GameManager#Wallet", "op": "Focus", "arg": "/Nowhere"})",
                   "arg: dangling reference \"/Nowhere\""},
        BadBinding{"DanglingTarget", R"({"target": "/GameManagr#Wallet", "op": "Close"})",
                   "target: dangling reference \"/GameManagr#Wallet\""},
        BadBinding{"NoComponentHasIt", R"({"target": "/Haven", "op": "Close"})",
                   "op: no component of \"/Haven\" has an operation \"Close\""},
        BadBinding{"MisspeltKey", R"({"target": "/GameManager#Wallet", "op": "Close", "args": 1})",
                   "unknown key \"args\" in the binding"},
        BadBinding{"NoOperation", R"({"target": "/GameManager#Wallet"})",
                   "op: expected an operation name"},
        BadBinding{"SecondOfTwo",
                   R"([{"target": "/GameManager#Wallet", "op": "Close"},
                       {"target": "/GameManager#Wallet", "op": "Open"}])",
                   "[1].op: Wallet has no operation \"Open\""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ButtonBindingTest, ABindingMadeInCodeIsCheckedBeforeTheSceneStarts) {
  // Add takes the mismatched argument without complaint; the problem shows only when
  // ValidateContent runs.
  btn->onClick.Add(*wallet, "PlayerRecivePower", OpArg(std::string("ten")));
  EXPECT_EQ(btn->ValidateContent(),
            "onClick[0].arg: Wallet.PlayerRecivePower takes an int argument");
  // Emptying the list puts the next bad binding at index 0 again and removes the first fault,
  // which would otherwise still be there to report.
  btn->onClick = {};
  btn->onClick.Add(*wallet, "Breed");
  EXPECT_EQ(btn->ValidateContent(), "onClick[0].op: Wallet has no operation \"Breed\"");
}

TEST_F(ButtonBindingTest, ACopiedButtonCallsTheCopyOfATargetInsideItsTree) {
  Object* panel = scene.CreateObject("BreedPanel", canvas);
  auto* own = panel->AddComponent<Wallet>();
  Object* inner = Element("Close", panel, Vec2(0.5f), Vec2(0.5f), Vec2(0.f), Vec2(100.f));
  auto* b = inner->AddComponent<Button>();
  b->onClick.Add(*own, "Close");
  b->onClick.Add(*wallet, "PlayerRecivePower", 1);
  Object* copy = scene.Instantiate(*panel, canvas);
  // GetChild(0) is the copied button because inner is the only child given to panel. One click
  // runs both bindings.
  copy->transform.GetChild(0)->gameObject().GetComponent<Button>()->Click();
  EXPECT_TRUE(own->calls.empty());
  EXPECT_THAT(copy->GetComponent<Wallet>()->calls, ElementsAre("Close"));
  EXPECT_THAT(wallet->calls, ElementsAre("PlayerRecivePower 1"));  // outside the tree: kept
}

// The click itself must still succeed, returning "", although the binding's target is gone. The
// log can't be checked here, since the Wallet was destroyed with its object.
TEST_F(ButtonBindingTest, ABindingToADestroyedTargetDoesNothing) {
  Bind(R"({"target": "/GameManager#Wallet", "op": "Close"})");
  scene.Destroy(manager);
  Frame();
  EXPECT_EQ(input->scripted().Click(*button), "");
}

}  // namespace
}  // namespace sv::test
