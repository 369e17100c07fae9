/*
 * A trigger touch by a collider tagged PlayerAttacker runs Explode, which takes the intact object
 * away and then dresses the pieces that the demolition yields. Start looks on the same object for
 * the references the scene left empty.
 */
#include "game/props/objects_on_ground.h"

#include "engine/core/scene.h"
#include "engine/fx/mesh_demolition.h"
#include "engine/physics/collider.h"
#include "engine/render/model_renderer.h"
#include "game/props/chipfall_part.h"

namespace game {

void ObjectsOnGround::Describe(sv::TypeBuilder<ObjectsOnGround>& t) {
  SV_FIELDS(t, fragments, bomb, myCollider, myMesh, chipModel, chipScale);
  SV_OPS(t, Explode);
}

std::string ObjectsOnGround::ValidateContent() const {
  return chipScale > 0.f && chipScale <= 100.f ? "" : "chipScale: more than 0 and at most 100";
}

void ObjectsOnGround::Start() {
  if (!myCollider) myCollider = GetComponent<sv::Collider>();
  if (!myMesh) myMesh = GetComponent<sv::ModelRenderer>();
  if (!bomb) bomb = GetComponent<sv::MeshDemolition>();
}

void ObjectsOnGround::OnTriggerEnter(sv::Collider& other) {
  if (other.CompareTag("PlayerAttacker")) Explode();
}

void ObjectsOnGround::Explode() {
  if (sv::Collider* c = myCollider.get()) c->SetEnabled(false);
  if (sv::Object* f = fragments.get()) f->SetActive(true);
  // Only the renderer is destroyed. The object itself stays, since the demolition on it still has
  // to break and hand over its pieces.
  if (sv::ModelRenderer* mesh = myMesh.get()) scene().Destroy(mesh);
  sv::MeshDemolition* demolition = bomb.get();
  // Once the demolition reports that it has exploded, a repeated call ends here, so no piece gets
  // a second ChipfallPart or a second look.
  if (!demolition || demolition->exploded()) return;
  demolition->Explode();
  for (const sv::Ref<sv::Object>& piece : demolition->fragments()) {
    sv::Object* p = piece.get();
    if (!p) continue;
    p->AddComponent<ChipfallPart>();
    // Without a chip model the piece still has its ChipfallPart, just no added renderer.
    if (chipModel.empty()) continue;
    auto* look = p->AddComponent<sv::ModelRenderer>();
    look->model = chipModel;
    look->scale = chipScale;
  }
}

}  // namespace game
