/*
 * Runs the preview of a circular action through its stages. OnSetUp chooses the area data,
 * InitView fixes sizes, reach and team looks, SetViewInner places the pieces for the current aim,
 * and LateUpdate glides the unit circle to its destination. For a move, MockMode then replaces the
 * aiming widgets with the confirm and cancel buttons. OnSetUp has to come before the view calls,
 * which use circleInfo without testing it.
 */
#include "battle/input/CB_ANV_Circle.h"

#include <algorithm>

#include "battle/actions/CB_Action.h"
#include "battle/actions/CB_ActionContainer.h"
#include "battle/actions/CB_ActionNode.h"
#include "battle/input/CBUI_ActionSelection.h"
#include "battle/input/CB_ANVSupport.h"
#include "battle/units/CB_UnitObject.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/Time.h"
#include "engine/object/Transform.h"
#include "services/CPlayerSetting_GameSetting.h"

CLIENT_REGISTER_COMPONENT(CB_ANV_Circle);
CLIENT_REGISTER_COMPONENT(CB_ANV_MoveConfirmPointer);

namespace {
using engine::Vector3;

void ShowObject(engine::GameObject* go, bool show) {
  if (go) go->SetActive(show);
}
// Switches the component's whole object, not just the component.
void ShowObject(engine::Component* c, bool show) {
  if (c) ShowObject(c->gameObject(), show);
}
}  // namespace

void CB_ANV_Circle::Start() {
  // A second run would add the handlers again, and one press would then confirm or cancel twice.
  if (wired_) return;
  wired_ = true;
  // The handlers capture nothing and look up the selection when pressed, so they hold no pointer
  // to this view.
  if (IUI_Button* confirm = MoveConfirmBtn.Get())
    confirm->OnPressed.Add([](IUI_Button*) {
      if (CBUI_ActionSelection* s = CBUI_ActionSelection::Instance()) s->UIEvent_MoveConfirm();
    });
  if (IUI_Button* cancel = MoveCancelBtn.Get())
    cancel->OnPressed.Add([](IUI_Button*) {
      if (CBUI_ActionSelection* s = CBUI_ActionSelection::Instance()) s->UIEvent_MoveCancel();
    });
}

void CB_ANV_Circle::OnConfirmPointerExit() {
  // Only a press that began on the button and slides off it aims the move again; a pointer merely
  // passing over does nothing.
  if (!isMoveConfirmBtnDown) return;
  if (CBUI_ActionSelection* s = CBUI_ActionSelection::Instance()) s->UIEvent_MoveCard();
}

void CB_ANV_Circle::OnSetUp() {
  MaxDistance = MinDistance = CGridUnit();
  std::shared_ptr<CAreaInfo> area = PreviewedArea();
  // An area of another type, or none, is replaced by a default circle, so circleInfo is never null
  // from here on.
  circleInfo = area && area->areaType == EAreaType::CIRCLE ? std::dynamic_pointer_cast<CCircleInfo>(area) : nullptr;
  if (!circleInfo) circleInfo = std::make_shared<CCircleInfo>();
  const bool movable = circleInfo->movable;
  // Path and unit circle belong to moves, the aim line to everything else, so the two sets are
  // never switched on together here.
  if (auto* path = m_MovementLine.Get()) path->Show(movable);
  if (auto* line = m_ActionLine.Get()) line->Show(!movable);
  if (auto* circle = m_UnitCircle.Get()) circle->Show(movable);
}

bool CB_ANV_Circle::IsShowBlockDisplay() {
  return ShowsBlocks(*circleInfo);
}

