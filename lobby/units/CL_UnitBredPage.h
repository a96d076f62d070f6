#pragma once
// The unit raising page at "Lobby/Team/Bred": the chosen unit's model on its stage, its name and
// stars, and three tabs that raise it (experience, extra star, break). The page owns what the
// tabs share: the unit, the model, the before/after preview toggle, the raise effects and the
// one-raise-at-a-time rule. Without a unit it opens the shared unit select as its sub page
// "SelectUnit"; the choice comes back through the previous history entry's parameters.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/Coroutine.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/ui/Text.h"
#include "assets/loading/CLoadHelper.h"
#include "lobby/CUI_URL.h"
#include "lobby/shell/CLobbyPageBase.h"
#include "lobby/team/CUnitSelectPage.h"
#include "player/CPlayerInfo_CUnitInventory.h"
#include "ui/widgets/CUI_AnimatorController.h"
#include "ui/widgets/IUI_Button.h"

class CItemView;
class CUI_UGUIAtlasSpriteAssigner;
class CL_UnitDetail_3DController;
class CL_UnitUpgrade_UnitSlot;
class CL_Unit3DStageController;

class CB_UnitSoundboard;
class CL_UnitBredPage : public CLobbyPageBase {
 public:
  using Unit = CPlayerInfo::CUnitInventory::Unit;
  static constexpr const char* URL = "Bred";
  static constexpr const char* SUB_URL_SELECT_UNIT = "SelectUnit";
  static constexpr int32_t kTabCount = 3;
  static constexpr float kSuccessEffectSeconds = 2.0f;
  // The page's show/hide clip runs from the shown layout (0) to the hidden one (1).
  static constexpr const char* kAnimState = "Play";
  static constexpr const char* kAnimSpeed = "Speed";
  static constexpr float kAnimSeconds = 0.25f;

