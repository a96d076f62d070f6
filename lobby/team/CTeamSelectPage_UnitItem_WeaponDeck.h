#pragma once
// The weapon row of a team card: always ten weapon items, filled in deck order from a team place's
// weapons or from a list of weapons (a support unit's), with a fade in and out.
#include <memory>
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Ref.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "lobby/team/CTeamSelectPage_UnitItem_WeaponItem.h"
#include "player/CPlayerInfo_CTeamFormation.h"
#include "player/CPlayerInfo_CWeaponInventory.h"
#include "ui/widgets/CUI_ItemList.h"

class CTeamSelectPage_UnitItem_WeaponDeck
    : public engine::Cloneable<CTeamSelectPage_UnitItem_WeaponDeck, CUI_ItemList<CTeamSelectPage_UnitItem_WeaponItem>> {
 public:
  static constexpr int32_t kItems = 10;
  using DescriptionCallback = CTeamSelectPage_UnitItem_WeaponItem::DescriptionCallback;

  engine::Ref<engine::CanvasGroup> WeaponViewCanvasGroup;

  static constexpr auto Fields() {
    using D = CTeamSelectPage_UnitItem_WeaponDeck;
    return record::FieldList{CLIENT_FIELD(D, items),        CLIENT_FIELD(D, PositioningMode), CLIENT_FIELD(D, RowDirection),
                      CLIENT_FIELD(D, RowItemCount), CLIENT_FIELD(D, ItemSize),        CLIENT_FIELD(D, WeaponViewCanvasGroup)};
  }

  CTeamSelectPage_UnitItem_WeaponDeck() { PreInstantiateItemOnStart = false; }

  void SetWeaponList(const std::shared_ptr<CB_UnitObject>& unit, const CPlayerInfo::CTeamFormation::TeamUnit& teamUnit,
                     DescriptionCallback callback);
  void SetWeaponList(const std::shared_ptr<CB_UnitObject>& unit,
                     const std::vector<std::shared_ptr<CPlayerInfo::CWeaponInventory::Weapon>>& weapons, DescriptionCallback callback);
  // Fades the row in or out (hiding waits 1.5 s when animated); the row takes input only when shown.
  void Show(bool show, bool anim);
  bool Showing() const { return _show; }

 protected:
  void OnDestroy() override;

 private:
  void Fill(const std::shared_ptr<CB_UnitObject>& unit, const std::vector<CB_TeamUnit_CardData>& weapons, DescriptionCallback callback);
  bool _show = false;
  std::shared_ptr<engine::Tween> _fade;
};
