#pragma once
// The carousel's card of a featured unit: its full picture (and a dimmed copy behind it), its
// active skill with cost and charge, its passive, property, break and defence texts, and its own
// weapon with the blueprint pieces the player holds toward it (out of 100). The texts are those
// of the unit at its highest levels (level 100, break 10, skills at 5).
#include <cstdint>
#include <memory>
#include <string>

#include "data/CB_UnitData.h"
#include "assets/loading/CPerSceneCacheQueueHelper.h"
#include "engine/base/Ref.h"
#include "engine/loop/Coroutine.h"
#include "engine/object/Transform.h"
#include "lobby/lottery/LotteryWeaponStage.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "lobby/lottery/LotteryListItem.h"
#include "assets/loading/CSpriteAsset.h"
#include "data/CUnitLevel.h"
#include "ui/views/CB_CostView.h"
#include "ui/widgets/CUI_Transition.h"
#include "ui/widgets/IUI_Button.h"

class CL_LotteryList;
class CL_UnitDetail_3DController;
class CL_Unit3DStageController;
class CWeaponDescription;
class CB_ActionData;

class CL_LotteryListItemChar : public LotteryListItem {
 public:
  struct LotteryListItemCharData {
    std::string unitId;
  };

  engine::Ref<CL_LotteryList> LotteryList;
  // The unit panel (picture and the unit's texts) and the weapon panel (its own weapon's
  // description and blueprint pieces); the page's information switch shows one of them.
  engine::Ref<CUI_Transition> UnitWarp, WeaponWarp;
  engine::Ref<engine::Image> FullImage, CharUnitFullImage;
  std::string unitId;
  engine::Ref<engine::Transform> Weapon3D;
  // The unit's 3D viewer and the stage of its rarity under it; the wrap holds both and the view.
  engine::Ref<CL_UnitDetail_3DController> Unit3DController;
  engine::Ref<CL_Unit3DStageController> stage;
  engine::Ref<engine::GameObject> Unit3DWrap;
  float RotateSpeed = 1.0f;
  float Scale = 0.5f;
  engine::Ref<engine::RectTransform> fragmentBar;
  engine::Ref<engine::Text> fragmentLabel;
  engine::Ref<IUI_Button> MaxBreakInfoBtn, NoBreakInfoBtn;
  engine::Ref<CWeaponDescription> WeaponDescription;
  engine::Ref<engine::Text> ActiveSkillName, ActiveSkillDesc, ActiveSkillCD, ActiveSkillCost;
  // The active skill's cost dial, made from its template under its parent on first use.
  engine::Ref<engine::GameObject> CostViewPrefab;
  engine::Ref<engine::Transform> CostViewTrs;
  CB_CostView* ActiveSkillCostView();
  engine::Ref<engine::Text> PassiveSkillName, PassiveSkillDesc, PropertyName, PropertyDesc, BreakName, BreakDesc,
      DefenseName, DefenseDesc;

  std::string ItemType() const override { return "char"; }
  // Shows the unit; a card set up while inactive shows it when it is next enabled.
  void Setup(LotteryListItemCharData data);
  const LotteryListItemCharData& data() const { return _data; }
  void UpdateWeaponFragment();
  // Shows the weapon panel (weapon) or the unit panel, hiding the other one.
  void ShowInfo(bool weapon, bool animated);
  // Shows or hides the card's model as the carousel's information asks: the own weapon's model
  // under weapon information (the pieces refreshed when it shows), none under unit information.
  void Show3D(bool show);
  bool Unit3DShown() const { return Unit3DWrap && Unit3DWrap->activeSelf(); }
  // The levels the detail buttons show the unit at: level 100 (the cap at five stars when the
  // table has the unit, with the stars it lacks of five), skills at 5, break 10 or none.
  static CUnitLevel DetailLevel(const std::string& unitId, bool maxBreak);
  // Opens the unit's detail page, the page's place stored first.
  void OpenDetail(bool maxBreak);
  engine::GameObject* weaponRoot() const { return showcase_ && showcaseOwner_ == this ? showcase_->weaponRoot.Get() : nullptr; }
  // The blueprint bar's fill (0..1) and label for q pieces held.
  static std::pair<float, std::string> FragmentProgress(int32_t q);
  const std::string& BlueprintId() const { return blueprintId_; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void LateUpdate() override;

 private:
  void Bind();
  void Start() override;
  void InnerSetup();
  void FillSkills(const CB_UnitData& unit);
  std::shared_ptr<CPerSceneCacheQueueHelper<CSpriteAsset>> fullImageLoader;
  engine::Ref<CB_CostView> _CostView;
  std::shared_ptr<CB_ActionData> _weaponActionData;
  LotteryListItemCharData _data;
  std::string blueprintId_;
  // The model's state is the card's own: a copy made from a template gets a fresh one.
  LotteryWeaponStage::Showcase& Stage();
  std::shared_ptr<LotteryWeaponStage::Showcase> showcase_;
  const void* showcaseOwner_ = nullptr;
  engine::Coroutine _setup3DWeaponCoroutine;
  engine::Coroutine _setup3DCoroutine;
  bool bound_ = false;
};
