#pragma once
// The unit view of the simple enemy AI: a decision graph decides its turn. The view sets the
// graph up from the unit's AI parameters, sends it "ON_ACTION" each turn and waits until a state
// action ends the action (or a bound of game time runs out); meanwhile it shows the enemy-moving
// banner and focuses the camera. It keeps the unit's hate meter and places and performs the
// actions and skills the graph asks for.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "battle/ai/CB_AI_Simple.h"
#include "battle/views/ai/CB_UnitView_AI_FSMBase.h"

namespace engine {
class FsmRunner;
}

class CB_UnitView_AI_Simple : public CB_UnitView_AI_FSMBase {
 public:
  using UnitViewData = CB_AI_Simple::UnitViewData;
  using ETarget = CB_AI_Simple::ETarget;
  using EMoveStyle = CB_AI_Simple::EMoveStyle;
  using EMultiTarget = CB_AI_Simple::EMultiTarget;
  enum class ETryDoActionResult : int32_t { Succeed = 0, LocationNotAvailable = 1, NoSpLeft = 2 };
  enum class FSM_DoActionResult : int32_t { Succeed = 0, LocationNotAvaiable = 1, NoSpLeft = 2 };
  enum class FSM_UseSkillResult : int32_t { Succeed = 0, LocationNotAvailable = 1, NoSkillAvaiable = 2 };

  static constexpr const char* FSM_EVENT_ON_ACTION = "ON_ACTION";
  static constexpr const char* DEFAULT_GRAPH = "_ai_simple";
  // A graph that has not ended the action after this much game time ends it.
  static constexpr float kMaxDecisionSeconds = 10.0f;
  // A graph whose object never becomes active is given up after this much real time.
  static constexpr float kMaxAwakeWaitSeconds = 30.0f;

  UnitViewData unitViewData;
  bool WaitActionEnd = true;
  bool canProceed = false;
  engine::Ref<engine::FsmRunner> FSM;

  EBehaviourType BehaviourType() const override { return EBehaviourType::AI_SIMPLE; }
  bool IsPlayerControlable() const override { return false; }
  void OnSetUp(EBehaviourType behaviourType, const std::shared_ptr<CSON>& param) override;
  engine::IEnumerator OnUnitPreTurnStart(TurnPtr turnData) override;
  engine::IEnumerator OnTick() override;
  void OnAfterBeingDamage(const UnitPtr& damager, const CB_DamageInfo& damageInfo) override;
  engine::IEnumerator OnTurn(TurnPtr turnData) override;
  std::vector<SkillPtr> GetPossibleSkills(const std::string& skillTag) override;

  // Called by the graph's action-end state action.
  void FSM_ActionEnd();

  UnitPtr GetATarget(ETarget mode);
  UnitPtr GetAFriendlyTarget(bool canself, ETarget mode);

  // Places one action against the target; the callback hears the result (and the node when it
  // succeeded) before this returns.
  void TryDoAction(const UnitPtr& unit, const std::string& actionId, EWeaponQuality quality, const UnitPtr& target,
                   const std::function<void(ETryDoActionResult, std::shared_ptr<CB_ActionNode>)>& callback);
  engine::IEnumerator FSM_DoAction(std::string actionId, EWeaponQuality quality, UnitPtr target,
                                   std::function<void(FSM_DoActionResult)> callback, SkillPtr skill);
  engine::IEnumerator FSM_UseSkill(UnitPtr target, std::string skillTag, bool moveIfNoLocationAvailable,
                                   std::function<void(FSM_UseSkillResult)> callback);

 private:
  engine::IEnumerator ActionEndTask();
  engine::IEnumerator Skip(TurnPtr turnData);
  void ShowEnemyMoving(bool animated);
  std::vector<CGridVector> CandidatePoints(const UnitPtr& unit, const std::shared_ptr<CB_ActionData>& action,
                                           const UnitPtr& target, bool useMoveStyle);
};

CLIENT_ENUM(CB_UnitView_AI_Simple::ETryDoActionResult, Succeed, LocationNotAvailable, NoSpLeft);
CLIENT_ENUM(CB_UnitView_AI_Simple::FSM_DoActionResult, Succeed, LocationNotAvaiable, NoSpLeft);
CLIENT_ENUM(CB_UnitView_AI_Simple::FSM_UseSkillResult, Succeed, LocationNotAvailable, NoSkillAvaiable);
