/*
 * Turns a planned action into a farthest and a nearest radius around the unit and shows them on
 * one of three ring pairs, hiding the other two. The circle and line overloads supply a default
 * size and pass on to the shared Set, which does the work. The unit circle keeps a normal and an
 * error twin and holds back a size meant for a hidden twin until SetError reveals it. The
 * selection marker derives its three circles from a single radius.
 */
#include "battle/input/CB_ANVComponent_ActionRange.h"

#include <algorithm>

#include "battle/actions/CB_ActionContainer.h"
#include "battle/actions/CB_ActionNode.h"
#include "battle/input/CB_ANVSupport.h"
#include "battle/units/CB_UnitObject.h"
#include "data/CActionReader.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"

CLIENT_REGISTER_COMPONENT(CB_ANVComponent_ActionRange);
CLIENT_REGISTER_COMPONENT(CB_ANVComponent_UnitCircleWrap);
CLIENT_REGISTER_COMPONENT(CB_ANVComponent_SelectingCircle);

namespace {
void ShowObject(engine::Component* c, bool show) {
  if (c && c->gameObject()) c->gameObject()->SetActive(show);
}
// Looks at the object's own flag, not its parents', so a twin still counts as active while the
// whole wrap is hidden through Show.
bool Active(const engine::Component* c) { return c && c->gameObject() && c->gameObject()->activeSelf(); }
}  // namespace

void CB_ANVComponent_ActionRange::Set(const NodePtr& node, const UnitPtr& unit, CCircleInfo& info) {
  Set(node, unit, info, info.GetRadius());
}

void CB_ANVComponent_ActionRange::Set(const NodePtr& node, const UnitPtr& unit, CLineInfo& info) {
  Set(node, unit, info, info.GetLength());
}

void CB_ANVComponent_ActionRange::Set(const NodePtr& node, const UnitPtr& unit, CAreaInfo& info, CGridUnit radius) {
  // The unit supplies radii and parameters, so without one the rings stay as they were. A missing
  // node or container just leaves data null.
  if (!unit) return;
  std::shared_ptr<CB_ActionData> data = node && node->actionContainer ? node->actionContainer->m_actionData : nullptr;
  CGridUnit max, min;
  if (info.movable) {
    CGridUnit move = info.moveDistance;
    // A zero distance in the area means that the unit's own MoveDistance applies. With a distance
    // of 2 and a unit radius of 0.5, max is 2.5 and min stays 0.
    if (move.unit == 0.0f) move = unit->GetStatusGridUnit("MoveDistance", CGridUnit());
    max = move + unit->m_radius;
  } else {
    // The area's size widens the band both ways: reach 3 with size 1 gives max 4, and a nearest
    // reach of 2 gives min 1. A nearest reach of 0 gives -1, which is raised to 0 and then to the
    // unit's radius.
    const CGridUnit r = unit->GetActionDataParameterGridUnit(EActionDataParameter::Radius, data, node, radius);
    max = unit->GetActionDataParameterGridUnit(EActionDataParameter::MaxActionDistance, data, node,
                                               info.GetMaxActionDistance(unit->m_radius)) +
          r;
    min = unit->GetActionDataParameterGridUnit(EActionDataParameter::MinActionDistance, data, node,
                                               info.GetMinActionDistance(unit->m_radius)) -
          r;
    if (min.unit < 0.0f) min = CGridUnit();
    // The inner ring hugs the unit when nothing nearer is out of reach.
    if (max.unit != 0.0f && min.unit == 0.0f) min = unit->m_radius;
  }
  _max = max;
  _min = min;
  // The colour follows the action's category, while the radii above follow info.movable.
  const bool move = data && data->m_category == EActionCategory::MOVE;
  const ETargetType target = info.targetType;
  const bool attack = target == ETargetType::ENEMY || target == ETargetType::ALL || target == ETargetType::ENEMY_OF_SPAWNER;
  // The row order must match the numbers used for chosen: move 0, attack 1, friendly 2.
  CGeo2D_Cricle* pairs[3][2] = {{MoveMaxCircle.Get(), MoveMinCircle.Get()},
                                {AttackCircleMax.Get(), AttackCircleMin.Get()},
                                {FriendlyCircleMax.Get(), FriendlyCircleMin.Get()}};
  const int32_t chosen = move ? 0 : attack ? 1 : 2;
  for (int32_t i = 0; i < 3; ++i) {
    ShowObject(pairs[i][0], i == chosen);
    ShowObject(pairs[i][1], i == chosen);
  }
  // Both bands lie inside the reachable annulus: the outer one inside its radius, the inner one
  // outside its own.
  if (CGeo2D_Cricle* outer = pairs[chosen][0]) outer->Init(anv::World(max), 0.5f, 1.0f, outer->m_color());
  if (CGeo2D_Cricle* inner = pairs[chosen][1]) inner->Init(anv::World(min), -0.5f, 1.0f, inner->m_color());
}

// ---- unit circle ----

void CB_ANVComponent_UnitCircleWrap::Awake() {
  // Matches the flag to what is shown, so that the first SetError(true) counts as a change.
  _error = false;
  ShowObject(m_unitCircleError.Get(), false);
}

void CB_ANVComponent_UnitCircleWrap::Show(bool show) {
  if (gameObject()) gameObject()->SetActive(show);
}

void CB_ANVComponent_UnitCircleWrap::SetSize(float size) {
  CBFI_HUD_Circle* normal = m_unitCircleNormal.Get();
  CBFI_HUD_Circle* error = m_unitCircleError.Get();
  if (Active(normal)) normal->SetSize(size); else _sizeN = size;
  if (Active(error)) error->SetSize(size); else _sizeE = size;
}

void CB_ANVComponent_UnitCircleWrap::SetTeam(EB_Team team) {
  if (CBFI_HUD_Circle* normal = m_unitCircleNormal.Get()) normal->SetTeam(team);
}

// The objects are switched before the early return, so visibility is set again even when the state
// is unchanged. The switch must also precede the loop, which hands a stored size to active twins
// alone: SetSize(2) with the normal circle showing stores 2 for the error circle, and
// SetError(true) then applies it.
void CB_ANVComponent_UnitCircleWrap::SetError(bool error) {
  CBFI_HUD_Circle* twins[2] = {m_unitCircleNormal.Get(), m_unitCircleError.Get()};
  ShowObject(twins[0], !error);
  ShowObject(twins[1], error);
  if (error == _error) return;
  _error = error;
  std::optional<float>* pending[2] = {&_sizeN, &_sizeE};
  for (int32_t i = 0; i < 2; ++i) {
    if (!Active(twins[i]) || !*pending[i]) continue;
    twins[i]->SetSize(**pending[i]);
    pending[i]->reset();
  }
}

// ---- selection marker ----

void CB_ANVComponent_SelectingCircle::SetUp(float r) {
  if (CGeo2D_Cricle* c = circle1.Get()) c->m_radius(r);
  if (CGeo2D_Cricle* c = circle2.Get()) c->m_radius(r + 0.02f);
  // The centre's band is a third of its radius: r = 0.58 gives radius 0.6 and thickness 0.2.
  if (CGeo2D_Cricle* c = Center.Get()) {
    c->m_radius(r + 0.02f);
    c->m_thickness((r + 0.02f) / 3.0f);
  }
}
