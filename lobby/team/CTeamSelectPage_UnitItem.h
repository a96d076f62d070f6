#pragma once
// One card of the team view: a place of the shown team with two faces. The unit face shows the
// unit's name, level, stars, break level and skills; the weapon face lists the place's deck. The
// card changes no team: its buttons raise the callbacks the team view relays to its controller.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/EnumNames.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/ui/Text.h"
#include "lobby/team/TeamStageGameMode.h"
#include "player/CPlayerInfo_CTeamFormation.h"

class CStaminaBar;
class CUI_TooltipHolder;
class IUI_Button;

class CTeamSelectPage_UnitItem : public engine::Cloneable<CTeamSelectPage_UnitItem, engine::MonoBehaviour> {
 public:
  enum class Page : int32_t { UNIT = 0, WEAPON = 1 };
  using TeamUnit = CPlayerInfo::CTeamFormation::TeamUnit;
  static constexpr int32_t kWeaponItems = 10;

  CTeamSelectPage_UnitItem() = default;
  // A copy binds its own widgets by name when it wakes.
  CTeamSelectPage_UnitItem(const CTeamSelectPage_UnitItem& other) : Cloneable(other) {}

  engine::Ref<engine::GameObject> unitPart, weaponPart, noUnitGO, Friend, LimitBreakRoot;
  std::vector<engine::Ref<engine::GameObject>> ExploreIndicators, BannedIndicators, DarkOverlays, EditButtonVisuals;
  engine::Ref<engine::Text> level, unitName, activeSkill, passiveSkill, property, LimitBreak, stars;
  std::vector<engine::Ref<IUI_Button>> unitEditButtons;
  engine::Ref<IUI_Button> weaponEditButton, UnitWeaponEditButton;
  std::vector<engine::Ref<engine::Text>> weaponItems;
  // The parts shown by the unit's rarity (5, 4, 3; 0 for an empty place) and the star rows whose
  // first children are the stars.
  std::vector<engine::Ref<engine::GameObject>> Unit_Rarity5Parts, Unit_Rarity4Parts, Unit_Rarity3Parts, Unit_Rarity0Parts;
  engine::Ref<engine::GameObject> Unit_Rarity5StarRoot, Unit_Rarity4StarRoot, Unit_Rarity3StarRoot, iconPart, statPart;
  std::vector<engine::Ref<CStaminaBar>> staminaBars;
  engine::Ref<CUI_TooltipHolder> ActiveSkillTooltipHolder, PassiveSkillTooltipHolder, PassiveSkill2TooltipHolder;
  engine::Ref<IUI_Button> ActiveSkillTooltipBtn, PassiveSkillTooltipBtn, PassiveSkill2TooltipBtn;

  // What the skill tooltips show, as drawn.
  const std::string& ActiveSkillTooltipTitle() const { return _activeSkillTooltipTitle; }
  const std::string& PassiveSkillTooltipTitle() const { return _passiveSkillTooltipTitle; }
  const std::string& PropertyTooltipTitle() const { return _propertyTooltipTitle; }
  // Stamina about to be spent, passed to every stamina bar.
  void SetStaminaUsing(float stamina);

  // Binds the card to a place (none: no place) and draws its current face.
  void SetUnit(std::shared_ptr<TeamUnit> teamUnit, std::vector<std::string> unitIdList);
  void SetPage(Page page, bool anim);
  void MarkPageDirty(Page page);
  void SetUnitEditCallback(std::function<void(CTeamSelectPage_UnitItem*, std::shared_ptr<TeamUnit>)> callback) {
    _unitEditCallback = std::move(callback);
  }
  void SetWeaponEditCallback(std::function<void(CTeamSelectPage_UnitItem*, std::shared_ptr<TeamUnit>, Page)> callback) {
    _weaponEditCallback = std::move(callback);
  }
  // The card holds no place, or the place's unit is the player's own.
  bool Selfmode() const;
  Page CurrentPage() const { return _currentPage; }
  ETeamStageGameMode GameMode = ETeamStageGameMode::Standard;
  bool Banned() const { return _banned; }
  bool InExploration() const { return _exploring; }
  const std::shared_ptr<TeamUnit>& TeamUnitShown() const { return _teamunit; }

 protected:
  void Awake() override { Bind(); }
  void OnDestroy() override;

 private:
  void Bind();
  void DrawUnitPage();
  void DrawWeaponPage();
  void PressWeaponEdit(Page restore);

  std::shared_ptr<TeamUnit> _teamunit;
  std::shared_ptr<CPlayerInfo::CUnitInventory::Unit> _invUnit;
  std::vector<std::string> _unitIdList;
  Page _currentPage = Page::UNIT;
  bool _unitPageDirty = false, _weaponPageDirty = false;
  std::string unitPage_unitInvId = "Null", weaponPage_unitInvId = "Null";
  bool _banned = false, _exploring = false;
  float _staminaUsing = 0.0f;
  std::string _activeSkillTooltipTitle, _activeSkillTooltipDesc, _passiveSkillTooltipTitle, _passiveSkillTooltipDesc;
  std::string _propertyTooltipTitle, _propertyTooltipDesc;
  void ShowRarity(int32_t rarity, int32_t stars);
  std::function<void(CTeamSelectPage_UnitItem*, std::shared_ptr<TeamUnit>)> _unitEditCallback;
  std::function<void(CTeamSelectPage_UnitItem*, std::shared_ptr<TeamUnit>, Page)> _weaponEditCallback;
  bool bound_ = false;
  std::vector<std::pair<engine::Ref<IUI_Button>, int>> subscriptions_;
};

CLIENT_ENUM(CTeamSelectPage_UnitItem::Page, UNIT, WEAPON);
