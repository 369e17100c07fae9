#pragma once
// The low-poly model kit: every creature, plant and prop of the game built
// from parts, each part bound to one bone the poser turns. The builders are
// code; each model's proportions and colours are content (content/models).
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/mesh_data.h"

namespace sv {

// How the poser moves a skeleton.
enum class Rig : uint8_t { Static, Quadruped, Bird, Biped, Reptile };

enum class Clip : uint8_t { Idle, Walk, Run, Eat, Attack, Hit, Die, Sleep, Swim, Fly, Land };
// Maps an animator state name to a clip by its words ("Run", "IsEating",
// "Bite", "Dead", ...); anything unknown is Idle.
Clip ClipFromName(std::string_view stateName);
const char* ClipName(Clip c);
// Clips that play once and hold their last pose.
bool ClipIsOneShot(Clip c);

struct BoneDef {
  std::string name;
  int parent = -1;
  Vec3 pivot{0.f};  // rest position in model space
};

// Bones the poser drives; -1 where a model has none.
struct RigSlots {
  int body = -1, chest = -1, neck = -1, neck2 = -1, head = -1, jaw = -1;
  int tail[4] = {-1, -1, -1, -1};
  // Quadrupeds and reptiles: front left, front right, back left, back right.
  // Birds and bipeds use [0] left and [1] right.
  int legUpper[4] = {-1, -1, -1, -1};
  int legLower[4] = {-1, -1, -1, -1};
  int armUpper[2] = {-1, -1}, armLower[2] = {-1, -1};
  int wing[2] = {-1, -1}, wingTip[2] = {-1, -1};
  int ear[2] = {-1, -1};
  int trunk[2] = {-1, -1};  // elephant
};

enum class AttackStyle : uint8_t { Bite, Headbutt, Rear, Kick, Peck, Thrust, Aim, Throw };

// Numbers of each model's movement, kept with its proportions.
struct Gait {
  float walkSwing = 26.f;  // leg swing in degrees
  float runSwing = 42.f;
  float kneeBend = 35.f;
  float bob = 0.04f;  // body bob while walking
  float runBob = 0.12f;
  float lieHeight = 0.3f;  // lift when lying on its side
  float sleepDrop = 0.5f;  // how far the body sinks to sleep
  float swimDrop = 0.6f;
  float eatNeck = 55.f;  // neck bend to graze
  float eatHead = 25.f;
  float jawOpen = 30.f;
  AttackStyle attack = AttackStyle::Bite;
  Vec3 rearPivot{0.f};  // where a rearing animal stands (back feet)
  float sway = 0.f;     // wind sway of plants (shader)
  float spin = 0.f;     // degrees a second about up (icons)
  float bobIdle = 0.f;  // idle float up and down (icons)
  float wobble = 0.f;   // idle rocking in degrees (eggs)
};

struct ModelDef {
  std::string name;
  Rig rig = Rig::Static;
  std::vector<BoneDef> bones;  // bone 0 is the root at the model's feet
  RigSlots slots;
  Gait gait;
  MeshData mesh;  // rest pose, model space, +z forward, +y up, feet at y = 0
  MeshBounds bounds;
  bool doubleSided = false;  // thin cards (grass blades) seen from both sides

  int BoneIndex(std::string_view name) const;
};

// The model of that kit name, built on first use; null for an unknown name.
// Levels of detail 1 and 2 are the same model and skeleton with about half
// and a third of the facets and without its smallest parts (eyes, teeth),
// for animals far from the camera and for shadows.
inline constexpr int kModelLods = 3;
const ModelDef* FindModel(std::string_view name, int lod = 0);
// Every name in the kit, in catalogue order.
const std::vector<std::string>& ModelNames();
// Reads the kit's looks from `contentDir`/models and makes them the
// catalogue, dropping models built before; throws ContentError naming the
// file, the model and the field. Without it the first use reads them from
// the default content folder.
void LoadModelLooks(const std::string& contentDir);

}  // namespace sv
