#pragma once
// The base of every computer-controlled unit view: the ids of the unit's move and skip actions,
// the position fix at turn start, the availability and skill-point tests, the unit's skills and
// the path search toward a target over the field's grid points.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "battle/ai/CB_AI_PathSearch.h"
#include "battle/views/CB_UnitViewBasic.h"
#include "data/CActionReader.h"

class CB_ActionData;

class CB_UnitView_AI_General : public CB_UnitViewBasic {
 public:
  using GetTraceTargetTargetResult = CB_AI_PathSearch::GetTraceTargetTargetResult;
  using DTraceTargetCheck =
      std::function<bool(const UnitPtr& unit, const UnitPtr& target, CGridVector position, CGridUnit leastDistance)>;

  std::string ActionId_Move;
  std::string ActionId_Skip;
  float inflection = CB_AI_PathSearch::kInflection;

  void OnSetUp(EBehaviourType behaviourType, const std::shared_ptr<CSON>& param) override;
  engine::IEnumerator OnUnitTurnStart(TurnPtr turnData) override;

  // The move action's row, looked up once by ActionId_Move.
  std::shared_ptr<CB_ActionData> MoveAction();
  // Healthy and active.
  static bool CheckUnitObjectAvailablity(const UnitPtr& unit);
  // The unit's SP covers the summed SP cost of the actions (null entries cost nothing).
  static bool CheckSP(const UnitPtr& unit, const std::vector<std::shared_ptr<CB_ActionData>>& actions);
  // The SP cost of an action row for the unit (0 without an action class).
  static int32_t SPCost(const UnitPtr& unit, const std::shared_ptr<CB_ActionData>& action);
  // The collision mode pair of a move whose area has this move blocking.
  static std::pair<CB_Manager_Collision::EPassBlockMode, CB_Manager_Collision::EPassingObject> MoveModeOf(
      EMoveBlock moveBlock);
  // The area of an action row (its parameter "Area"); an empty area when it has none.
  static std::shared_ptr<CAreaInfo> AreaOf(const std::shared_ptr<CB_ActionData>& action);

  virtual std::vector<SkillPtr> GetPossibleSkills(const std::string& skillTag) = 0;
  virtual std::vector<SkillPtr> GetAllSkills(std::vector<SkillPtr>* listToFill = nullptr);

  bool TraceTargetCheck_CloseUp(const UnitPtr& unit, const UnitPtr& target, CGridVector position,
                                CGridUnit leastDistance) const;
  // The path search toward the target; output is written when the task ends.
  engine::IEnumerator GetTraceTargetPath(UnitPtr target, std::shared_ptr<GetTraceTargetTargetResult> output,
                                         CGridUnit leastDistance, int32_t MaxDepth, DTraceTargetCheck check,
                                         int32_t maxInteration, bool bypassSameTeamBlock);

 private:
  std::shared_ptr<CB_ActionData> _MoveAction;
};
