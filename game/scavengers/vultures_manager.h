#pragma once
// Keeps the three perches filled. A dead vulture marks its perch empty; when
// the countdown runs out the first empty perch, in perch order, gets a fresh
// copy of its vulture, but only while the lion is more than 20 units from
// it. A perch the lion stands near holds the others back until the next,
// quick, look. A fresh copy's making destroys the copies that died before.
#include <vector>

#include "engine/core/component.h"

namespace game {

class VulturesManager : public sv::Component {
  SV_COMPONENT(VulturesManager)

  static constexpr int kPerches = 3;

  std::vector<sv::Ref<sv::Object>> vultures;  // the vulture to copy, per perch
  sv::Ref<sv::Object> vultureIns;
  std::vector<sv::Ref<sv::Object>> zones;  // the perches
  float timeRemaining = 10.f;
  float quickTimer = 5.f;
  float longTimer = 30.f;
  sv::Ref<sv::Object> playerT;
  int zoneIndex = 0;
  bool firstZoneIsEmpty = false;
  bool secondZoneIsEmpty = false;
  bool thirdZoneIsEmpty = false;

  std::string ValidateContent() const override;
  void Start() override;
  void Update() override;

 private:
  void CheckThePerches();
  std::vector<sv::Ref<sv::Object>> copies_;
  bool& EmptyFlag(int perch);
};

}  // namespace game
