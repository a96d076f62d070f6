/*
 * Turns a planned action on one target into an outline at the aimed point and a line leading to
 * it. OnSetUp chooses the area and the pieces, InitView sets radius, team and distances, and
 * SetViewInner moves the pieces with the aim. circleInfo is filled in OnSetUp and used unchecked
 * afterwards, so that call has to come first.
 */
#include "battle/input/CB_ANV_Single.h"

#include "battle/actions/CB_Action.h"
#include "battle/actions/CB_ActionNode.h"
#include "battle/input/CB_ANVSupport.h"
#include "battle/units/CB_UnitObject.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/Transform.h"

CLIENT_REGISTER_COMPONENT(CB_ANV_Single);

namespace {
using engine::Vector3;
}  // namespace

void CB_ANV_Single::OnSetUp() {
  MaxDistance = MinDistance = CGridUnit();
  std::shared_ptr<CAreaInfo> area = PreviewedArea();
  // Another area type, or an area of another class, gives null here and is replaced by a default
  // CCircleInfo, so circleInfo is not null from then on.
  circleInfo = area && area->areaType == EAreaType::SINGLE ? std::dynamic_pointer_cast<CCircleInfo>(area) : nullptr;
  if (!circleInfo) circleInfo = std::make_shared<CCircleInfo>();
  // The second argument is fixed to true, so this view's line has its pointer whatever the area
  // says.
  if (auto* line = m_ActionLine.Get()) line->SetMode(circleInfo->actionBlock != EActionBlock::NONE, true);
  if (auto* circle = m_UnitCircle.Get()) circle->Show(circleInfo->movable);
  if (auto* path = m_MovementLine.Get()) path->Show(circleInfo->movable);
}

bool CB_ANV_Single::IsShowBlockDisplay() {
  return ShowsBlocks(*circleInfo);
}

void CB_ANV_Single::InitView(const UnitPtr& unit, const NodePtr& node, bool showControl) {
  if (!unit || !node) return;
  CCircleInfo& info = *circleInfo;
  // The radius is asked for through Parameter, so a buff on the unit can change it; the area's
  // radius is the fallback.
  const CGridUnit r = Parameter(unit, EActionDataParameter::Radius, node, info.GetRadius());
  if (CB_ANVComponent_ActionAreaCircleWrap* area = m_ActionArea.Get()) {
    if (r.unit > 0.0f) {
      if (auto mode = CB_ANVComponent_ActionAreaCircle::ModeOf(static_cast<int32_t>(info.actionTime)))
        area->Set(*mode, anv::World(r));
      area->SetTeam(unit->m_team);
      area->Show(true);
    } else {
      area->Show(false);
    }
  }
  // Both flags depend on who is aiming, not on the action's timing as in the line view: off while
  // the player controls the preview, on otherwise.
  if (auto* line = m_ActionLine.Get()) line->SetTeam(unit->m_team, !showControl, !showControl);
  if (info.movable) {
    SetUpMovePieces(unit, node, showControl);
    MaxDistance = MoveDistanceOf(unit, info);
    MinDistance = CGridUnit();
  } else {
    // Without a move, the limits are the action's own range for this unit and not its walking
    // distance.
    MaxDistance = Parameter(unit, EActionDataParameter::MaxActionDistance, node, info.GetMaxActionDistance(unit->m_radius));
    MinDistance = Parameter(unit, EActionDataParameter::MinActionDistance, node, info.GetMinActionDistance(unit->m_radius));
  }
  if (showControl) {
    ShowTincArea(node->m_posUnitStart, MaxDistance, MinDistance, 0.3f);
    ShowBlockDisplay(0.3f);
  }
}

void CB_ANV_Single::SetViewInner(const UnitPtr& unit, const NodePtr& node, bool showControl) {
  if (!unit || !node) return;
  PlaceRange(unit, node, *circleInfo, showControl);
  const Vector3 aim = anv::World(node->m_actionPosition);
  // The line starts at the unit's planned end position, so for an action that moves first it leads
  // from there and not from where the unit stands now.
  const Vector3 end = anv::World(node->m_posUnitEnd);
  if (auto* area = m_ActionArea.Get(); area && area->transform()) area->transform()->position(aim);
  if (auto* line = m_ActionLine.Get()) line->SetPos(end, aim);
  if (circleInfo->movable) {
    if (auto* circle = m_UnitCircle.Get(); circle && circle->transform()) circle->transform()->position(end);
    if (auto* path = m_MovementLine.Get()) path->SetPos(anv::World(node->m_posUnitStart), end);
  }
  // Stays outside the movable branch, since FaceMove also decides whether the illusion is seen.
  if (auto* circle = m_UnitCircle.Get()) FaceMove(circle->transform(), unit, node);
}
