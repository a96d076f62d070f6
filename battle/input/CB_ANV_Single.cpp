#include "battle/input/CB_ANV_Single.h"

#include "battle/actions/CB_Action.h"
#include "battle/actions/CB_ActionNode.h"
#include "battle/input/CB_ANVSupport.h"
#include "battle/units/CB_UnitObject.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/Transform.h"

CLIENT_REGISTER_COMPONENT(CB_ANV_Single);

namespace {
using EMode = CB_ANVComponent_ActionAreaCircle::EMode;
using engine::Vector3;
}  // namespace

void CB_ANV_Single::Awake() {
  if (engine::Transform* t = transform()) {
    t->localPosition(Vector3::zero());
    t->localRotation(engine::Quaternion::identity());
    t->localScale(Vector3::one());
  }
}

void CB_ANV_Single::OnSetUp() {
  MaxDistance = MinDistance = CGridUnit();
  std::shared_ptr<CAreaInfo> area = action() ? action()->GetAreaInfoByIndex(areaIndex()) : nullptr;
  if (!area && action()) area = action()->AreaInfo();
  circleInfo = area && area->areaType == EAreaType::SINGLE ? std::dynamic_pointer_cast<CCircleInfo>(area) : nullptr;
  if (!circleInfo) circleInfo = std::make_shared<CCircleInfo>();
  if (auto* line = m_ActionLine.Get()) line->SetMode(circleInfo->actionBlock != EActionBlock::NONE, true);
  if (auto* circle = m_UnitCircle.Get()) circle->Show(circleInfo->movable);
  if (auto* path = m_MovementLine.Get()) path->Show(circleInfo->movable);
}

void CB_ANV_Single::SetLocationAvailable(bool available) {
  const bool error = !available;
  if (auto* line = m_ActionLine.Get()) line->SetError(error);
  if (auto* path = m_MovementLine.Get()) path->SetError(error);
  if (auto* circle = m_UnitCircle.Get()) circle->SetError(error);
  if (auto* area = m_ActionArea.Get()) area->SetError(error);
  SetIllusionError(error);
}

bool CB_ANV_Single::IsShowBlockDisplay() {
  const CCircleInfo& c = *circleInfo;
  return c.actionBlock != EActionBlock::NONE || c.actionAreaBlock != EActionAreaBlock::NONE ||
         (c.movable && c.locationBlock != ELocationBlock::NONE);
}

void CB_ANV_Single::ShowPreview(bool show) {
  CB_ANVComponent_ActionAreaCircleWrap* area = m_ActionArea.Get();
  if (!area) return;
  const EMode m = area->GetMode();
  if (show && m == EMode::Aura) area->SetMode(EMode::Preview_Aura);
  else if (show && m == EMode::Delay) area->SetMode(EMode::Preview_Delay);
  else if (!show && m == EMode::Preview_Delay) area->SetMode(EMode::Delay);
  else if (!show && m == EMode::Preview_Aura) area->SetMode(EMode::Aura);
}

void CB_ANV_Single::InitView(const UnitPtr& unit, const NodePtr& node, bool showControl) {
  if (!unit || !node) return;
  CCircleInfo& info = *circleInfo;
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
  if (auto* line = m_ActionLine.Get()) line->SetTeam(unit->m_team, !showControl, !showControl);
  if (info.movable) {
    if (auto* circle = m_UnitCircle.Get()) {
      if (showControl) AddUnitIllusion(circle->transform(), CB_UnitView::OfUnit(unit->m_id), node);
      circle->SetSize(anv::World(unit->m_radius));
      circle->SetTeam(unit->m_team);
    }
    MaxDistance = MoveDistanceOf(unit, info);
    MinDistance = CGridUnit();
    if (auto* path = m_MovementLine.Get()) path->SetTeam(unit->m_team);
  } else {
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
  if (CB_ANVComponent_ActionRange* range = ActionRange.Get()) {
    if (range->gameObject()) range->gameObject()->SetActive(showControl);
    if (showControl) {
      if (range->transform()) range->transform()->position(anv::World(node->m_posUnitStart));
      range->Set(node, unit, *circleInfo);
    }
  }
  const Vector3 aim = anv::World(node->m_actionPosition);
  const Vector3 end = anv::World(node->m_posUnitEnd);
  if (auto* area = m_ActionArea.Get(); area && area->transform()) area->transform()->position(aim);
  if (auto* line = m_ActionLine.Get()) line->SetPos(end, aim);
  if (circleInfo->movable) {
    if (auto* circle = m_UnitCircle.Get(); circle && circle->transform()) circle->transform()->position(end);
    if (auto* path = m_MovementLine.Get()) path->SetPos(anv::World(node->m_posUnitStart), end);
  }
  if (auto* circle = m_UnitCircle.Get()) FaceMove(circle->transform(), unit, node);
}
