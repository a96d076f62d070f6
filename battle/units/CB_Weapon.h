#pragma once
// The 3D weapon a unit holds: its mesh renderer, shown and hidden by buffs, and the attachment
// markers inside it. A weapon drawn by a skinned mesh names no plain mesh renderer: the skinned
// renderer below it draws it instead. When the weapon is put in a unit's hand, each marker's object takes its new
// name and moves up beside the weapon under the hand.
#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/render/Renderer.h"

class CB_Weapon : public engine::Cloneable<CB_Weapon, engine::MonoBehaviour> {
 public:
  engine::Ref<engine::MeshRenderer> MeshRenderer;

  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(CB_Weapon, MeshRenderer)}; }

  // The renderer that draws the weapon: `MeshRenderer`, else the first skinned mesh renderer
  // below the weapon (hidden ones too); null with neither.
  engine::Renderer* WeaponRenderer() const;

  // Shows or hides the object of the renderer that draws the weapon.
  void Show(bool show);
};

class CB_WeaponAttachment : public engine::Cloneable<CB_WeaponAttachment, engine::MonoBehaviour> {
 public:
  engine::Ref<engine::GameObject> moveToRoot;
  std::string renameGameObject;

  static constexpr auto Fields() {
    using C = CB_WeaponAttachment;
    return record::FieldList{CLIENT_FIELD(C, moveToRoot), CLIENT_FIELD(C, renameGameObject)};
  }

  // Once the weapon object is under its hand: every attachment inside it renames its object (when
  // it has a name to give) and moves it up to the weapon's parent, keeping its world placement.
  static void ApplyAll(engine::GameObject* weapon);
};
