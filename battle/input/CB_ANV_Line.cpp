/*
 * Turns a planned line action into its pieces on the field. OnSetUp reads the area from the
 * previewed action and picks the pieces it needs, InitView fixes what depends on the unit and the
 * action, such as distances, team and looks, and SetViewInner places everything for the current
 * aim. The later steps use lineInfo without a check, so OnSetUp has to come first. MinDistance,
 * computed in InitView, later decides whether the line to the area is drawn.
 */
#include "battle/input/CB_ANV_Line.h"

#include "battle/actions/CB_Action.h"
#include "battle/actions/CB_ActionNode.h"
#include "battle/core/CB_Manager.h"
#include "core/math/CRotation.h"
#include "battle/input/CB_ANVSupport.h"
#include "battle/units/CB_UnitObject.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/Transform.h"

CLIENT_REGISTER_COMPONENT(CB_ANV_Line);

namespace {
using engine::Vector3;
}  // namespace

void CB_ANV_Line::OnSetUp() {
  // Starts from zero, so distances from an earlier setup don't remain if InitView returns early.
  MaxDistance = MinDistance = CGridUnit();
  std::shared_ptr<CAreaInfo> area = PreviewedArea();
  const bool fits = area && (area->areaType == EAreaType::LINE || area->areaType == EAreaType::SINGLE_LINE);
  // Both the area type and the object's class must fit. Otherwise a default CLineInfo takes its
  // place, which keeps lineInfo from being null after this method.
  lineInfo = fits ? std::dynamic_pointer_cast<CLineInfo>(area) : nullptr;
  if (!lineInfo) lineInfo = std::make_shared<CLineInfo>();
  if (auto* line = m_ActionLine.Get())
    line->SetMode(lineInfo->actionBlock != EActionBlock::NONE, lineInfo->areaType == EAreaType::SINGLE_LINE);
  if (auto* circle = m_UnitCircle.Get()) circle->Show(lineInfo->movable);
  if (auto* path = m_MovementLine.Get()) path->Show(lineInfo->movable);
}

// Adds to the shared rule the lines that the field itself stops, since the player needs to see the
// blocks that cut them short.
bool CB_ANV_Line::IsShowBlockDisplay() {
  const CLineInfo& c = *lineInfo;
  return ShowsBlocks(c) || c.lineBlock == ELineBlock::FIELD || c.lineBlock == ELineBlock::FIELD_AND_UNIT;
}

void CB_ANV_Line::InitView(const UnitPtr& unit, const NodePtr& node, bool showControl) {
  if (!unit || !node) return;
  CLineInfo& info = *lineInfo;
  // A movable area reaches as far as the unit can move, from zero. Otherwise the action's own
  // range applies, with the area's value, which takes the unit's radius into account, as the
  // fallback.
  if (info.movable) {
    SetUpMovePieces(unit, node, showControl);
    MaxDistance = MoveDistanceOf(unit, info);
    MinDistance = CGridUnit();
  } else {
    MaxDistance = Parameter(unit, EActionDataParameter::MaxActionDistance, node, info.GetMaxActionDistance(unit->m_radius));
    MinDistance = Parameter(unit, EActionDataParameter::MinActionDistance, node, info.GetMinActionDistance(unit->m_radius));
  }
  // Tint and block display are aids for the controlling player. The ring is centred on where the
  // unit starts, not on where the move ends.
  if (showControl) {
    ShowTincArea(node->m_posUnitStart, MaxDistance, MinDistance, 0.3f);
    ShowBlockDisplay(0.3f);
  }
  // The two flags grade the timing: INSTANT gives false and false, DELAY_IN_FEILD gives true and
  // true, and another timed action gives true and false.
  if (Timed(info.actionTime))
    if (auto* line = m_ActionLine.Get())
      line->SetTeam(unit->m_team, info.actionTime != EActionTime::INSTANT, info.actionTime == EActionTime::DELAY_IN_FEILD);
  CB_ANVComponent_ActionAreaLineWrap* area = m_ActionArea.Get();
  if (!area) return;
  // A line without width has no outline to draw. This returns from the method, so steps that don't
  // concern the outline belong above it.
  if (info.GetWidth().unit <= 0.0f) {
    area->Show(false);
    return;
  }
  area->SetTeam(unit->m_team);
  if (auto mode = CB_ANVComponent_ActionAreaCircle::ModeOf(static_cast<int32_t>(info.actionTime))) area->SetMode(*mode);
  area->Show(true);
}

void CB_ANV_Line::SetViewInner(const UnitPtr& unit, const NodePtr& node, bool showControl) {
  if (!unit || !node) return;
  CLineInfo& info = *lineInfo;
  PlaceRange(unit, node, info, showControl);
  const auto [from, to] = info.GetPosStartAndEndByActionNode(unit, node);
  if (CB_ANVComponent_ActionAreaLineWrap* area = m_ActionArea.Get()) {
    // The outline is sized by width and length, then set at the line's start and turned towards
    // its end, so it is anchored at the start and not at its middle.
    area->SetSize(anv::World(info.GetWidth()), anv::World((to - from).magnitude()));
    if (engine::Transform* t = area->transform()) {
      t->position(anv::World(from));
      t->localRotation(CRotation::LookAt(from, to).ToQuaternion());
    }
  }
  const Vector3 end = anv::World(node->m_posUnitEnd);
  if (CB_ANVComponent_ActionLineWrap* line = m_ActionLine.Get()) {
    if (info.areaType == EAreaType::SINGLE_LINE) {
      // Without a target the line ends where the area starts; with targets it follows the first
      // one's present position instead of the stored aim.
      if (node->m_TargetUnitIds.empty()) {
        line->Show(true);
        line->SetPos(end, anv::World(from));
      } else {
        CB_Manager* manager = CB_Manager::Instance();
        CB_WorldData* world = manager ? manager->WorldData() : nullptr;
        // A target no longer in the world leaves the line where it was.
        if (auto target = world ? world->GetUnitObject(node->m_TargetUnitIds.front()) : nullptr) {
          line->Show(true);
          line->SetPos(end, anv::World(target->m_position));
        }
      }
    } else if (info.GetLengthMode() == ELengthMode::FixedLength) {
      line->Show(true);
      line->SetPos(end, anv::World(node->m_actionPosition));
    } else if ((MinDistance - unit->m_radius).unit < 0.5f) {
      // The area starts so close to the unit's edge that a line to it would be a stub. With a
      // radius of 0.5, a minimum distance of 0.8 leaves 0.3 and hides it, while 1.0 leaves 0.5 and
      // draws it.
      line->Show(false);
    } else {
      line->Show(true);
      line->SetPos(end, anv::World(from));
    }
  }
  if (info.movable) {
    if (auto* circle = m_UnitCircle.Get(); circle && circle->transform()) circle->transform()->position(end);
    if (auto* path = m_MovementLine.Get()) path->SetPos(anv::World(node->m_posUnitStart), end);
  }
  // Called for areas that aren't movable too, because FaceMove also shows or hides the unit's
  // illusion.
  if (auto* circle = m_UnitCircle.Get()) FaceMove(circle->transform(), unit, node);
}
