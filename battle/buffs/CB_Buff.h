#pragma once
// The base of every unit buff: one behaviour attached to one unit, held by its buff record. The
// owner unit calls the public wrappers at each battle event; a wrapper marks the phase the buff is
// in, skips a dead buff (except attach, detach and the death hooks) and runs the overridable hook.
// Hooks that take battle time are step tasks.
#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "battle/buffs/CB_BuffData.h"
#include "core/cson/CSON.h"
#include "data/CB_ActionData.h"
#include "data/CDatabaseRow.h"
#include "engine/base/EnumNames.h"
#include "engine/loop/IEnumerator.h"

class CB_UnitObject;
class CB_ActionNode;
class CB_ActionContainer;
struct CB_DamageInfo;
class CSpriteAsset;

enum class EBuffPhase : int32_t {
  ATTACH = 0,
  DETACH = 1,
  BEFORE_UNIT_DEAD = 2,
  AFTER_UNIT_DEAD = 3,
  BEFORE_ANY_UNIT_DEAD = 4,
  AFTER_ANY_UNIT_DEAD = 5,
  SELF_TURN_START = 6,
  SELF_TURN_END = 7,
  TURN_START = 8,
  TURN_END = 9,
  TICK = 10,
  GET_STATUS = 11,
  BEFORE_DAMAGER_BEFORE_DAMAGE = 12,
  BEFORE_DAMAGE = 13,
  BEFORE_BEING_DAMAGE = 14,
  BEING_DAMAGE = 15,
  AFTER_BEING_DAMAGE = 16,
  AFTER_DAMAGE = 17,
  AFTER_BEING_DAMAGE_END = 18,
  BEFORE_ANY_UNIT_DAMAGE = 19,
  BEFORE_ANY_UNIT_BEING_DAMAGE = 20,
  ANY_UNIT_BEING_DAMAGE = 21,
  AFTER_ANY_UNIT_BEING_DAMAGE = 22,
  AFTER_ANY_UNIT_DAMAGE = 23,
  BEFORE_SELF_ACTION = 24,
  AFTER_SELF_ACTION = 25,
  BEFORE_ANY_UNIT_ACTION = 26,
  AFTER_ANY_UNIT_ACTION = 27,
  ON_TRIGGER = 28,
  FAINT = 29,
  DISCARD = 30,
  CUSTOM_EVENT = 31,
  TICK_END = 32,
};

CLIENT_ENUM(EBuffPhase, ATTACH, DETACH, BEFORE_UNIT_DEAD, AFTER_UNIT_DEAD, BEFORE_ANY_UNIT_DEAD, AFTER_ANY_UNIT_DEAD,
            SELF_TURN_START, SELF_TURN_END, TURN_START, TURN_END, TICK, GET_STATUS, BEFORE_DAMAGER_BEFORE_DAMAGE,
            BEFORE_DAMAGE, BEFORE_BEING_DAMAGE, BEING_DAMAGE, AFTER_BEING_DAMAGE, AFTER_DAMAGE, AFTER_BEING_DAMAGE_END,
            BEFORE_ANY_UNIT_DAMAGE, BEFORE_ANY_UNIT_BEING_DAMAGE, ANY_UNIT_BEING_DAMAGE, AFTER_ANY_UNIT_BEING_DAMAGE,
            AFTER_ANY_UNIT_DAMAGE, BEFORE_SELF_ACTION, AFTER_SELF_ACTION, BEFORE_ANY_UNIT_ACTION, AFTER_ANY_UNIT_ACTION,
            ON_TRIGGER, FAINT, DISCARD, CUSTOM_EVENT, TICK_END);

// How a unit copy is made (full, a preview copy, an animation snapshot).
enum class EUnitCloneMode : int32_t { NORMAL = 0, MOCK = 1, ANIMATION = 2 };

CLIENT_ENUM(EUnitCloneMode, NORMAL, MOCK, ANIMATION);

class CB_Buff : public IAssetDependencyList, public std::enable_shared_from_this<CB_Buff> {
 public:
  using BuffDataPtr = std::shared_ptr<CB_BuffData>;
  using BuffList = std::vector<BuffDataPtr>;
  using UnitPtr = std::shared_ptr<CB_UnitObject>;
  using NodePtr = std::shared_ptr<CB_ActionNode>;

  // What the HUD shows for a buff.
  class CIcon {
   public:
    enum class EDurationType : int32_t { Turn = 0, Tick = 1, Times = 2 };
    enum class EIconType : int32_t { Buff = 0, Debuff = 1 };

    std::shared_ptr<CSpriteAsset> Icon;
    std::string text;
    EDurationType DurationType = EDurationType::Turn;
    EIconType IconType = EIconType::Buff;
  };

