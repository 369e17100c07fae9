#pragma once
// A station bought with power: the upgrade stone, the breed place, the pond,
// the shrine and the defenders' post are this one class under their design
// names (game/interaction/station_kinds.cpp). While locked, the lion standing
// in its trigger hands power over; leaving saves what was paid. Bought, it
// switches its look, stores that it is bought and switches its own object
// off; a relaunch restores the look without sound or effect.
#include "engine/time/sequence.h"
#include "game/core/player_volumes.h"
#include "game/core/unlockable.h"
#include "game/interaction/station_kinds.h"

namespace sv {
class Collider;
class ParticleSystem;
class Renderable;
}  // namespace sv

namespace game {

class PlayerSecondSensor;
class GameManager;

class PowerStation : public Unlockable {
  SV_COMPONENT_VARIANTS(PowerStation, StationKind)

  bool isUnlocked = false;
  sv::Ref<PlayerSecondSensor> playerSecondSensor;
  sv::Ref<sv::Object> powerPlace;
  sv::Ref<sv::Object> unlockParticle;
  sv::Ref<GameManager> gameManager;

  // Look, by station.
  sv::Ref<sv::Object> zoneParticle;
  sv::Ref<sv::Renderable> stoneRenderer;
  std::string realMaterial;
  sv::Ref<sv::Object> realModel, transModel;
  sv::Ref<sv::Object> fillingCanvas;
  sv::Ref<sv::Object> pondModel;
  sv::Ref<sv::ParticleSystem> fountainParticle;
  sv::Ref<sv::Collider> waterCollider;
  sv::Ref<sv::Object> dangerManager;
  sv::Ref<sv::Object> arrowController;
  sv::Ref<sv::Object> dangerFighterCon;
  sv::WaitForSeconds oneSecondDelay{1.f};
  sv::WaitForSeconds fiveSecondDelay{5.f};

  void Awake() override;
  void Start() override;
  void OnTriggerEnter(sv::Collider& other) override;
  void OnTriggerExit(sv::Collider& other) override;
  void Unlock() override;

 private:
  const StationKind& kind() const;
  void BoughtLook(bool atUnlock);
  void StoreBought();
  sv::Sequence PondIsUnlocked();
  // The lion is in the zone while either of its volumes is.
  PlayerVolumes lionVolumes_;
};

}  // namespace game
