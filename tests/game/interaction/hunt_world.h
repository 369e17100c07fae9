#pragma once
// The lion world of the avatar tests, with the lion's two volumes (the
// attack range and the interaction sensor), its mouth, the HUD pieces the
// sensor shows, the meat templates, the haven's meat hole, the icon and meat
// pools, and small stand-ins for the prey, the arrow and the ad placement.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/sdk/camera_shake.h"
#include "engine/sdk/haptics.h"
#include "game/avatar/player_first_sensor.h"
#include "game/core/damage_receiver.h"
#include "game/core/keys.h"
#include "game/core/unlockable.h"
#include "game/interaction/player_second_sensor.h"
#include "game/prey/prey_sensor.h"
#include "tests/game/avatar/lion_world.h"

namespace game::test {

// A vulture's or predator's sensor: notes the blows it takes.
class Victim : public sv::Component, public DamageReceiver {
  SV_COMPONENT(Victim)

 public:
  struct Blow {
    sv::Object* attacker;
    float damage;
  };
  std::vector<Blow> blows;
  void DangerTakesDamage(sv::Object& attacker, float damage, int) override {
    blows.push_back({&attacker, damage});
  }
};
inline void Victim::Describe(sv::TypeBuilder<Victim>&) {}

// The interstitial placement: notes when an ad is asked for, and its delay.
class Interstitials : public InterstitialPlacement {
  SV_COMPONENT(Interstitials)

 public:
  struct Ask {
    float time;
    float delay;
  };
  std::vector<Ask> asks;
  // Keeps the clock time of the request apart from the delay it carries, so a caller that waits 4
  // seconds and asks with delay 0 can be told from one that asks at once with delay 4.
  void ShowInterstitialWithDelay(float seconds) override { asks.push_back({Time().time, seconds}); }
};
inline void Interstitials::Describe(sv::TypeBuilder<Interstitials>&) {}

// The tutorial arrow: notes its steps; the sensor reads and sets its flags.
class Arrow : public QuietArrow {
  SV_COMPONENT(Arrow)

 public:
  std::vector<std::string> steps;
  // The test:: prefix is needed: inside this class a plain Note would find this member and not the
  // shared helper.
  void Note(const char* s) { test::Note(steps, s); }
  void TargetIsHaven() override { Note("TargetIsHaven"); }
  void TargetIsPrey() override { Note("TargetIsPrey"); }
  void TargetIsLake() override { Note("TargetIsLake"); }
  void TargetIsUpgradeStone() override { Note("TargetIsUpgradeStone"); }
  void TargetIsMother() override { Note("TargetIsMother"); }
  void TargetIsMeatPlaceAgain() override { Note("TargetIsMeatPlaceAgain"); }
  void TargetIsMeat() override { Note("TargetIsMeat"); }
};
inline void Arrow::Describe(sv::TypeBuilder<Arrow>&) {}

// A station the game manager unlocks: notes the call as the station names it.
class Unlocks : public Unlockable {
  SV_COMPONENT(Unlocks)

 public:
  std::string op;
  // Points at the fixture's list and is not owned. While it is null, Unlock records nothing.
  std::vector<std::string>* calls = nullptr;
  void Unlock() override {
    if (calls) Note(*calls, op.c_str());
  }
};
inline void Unlocks::Describe(sv::TypeBuilder<Unlocks>&) {}

// Remembers every save with what the store held then.
class FlushingStore final : public sv::KeyValueStore {
 public:
  int saves = 0;
  std::map<std::string, int> flushedInts;
  bool Commit() override {
    ++saves;
    // Copies integer entries only; other kinds are passed over. The map is not cleared first, so a
    // key deleted from the store after an earlier save keeps its last saved value here.
    for (const auto& e : Entries()) {
      if (e.kind == sv::StoreKind::Int) flushedInts[e.key] = e.intValue;
    }
    // Success is reported every time, so this store cannot be used to try out a failed save.
    return true;
  }
};

class HuntWorld : public LionWorld {
 protected:
  static constexpr int kScreenIcons = 6;
  static constexpr int kWorldIcons = 4;
  static constexpr int kGrowPieces = 4;
  static constexpr float kTemplateScale = 0.5f;

  void SetUp() override {
    // The store goes into the options before the base SetUp runs, and the audio pointer is read
    // from the services after it. Neither line can move to the other side of that call.
    serviceOptions.store = &flushing;
    LionWorld::SetUp();
    scene.Provide<sv::Haptics>(&haptics);
    audio = services->audio.get();
  }