  class ILoopBuffDataListener {
   public:
    virtual ~ILoopBuffDataListener() = default;
    virtual void LoopOperation(const BuffDataPtr& buffData) = 0;
  };

  CB_Buff() = default;
  ~CB_Buff() override = default;
  CB_Buff(const CB_Buff&) = delete;
  CB_Buff& operator=(const CB_Buff&) = delete;

  // The phase of the call in progress, or of the last turn, tick or custom-event call.
  EBuffPhase BuffPhase = EBuffPhase::ATTACH;

  // ---- Overridable operations ----
  virtual std::string GetBuffClassName() const = 0;
  // Tags every buff of the class carries beside the tags of its parameters; none by default.
  virtual const std::vector<std::string>* DefaultBuffTag() const { return nullptr; }
  virtual void OnSetup() {}
  virtual void OnAttach() {}
  virtual void OnDetach() {}
  virtual void OnSelfBuffDetached(const BuffDataPtr& buffdata) { (void)buffdata; }
  virtual void OnSelfBuffAttached(const BuffDataPtr& buffdata) { (void)buffdata; }
  virtual void OnBeforeUnitDead() {}
  virtual void OnAfterUnitDead() {}
  virtual void OnBeforeAnyUnitDead(const UnitPtr& unit) { (void)unit; }
  virtual void OnAfterAnyUnitDead(const UnitPtr& unit) { (void)unit; }
  virtual bool OnBeforeGetTarget(const NodePtr& node) {
    (void)node;
    return false;
  }
  virtual void OnFaint() {}
  virtual engine::IEnumerator OnSelfTurnStart() { return nullptr; }
  virtual engine::IEnumerator OnSelfTurnEnd() { return nullptr; }
  virtual engine::IEnumerator OnTurnStart() { return nullptr; }
  virtual engine::IEnumerator OnTurnEnd() { return nullptr; }
  virtual engine::IEnumerator OnTick() { return nullptr; }
  virtual engine::IEnumerator OnTickEnd() { return nullptr; }
  virtual engine::IEnumerator OnCustomEvent(const std::string& eventname, const std::shared_ptr<CSON>& param) {
    (void)eventname;
    (void)param;
    return nullptr;
  }
  // The output element is the status value being computed for the owner; its key is the status name.
  virtual void OnGetStatus(CSON::Element& output) { (void)output; }
  virtual float OnGetEnemyTargetScore(const UnitPtr& unitObject, float score) {
    (void)unitObject;
    return score;
  }
  virtual float OnBeingTargetScore(const UnitPtr& targeter, float score) {
    (void)targeter;
    return score;
  }
  virtual engine::IEnumerator OnBeforeSelfAction(const NodePtr& node) {
    (void)node;
    return nullptr;
  }
  virtual engine::IEnumerator OnAfterSelfAction(const NodePtr& node) {
    (void)node;
    return nullptr;
  }
  virtual engine::IEnumerator OnBeforeAnyUnitAction(const UnitPtr& unit, const NodePtr& node) {
    (void)unit;
    (void)node;
    return nullptr;
  }
  virtual engine::IEnumerator OnAfterAnyUnitAction(const UnitPtr& unit, const NodePtr& node) {
    (void)unit;
    (void)node;
    return nullptr;
  }
  virtual void OnDiscard(const std::shared_ptr<CB_ActionContainer>& container) { (void)container; }
  virtual void OnBeforeDamagerBeforeDamage(const UnitPtr& damager, CB_DamageInfo& info) { (void)damager, (void)info; }
  virtual void OnBeforeDamage(const UnitPtr& target, CB_DamageInfo& info) { (void)target, (void)info; }
  virtual void OnBeforeBeingDamage(const UnitPtr& damager, CB_DamageInfo& info) { (void)damager, (void)info; }
  virtual void OnBeingDamage(const UnitPtr& damager, CB_DamageInfo& info) { (void)damager, (void)info; }
  virtual void OnAfterBeingDamage(const UnitPtr& damager, CB_DamageInfo& info) { (void)damager, (void)info; }
  virtual void OnAfterDamage(const UnitPtr& target, CB_DamageInfo& info) { (void)target, (void)info; }
  virtual void OnBeforeAnyUnitDamage(const UnitPtr& damager, const UnitPtr& target, CB_DamageInfo& info) {
    (void)damager, (void)target, (void)info;
  }
  virtual void OnBeforeAnyUnitBeingDamage(const UnitPtr& damager, const UnitPtr& target, CB_DamageInfo& info) {
    (void)damager, (void)target, (void)info;
  }
  virtual void OnAnyUnitBeingDamage(const UnitPtr& damager, const UnitPtr& target, CB_DamageInfo& info) {
    (void)damager, (void)target, (void)info;
  }
  virtual void OnAfterAnyUnitBeingDamage(const UnitPtr& damager, const UnitPtr& target, CB_DamageInfo& info) {
    (void)damager, (void)target, (void)info;
  }
  virtual void OnAfterAnyUnitDamage(const UnitPtr& damager, const UnitPtr& target, CB_DamageInfo& info) {
    (void)damager, (void)target, (void)info;
  }
  virtual void OnGetActionDataParameter(EActionDataParameter parameter, const std::shared_ptr<CB_ActionData>& actionData,
                                        const NodePtr& actionNode, CSON::Element& ele) {
    (void)parameter, (void)actionData, (void)actionNode, (void)ele;
  }
  virtual void GetBuffTag(std::unordered_set<std::string>& output) { (void)output; }
  virtual bool IsCloneOnUnit(EUnitCloneMode cloneMode) {
    (void)cloneMode;
    return true;
  }
  virtual bool OnGetCustomDeck(std::vector<int32_t>& cardsListToFill) {
    (void)cardsListToFill;
    return false;
  }
  // Writes the buff's live state into its parameters before a save ("_dead").
  virtual void OnGetState();
  // Reads it back after a resume; a missing "_dead" keeps the current value.
  virtual void OnResumeState();
  // The sort key of the owner's buff list.
  virtual int32_t Priority() const { return 0; }
  virtual std::shared_ptr<CIcon> GetIcon() { return nullptr; }
  virtual std::optional<std::string> GetNameText() { return std::nullopt; }
  virtual std::optional<std::string> GetTitleText() { return std::nullopt; }
  virtual bool HasDurationOrTimes() { return false; }
  virtual std::optional<std::string> GetDurationText() { return std::nullopt; }
  virtual std::optional<std::string> GetDescText() { return std::nullopt; }
  virtual bool IsUpdateHudOnPhase(EBuffPhase phase) {
    (void)phase;
    return false;
  }
  virtual void ResumeEffect() {}
  void GetAssetIds(EDependencyMode mode, std::unordered_set<std::string>& output_assets) override {
    (void)mode, (void)output_assets;
  }
  std::optional<std::vector<CDatabaseRow>> GetSubDatabaseRowIds() override { return std::nullopt; }

