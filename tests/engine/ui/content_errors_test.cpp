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

class ContentErrorsTest : public UiScene {
 protected:
  void SetUp() override {
    UiScene::SetUp();
    RegisterUiTypes();
    RegisterAnimTypes();
    RegisterType<Wallet>();
    dir_ = std::filesystem::temp_directory_path() / ("savanna-ui-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_ / "scenes");
    std::filesystem::create_directories(dir_ / "animators");
    Write("scenes/index.json", R"({"scenes": ["hud"]})");
    SetAnimatorControllerDirectory((dir_ / "animators").string());
    ClearAnimatorControllers();
  }
  void TearDown() override {
    ClearAnimatorControllers();
    std::filesystem::remove_all(dir_);
  }
  std::string Write(const std::string& name, const std::string& text) {
    std::ofstream((dir_ / name).string()) << text;
    return (dir_ / name).string();
  }
  // Loads a one-button HUD with `onClick` and a lion using controller "lion".
  std::string Load(const std::string& onClick) {
    std::string path = Write("scenes/hud.scene.json", R"({"name": "hud", "objects": [
      {"name": "GameManager", "components": [{"type": "Wallet"}]},
      {"name": "Lion", "components": [{"type": "Animator", "controller": "lion"}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "BreedButton", "components": [
          {"type": "RectTransform", "sizeDelta": [300, 150]},
          {"type": "Image", "fillMethod": "Radial360", "fillAmount": 0.5},
          {"type": "Button", "onClick": )" + onClick + R"(}]}]}]})");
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
  ASSERT_EQ(Load(R"({"target": "/GameManager#Wallet", "op": "PlayerRecivePower", "arg": 10})"), "");
  EXPECT_EQ(input->scripted().Click(*scene.Find("/Canvas/BreedButton")), "");
  EXPECT_THAT(scene.Find("/GameManager")->GetComponent<Wallet>()->calls,
              ::testing::ElementsAre("PlayerRecivePower 10"));
  EXPECT_EQ(scene.Find("/Lion")->GetComponent<Animator>()->GetCurrentStateName(), "Idle");
}

TEST_F(ContentErrorsTest, ABadBindingNamesTheFileTheObjectAndTheField) {
  Write("animators/lion.json", R"({"states": [{"name": "Idle", "length": 1}]})");
  std::string err =
      Load(R"({"target": "/GameManager#Wallet", "op": "PlayerRecivePower", "arg": "ten"})");
  EXPECT_THAT(err, HasSubstr("hud.scene.json: /Canvas/BreedButton#Button: onClick: arg: "
                             "Wallet.PlayerRecivePower takes an int argument, not \"ten\""));
  EXPECT_EQ(scene.Find("/Canvas"), nullptr);  // nothing of the file is left behind
}

TEST_F(ContentErrorsTest, ABadControllerNamesBothFilesAndTheField) {
  std::string ctrl =
      Write("animators/lion.json", R"({"states": [{"name": "Idle", "length": -1}]})");
  std::string err = Load(R"({"target": "/GameManager#Wallet", "op": "Close"})");
  EXPECT_THAT(err, HasSubstr("hud.scene.json: /Lion#Animator: controller: " + ctrl +
                             ": states[0].length: expected seconds above 0"));
}

}  // namespace
}  // namespace sv::test