  // The lion at the origin facing +z, the haven's hole 20 units behind it.
  void MakeHuntWorld(const std::function<void()>& before = {}) {
    Box(sv::Vec3(0.f, -0.5f, 0.f), sv::Vec3(400.f, 1.f, 400.f));
    WorldOptions o;
    o.croc = crocWorld;
    o.more = [this, before] {
      // BuildLionParts has to come first: the other two write through hub, which is null until
      // then.
      BuildLionParts();
      BuildHud();
      BuildWorldParts();
      if (before) before();
    };
    MakeWorld(sv::Vec3(0.f), o);
    Steps(1);
  }

  void BuildLionParts() {
    animator->SetController(ContentLionController());
    player->AddComponent<sv::Rigidbody>()->isKinematic = true;
    range = build->CreateObject("AttackRange", player);
    range->tag = "PlayerAttacker";
    // With radius 1.5 this ball spans z = 0.5 to 3.5 ahead of the lion, and the sensor's spans
    // -0.2 to 1.8. A body met head-on therefore enters the attack range first, while one close
    // behind the mouth can touch the sensor alone. Tests rely on that gap, so moving either ball
    // can change what they prove.
    range->transform.SetLocalPosition(sv::Vec3(0.f, 0.8f, 2.f));
    auto* r = range->AddComponent<sv::SphereCollider>();
    r->isTrigger = true;
    r->radius = 1.5f;
    range->AddComponent<PlayerFirstSensor>();

    sensorObject = build->CreateObject("PlayerSecondSensor", player);
    sensorObject->tag = "PlayerAttacker";
    sensorObject->transform.SetLocalPosition(sv::Vec3(0.f, 0.8f, 0.8f));
    auto* s = sensorObject->AddComponent<sv::SphereCollider>();
    s->isTrigger = true;
    s->radius = 1.f;
    // An empty name adds the class directly; otherwise the component is created through the
    // registered name, which lets a test run the same scene under another name of the sensor.
    hub = sensorType.empty() ? sensorObject->AddComponent<PlayerSecondSensor>()
                             : sensorObject->AddComponent<PlayerSecondSensor>(sensorType);
    hub->playerController = lion;
    // The lion and the sensor refer to each other, so both directions are set here, before the
    // first step. The game manager may be absent, hence the check on the next line.
    lion->playerSecondSensor = hub;
    if (gm) gm->playerSecondSensor = hub;

    mouth = build->CreateObject("Mouth", player);
    mouth->transform.SetLocalPosition(sv::Vec3(0.f, 0.9f, 1.2f));
    hub->lionMouth = mouth;
    sv::Object* place = build->CreateObject("HitPlace", player);
    place->transform.SetLocalPosition(sv::Vec3(0.f, 1.f, 1.5f));
    hub->hitPlaceT = place;
    // The effect is not a child of the lion, so it does not travel with it. With playOnAwake off,
    // isPlaying turns true only when something plays it.
    hit = build->CreateObject("Blood")->AddComponent<sv::ParticleSystem>();
    hit->playOnAwake = false;
    hub->hitParticle = hit;
    shake = cameraObject->AddComponent<sv::CameraShake>();
  }

