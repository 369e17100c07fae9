#pragma once
// A breakable object on the ground: the avatar running into it shatters it.
// The intact object disappears and the demolition breaks it into fragments
// that go to sleep once they lie still.
#include <string>

#include "engine/core/component.h"

namespace sv {
class Collider;
class MeshDemolition;
class ModelRenderer;
}  // namespace sv

namespace game {

class ObjectsOnGround : public sv::Component {
  SV_COMPONENT(ObjectsOnGround)

  sv::Ref<sv::Object> fragments;  // switched on at the break, if the scene gives one
  sv::Ref<sv::MeshDemolition> bomb;
  sv::Ref<sv::Collider> myCollider;   // taken at start
  sv::Ref<sv::ModelRenderer> myMesh;  // taken at start
  // The look each fragment is drawn with, sized by the piece; "" draws none.
  std::string chipModel;
  float chipScale = 2.5f;  // the look's size over the piece's

  void Start() override;
  std::string ValidateContent() const override;
  void OnTriggerEnter(sv::Collider& other) override;

  void Explode();
};

}  // namespace game