void CB_ANV_Circle::InitView(const UnitPtr& unit, const NodePtr& node, bool showControl) {
  if (!unit || !node) return;
  if (!UIReduceTrs.empty()) {
    const Vector3 scale = CPlayerSetting_GameSetting::ReduceUIScale() ? Vector3(0.8f, 0.8f, 1.0f) : Vector3::one();
    for (const auto& t : UIReduceTrs)
      if (engine::Transform* tr = t.Get()) tr->localScale(scale);
  }
  CCircleInfo& info = *circleInfo;
  // The unit may alter the radius; the action's own value is the fallback.
  const CGridUnit r = Parameter(unit, EActionDataParameter::Radius, node, info.GetRadius());
  if (CB_ANVComponent_ActionAreaCircleWrap* area = m_ActionArea.Get()) {
    // Without a radius there is nothing to outline. If ModeOf knows no mode for the action time,
    // the outline is shown with the settings it already had.
    if (r.unit > 0.0f) {
      if (auto mode = CB_ANVComponent_ActionAreaCircle::ModeOf(static_cast<int32_t>(info.actionTime)))
        area->Set(*mode, anv::World(r));
      area->Show(true);
    } else {
      area->Show(false);
    }
  }
  if (info.movable) {
    // The reach runs to the rim of the unit's circle: a move of 5 with a radius of 0.5 tints out
    // to 5.5.
    MaxDistance = MoveDistanceOf(unit, info) + unit->m_radius;
    MinDistance = CGridUnit();
  } else {
    // The reach is that of the area's edge, not its centre. With distances 3 to 6 and a radius of
    // 2 it spans 1 to 8; a minimum of 1 would give -1 and is raised to 0.
    MaxDistance = Parameter(unit, EActionDataParameter::MaxActionDistance, node, info.GetMaxActionDistance(unit->m_radius)) + r;
    MinDistance = Parameter(unit, EActionDataParameter::MinActionDistance, node, info.GetMinActionDistance(unit->m_radius)) - r;
    if (MinDistance.unit < 0.0f) MinDistance = CGridUnit();
  }
  std::shared_ptr<CB_ActionData> data = actionInfo();
  const bool move = data && data->m_category == EActionCategory::MOVE;
  ShowObject(MoveGO.Get(), move);
  if (move)
    if (CB_CostView* cost = MoveCostView.Get()) {
      cost->SetType(CB_CostView::ColorType::Normal);
      cost->SetNumber(action()->SPCost(unit));
    }
  ShowObject(m_SelectingCircle.Get(), false);
  // Set at once, so that the glide in LateUpdate begins at the unit and not where the circle last
  // stood.
  if (auto* circle = m_UnitCircle.Get(); circle && circle->transform())
    circle->transform()->position(anv::World(node->m_posUnitStart));
  if (Timed(info.actionTime))
    if (auto* line = m_ActionLine.Get())
      line->SetTeam(unit->m_team, info.actionTime != EActionTime::INSTANT, info.actionTime == EActionTime::DELAY_IN_FEILD);
  if (info.movable) SetUpMovePieces(unit, node, showControl);
  // Tint and blocks are requested with a 0.3 second delay, and dropped if the view is no longer
  // alive by then. A move passes its own lighter grey instead of the default.
  if (showControl) {
    if (move) {
      ShowTincArea(node->m_posUnitStart, MaxDistance, MinDistance, 0.3f, engine::Color(0.6f, 0.6f, 0.6f, 1.0f));
    } else {
      ShowTincArea(node->m_posUnitStart, MaxDistance, MinDistance, 0.3f);
    }
    ShowBlockDisplay(0.3f);
  }
}

void CB_ANV_Circle::SetViewInner(const UnitPtr& unit, const NodePtr& node, bool showControl) {
  if (!unit || !node) return;
  CCircleInfo& info = *circleInfo;
  PlaceRange(unit, node, info, showControl);
  std::shared_ptr<CB_ActionData> data = actionInfo();
  if (data && data->m_category == EActionCategory::MOVE) {
    // While the destination is still the start there is no move to price, so cost and moving
    // widgets stay hidden.
    const bool same = node->m_posUnitStart == node->m_posUnitEnd;
    ShowObject(MoveCostView.Get(), !same);
    // Confirm and cancel stay hidden while aiming; MockMode shows them, so a later call of this
    // method takes them away again.
    ShowObject(MoveConfirmWrap.Get(), false);
    ShowObject(Moving.Get(), !same);
    ShowObject(MoveCancelWrap.Get(), false);
  }
  const Vector3 start = anv::World(node->m_posUnitStart);
  const Vector3 end = anv::World(node->m_posUnitEnd);
  const Vector3 aim = anv::World(node->m_actionPosition);
  if (engine::GameObject* go = PosStart.Get()) go->transform()->position(start + Vector3(0.0f, 0.35f, 0.0f));
  if (engine::GameObject* go = PosEnd.Get()) go->transform()->position(end + Vector3(0.0f, 0.35f, 0.0f));
  // Only the target is stored here; LateUpdate moves the circle towards it.
  circlePosistionTo = end;
  CB_ANVComponent_ActionAreaCircleWrap* area = m_ActionArea.Get();
  if (area && area->transform()) area->transform()->position(aim);
  if (auto* path = m_MovementLine.Get()) path->SetPos(start, end);
  if (auto* circle = m_UnitCircle.Get()) FaceMove(circle->transform(), unit, node);
  CB_ANVComponent_ActionLineWrap* line = m_ActionLine.Get();
  if (line) line->SetMode(info.actionBlock != EActionBlock::NONE, false);
  // The outline takes the team of the container's owner when the node has one, which need not be
  // the unit's team.
  if (area) area->SetTeam(node->actionContainer ? node->actionContainer->m_ownerTeam : unit->m_team);
  if (line) {
    if (info.movable) {
      line->Show(false);
    } else if (Timed(info.actionTime)) {
      // Aiming at the unit's own end point leaves a line without length or direction, so it is
      // hidden instead of placed.
      if (anv::Magnitude(aim - end) == 0.0f) {
        line->Show(false);
      } else {
        line->SetPos(end, aim);
        line->Show(true);
      }
    } else if (info.actionTime == EActionTime::AURA) {
      line->Show(false);
    }
  }
  if (area && area->transform()) area->transform()->position(aim);
}