  void BuildHud() {
    sv::Object* hud = build->CreateObject("Hud");
    hud->AddComponent<sv::Canvas>();
    fillingCanvas = build->CreateObject("FillingCanvas", hud);
    fillingCanvas->AddComponent<sv::RectTransform>();
    // Starts hidden, like the panels below, so finding it active in a test means that it was shown
    // during the run.
    fillingCanvas->SetActive(false);
    hub->fillingCanvas = fillingCanvas;
    sv::Object* circle = build->CreateObject("FillingCircle", fillingCanvas);
    circle->AddComponent<sv::RectTransform>();
    fillingCircle = circle->AddComponent<sv::Image>();
    fillingCircle->fillMethod = sv::FillMethod::Radial360;
    fillingCircle->SetFillAmount(0.f);
    hub->fillingCircle = fillingCircle;
    auto label = [&](const char* name) {
      sv::Object* o = build->CreateObject(name, hud);
      o->AddComponent<sv::RectTransform>();
      return o->AddComponent<sv::Text>();
    };
    hub->meatCountTextZebra = zebraLabel = label("ZebraCount");
    hub->meatCountTextOstrich = ostrichLabel = label("OstrichCount");
    hub->meatCountTextBufallo = buffaloLabel = label("BuffaloCount");
    hub->capacityLevelText = capacityLabel = label("CapacityLevel");
    hub->strengthLevelText = strengthLabel = label("StrengthLevel");
    hub->capacityButtons = capacityButtons = build->CreateObject("CapacityButtons", hud);
    hub->strengthButtons = strengthButtons = build->CreateObject("StrengthButtons", hud);
    hub->notEnoughMeatPanel = noMeatPanel = build->CreateObject("NotEnoughMeat", hud);
    noMeatPanel->SetActive(false);
    hub->firstDangerWarner = firstDanger = build->CreateObject("FirstDanger");
    firstDanger->SetActive(false);
    // These fields belong to the manager. Without one, the labels and the no-power panel are not
    // built and their fixture pointers stay null.
    if (gm) {
      gm->powerAmountText = powerLabel = label("PowerAmountText");
      gm->upgradeStoneAmountText = stoneLabel = label("StoneAmount");
      gm->pondAmountText = pondLabel = label("PondAmount");
      gm->dangerFighterAmountText = fighterLabel = label("DangerFighterAmount");
      gm->noPowerPanel = noPowerPanel = build->CreateObject("NoPower", hud);
      noPowerPanel->SetActive(false);
    }
    sv::Object* counter = build->CreateObject("PowerIcon", hud);
    counterIcon = counter->AddComponent<sv::RectTransform>();
    // Both anchors sit on the same corner, so the position is a plain offset of -100 on each axis
    // from that corner.
    counterIcon->anchorMin = counterIcon->anchorMax = sv::Vec2(1.f, 1.f);
    counterIcon->anchoredPosition = sv::Vec2(-100.f, -100.f);
    hub->powerIconUI = counterIcon;
    for (int i = 0; i < kScreenIcons; ++i) {
      sv::Object* o = build->CreateObject("ScreenIcon" + std::to_string(i), hud);
      o->SetActive(false);
      screenIcons.push_back(o->AddComponent<sv::RectTransform>());
      o->AddComponent<sv::Image>();
      // The fixture and the sensor receive the icons in the same order, so an index means the same
      // icon in both lists. The world icons and grow pieces are paired in the same way.
      hub->powerIcons.push_back(screenIcons.back());
    }
  }

  void BuildWorldParts() {
    sv::Object* templates = build->CreateObject("MeatTemplates");
    // Switching off the parent keeps the templates out of play while each one's own active flag
    // stays on.
    templates->SetActive(false);
    auto meat = [&](const char* name) {
      sv::Object* o = build->CreateObject(name, templates);
      o->tag = "Meat";
      o->transform.SetLocalScale(sv::vec3::one * kTemplateScale);
      o->AddComponent<sv::Rigidbody>()->isKinematic = true;
      auto* c = o->AddComponent<sv::SphereCollider>();
      c->isTrigger = true;
      c->radius = 0.3f;
      return o;
    };
    hub->zebraMeat = meat("ZebraMeat");
    hub->ostrichMeat = meat("OstrichMeat");
    hub->buffaloMeat = meat("BuffaloMeat");

    havenObject = build->CreateObject("Haven");
    havenObject->transform.SetPosition(sv::Vec3(0.f, 0.f, -23.f));
    hole = build->CreateObject("MeatHole", havenObject);
    hole->tag = "Hole";
    // The haven stands at z = -23 and the hole 3 units in front of it, which puts the hole at z =
    // -20 in the world.
    hole->transform.SetLocalPosition(sv::Vec3(0.f, 0.f, 3.f));
    auto* h = hole->AddComponent<sv::SphereCollider>();
    h->isTrigger = true;
    h->radius = 1.8f;
    hub->haven = havenObject;
    hub->meatHole = hole;

    sv::Object* icons = build->CreateObject("Icons3D");
    for (int i = 0; i < kWorldIcons; ++i) {
      sv::Object* o = build->CreateObject("Icon3D" + std::to_string(i), icons);
      o->SetActive(false);
      worldIcons.push_back(o);
      hub->powerIcons3D.push_back(o);
    }
    sv::Object* pieces = build->CreateObject("GrowMeat");
    for (int i = 0; i < kGrowPieces; ++i) {
      sv::Object* o = build->CreateObject("Meat" + std::to_string(i), pieces);
      o->SetActive(false);
      growPieces.push_back(o);
      hub->meatForGrowMeat.push_back(o);
    }
    arrowStub = build->CreateObject("ArrowStub")->AddComponent<Arrow>();
    hub->playerArrowController = arrowStub;
    ads = build->CreateObject("Ads")->AddComponent<Interstitials>();
    auto station = [&](const char* op) {
      auto* u = build->CreateObject(op)->AddComponent<Unlocks>();
      u->op = op;
      // All stations write to one shared list, so it also shows the order of unlocks across
      // different stations.
      u->calls = &unlockCalls;
      return u;
    };
    if (gm) {
      gm->upgradeStoneManager = station("StoneGetsUnlocked");
      gm->pondManager = station("PondIsUnlocked");
      gm->dangerFighterUnlocker = station("DangerFighterGetsUnlocked");
    }
  }

