#pragma once
// The base of every buff driven by table parameters. It reads the common settings of its
// parameters (how long it lasts, how often it may trigger, how it stacks with buffs of the same
// class, its id, tags and priority), counts its duration on its owner's own turns and on ticks,
// attaches its child-buff lists to the units each child's target rule chooses (and can take them
// away again when it goes), saves its counters and attachments into its parameters, and shows
// itself through phase effects, a HUD icon with a counter and localised texts.
//
// Parameters come from design data: a key of the wrong kind takes the default and logs one line
// naming the buff id and the key; a child tree that leads back to itself through "BuffId" rows,
// or deeper than kMaxTreeDepth, is refused at attach, so bad content can never recurse without
// end.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "battle/actions/CB_ActionNode.h"
#include "battle/buffs/CB_Buff.h"
#include "battle/buffs/CB_BuffFactory.h"
#include "core/math/CMath.h"
#include "core/text/CompositeFormat.h"
#include "data/CActionReader.h"
#include "engine/base/EnumNames.h"

class CSpriteBoard;

class CB_Buff_General : public CB_Buff {
 public:
  enum class EDurationType : int32_t { None = 0, Tick = 1, Turn = 2 };
  enum class ETriggerPeriod : int32_t { End = 0, Start = 1 };
  enum class EReplaceType : int32_t { ByBuffId = 0, ByType = 1, ByBuffIdWithCaster = 2, None = 3 };
  enum class EReplaceMethod : int32_t { RemoveOld = 0, RemoveNew = 1 };
  enum class EDetachMode : int32_t { None = 0, RemoveAttachedBuff = 1 };

  // The common settings, read from the parameters once at set-up.
  class CGeneralBuffInfo {
   public:
    EDurationType DurationType = EDurationType::None;
    ETriggerPeriod TriggerTime = ETriggerPeriod::End;
    EReplaceType ReplaceType = EReplaceType::ByBuffId;
    EReplaceMethod ReplaceMethod = EReplaceMethod::RemoveOld;
    EDetachMode DetachMode = EDetachMode::None;
    bool DetachOnAttach = false;
    int32_t Duration = 0;
    bool TimesLimit = false;
    int32_t Times = 0;
    std::optional<std::string> Id;
    std::vector<std::string> Tag;
    std::vector<std::string> RemoveTag;
    int32_t Priority = 0;
  };

  static constexpr const char* ELSE_BUFF = "ElseBuff";
  static constexpr const char* DETACHED_BUFF = "DetachedBuff";
  static constexpr const char* DEFAULT_BUFF_ICON_SPRITE_BOARD_ASSET_ID = "_sprite_BuffIcon";
  // How deep a child tree may nest, counted through the rows its "BuffId" entries name.
  static constexpr int32_t kMaxTreeDepth = 32;
  // The keys an action node leaves in a buff's parameters.
  static const std::vector<std::string>& ActionNodeKeys();
  // Sets up a probe buff of one child entry without owner, on a pooled record, hands it to ask and
  // releases the record: how the tree queries ask a child what it would be.
  static void Probe(CSON& entry, const std::function<void(const std::shared_ptr<CB_Buff>&)>& ask);

  std::shared_ptr<CGeneralBuffInfo> GeneralBuffInfo;
  CBuffDescData BuffDescData;
  // The buff was rejected at attach (by the stacking rule or as a bad tree).
  bool detachedOnAttach = false;

