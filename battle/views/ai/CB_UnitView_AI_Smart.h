#pragma once
// The unit view of the smart enemy AI: a decision graph decides its turn through the graph
// actions of CB_AI_SmartStateActions. Its configuration is the game's default merged with the
// unit's own and its set-up parameters, with named presets; it chooses targets by scored rules,
// places an action where it hits its target and the most others, moves first when it cannot act
// from where it stands, and runs movement state actions (chase, escape, wait).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "battle/ai/CB_AI_Smart.h"
#include "battle/views/ai/CB_UnitView_AI_FSMBase.h"

class CB_UnitView_AI_Smart : public CB_UnitView_AI_FSMBase {
 public:
  using UnitViewData = CB_AI_Smart::UnitViewData;
  using CTargetBehaviour = CB_AI_Smart::CTargetBehaviour;
  using CTargetPriority = CB_AI_Smart::CTargetPriority;
  using CStateAction = CB_AI_Smart::CStateAction;
  using EMoveStyle = CB_AI_Smart::EMoveStyle;
  using EMultiTarget = CB_AI_Smart::EMultiTarget;
  using EStateActionNext = CB_AI_Smart::EStateActionNext;
  enum class FSM_UseSkillResult : int32_t { Succeed = 0, LocationNotAvailable = 1, NoSkillAvaiable = 2, NoSPLeft = 3 };
  enum class FSM_UnitStateActionResult : int32_t { Succeed = 0, NotAvailable = 1, TurnEnd = 2 };
  enum class ETryDoActionResult : int32_t { Succeed = 0, LocationNotAvailable = 1 };

  // The graph actions of the smart AI (CB_AI_SmartStateActions.h).
  class FsmActionBase;
  class TurnEnd;
  class GetNextAvailableSkill;
  class UseSkill;
  class UnitStateAction;
  class AnyPossibleSkill;

  static constexpr const char* DEFAULT_GRAPH = "_ai_smart";
  // A plan that turned invalid before it was performed is made again, at most this often in one
  // turn; past it the skill use ends as having found no place.
  static constexpr int32_t kMaxReplansPerTurn = 8;
  // A turn of the smart AI lasts at least this much real time.
  static constexpr float kMinTurnRealSeconds = 0.4f;

  // Positions the movement search examines per frame before it looks at the clock; shared by every
  // smart AI and adapted to the frame time.
  static inline int32_t trySkillEscapeCount = 5;
  // The scratch copy of the unit that the movement search places at each position it tries.
  UnitPtr tempUnitObject;
  UnitViewData unitViewData;

  EBehaviourType BehaviourType() const override { return EBehaviourType::AI_SMART; }
  bool IsPlayerControlable() const override { return false; }
  void OnSetUp(EBehaviourType behaviourType, const std::shared_ptr<CSON>& param) override;
  engine::IEnumerator OnUnitPreTurnStart(TurnPtr turnData) override;
  engine::IEnumerator OnTick() override;
  void OnAfterBeingDamage(const UnitPtr& damager, const CB_DamageInfo& damageInfo) override;
  engine::IEnumerator OnTurn(TurnPtr turnData) override;
  std::vector<SkillPtr> GetPossibleSkills(const std::string& skillTag) override;

  // ---- target choice and placement ----
  // The skill's own "Target" behaviour, else the configuration's for the action's target type.
  CTargetBehaviour GetTargetBehaviour(const std::shared_ptr<CB_ActionData>& action, const SkillPtr& skill);
  // The action's candidates scored by the rule at the level, best first; false when the
  // behaviour has no rule at that level.
  bool GetTargets(const std::shared_ptr<CB_ActionData>& action, const SkillPtr& skill, int32_t level,
                  std::vector<UnitPtr>& listToFill);
  // Places the action against the target; the callback hears the result (and the node when it
  // succeeded) before this returns. The unit may be a scratch copy placed elsewhere.
  void TryDoAction(const CTargetBehaviour& behaviour, const UnitPtr& unit, const std::string& actionId,
                   EWeaponQuality quality, const UnitPtr& target,
                   const std::function<void(ETryDoActionResult, std::shared_ptr<CB_ActionNode>)>& callback);
  std::vector<CGridVector> GetAllPossiblePoint(const CTargetBehaviour& behaviour, bool useMoveStyle,
                                               const std::shared_ptr<CB_ActionData>& action, const UnitPtr& unit,
                                               const UnitPtr& target);

  // ---- skill use and movement ----
  engine::IEnumerator FSM_UseSkill(SkillPtr skill, bool moveIfNoLocationAvailable,
                                   std::function<void(FSM_UseSkillResult)> callback);
  engine::IEnumerator FSM_UnitStateAction(std::vector<std::string> stateNames,
                                          std::function<void(FSM_UnitStateActionResult)> callback);
  using StateCallback = std::function<void(FSM_UnitStateActionResult)>;
  engine::IEnumerator StateAction(CStateAction entry, StateCallback callback);
  engine::IEnumerator StateAction_Chase(CStateAction entry, StateCallback callback);
  engine::IEnumerator StateAction_ChaseEnemy(CStateAction entry, StateCallback callback);
  engine::IEnumerator StateAction_ChaseAlly(CStateAction entry, StateCallback callback);
  engine::IEnumerator StateAction_Escape(CStateAction entry, StateCallback callback);
  engine::IEnumerator StateAction_ChasePassive(CStateAction entry, StateCallback callback);
  engine::IEnumerator StateAction_Wait(CStateAction entry, StateCallback callback);

  // Plans made again in the current turn.
  int32_t ReplansThisTurn() const { return replans_; }

 private:
  struct PlanEntry {
    std::shared_ptr<CB_ActionNode> node;
    SkillPtr skill;
    UnitPtr target;
  };
  struct Movable {
    std::vector<CB_AI_Placement::Spot> spots;
    float moveDistance = -1.0f;
  };
  // Finds a plan for the skill (its result when none can be made); may span frames.
  engine::IEnumerator Plan(SkillPtr skill, bool move, std::shared_ptr<std::vector<PlanEntry>> plan,
                           std::shared_ptr<std::optional<FSM_UseSkillResult>> result);
  engine::IEnumerator SearchFromMove(SkillPtr skill, UnitPtr target, const CTargetBehaviour& behaviour,
                                     std::shared_ptr<Movable> movable, std::shared_ptr<std::vector<PlanEntry>> plan);
  engine::IEnumerator ChaseToward(CStateAction entry, UnitPtr target, StateCallback callback);
  static FSM_UnitStateActionResult ByNext(const CStateAction& entry);
  std::shared_ptr<CB_ActionNode> MoveNodeTo(const UnitPtr& unit, CGridVector to);
  UnitPtr FirstTarget(const std::shared_ptr<CB_ActionData>& action, const SkillPtr& skill);

  int32_t replans_ = 0;
};

CLIENT_ENUM(CB_UnitView_AI_Smart::FSM_UseSkillResult, Succeed, LocationNotAvailable, NoSkillAvaiable, NoSPLeft);
CLIENT_ENUM(CB_UnitView_AI_Smart::FSM_UnitStateActionResult, Succeed, NotAvailable, TurnEnd);
CLIENT_ENUM(CB_UnitView_AI_Smart::ETryDoActionResult, Succeed, LocationNotAvailable);