  // Something tagged `tag` with a trigger ball, placed now in the live scene.
  sv::Object* Thing(const std::string& tag, const sv::Vec3& at, float radius = 0.5f) {
    sv::Object* o = scene.CreateObject(tag + "Thing");
    o->tag = tag;
    o->transform.SetPosition(at);
    auto* c = o->AddComponent<sv::SphereCollider>();
    c->isTrigger = true;
    c->radius = radius;
    return o;
  }
  // A corpse of `tag` lying at `at`, ready to give meat.
  // A prey's hit trigger is one that is still tagged "PreySensor".
  PreySensor* Corpse(const std::string& tag, const sv::Vec3& at) {
    return PreyHit(*Thing(tag, at, 0.6f));
  }
  // The hit trigger of a zebra with no body: a bite only retags it.
  static PreySensor* PreyHit(sv::Object& o) {
    auto* s = o.AddComponent<PreySensor>();
    // The corpse tag is the same whatever tag the object began with, so a bitten "PreySensor"
    // always turns into "ZebraCorpse".
    s->corpseTag = "ZebraCorpse";
    return s;
  }
  // Counts down from 3 pieces: with 2 remaining, 1 has been taken.
  static int PiecesTaken(const PreySensor& s) { return 3 - s.numberOfRemainMeat; }
  // Puts the lion where its sensor overlaps the meat hole.
  void GoHome() { player->transform.SetPosition(hole->transform.position() - sv::Vec3(0, 0, 1)); }
  void GoAway() { player->transform.SetPosition(sv::Vec3(60.f, 0.f, 60.f)); }

  sv::Collider* ColliderOf(sv::Object* o) const { return o->GetComponent<sv::Collider>(); }
  // Returns everything in the played list by name, so an exact match on the result also rules out
  // unexpected sounds.
  std::vector<std::string> Cues() const {
    std::vector<std::string> out;
    for (const auto& c : audio->played()) out.push_back(c.name);
    return out;
  }
  // Steps frames until the wallet stops changing for a while; the frames taken.
  int StepsUntilPowerSettles(int limit = 2000) {
    int last = gm->powerAmount, quiet = 0, i = 0;
    for (; i < limit && quiet < 20; ++i) {
      scene.Tick(kStep, false);
      quiet = gm->powerAmount == last ? quiet + 1 : 0;
      last = gm->powerAmount;
    }
    return i - quiet;
  }

  FlushingStore flushing;
  std::string sensorType;  // a registered name of the sensor's class; empty: its own
  bool crocWorld = false;  // the crocodile world's manager and avatar
  // Takes the address of the scene's clock. The scene belongs to a base class, so it is already
  // built when this member is.
  sv::Haptics haptics{sv::HapticsOptions{false, false}, &scene.time};
  sv::Audio* audio = nullptr;

  // From here on the pointers are null until MakeHuntWorld has run. They point at objects living
  // in the scene and are not deleted by the fixture.
  sv::Object* range = nullptr;
  sv::Object* sensorObject = nullptr;
  PlayerSecondSensor* hub = nullptr;
  sv::Object* mouth = nullptr;
  sv::ParticleSystem* hit = nullptr;
  sv::CameraShake* shake = nullptr;
  sv::Object* fillingCanvas = nullptr;
  sv::Image* fillingCircle = nullptr;
  sv::Text *zebraLabel = nullptr, *ostrichLabel = nullptr, *buffaloLabel = nullptr;
  sv::Text *capacityLabel = nullptr, *strengthLabel = nullptr;
  sv::Object *capacityButtons = nullptr, *strengthButtons = nullptr;
  sv::Object* noMeatPanel = nullptr;
  sv::Object* firstDanger = nullptr;
  sv::Text *powerLabel = nullptr, *stoneLabel = nullptr, *pondLabel = nullptr,
           *fighterLabel = nullptr;
  sv::Object* noPowerPanel = nullptr;
  sv::RectTransform* counterIcon = nullptr;
  std::vector<sv::RectTransform*> screenIcons;
  sv::Object* havenObject = nullptr;
  sv::Object* hole = nullptr;
  std::vector<sv::Object*> worldIcons;
  std::vector<sv::Object*> growPieces;
  Arrow* arrowStub = nullptr;
  Interstitials* ads = nullptr;
  std::vector<std::string> unlockCalls;
};

}  // namespace game::test