  // ---- Overrides of the base ----
  int32_t Priority() const override { return GeneralBuffInfo ? GeneralBuffInfo->Priority : 0; }
  bool HasDurationOrTimes() override;
  void OnSetup() override;
  void OnAttach() override;
  void OnDetach() override;
  void OnBeforeUnitDead() override { SpawnEffect(); }
  void OnAfterUnitDead() override { SpawnEffect(); }
  void OnFaint() override { SpawnEffect(); }
  void OnDiscard(const std::shared_ptr<CB_ActionContainer>& container) override;
  void OnBeforeDamagerBeforeDamage(const UnitPtr& damager, CB_DamageInfo& info) override;
  void OnBeforeDamage(const UnitPtr& target, CB_DamageInfo& info) override;
  void OnBeforeBeingDamage(const UnitPtr& damager, CB_DamageInfo& info) override;
  void OnBeingDamage(const UnitPtr& damager, CB_DamageInfo& info) override;
  void OnAfterBeingDamage(const UnitPtr& damager, CB_DamageInfo& info) override;
  void OnAfterDamage(const UnitPtr& target, CB_DamageInfo& info) override;
  engine::IEnumerator OnBeforeSelfAction(const NodePtr& node) override;
  engine::IEnumerator OnAfterSelfAction(const NodePtr& node) override;
  engine::IEnumerator OnBeforeAnyUnitAction(const UnitPtr& unit, const NodePtr& node) override;
  engine::IEnumerator OnAfterAnyUnitAction(const UnitPtr& unit, const NodePtr& node) override;
  engine::IEnumerator OnSelfTurnStart() override;
  engine::IEnumerator OnSelfTurnEnd() override;
  engine::IEnumerator OnTurnStart() override;
  engine::IEnumerator OnTurnEnd() override;
  engine::IEnumerator OnTick() override;
  void GetBuffTag(std::unordered_set<std::string>& output) override;
  void GetAssetIds(EDependencyMode mode, std::unordered_set<std::string>& output_assets) override;
  std::optional<std::vector<CDatabaseRow>> GetSubDatabaseRowIds() override;
  void OnGetState() override;
  void OnResumeState() override;
  void ResumeEffect() override;
  std::shared_ptr<CIcon> GetIcon() override;
  // The icon's board (the description's own, or the board every buff shares) and the icon's
  // sprite on it: the entry of the icon in the current language, else the icon's own entry.
  std::shared_ptr<CSpriteBoard> IconBoard() const;
  std::shared_ptr<CSpriteAsset> IconSprite() const;
  // The sprites of the icon board: a board holds its pictures, so the battle loads them with the
  // board before it starts and an icon shows the moment its buff takes hold (the HUD reads the
  // sprite from the cache then; an icon chosen as the buff goes, such as an erosion's, too).
  void AddIconBoardSprites(std::unordered_set<std::string>& output_assets) const;
  std::optional<std::string> GetNameText() override;
  std::optional<std::string> GetTitleText() override;
  std::optional<std::string> GetDurationText() override;
  std::optional<std::string> GetDescText() override { return GetRawDescText(); }
  std::optional<std::string> GetRawDescText();

  // Counts one trigger: the trigger effect, the end of an exhausted duration, one of the times.
  virtual void Triggered(bool doVisualEffect, const UnitPtr& clonedUnit = nullptr, bool updateHud = true);

  // ---- Child trees ----
  // Attaches every entry of the list ("Buff" when none is given) to the units of its target rule;
  // TARGET entries go to the target unit, or without one to the hit targets of the action node.
  void AttachBuffToTargets(const UnitPtr& target, const std::shared_ptr<CSON>& BuffArrays = nullptr,
                           const std::shared_ptr<CSON>& Param = nullptr, BuffList* buffDataAttachedFromThis = nullptr);
  void AttachBuffToTargets(const std::vector<UnitPtr>& targets, const std::shared_ptr<CSON>& BuffArrays = nullptr,
                           const std::shared_ptr<CSON>& Param = nullptr, BuffList* buffDataAttachedFromThis = nullptr);
  // The units the action node hit (by its hit ids, in their order); without a hit list the units
  // that its card's action picks for the owner.
  std::vector<UnitPtr> _GetHitTargets(std::vector<UnitPtr> listToAppend = {}, const NodePtr& actionnode = nullptr);
  void AddAttachedBuffInstanceId(int32_t unitId, int32_t buffInstanceId);
  const std::map<int32_t, std::vector<int32_t>>& AttachedBuffIdsByUnitId() const { return _attachedBuffIdsByUnitId; }
  static std::vector<UnitPtr>& _fillAttachBuffUnitPool(CBuffDescData::Target mode, std::vector<UnitPtr>& units);
  static bool _checkAttachBuffUnitTeamValid(const CB_UnitObject& self, const CB_UnitObject& unit,
                                            CBuffDescData::Target mode);
  const NodePtr& ActionNode() const { return _actionNode; }
  // Writes an action node into the buff's parameters (its hit and target lists and card replaced)
  // and reads the buff's own node again from them, so children receive that node's positions.
  void RefreshActionNode(const NodePtr& node);
  // The data form of an action node: its parameters and, when it has a card, the card's owner.
  static std::shared_ptr<CSON> ActionNodeToCSON(const CB_ActionNode& node);
  static NodePtr ActionNodeFromCSON(const CSON& data);

