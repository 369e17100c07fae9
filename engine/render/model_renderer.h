#pragma once
// Draws a model of the kit ("lion", "zebra", "acacia", "haven", ...), posed
// from the object's animator, or from `clip` when it has none.
#include <string>

#include "engine/render/renderable.h"

namespace sv {

class ModelRenderer : public Renderable {
  SV_COMPONENT(ModelRenderer)
 public:
  std::string model;
  float scale = 1.f;
  // Pose without an animator: "idle" (breathing), "walk", "run", "eat",
  // "attack", "hit", "die", "sleep", "swim", "fly", "land". Empty = idle.
  std::string clip;
  float clipSpeed = 1.f;  // cycles a second for `clip`
  // Phase offset so a herd does not move in lockstep; -1 picks one per object.
  float phase = -1.f;
  // Never drawn smaller than this many pixels across (0: its own size): a
  // small thing that matters, a piece of meat in a mouth, keeps reading in a
  // wide window or a wide running view.
  float minScreenSize = 0.f;

  void SetModel(std::string name) { model = std::move(name); }
  void SetClip(std::string name) { clip = std::move(name); }
};

}  // namespace sv
