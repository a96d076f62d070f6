#pragma once
// The skill upgrade page at "Lobby/Team/Upgrade": one tab per skill kind (active, passive 1,
// passive 2, defense), the chosen kind's level now and next, the unit's skills at their next
// levels, the coins and materials of the upgrade and the upgrade itself, which needs the unit
// level its rarity sets for the skill's present level. Without a unit it opens the shared unit
// select as its sub page "SelectUnit". Each skill kind has its upgrade machine: it checks the
// requirements, asks, sends the raise and plays the unit's reaction on the model.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "assets/loading/CLoadHelper.h"
#include "engine/anim/Animator.h"
#include "engine/assets/AssetRef.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/Coroutine.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Text.h"
#include "lobby/CUI_URL.h"
#include "lobby/shell/CLobbyPageBase.h"
#include "net/CGameServer_UnitInventory.h"
#include "player/CPlayerInfo_CUnitInventory.h"
#include "ui/widgets/CUI_AnimatorController.h"
#include "ui/widgets/CUI_UGUIAtlasSpriteAssigner.h"
#include "ui/widgets/IUI_Button.h"

class CL_SkillBox;
class CL_UnitUpgrade_UnitSlot;
class CL_UnitUpgrade_ItemList;
class CL_UnitDetail_3DController;
class CL_Unit3DStageController;
class QvCharSkillLevelUpPrefab;
class CB_UnitSoundboard;
namespace engine {
class Sequence;
}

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

  using ServerUpgradeType = CGameServer::CUnitInventory::CAPI_SkillUp::EUpgradeType;

  // One skill kind's rules: the material kind, the level it raises and the server's kind of it.
  struct Kind {
    EUpgradeType type;
    Unit::ESkillType material;
    ServerUpgradeType serverType;
    int32_t (*level)(const Unit&);
  };
  // The kind of an upgrade type 1 to 4; none for the others.
  static const Kind* KindOf(EUpgradeType type);
  // The name's upgrade type; "ActiveSkill" for a name that names none.
  static EUpgradeType ParseUpgradeType(const std::string& name);
  static const char* UpgradeTypeName(EUpgradeType type);

  // An upgrade machine: the effects it puts on the page's model after a raise and after a refusal
  // (success effects go after kSuccessEffectSeconds, failure effects stay until the next clear),
  // and the unit's voice set it loads for the reaction. Without a page it only checks.
  class IUpgradeStateMachine : public std::enable_shared_from_this<IUpgradeStateMachine> {
   public:
    static constexpr float kSuccessEffectSeconds = 2.0f;
    virtual ~IUpgradeStateMachine();

    std::vector<engine::Ref<engine::GameObject>> UpgradeChar_3DVFXList, UpgradeCharFail_3DVFXList;
    engine::Ref<CL_UnitUpgradePage> UpgradePage;
    std::vector<engine::Ref<engine::GameObject>> spawnedVFXGOToClear;
    std::shared_ptr<engine::Sequence> autoKillVFXSequence;
    std::shared_ptr<Unit> invunit;
    std::shared_ptr<CLoadHelper<CB_UnitSoundboard>> loader;

    virtual void SetUp(CL_UnitUpgradePage* upgradePage);
    virtual void SetUnit(std::shared_ptr<Unit> unit) = 0;
    virtual engine::IEnumerator Submit() = 0;
    virtual void OnUpgradeSucceed(ServerUpgradeType type, int32_t level, const std::string& charID, const std::shared_ptr<Unit>& unit);
    virtual void OnUpgradeFailed(ServerUpgradeType type, int32_t level, const std::string& charID, const std::shared_ptr<Unit>& unit);
    // Destroys the effect copies still alive and lets the voice set go.
    void ClearVFX();

   protected:
    void SpawnVFX(const std::vector<engine::Ref<engine::GameObject>>& templates);
    // Loads the voice set of the unit charID (with the unit's accessories) for a reaction.
    void LoadVoiceSet(const std::string& charID, const std::shared_ptr<Unit>& unit, bool succeeded);
    void OnSucceedVoiceSet(const std::shared_ptr<CB_UnitSoundboard>& sb);
    void OnFailedVoiceSet(const std::shared_ptr<CB_UnitSoundboard>& sb);
  };

  // The machine of one character skill: the unit's material for the kind, its level of the skill
  // and the server's name of the raise decide the rest.
  class IUpgradeStateMachine_CharSkill : public IUpgradeStateMachine {
   public:
    std::optional<bool> confirmationResult;

    void SetUnit(std::shared_ptr<Unit> unit) override;
    engine::IEnumerator Submit() override;
    // Whether the unit may raise the skill now; unless mute, tells the player why not.
    bool Validate(bool mute);
    // Opens the cost box; confirmationResult holds the answer.
    void Confirm();
    virtual std::optional<Unit::SkillUpMaterial> GetMaterial(const std::shared_ptr<Unit>& unit) = 0;
    virtual ServerUpgradeType getMachineUpgradeType() = 0;
    virtual int32_t getMachineSkillLevel() = 0;
  };
