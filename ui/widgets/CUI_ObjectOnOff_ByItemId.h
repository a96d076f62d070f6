#pragma once
// Switches a scene object on or off by how many of one item the player owns (a "new" badge, a buy
// button that depends on a ticket count), re-checked every few frames.
#include <cstdint>
#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "player/CPlayerInfo.h"

class CUI_ObjectOnOff_ByItemId : public engine::Cloneable<CUI_ObjectOnOff_ByItemId, engine::MonoBehaviour> {
 public:
  // Any other value leaves the object as it is.
  enum class EAction : int32_t { SET_ACTIVE = 0, SET_INACTIVE = 1 };

  engine::Ref<engine::GameObject> TargetGameObject;
  std::string ItemId;
  CPlayerInfo::CInventory::EItemType ItemType = CPlayerInfo::CInventory::EItemType::item;
  CPlayerInfo::CInventory::EInventoryType InventoryType = CPlayerInfo::CInventory::EInventoryType::REGULAR;
  EAction ActionInRange = EAction::SET_INACTIVE;
  EAction ActionOutRange = EAction::SET_ACTIVE;
  // Inclusive bounds; a negative bound is open.
  int32_t MaxQuantityIncluding = -1;
  int32_t MinQuantityIncluding = -1;
  // Period of the re-check in frames: frames whose number leaves the remainder 1 re-check, so 1
  // and 0 check only at start.
  int32_t CheckPreFrame = 9;

  void Check();
  std::string RangeText() const;

  static constexpr auto Fields() {
    using C = CUI_ObjectOnOff_ByItemId;
    return record::FieldList{CLIENT_FIELD(C, TargetGameObject), CLIENT_FIELD(C, ItemId), CLIENT_FIELD(C, ItemType), CLIENT_FIELD(C, InventoryType), CLIENT_FIELD(C, ActionInRange), CLIENT_FIELD(C, ActionOutRange), CLIENT_FIELD(C, MaxQuantityIncluding), CLIENT_FIELD(C, MinQuantityIncluding), CLIENT_FIELD(C, CheckPreFrame)};
  }

 protected:
  void Start() override { Check(); }
  void Update() override;
};