  // ---- Effects and HUD ----
  // Queues the effect of the current phase (or of a named time phase); nothing in a preview world.
  void SpawnEffect();
  // With replay, the phase of a lasting effect is played again (a resume, a new model).
  void SpawnEffect(const std::string& customPhase, bool replay = false);
  // The time phase a buff phase plays, or none.
  static const std::string* TimePhaseOf(EBuffPhase phase);
  const std::vector<std::string>& BuffAniPhaseRecord() const { return _buffAniPhaseRecord; }
  // Queues one HUD refresh of the owner after a duration was counted, when this is the last live
  // general BUFF buff of the owner with the same duration type and counting time.
  void CheckAndWaitUpdateHud();
  bool IsTheLastUpdateHudBuffOnPhase(EBuffPhase phase);
  // Queues the HUD refresh of a unit's state taken now.
  static void WaitUpdateHud(const UnitPtr& unit);
  // Queues the floating text of the buff's icon and name over its owner.
  void WaitShowBuffText();

 protected:
  // The saved form of id lists: a list of numbers, and an object of such lists by unit id.
  static std::shared_ptr<CSON> IdListParam(const std::vector<int32_t>& ids);
  static std::shared_ptr<CSON> IdListsByUnitParam(const std::map<int32_t, std::vector<int32_t>>& lists);
  // Typed reads of the parameters: a missing key gives the default; a key of another kind gives
  // the default and logs the buff id and the key.
  std::shared_ptr<CSON> Params() const;
  int32_t ParamInt(std::string_view key, int32_t defaultValue) const;
  float ParamFloat(std::string_view key, float defaultValue) const;
  // A length in grid units: a grid value or a plain number.
  CGridUnit ParamGridUnit(std::string_view key, float defaultValue) const;
  bool ParamBool(std::string_view key, bool defaultValue) const;
  std::optional<std::string> ParamString(std::string_view key) const;
  std::string ParamString(std::string_view key, std::string_view defaultValue) const;
  std::shared_ptr<CSON> ParamArray(std::string_view key) const;
  std::shared_ptr<CSON> ParamObject(std::string_view key) const;
  template <class E>
  E ParamEnum(std::string_view key, E defaultValue) const {
    return ReadEnum(Params().get(), key, defaultValue);
  }
  // The same reads of any object the buff owns (a child entry, a nested setting).
  template <class E>
  E ReadEnum(const CSON* from, std::string_view key, E defaultValue) const {
    const CSON::Element* e = Element(from, key);
    if (!e) return defaultValue;
    using T = CSON::Element::EElementType;
    if (e->ElementType() == T::STRING) {
      if (auto v = enumnames::Parse<E>(e->RawString())) return *v;
      return defaultValue;
    }
    if (e->ElementType() == T::INTEGER) {
      if (enumnames::NameOf(static_cast<E>(e->RawInt()))) return static_cast<E>(e->RawInt());
      return defaultValue;
    }
    WrongKind(key, "a name or a number");
    return defaultValue;
  }
  // An enumeration read by its member name only: a number or another kind gives the default.
  template <class E>
  E ParamEnumName(std::string_view key, E defaultValue) const {
    std::shared_ptr<CSON> params = Params();
    const CSON::Element* e = Element(params.get(), key);
    if (!e) return defaultValue;
    if (e->ElementType() != CSON::Element::EElementType::STRING) {
      WrongKind(key, "a name");
      return defaultValue;
    }
    if (auto v = enumnames::Parse<E>(e->RawString())) return *v;
    return defaultValue;
  }
  // A list of texts (missing: empty); entries that are not texts are left out.
  std::vector<std::string> ParamStrings(std::string_view key) const;
  // Attaches a list with one trigger target and extra action-node data for the children.
  void AttachWithNode(const UnitPtr& target, const std::shared_ptr<CSON>& list, const CB_ActionNode* node,
                      BuffList* attached = nullptr);
  const CSON::Element* Element(const CSON* from, std::string_view key) const;
  // The branch of a condition: "Buff" to the units when it holds, else "ElseBuff" when the
  // parameters have it. Returns the records attached.
  BuffList AttachBranch(bool holds, const std::vector<UnitPtr>& units);
  // How many times a loop may hand its tree on: a count from content that is negative or above
  // kMaxRepeat is refused with a log line naming the buff.
  static constexpr int64_t kMaxRepeat = 1000;
  bool RepeatAllowed(int64_t count) const;
  // Hands the tree to the units count times, when the count is allowed.
  void AttachRepeated(int64_t count, const std::vector<UnitPtr>& units);
  // The battle's seeded generator, or none outside a battle.
  static CMath::Random* BattleRandom();
  // Ends a condition's attach: always, or only when "DetachOnAttach" is set.
  void DetachAfterCondition(bool always);
  // A grid distance, or the action distance of its grade when the grade text is not empty.
  CGridUnit DistanceOrGrade(std::string_view distanceKey, std::string_view gradeKey) const;
  void WrongKind(std::string_view key, std::string_view wanted) const;
  // The buff id used in log lines: "Id", else the class name.
  std::string LogName() const;
  // Logs a missing caster or container once per buff.
  void LogMissingOnce(std::string_view what);