void CB_ANV_Circle::LateUpdate() {
  CB_ANVComponent_UnitCircleWrap* circle = m_UnitCircle.Get();
  engine::Transform* t = circle ? circle->transform() : nullptr;
  if (!t) return;
  // Covers a share of the remaining way each frame: at 60 frames a second k is 0.25. The clamp
  // makes a frame longer than 1/15 second land exactly on the target instead of overshooting.
  // Unscaled time keeps the glide independent of the game's time scale.
  const float k = std::clamp(engine::Time::unscaledDeltaTime() * 15.0f, 0.0f, 1.0f);
  const Vector3 at = t->position();
  t->position(at + (circlePosistionTo - at) * k);
}

void CB_ANV_Circle::MockMode() {
  CB_ANV_General::MockMode();
  // The rings go for every category; what follows the category test is for moves only.
  ShowObject(ActionRange.Get(), false);
  std::shared_ptr<CB_ActionData> data = actionInfo();
  if (!data || data->m_category != EActionCategory::MOVE) return;
  ShowObject(MoveCostView.Get(), true);
  ShowObject(MoveConfirmWrap.Get(), true);
  // A press left over from before must not make the next pointer exit aim the move again.
  isMoveConfirmBtnDown = false;
  ShowObject(Moving.Get(), false);
  ShowObject(MoveCancelWrap.Get(), true);
  engine::GameObject* confirm = MoveConfirmWrap.Get();
  engine::GameObject* cancel = MoveCancelWrap.Get();
  if (!confirm || !cancel) return;
  engine::Transform* ct = cancel->transform();
  const float z = ct->localPosition().z;
  // Back to its origin first, so that repeated calls measure from the same place and the shift
  // does not add up; z is kept throughout.
  ct->localPosition(Vector3(0.0f, 0.0f, z));
  const Vector3 towards = confirm->transform()->position() - ct->position();
  const float d = anv::Magnitude(towards);
  if (d < 100.0f) {
    // The direction points at the confirm button and d - 100 is negative, so the shift leads away
    // from it: at a distance of 60 and a scale of 1, cancel moves 40 back. Buttons practically on
    // the same spot give no direction, and cancel stays at its origin.
    const Vector3 dir = d <= 1e-5f ? Vector3::zero() : towards / d;
    // Away from the confirm button until the two are 100 apart.
    Vector3 p = ct->localPosition() + dir * ((d - 100.0f) * ct->localScale().x);
    p.z = z;
    ct->localPosition(p);
  }
}

void CB_ANV_MoveConfirmPointer::OnPointerDown(engine::PointerEventData&) {
  if (CB_ANV_Circle* v = view.Get()) v->OnConfirmPointerDown();
}
// A release on the button clears the pressed state, so the exit that follows does not aim the move
// again.
void CB_ANV_MoveConfirmPointer::OnPointerUp(engine::PointerEventData&) {
  if (CB_ANV_Circle* v = view.Get()) v->OnConfirmPointerUp();
}
void CB_ANV_MoveConfirmPointer::OnPointerExit(engine::PointerEventData&) {
  if (CB_ANV_Circle* v = view.Get()) v->OnConfirmPointerExit();
}
