#pragma once
// The skill upgrade page at "Lobby/Team/Upgrade": one tab per skill kind (active, passive 1,
// passive 2, defense), the chosen kind's level now and next, the unit's skills at their next
// levels, the coins and materials of the upgrade and the upgrade itself, which needs the unit
// level its rarity sets for the skill's present level. Without a unit it opens the shared unit
// select as its sub page "SelectUnit".
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/Coroutine.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Text.h"
#include "lobby/CUI_URL.h"
#include "lobby/shell/CLobbyPageBase.h"
#include "player/CPlayerInfo_CUnitInventory.h"
#include "ui/widgets/IUI_Button.h"

class CL_SkillBox;
class CL_UnitUpgrade_UnitSlot;
class CL_UnitUpgrade_ItemList;
class CL_UnitDetail_3DController;
class CL_Unit3DStageController;
class QvCharSkillLevelUpPrefab;

class CL_UnitUpgradePage : public CLobbyPageBase {
 public:
  using Unit = CPlayerInfo::CUnitInventory::Unit;
  static constexpr const char* URL = "Upgrade";
  static constexpr const char* SUB_URL_SELECT_UNIT = "SelectUnit";

  enum class EUpgradeType : int32_t {
    None = 0,
    ActiveSkill = 1,
    PassiveSkill = 2,
    Property = 3,
    DefenseSkill = 4,
    LevelBreak = 5,
    UnitLevel = 6
  };

  class URLParam : public BaseURLParam {
   public:
    bool Animated = false;
    std::string UpgradeType = "ActiveSkill";
    std::string UnitInvId;
    int32_t Page = 0;
    bool IgnoreResetContent = false;
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(URLParam, _referer),    CLIENT_FIELD(URLParam, _navigationType),
                               CLIENT_FIELD(URLParam, Animated),    CLIENT_FIELD(URLParam, UpgradeType),
                               CLIENT_FIELD(URLParam, UnitInvId),   CLIENT_FIELD(URLParam, Page),
                               CLIENT_FIELD(URLParam, IgnoreResetContent)};
    }
  };

  // An item and how many of it: the experience pages' chosen items and the upgrades' costs, in
  // the form the player state's arithmetic and the requests take.
  struct RequiredItems {
    std::string ItemId;
    int32_t Quantity = 0;
    operator Unit::ItemUsage() const { return {ItemId, Quantity}; }
  };

  // One skill kind's rules: the material kind, the level it raises and the server's name of it.
  struct Kind {
    EUpgradeType type;
    Unit::ESkillType material;
    const char* serverType;
    int32_t (*level)(const Unit&);
  };
  // The kind of an upgrade type 1 to 4; none for the others.
  static const Kind* KindOf(EUpgradeType type);
  // The name's upgrade type; "ActiveSkill" for a name that names none.
  static EUpgradeType ParseUpgradeType(const std::string& name);
  static const char* UpgradeTypeName(EUpgradeType type);

  engine::Ref<CL_UnitDetail_3DController> Unit3DController;
  engine::Ref<CL_Unit3DStageController> stageController;
  engine::Ref<CL_SkillBox> SkillBox;
  // The unit slot; the page's own name and star texts serve a template without one.
  engine::Ref<CL_UnitUpgrade_UnitSlot> UnitSlot;
  // The upgrade's materials; the items text serves a template without the list.
  engine::Ref<CL_UnitUpgrade_ItemList> ItemList;
  engine::Ref<engine::GameObject> Unit3DWrap, QuestionMark, SelectCharHintRoot, PlaceHolderImage, ErrorTrs, SubmitBtnDisabled, SuccessEffect,
      FailureEffect;
  engine::Ref<engine::Text> UnitName, UnitStars, beforeSkillText, afterSkillText, CoinNeededText, ItemsText, ErrorText,
      NextLevelsText;
  engine::Ref<IUI_Button> UnitSlotBtn, SubmitBtn, ShowAfterBtn, ShowBeforeBtn, GoToButton;
  std::vector<engine::Ref<IUI_Button>> TabButtons;
  bool isPreviewingSkill = true;
  // The skill level-up announcement: its template, whether it is playing, and the one instance,
  // made on the first raise and kept for the page's life.
  engine::AssetRef<engine::ObjectTemplate> charSkillLevelUpPrefab{"_LobbyPrefab_CharSkillLevelUp"};
  bool charSkillLevelUpPrefabInstanceShow = false;
  engine::Ref<QvCharSkillLevelUpPrefab> charSkillLevelUpPrefabInstance;

  engine::IEnumerator SetUp() override;
  void Show(bool show, bool animated) override;
  void Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) override;

  void SetUnit(const std::string& unitInvId, bool forceUpdate3D);
  void SetUpgradeType(EUpgradeType type);
  void UpdateUI(int32_t index);
  static bool UnitCanShow(const std::string& unitInvId);
  // Whether the shown unit may raise the current kind now; unless mute, tells the player why not.
  bool Validate(bool mute) const;
  // The same for any unit and kind (the unit detail's hint asks silently).
  static bool Validate(const std::shared_ptr<Unit>& unit, EUpgradeType type, bool mute);
  engine::IEnumerator Submit();
  // Announces the raise of the current kind for the shown unit.
  void OnUnitUpgraded();

  EUpgradeType UpgradeType() const { return upgradeType_; }
  int32_t TabIndex() const { return tab_; }
  const std::shared_ptr<Unit>& InvUnit() const { return _InvUnit; }

 protected:
  void OnDestroy() override;

 private:
  void Bind();
  engine::IEnumerator MakeAndPlaySkillLevelUp(std::string charID, int32_t type);
  void RefreshMachine();
  void ShowMaterials(const std::vector<CPlayerInfo::CGeneralItem>& items);
  void SetPreviewButton(bool show);
  void OpenUnitSelect(bool anim, int32_t pageNum, bool ignoreResetContent);
  engine::IEnumerator ClearEffectsLater();
  // Switches both reaction effects off and drops the pending clear of a success.
  void ClearEffects();

  bool bound_ = false;
  bool submitting_ = false;
  int32_t tab_ = 0;
  EUpgradeType upgradeType_ = EUpgradeType::None;
  // The kind the upgrade machine raises; types without a kind keep the one before.
  EUpgradeType machine_ = EUpgradeType::None;
  std::shared_ptr<Unit> _InvUnit;
  engine::Coroutine unit3DCoroutine, clearEffects_;
};