  // ---- Instance operations ----
  // Binds the owner (may be empty for a probe) and the record, then runs OnSetup. A dead buff
  // returns at once, unchanged.
  CB_Buff& Setup(const UnitPtr& unitObj, const BuffDataPtr& buffD);
  // Asks the owner to detach this buff's record, unless the buff is dead.
  void Detach();
  UnitPtr unitObject() const { return unitObject_.lock(); }
  BuffDataPtr buffData() const { return buffData_.lock(); }
  bool IsDead() const { return dead; }

  // Always run, phase saved and restored.
  void BaseOnAttach();
  void BaseOnBeforeUnitDead();
  void BaseOnAfterUnitDead();
  void BaseOnBeforeAnyUnitDead(const UnitPtr& unit);
  void BaseOnAfterAnyUnitDead(const UnitPtr& unit);
  // Runs the detach hook and marks the buff dead, even when it already is.
  void BaseOnDetach();
  // Skip a dead buff, phase saved and restored.
  void GetStatus(CSON::Element& output);
  float GetEnemyTargetScore(const UnitPtr& unitObject, float score);
  float GetBeingTargetScore(const UnitPtr& targeter, float score);
  void Faint();
  void BeforeDamagerBeforeDamage(const UnitPtr& damager, CB_DamageInfo& info);
  void BeforeDamage(const UnitPtr& target, CB_DamageInfo& info);
  void BeforeBeingDamage(const UnitPtr& damager, CB_DamageInfo& info);
  void BeingDamage(const UnitPtr& damager, CB_DamageInfo& info);
  void AfterBeingDamage(const UnitPtr& damager, CB_DamageInfo& info);
  void AfterDamage(const UnitPtr& target, CB_DamageInfo& info);
  void BeforeAnyUnitDamage(const UnitPtr& damager, const UnitPtr& target, CB_DamageInfo& info);
  void BeforeAnyUnitBeingDamage(const UnitPtr& damager, const UnitPtr& target, CB_DamageInfo& info);
  void AnyUnitBeingDamage(const UnitPtr& damager, const UnitPtr& target, CB_DamageInfo& info);
  void AfterAnyUnitBeingDamage(const UnitPtr& damager, const UnitPtr& target, CB_DamageInfo& info);
  void AfterAnyUnitDamage(const UnitPtr& damager, const UnitPtr& target, CB_DamageInfo& info);
  void BaseOnDiscard(const std::shared_ptr<CB_ActionContainer>& container);
  // Skip a dead buff, no phase.
  void SelfBuffAttached(const BuffDataPtr& buffdata);
  void SelfBuffDetached(const BuffDataPtr& buffdata);
  bool BaseOnBeforeGetTarget(const NodePtr& node);
  // No check, no phase.
  void GetActionDataParameter(EActionDataParameter parameter, const std::shared_ptr<CB_ActionData>& actionData,
                              const NodePtr& actionNode, CSON::Element& ele);
  // Step tasks of turns, ticks and custom events: the phase is set at the first step and kept.
  engine::IEnumerator SelfTurnStart();
  engine::IEnumerator SelfTurnEnd();
  engine::IEnumerator TurnStart();
  engine::IEnumerator TurnEnd();
  engine::IEnumerator Tick();
  engine::IEnumerator TickEnd();
  engine::IEnumerator BaseOnCustomEvent(const std::string& eventname, const std::shared_ptr<CSON>& param);
  // Step tasks of actions: the phase before them is restored when the hook's task ends.
  engine::IEnumerator BaseOnBeforeSelfAction(const NodePtr& node);
  engine::IEnumerator BaseOnAfterSelfAction(const NodePtr& node);
  engine::IEnumerator BaseOnBeforeAnyUnitAction(const UnitPtr& unit, const NodePtr& node);
  engine::IEnumerator BaseOnAfterAnyUnitAction(const UnitPtr& unit, const NodePtr& node);

