#pragma once
// One team of the team view: a row of one unit card per team place. The row applies the model the
// team view binds to it; the model's once-flags (reset the team, switch the face, pass the stamina,
// mark a face dirty, play the entry) are cleared as soon as a row applied them, so that binding the
// same model again repeats none of them.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Ref.h"
#include "engine/object/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "lobby/team/CTeamSelectPage_UnitItem.h"
#include "lobby/team/TeamStageGameMode.h"
#include "player/CPlayerInfo_CTeamFormation.h"
#include "ui/widgets/BaseItemModel.h"
#include "ui/widgets/BaseScrollViewItem.h"

class CTeamSelectPage_TeamItem;

// The model of one row (CTeamSelectPage_TeamItem::TeamItemData), built by the team view.
class CTeamSelectPage_TeamItem_TeamItemData : public BaseItemModel {
 public:
  using TeamUnitPtr = std::shared_ptr<CPlayerInfo::CTeamFormation::TeamUnit>;
  std::shared_ptr<CPlayerInfo::CTeamFormation::Team> Team;
  std::function<void(CTeamSelectPage_TeamItem*, CTeamSelectPage_UnitItem*, TeamUnitPtr)> OnUnitEdit;
  std::function<void(CTeamSelectPage_TeamItem*, CTeamSelectPage_UnitItem*, TeamUnitPtr, CTeamSelectPage_UnitItem::Page)> OnWeaponEdit;
  CTeamSelectPage_UnitItem::Page Page = CTeamSelectPage_UnitItem::Page::UNIT;
  bool IsCurrentlyActive = false;
  bool AnimShow = false, AnimSetPage = false, Show = false;
  bool DoShowOnce = false, DoSetPageOnce = false, DoResetTeamOnce = false;
  float StaminaUsing = 0.0f;
  bool DoSetStaminaOnce = false;
  bool DoMarkPageDirtyOnce = false;
  CTeamSelectPage_UnitItem::Page MarkPageDirty = CTeamSelectPage_UnitItem::Page::WEAPON;
  ETeamStageGameMode GameMode = ETeamStageGameMode::Standard;
};

class CTeamSelectPage_TeamItem : public engine::Cloneable<CTeamSelectPage_TeamItem, BaseScrollViewItem<CTeamSelectPage_TeamItem_TeamItemData>> {
 public:
  using Page = CTeamSelectPage_UnitItem::Page;
  using Team = CPlayerInfo::CTeamFormation::Team;
  using TeamUnit = CPlayerInfo::CTeamFormation::TeamUnit;
  using UnitEditCallback = std::function<void(CTeamSelectPage_TeamItem*, CTeamSelectPage_UnitItem*, std::shared_ptr<TeamUnit>)>;
  using WeaponEditCallback =
      std::function<void(CTeamSelectPage_TeamItem*, CTeamSelectPage_UnitItem*, std::shared_ptr<TeamUnit>, Page)>;

  using TeamItemData = CTeamSelectPage_TeamItem_TeamItemData;

  engine::Ref<engine::Transform> unitExitPointTrs, unitListTrs;
  std::vector<engine::Ref<CTeamSelectPage_UnitItem>> units;
  engine::Ref<engine::Canvas> Canvas;
  engine::Ref<engine::CanvasGroup> CanvasGroup;

  static constexpr auto Fields() {
    using R = CTeamSelectPage_TeamItem;
    return record::FieldList{CLIENT_FIELD(R, unitExitPointTrs), CLIENT_FIELD(R, unitListTrs), CLIENT_FIELD(R, units),
                      CLIENT_FIELD(R, Canvas), CLIENT_FIELD(R, CanvasGroup)};
  }

  CTeamSelectPage_TeamItem() = default;
  // A copy takes the template's references; the callbacks and the bound team stay with the original.
  CTeamSelectPage_TeamItem(const CTeamSelectPage_TeamItem& other)
      : Cloneable(other),
        unitExitPointTrs(other.unitExitPointTrs),
        unitListTrs(other.unitListTrs),
        units(other.units),
        Canvas(other.Canvas),
        CanvasGroup(other.CanvasGroup) {}

  // Binds the cards to the team's places (none: every card empty); a bound team also names the
  // cards' buttons for the tutorials, with "_Overlay" behind the unit buttons of the overlay row.
  void SetTeam(std::shared_ptr<Team> team, bool isOverlay);
  void SetPage(Page page, bool anim);
  void MarkPageDirty(Page page);
  void SetStaminaUsing(float stamina);
  // Every card updates its mask clipping a second from now.
  void UpdateItemsClippingList();
  // The cards fly in from where they are, or out to the exit point, one after another.
  void Show(bool show, bool anim);
  void ShowCanvas(bool show);
  void SetUnitEditCallback(UnitEditCallback callback) { _OnUnitEdit = std::move(callback); }
  void SetWeaponEditCallback(WeaponEditCallback callback) { _OnWeaponEdit = std::move(callback); }
  const UnitEditCallback& OnUnitEdit() const { return _OnUnitEdit; }
  const WeaponEditCallback& OnWeaponEdit() const { return _OnWeaponEdit; }

  const std::shared_ptr<Team>& teaminfo() const { return _teaminfo; }
  Page page() const { return _page; }
  // The bound team's index; -10 without a team.
  int32_t TeamIndex() const { return _teaminfo ? _teaminfo->Index() : -10; }

 protected:
  void Start() override;
  void OnDestroy() override;
  void OnSetData(const std::shared_ptr<TeamItemData>& model, int32_t slotId) override;

 private:
  void WireCards();
  UnitEditCallback _OnUnitEdit;
  WeaponEditCallback _OnWeaponEdit;
  std::shared_ptr<Team> _teaminfo;
  Page _page = Page::UNIT;
  ETeamStageGameMode _gameMode = ETeamStageGameMode::Standard;
  std::vector<std::shared_ptr<engine::Tween>> _tweens;
  bool wired_ = false;
};

