// The crocodile world's interaction sensor (PlayerSecondSensorCroc): deer
// fill the zebra stock, and the delivery lesson introduces the mate instead
// of the lion's tutorial arrow.
#include "engine/core/scene.h"
#include "game/avatar/player_controller.h"
#include "game/camera/arrow_controller.h"
#include "game/camera/cam_cam.h"
#include "game/core/keys.h"
#include "game/core/store_access.h"
#include "game/core/ui_helpers.h"
#include "game/interaction/player_second_sensor.h"
#include "game/progression/game_manager.h"

namespace game {

void PlayerSecondSensor::DescribeCroc(sv::TypeBuilder<PlayerSecondSensor>& t, const Twin& twin) {
  if (twin.world != World::Croc) return;
  SV_FIELDS(t, motherCrocTut, mother, firstZebra, firstFamilyDangers, camCam);
  // The crocodile world's names of the fields both worlds share.
  t.Field("meatCountZebraCroc", &PlayerSecondSensor::meatCountZebra)
      .Field("meatCountOstrichCroc", &PlayerSecondSensor::meatCountOstrich)
      .Field("meatCountBuffaloCroc", &PlayerSecondSensor::meatCountBuffalo)
      .Field("capacityLevelCroc", &PlayerSecondSensor::capacityLevel)
      .Field("strengthLevelCroc", &PlayerSecondSensor::strengthLevel)
      .Field("crocMouth", &PlayerSecondSensor::lionMouth)
      .Field("playerControllerCroc", &PlayerSecondSensor::playerController)
      .Field("gameManagerCroc", &PlayerSecondSensor::gameManager);
}

const char* PlayerSecondSensor::FirstCorpseTag() const {
  return IsCroc() ? "DeerCorpse" : "ZebraCorpse";
}

void PlayerSecondSensor::LoadOrCreateCrocLessons(bool firstLaunch) {
  if (!camCam) camCam = scene().FindObjectOfType<CamCam>();
  sv::KeyValueStore& store = Store(*this);
  if (firstLaunch) {
    store.SetInt(Key(*this, keys::MotherTut), 0);
    store.SetInt(Key(*this, keys::FirstZebraTut), 0);
    return;
  }
  if (store.GetInt(Key(*this, keys::MotherTut)) > 0) {
    motherCrocTut = true;
    Show(mother, true);
    // Not yet led home: her lesson starts again with its arrow, and with its
    // hyenas while no breeding can be under way (the breed place not bought).
    if (!store.HasKey(Key(*this, keys::MotherIsInSleepPlace))) {
      if (store.GetInt(Key(*this, keys::BreedUnlocked)) <= 0) Show(firstFamilyDangers, true);
      CamCam* cam = camCam.get();
      if (ArrowController* arrow = cam ? cam->arrowControllerCroc.get() : nullptr) {
        arrow->gameObject().SetActive(true);
      }
    }
  }
  if (store.GetInt(Key(*this, keys::FirstZebraTut)) > 0) Show(firstZebra, false);
}

void PlayerSecondSensor::CrocDeliveryLesson() {
  // Judged by the stock before this delivery, once for good.
  if (motherCrocTut || meatCountZebra != 2) return;
  sv::KeyValueStore& store = Store(*this);
  store.SetInt(Key(*this, keys::FirstZebraTut), 1);
  motherCrocTut = true;
  store.SetInt(Key(*this, keys::MotherTut), 1);
  Show(firstZebra, false);
  Show(firstFamilyDangers, true);
  if (CamCam* cam = camCam.get()) cam->FollowMotherInCroc();
}

}  // namespace game
