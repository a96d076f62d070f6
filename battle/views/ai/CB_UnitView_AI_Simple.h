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

#include "battle/ai/CB_AI_Placement.h"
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

  static constexpr const char* DEFAULT_GRAPH = "_ai_simple";

  // Positions the spot search tries per frame before it looks at the clock; shared by every
  // simple AI and adapted to the frame time.
  static inline int32_t trySkillEscapeCount = 5;
  // The scratch copy of the unit that the spot search places at each position it tries.
  UnitPtr tempUnitObject;
  UnitViewData unitViewData;

  EBehaviourType BehaviourType() const override { return EBehaviourType::AI_SIMPLE; }
  bool IsPlayerControlable() const override { return false; }
  void OnSetUp(EBehaviourType behaviourType, const std::shared_ptr<CSON>& param) override;
  engine::IEnumerator OnUnitPreTurnStart(TurnPtr turnData) override;
  engine::IEnumerator OnTick() override;
  void OnAfterBeingDamage(const UnitPtr& damager, const CB_DamageInfo& damageInfo) override;
  engine::IEnumerator OnTurn(TurnPtr turnData) override;
  std::vector<SkillPtr> GetPossibleSkills(const std::string& skillTag) override;

  UnitPtr GetATarget(ETarget mode);
  UnitPtr GetAFriendlyTarget(bool canself, ETarget mode);

  // Places one action against the target; the callback hears the result (and the node when it
  // succeeded) before this returns.
  void TryDoAction(const UnitPtr& unit, const std::string& actionId, EWeaponQuality quality, const UnitPtr& target,
                   const std::function<void(ETryDoActionResult, std::shared_ptr<CB_ActionNode>)>& callback);
  engine::IEnumerator FSM_DoAction(std::string actionId, EWeaponQuality quality, UnitPtr target,
                                   std::function<void(FSM_DoActionResult)> callback, SkillPtr skill);
  // The candidate aim points of the action's circle or line area around the target, in trial order.
  std::vector<CGridVector> GetAllPossiblePoint(const UnitPtr& unit, const std::shared_ptr<CB_ActionData>& action,
                                               const UnitPtr& target, bool useMoveStyle);
  engine::IEnumerator FSM_UseSkill(UnitPtr target, std::string skillTag, bool moveIfNoLocationAvailable,
                                   std::function<void(FSM_UseSkillResult)> callback);

 private:
  CB_AI_Placement::Request PlacementRequest(const UnitPtr& unit, const std::shared_ptr<CB_ActionData>& action,
                                            const UnitPtr& target);
  // The move from a spot within the unit's move distance from which the skill hits the most;
  // no callback when no spot serves (the next skill is tried).
  engine::IEnumerator UseSkillFromSpot(SkillPtr skill, UnitPtr target, std::function<void(FSM_UseSkillResult)> callback);
};

CLIENT_ENUM(CB_UnitView_AI_Simple::ETryDoActionResult, Succeed, LocationNotAvailable, NoSpLeft);
CLIENT_ENUM(CB_UnitView_AI_Simple::FSM_DoActionResult, Succeed, LocationNotAvaiable, NoSpLeft);
CLIENT_ENUM(CB_UnitView_AI_Simple::FSM_UseSkillResult, Succeed, LocationNotAvailable, NoSkillAvaiable);
