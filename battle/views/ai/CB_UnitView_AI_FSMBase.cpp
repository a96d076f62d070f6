#include "battle/views/ai/CB_UnitView_AI_FSMBase.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "battle/actions/CB_Action.h"
#include "battle/actions/CB_ActionNode.h"
#include "battle/core/CB_UnitData.h"
#include "battle/units/CB_UnitObject.h"
#include "battle/views/CB_ViewRoutine.h"

namespace {

// An iteration budget from the field's point count per move distance; a zero move distance makes
// the quotient infinite, which converts to the lowest integer.
int32_t Budget(int32_t points, float moveDistance) {
  const float q = static_cast<float>(points) / moveDistance;
  if (!(q == q) || q >= 2147483648.0f || q < -2147483648.0f) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(q);
}

}  // namespace

engine::IEnumerator CB_UnitView_AI_FSMBase::FSM_TraceTarget(UnitPtr target,
                                                            std::function<void(FSM_TraceTargetResult)> callback) {
  using R = FSM_TraceTargetResult;
  auto report = [&callback](R r) {
    if (callback) callback(r);
  };
  UnitPtr self = unitObject();
  auto move = MoveAction();
  if (!CheckUnitObjectAvailablity(self)) {
    report(R::NoSpLeft);
    co_return;
  }
  if (self->GetStatusInt("MoveCount", 0) >= self->GetStatusInt("MaxMoveCount", 1)) {
    report(R::NoMoveCount);
    co_return;
  }
  if (!move || !CheckSP(self, {move}) || !target) {
    report(R::NoSpLeft);
    co_return;
  }
  auto moveClass = CB_Action::Get(move);
  auto field = CB_AIBattleField::OfCurrentBattle();
  if (!moveClass || !field) {
    report(R::PathNotFound);
    co_return;
  }
  const float moveDistance = self->GetStatusGridUnit("MoveDistance").unit;
  auto area = AreaOf(move);
  const auto [passBlock, passing] = MoveModeOf(area->moveBlock);
  auto makeNode = [&](CGridVector to) {
    auto node = CB_ActionNode::Build(move, self.get(), EWeaponQuality::NORMAL, true);
    node->m_posUnitStart = self->m_position;
    node->m_posUnitEnd = to;
    node->m_actionPosition = to;
    return node;
  };
  std::shared_ptr<CB_ActionNode> node;

  // A move that passes through everything goes straight to a free point near the target.
  if (area->moveBlock == EMoveBlock::NONE) {
    std::vector<CGridVector> points;
    field->FreePoints(target->m_position, CGridUnit(self->unitData ? self->unitData->m_radius : self->m_radius.unit),
                      CGridUnit(moveDistance), points);
    std::vector<CGridVector> candidates;
    for (CGridVector p : points)
      if ((p - self->m_position).sqrMagnitudeFloat() <= moveDistance * moveDistance) candidates.push_back(p);
    std::stable_sort(candidates.begin(), candidates.end(), [&](CGridVector a, CGridVector b) {
      const float ta = (a - target->m_position).sqrMagnitudeFloat(), tb = (b - target->m_position).sqrMagnitudeFloat();
      if (ta != tb) return ta < tb;
      return (a - self->m_position).sqrMagnitudeFloat() < (b - self->m_position).sqrMagnitudeFloat();
    });
    for (CGridVector p : candidates) {
      auto n = makeNode(p);
      if (moveClass->Valid(self, n)) {
        node = n;
        break;
      }
    }
  }

  std::optional<CGridVector> destination;
  if (!node) {
    const int32_t points = field->AllPointCount();
    auto result = std::make_shared<GetTraceTargetTargetResult>();
    CB_VIEW_RUN(GetTraceTargetPath(target, result, CGridUnit(1.0f), 4, nullptr, Budget(points, moveDistance) / 2, false));
    if (result->Succeed && result->Path && !result->Path->empty()) destination = result->Path->front();
    if (!destination) {
      result->Clear();
      CB_VIEW_RUN(GetTraceTargetPath(target, result, CGridUnit(1.0f), 0, nullptr, Budget(points, moveDistance), true));
      self = unitObject();
      if (self && result->Path && !result->Path->empty()) {
        const auto& path = *result->Path;
        CGridVector aim = path.back();
        for (size_t i = 1; i < path.size(); ++i)
          if (CGridVector::Distance(path[i], self->m_position).unit > moveDistance) {
            aim = path[i];
            break;
          }
        std::vector<CGridVector> around;
        field->FreePoints(aim, self->m_radius, CGridUnit(1.5f * moveDistance), around);
        std::vector<CGridVector> kept;
        for (CGridVector p : around)
          if ((p - self->m_position).sqrMagnitudeFloat() <= moveDistance * moveDistance) kept.push_back(p);
        std::stable_sort(kept.begin(), kept.end(), [&](CGridVector a, CGridVector b) {
          return (a - aim).sqrMagnitudeFloat() < (b - aim).sqrMagnitudeFloat();
        });
        for (CGridVector p : kept)
          if (!field->IsOccupied(self->m_id, p, self->m_radius, false) &&
              !field->AnyCrossLine(self->m_id, self->m_position, p, passBlock, passing)) {
            destination = p;
            break;
          }
      }
    }
  }
  self = unitObject();
  if (!self) {
    report(R::PathNotFound);
    co_return;
  }
  if (destination && !node && CGridVector::Distance(*destination, self->m_position).unit > 1.0f)
    node = makeNode(*destination);
  if (node && moveClass->Valid(self, node)) {
    CB_VIEW_RUN(OnSingleAction(turnData, node, nullptr));
    report(R::Succeed);
    co_return;
  }
  report(R::PathNotFound);
}