  // Applies the stacking rule; true when the new buff was rejected.
  bool ApplyStacking();
  // Counts the duration of the phase, as the hook's table says.
  void CountDuration(EBuffPhase phase);
  // Whether the buff's tree (children, else-children and detached children, through their rows)
  // is finite and shallow enough; logs the ids of a refused tree once.
  bool CheckTree();
  bool IsBuffCategory() const { return BuffDescData.Category == CBuffDescData::CategoryType::BUFF; }

  NodePtr _actionNode;
  int32_t _unitid = -1;
  std::map<int32_t, std::vector<int32_t>> _attachedBuffIdsByUnitId;
  std::vector<std::string> _buffAniPhaseRecord;
  std::string _timePhaseNow = "NONE";
  float AA_RootSize = 1.0f;

 private:
  void Setup_Buff_General();
  void ReadGeneralInfo();
  void ReadActionNode();
  std::shared_ptr<CSON> ActionNodeData() const;
  void AttachEntry(CSON& entry, const std::vector<UnitPtr>& targets, const std::shared_ptr<CSON>& nodeData,
                   BuffList* attached, bool& stop);
  void Attached(const BuffDataPtr& record, BuffList* attached);
  void ForEachChild(const std::function<void(const std::shared_ptr<CB_Buff>&)>& ask);
  std::string Text(const std::vector<std::string>& path) const;
  std::string FormatText(const std::string& format, std::span<const CompositeFormat::Value> args) const;

  bool refusedTree_ = false;
  std::unordered_set<std::string> loggedMissing_;
};

CLIENT_ENUM(CB_Buff_General::EDurationType, None, Tick, Turn);
CLIENT_ENUM(CB_Buff_General::ETriggerPeriod, End, Start);
CLIENT_ENUM(CB_Buff_General::EReplaceType, ByBuffId, ByType, ByBuffIdWithCaster, None);
CLIENT_ENUM(CB_Buff_General::EReplaceMethod, RemoveOld, RemoveNew);
CLIENT_ENUM(CB_Buff_General::EDetachMode, None, RemoveAttachedBuff);
CLIENT_ENUM(CBuffDescData::Target, SELF, TARGET, ENEMY, ENEMY_INCLUDE_NON_TARGET, ALLY, ALLY_NO_SELF,
            ALLY_INCLUDE_NON_TARGET, ALL, ALL_NO_SELF, ALL_INCLUDE_NON_TARGET, BUFF_CASTER, ACTION_CONTAINER_OWNER,
            ENEMY_OF_SPAWNER, ALLY_OF_SPAWNER, SPAWNER, UNIT_NAME);