  // ---- Static operations ----
  // A new, not yet set-up buff of the class of that type name; an unknown name gives an empty buff.
  static std::shared_ptr<CB_Buff> Create(std::string_view TypeName);

  // Visits every record of a live list that the visit may change: after each visit the visited
  // record is found again by instance id, so records attached or detached meanwhile are neither
  // skipped nor visited twice. The list is read by index each time; no iterator outlives a visit.
  template <class Operation>
    requires std::invocable<Operation&, const BuffDataPtr&>
  static void LoopBuffData(const BuffList& buffs, Operation&& loopOperation) {
    for (int64_t index = 0; index < static_cast<int64_t>(buffs.size()); ++index) {
      BuffDataPtr record = buffs[static_cast<size_t>(index)];
      const int32_t id = record->m_buffInstanceID;
      loopOperation(record);
      // Most visits change nothing: the record is still where it was.
      if (index < static_cast<int64_t>(buffs.size()) && buffs[static_cast<size_t>(index)] == record) continue;
      const int64_t fallback = record->IsBuffDead() ? index - 1 : index;
      index = fallback;
      for (size_t i = 0; i < buffs.size(); ++i) {
        if (buffs[i]->m_buffInstanceID == id) {
          index = static_cast<int64_t>(i);
          break;
        }
      }
    }
  }
  static void LoopBuffData(const BuffList& buffs, ILoopBuffDataListener& listener) {
    LoopBuffData(buffs, [&listener](const BuffDataPtr& b) { listener.LoopOperation(b); });
  }

  static BuffList GetBuffOnUnit(const CB_UnitObject& unitObj, std::string_view BuffClassName, BuffList listToFill = {});
  static BuffList GetBuffOnUnitByBuffId(const CB_UnitObject& unitObj, std::string_view BuffId, BuffList listToFill = {});
  static BuffList GetBuffOnUnitByTag(const CB_UnitObject& unitObj, std::string_view tag, BuffList listToFill = {});
  static int32_t GetBuffCount(const CB_UnitObject& unitObj, std::string_view BuffClassName);
  static int32_t GetBuffIdCount(const CB_UnitObject& unitObj, std::string_view BuffId);

 protected:
  // Set once the detach hook has run.
  bool dead = false;

 private:
  using HookTask = engine::IEnumerator (*)(CB_Buff&, const std::string&, const std::shared_ptr<CSON>&);
  using ActionHookTask = engine::IEnumerator (*)(CB_Buff&, const UnitPtr&, const NodePtr&);
  std::shared_ptr<CB_Buff> SelfHandle();
  static engine::IEnumerator PhaseTask(std::shared_ptr<CB_Buff> self, EBuffPhase phase, HookTask hook,
                                       std::string eventname, std::shared_ptr<CSON> param);
  static engine::IEnumerator ActionPhaseTask(std::shared_ptr<CB_Buff> self, EBuffPhase phase, ActionHookTask hook,
                                             UnitPtr unit, NodePtr node);

  std::weak_ptr<CB_UnitObject> unitObject_;
  std::weak_ptr<CB_BuffData> buffData_;
};