#define CL_UNIT_UPGRADE_MACHINE(Name)                                                                  \
  class Name final : public IUpgradeStateMachine_CharSkill {                                           \
   public:                                                                                            \
    std::optional<Unit::SkillUpMaterial> GetMaterial(const std::shared_ptr<Unit>& unit) override;     \
    ServerUpgradeType getMachineUpgradeType() override;                                               \
    int32_t getMachineSkillLevel() override;                                                          \
  }
  CL_UNIT_UPGRADE_MACHINE(CActiveSkillUpgrade);
  CL_UNIT_UPGRADE_MACHINE(CPassiveSkillUpgrade);
  CL_UNIT_UPGRADE_MACHINE(CPropertyUpgrade);
  CL_UNIT_UPGRADE_MACHINE(CDefenseSkillUpgrade);
#undef CL_UNIT_UPGRADE_MACHINE
  // A new machine of an upgrade type 1 to 4; none for the others.
  static std::shared_ptr<IUpgradeStateMachine_CharSkill> MakeMachine(EUpgradeType type);

  engine::Ref<CL_UnitDetail_3DController> Unit3DController;
  engine::Ref<CL_Unit3DStageController> stageController;
  engine::Ref<CL_SkillBox> SkillBox;
  // The unit slot; the page's own name and star texts serve a template without one.
  engine::Ref<CL_UnitUpgrade_UnitSlot> UnitSlot;
  // The upgrade's materials; the items text serves a template without the list.
  engine::Ref<CL_UnitUpgrade_ItemList> ItemList;
  engine::Ref<engine::GameObject> Unit3DWrap, QuestionMark, SelectCharHintRoot, PlaceHolderImage, ErrorTrs, SubmitBtnDisabled;
  engine::Ref<engine::Text> UnitName, beforeSkillText, afterSkillText, CoinNeededText, ItemsText, ErrorText,
      NextLevelsText;
  // The page's show and hide: one state "Play" run backwards to show and forwards to hide.
  engine::Ref<engine::Animator> animator;
  static constexpr const char* kAnimState = "Play";
  static constexpr const char* kAnimSpeed = "Speed";
  static constexpr float kAnimSeconds = 0.25f;
  CUI_AnimatorController* animController();
  // By tab index: the text id that shows a skill level (1 to 4), the icon and the ribbon sprites
  // (0 to 4, 0 without a unit).
  std::vector<std::string> SkillSyntax;
  engine::Ref<CUI_UGUIAtlasSpriteAssigner> SkillIcon, SkillRibbon;
  std::vector<std::string> SkillIconSpriteNamePrefix, SkillRibbonSpriteNamePrefix;
  static constexpr auto Fields() {
    using C = CL_UnitUpgradePage;
    return record::FieldList{CLIENT_FIELD(C, SkillSyntax), CLIENT_FIELD(C, SkillIcon), CLIENT_FIELD(C, SkillIconSpriteNamePrefix),
                             CLIENT_FIELD(C, SkillRibbon), CLIENT_FIELD(C, SkillRibbonSpriteNamePrefix)};
  }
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
  // The same for any unit and kind, by a machine of the kind without a page (the unit detail's
  // hint asks silently).
  static bool Validate(const std::shared_ptr<Unit>& unit, EUpgradeType type, bool mute);
  // Announces the raise of the current kind for the shown unit.
  void OnUnitUpgraded();
  void SetPreviewButton(bool show);
  // The coins (white when the player has them, red otherwise) and the materials of the upgrade.
  void SetItemRequired(int32_t coin, const std::vector<CPlayerInfo::CGeneralItem>& items);

  // The four machines, made with the page in the order active, passive 1, passive 2, defense; the
  // current one follows the upgrade kind and is none until a kind 1 to 4 is set.
  std::shared_ptr<IUpgradeStateMachine_CharSkill> ActiveSkillUpgrade, PassiveSkillUpgrade, PropertyUpgrade, DefenseSkillUpgrade;
  std::shared_ptr<IUpgradeStateMachine_CharSkill> UpgradeMachine;
  std::array<std::shared_ptr<IUpgradeStateMachine_CharSkill>, 4> AllUpgradeMachine;
  CL_UnitUpgradePage();

  EUpgradeType UpgradeType() const { return upgradeType_; }
  int32_t TabIndex() const { return tab_; }
  const std::shared_ptr<Unit>& InvUnit() const { return _InvUnit; }

 protected:
  void OnDestroy() override;

 private:
  void Bind();
  engine::IEnumerator MakeAndPlaySkillLevelUp(std::string charID, int32_t type);
  void ShowMaterials(const std::vector<CPlayerInfo::CGeneralItem>& items);
  void OpenUnitSelect(bool anim, int32_t pageNum, bool ignoreResetContent);
  // One submit of the machine at a time: the button does nothing while one runs.
  engine::IEnumerator SubmitOnce(std::shared_ptr<IUpgradeStateMachine_CharSkill> machine);

  bool bound_ = false;
  bool submitting_ = false;
  int32_t tab_ = 0;
  EUpgradeType upgradeType_ = EUpgradeType::None;
  std::shared_ptr<Unit> _InvUnit;
  std::optional<CUI_AnimatorController> animController_;
  // Counts the shows and hides, so that a hide still playing knows when it was overtaken.
  int32_t showCount_ = 0;
  engine::Coroutine unit3DCoroutine;
};
