#pragma once
// One card of the team view: a place of the shown team with two faces. The unit face shows the
// unit's tall portrait, name, level, rarity, stars, break level, skills, stamina and event bonus;
// the weapon face its short portrait and the place's deck of ten weapons. The card changes no
// team: its buttons raise the callbacks the team view relays to its controller.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "assets/loading/CLoadHelper.h"
#include "assets/loading/CPerSceneCacheQueueHelper.h"
#include "engine/assets/Asset.h"
#include "engine/base/EnumNames.h"
#include "engine/base/Ref.h"
#include "engine/loop/Coroutine.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Text.h"
#include "lobby/team/TeamStageGameMode.h"
#include "player/CPlayerInfo_CTeamFormation.h"

class CB_UnitData;
class CB_UnitObject;
class CClassIcon;
class CStaminaBar;
class CTeamSelectPage_UnitItem_WeaponDeck;
class CUI_Transition;
class CUI_TooltipHolder;
class CUI_UGUIAtlasSpriteAssigner;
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
  engine::Ref<CClassIcon> ClassIcon;
  // The two faces' groups: the one shown fades in when the row enters.
  engine::Ref<engine::CanvasGroup> CanvasGroupUnit, CanvasGroupWeapon;
  std::vector<engine::Ref<engine::GameObject>> ExploreIndicators, BannedIndicators, DarkOverlays, EditButtonVisuals;
  engine::Ref<engine::Text> level, unitName, activeSkill, passiveSkill, property, LimitBreak;
  std::vector<engine::Ref<IUI_Button>> unitEditButtons;
  engine::Ref<IUI_Button> weaponEditButton, UnitWeaponEditButton;
  // The portraits: the unit face's tall one (every image takes it) and the weapon face's short one,
  // on backgrounds named by these prefixes and the unit's rarity.
  std::vector<engine::Ref<engine::Image>> unitThumb;
  engine::Ref<engine::Image> unitShortThumb;
  std::vector<engine::Ref<CUI_UGUIAtlasSpriteAssigner>> unitThumbBg;
  engine::Ref<CUI_UGUIAtlasSpriteAssigner> unitShortThumbBg;
  std::string UnitBgSpriteNameFormatLong = "chara_bg_long_R", UnitBgSpriteNameFormatEdit = "chara_bg_edit_R";
  engine::Ref<CTeamSelectPage_UnitItem_WeaponDeck> WeaponDeck;
  std::vector<engine::Ref<engine::GameObject>> Weapon_Rarity5Parts, Weapon_Rarity4Parts, Weapon_Rarity3Parts, Weapon_Rarity0Parts;
  // Shown: the unit face; hidden: the weapon face. Without one the faces are switched on and off.
  engine::Ref<CUI_Transition> Transition;
  // A unit frame accessory replaces the rarity frames by its skin on both faces.
  engine::Ref<engine::GameObject> SkinWeaponFrameGroup, RarityWeaponFrameGroup, SkinUnitFrameGroup, RarityUnitFrameGroup;
  engine::Ref<engine::Image> WeaponSkinFrame, SkinFrameBar, UnitSkinFrame;
  // The event bonus mark: its icon (the first assigner) and the bonus percent.
  engine::Ref<engine::GameObject> BonusTrs;
  std::vector<engine::Ref<CUI_UGUIAtlasSpriteAssigner>> Bonus;
  engine::Ref<engine::Text> BonusText;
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
  // The deck editor's form of the card: the weapon part instead of the unit part.
  void SetDeckEditMode(bool edit);
  // Shows the frame of the last unit frame accessory among the ids, or the rarity frames.
  void SetAccessoryFrame(const std::vector<std::string>& accessoryIds);
  // The event bonuses being shown: icon asset id and percent (below 1: no text).
  const std::vector<std::pair<std::string, int32_t>>& BonusIcons() const { return _BonusIconId; }
  // Seconds each of several bonus icons shows.
  float _bonusAnimTime = 4.0f;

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
  const std::shared_ptr<CB_UnitObject>& UnitObject() const { return _unitObj; }
  // A hold on the unit face: taken (and the unit detail opened, paging through the team's units)
  // for the player's own unit or an empty place when the card has unit data; a support unit's is
  // not taken.
  bool HoldUnit();
  // Makes the shown face's graphics (those active) drawn and clipped by the card's mask, and culls
  // the other face's: at once below 0.1 s, else after delay seconds (a newer request replaces a
  // waiting one).
  void UpdateClippingListInMask(float delay);
  // What the last update left: the graphics of both faces and the mask over the card.
  const std::vector<engine::Ref<engine::Graphic>>& UnitFaceGraphics() const { return _unitMaskables; }
  const std::vector<engine::Ref<engine::Graphic>>& WeaponFaceGraphics() const { return _weaponMaskables; }
  engine::Mask* ClippingMask() const { return _rectMask.Get(); }

 protected:
  void Awake() override { Bind(); }
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void Bind();
  void DrawUnitPage();
  void DrawWeaponPage();
  void DrawEventBonus();
  // Loads the icon onto the bonus mark; thenShow shows the mark once it is there.
  void LoadBonusIcon(const std::string& assetId, bool thenShow);
  void ReleaseBonusIcon();
  void ShowFace(Page page, bool anim);
  void PressWeaponEdit(Page restore);
  void CollectMaskables();
  void ApplyClipping();
  engine::IEnumerator ClippingAfter(float delay);
  std::vector<engine::Ref<engine::Graphic>> _unitMaskables, _weaponMaskables;
  engine::Ref<engine::Mask> _rectMask;
  engine::Coroutine _clippingCoroutine;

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
  void ShowWeaponRarity(int32_t rarity);
  std::shared_ptr<CB_UnitData> _unitData;
  std::shared_ptr<CB_UnitObject> _unitObj;
  int32_t weaponPage_teamIndex = -1;
  bool weaponEdit = true;
  bool _chanhePageAnim = false;
  engine::Coroutine _changePageCoroutine;
  std::shared_ptr<CLoadHelper<engine::SpriteAsset>> tallSpriteLoader, shortSpriteloader, BonusIconLoader;
  std::shared_ptr<CPerSceneCacheQueueHelper<engine::TextFile>> _skinFrameLoader;
  std::vector<std::pair<std::string, int32_t>> _BonusIconId;
  int32_t _bonusAnimIndex = 0;
  bool _isBonusSwap = false;
  std::vector<std::pair<engine::Ref<IUI_Button>, int>> holdSubscriptions_;
  std::function<void(CTeamSelectPage_UnitItem*, std::shared_ptr<TeamUnit>)> _unitEditCallback;
  std::function<void(CTeamSelectPage_UnitItem*, std::shared_ptr<TeamUnit>, Page)> _weaponEditCallback;
  bool bound_ = false;
  std::vector<std::pair<engine::Ref<IUI_Button>, int>> subscriptions_;
};

CLIENT_ENUM(CTeamSelectPage_UnitItem::Page, UNIT, WEAPON);