  class URLParam : public BaseURLParam {
   public:
    bool Animated = false;
    std::string UnitInvId;
    int32_t Page = 0;
    int32_t TabIndex = 0;
    bool IgnoreResetContent = false;
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(URLParam, _referer),   CLIENT_FIELD(URLParam, _navigationType),
                               CLIENT_FIELD(URLParam, Animated),   CLIENT_FIELD(URLParam, UnitInvId),
                               CLIENT_FIELD(URLParam, Page),       CLIENT_FIELD(URLParam, TabIndex),
                               CLIENT_FIELD(URLParam, IgnoreResetContent)};
    }
  };

  // The contract of a tab.
  class UnitBredSubPage : public engine::MonoBehaviour {
   public:
    engine::Ref<CL_UnitBredPage> UnitBredPage;
    virtual void SetUnit(const std::string& unitInvId) = 0;
    virtual void Show(bool show) = 0;
    virtual void Setup() = 0;
    virtual void UnitStatusUpdate(bool isPreviewingUnit) = 0;
  };

  engine::Ref<CL_UnitDetail_3DController> Unit3DController;
  engine::Ref<CL_Unit3DStageController> StageController;
  engine::Ref<engine::Animator> _animator;
  engine::Ref<engine::GameObject> Unit3DWarp, QuestionMark, SelectCharHintRoot, PlaceHolderImage;
  // Effect templates spawned on the model after a raise (the page template's own, so the older
  // pages have theirs), and the copies alive now.
  std::vector<engine::Ref<engine::GameObject>> UpgradeChar_3DVFXList, UpgradeCharFail_3DVFXList, spawnedVFXGOToClear;
  // The icon of what the current tab spends, one item per tab (the break spends stones only).
  engine::Ref<CItemView> costIcon;
  // The shown tab's icon, one sprite of the common atlas per tab.
  engine::Ref<CUI_UGUIAtlasSpriteAssigner> icon;
  std::vector<std::string> iconPrefix{"UI_UnitBred_Tab_Exp", "UI_UnitBred_Tab_Star", "UI_UnitBred_Tab_Break"};
  std::vector<std::string> costItemIds{"_Item_GCoin_001", "_Item_GCoin_001", "_Item_Break"};
  // The unit slot; the page's own name and star texts serve a template without one.
  engine::Ref<CL_UnitUpgrade_UnitSlot> UnitSlot;
  engine::Ref<engine::Text> UnitName;
  engine::Ref<IUI_Button> UnitSlotBtn, beforeBtn, afterBtn;
  // The older star page's stand-in for the toggle when no preview applies (a unit at 5 stars).
  engine::Ref<engine::GameObject> ShowBtnDisabled;
  std::vector<engine::Ref<IUI_Button>> TabButtons;
  std::vector<engine::Ref<UnitBredSubPage>> subBredPages;
  bool isPreviewingUnit = true;
  bool blockUnitSelect = false;

  engine::IEnumerator SetUp() override;
  void Show(bool show, bool animated) override;
  void Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) override;

  void SetUnit(const std::string& unitInvId, bool forceUpdate3D);
  void UpdatePageUI(int32_t index);
  void SetPreviewButton(bool canPreview);
  // Refreshes the unit slot; with extraStar one more star (at most 5).
  void SetUpUnitInfo(const std::shared_ptr<Unit>& unit, bool extraStar);
  static bool UnitCanShow(const std::string& unitInvId);
  void UpgradeSucceedVFX();
  // The failure effects and the unit's hurt face; on the older pages the face waits for their
  // own voice set, as a voice would.
  void UpgradeFailedVFX();
  void ClearVFX();
  // The unit's reaction to a raise: a random line of the voice id through the 3D viewer. The older
  // pages load the unit's voice set themselves, through their own loader (a new one replaces the
  // one before; every ClearVFX lets it go, so a set that comes after the clear is not played); the
  // raising page speaks from the set its viewer holds.
  void PlayRaiseVoice(const std::string& voiceId);
  bool HoldsVoiceSetLoader() const { return loader != nullptr; }

  // One raise at a time: a tab takes the page's raise before it asks the player, and gives it
  // back when the raise's presentation has ended. False while another raise runs.
  bool BeginRaise();
  void EndRaise() { raising_ = false; }
  bool Raising() const { return raising_; }

  // The older stand-alone pages (experience, star) are this page with one tab of their own.
  virtual bool OlderPage() const { return false; }
  // The level-up popup's template when the page holds it already; none means it is loaded when needed.
  virtual std::shared_ptr<engine::ObjectTemplate> LevelUpPopupTemplate() const { return nullptr; }

  int32_t CurrentTab() const { return tab_; }
  const std::string& CurrentInvId() const { return _currentInvId; }
  const std::shared_ptr<Unit>& InvUnit() const { return _InvUnit; }
  static CL_UnitBredPage* Instance();
  CUI_AnimatorController* Anim();

 protected:
  void Awake() override;
  void OnDestroy() override;
  // What an older page changes: its one tab, its title, the units its unit select offers, whether
  // the choice writes the tab back, and the help page it offers.
  int32_t fixedTab_ = -1;
  virtual std::vector<std::string> TitleIds() const { return {"Lobby", "TeamFormation", "UnitBred", "Title"}; }
  virtual bool OffersUnit(const std::string& unitInvId) const { return UnitCanShow(unitInvId); }
  virtual bool WritesTabIndex() const { return true; }
  virtual const char* HelpPage() const { return ""; }
  // The sort the unit choice opens with instead of the player's own, when the page asks for one.
  virtual std::optional<CUnitSelectPage::SortingByType> UnitSelectSorting() const { return std::nullopt; }

 private:
  // The older pages' loader of the unit's voice set.
  std::shared_ptr<CLoadHelper<CB_UnitSoundboard>> loader;
  void Bind();
  // Loads the unit's voice set through the older pages' loader (replacing the one before) and
  // hands it to arrived once it comes, unless the page or the set is gone by then.
  void LoadVoiceSet(std::function<void(CL_UnitBredPage&, const std::shared_ptr<CB_UnitSoundboard>&)> arrived);
  void OnUnitSlotPressed();
  void URL_SelectUnit(bool anim, int32_t pageNum, bool ignoreResetContent);
  engine::IEnumerator ClearSuccessLater();
  void SpawnVFX(const std::vector<engine::Ref<engine::GameObject>>& templates);

  bool bound_ = false;
  bool raising_ = false;
  int32_t tab_ = 0;
  std::string _currentInvId;
  std::shared_ptr<Unit> _InvUnit;
  std::optional<CUI_AnimatorController> _anim;
  // Counts the shows and hides, so that a hide still playing knows when it was overtaken.
  int32_t showCount_ = 0;
  engine::Coroutine _unit3DCoroutine, autoKillVFX_;
};
