/*
 * Finds the renderer that draws a weapon, toggles that renderer's object, and moves marked objects
 * out of the weapon to its parent.
 */
#include "battle/units/CB_Weapon.h"

#include <vector>

#include "engine/object/Transform.h"

CLIENT_REGISTER_COMPONENT(CB_Weapon);
CLIENT_REGISTER_COMPONENT(CB_WeaponAttachment);

engine::Renderer* CB_Weapon::WeaponRenderer() const {
  if (engine::MeshRenderer* mesh = MeshRenderer.Get()) return mesh;
  engine::GameObject* go = gameObject();
  // The true argument includes inactive objects; without it Show(false) could not be undone, as
  // the hidden renderer would no longer be found.
  return go ? go->GetComponentInChildren<engine::SkinnedMeshRenderer>(true) : nullptr;
}

void CB_Weapon::Show(bool show) {
  if (engine::Renderer* renderer = WeaponRenderer()) renderer->gameObject()->SetActive(show);
}

void CB_WeaponAttachment::ApplyAll(engine::GameObject* weapon) {
  if (!weapon) return;
  // Read once, so every target gets the same new parent.
  engine::Transform* root = weapon->transform()->parent();
  // Collected first: moving an object changes the tree being walked.
  std::vector<CB_WeaponAttachment*> attachments = weapon->GetComponentsInChildren<CB_WeaponAttachment>(true);
  for (CB_WeaponAttachment* a : attachments) {
    engine::GameObject* target = a->moveToRoot.Get();
    if (!target) continue;
    if (!a->renameGameObject.empty()) target->name(a->renameGameObject);
    target->transform()->SetParent(root, true);
  }
}
