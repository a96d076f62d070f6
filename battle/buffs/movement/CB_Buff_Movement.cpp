/*
 * Moves or turns units in a single step of battle logic. The knock-back and the damage teleport
 * walk whole steps along a direction taken from the action node, testing each grid point for room.
 * The teleport to the back instead lets the caster perform a move action behind the owner, with an
 * optional follow-up action. Apart from that one, the buffs write the new place or rotation to the
 * unit at once and hand the recorder what the views are to play. Every OnAttach ends in Detach,
 * whether or not anything moved.
 */
#include "battle/buffs/movement/CB_Buff_Movement.h"

#include <algorithm>
#include <memory>

#include "battle/actions/CB_Action.h"
#include "battle/actions/CB_ActionNode.h"
#include "battle/buffs/CB_BuffStepRecorder.h"
#include "battle/buffs/CB_Buff_OnKnockBackHit.h"
#include "battle/buffs/actions/CB_Buff_DoAction.h"
#include "battle/core/CB_Manager.h"
#include "battle/core/CB_Utility.h"
#include "battle/field/CBS_FieldMarker.h"
#include "battle/field/CBS_Manager.h"
#include "battle/field/CB_Manager_Collision.h"
#include "battle/units/CB_UnitObject.h"
#include "core/tasks/CB_Coroutine.h"
#include "core/tasks/CB_Coroutine_Utility.h"
#include "data/CDatabase.h"

namespace {

using UnitPtr = CB_Buff::UnitPtr;
using NodePtr = CB_Buff::NodePtr;
using EType = CSON::Element::EElementType;

bool InMockWorld(const CB_Manager& manager) { return manager.WorldMode() == CB_Manager::EWorldMode::MOCK; }

// Whether the unit of the owner's size may stand at the point: no unit (but the bypassed ones)
// and no blocked area of the field is in the way.
bool Free(CB_Manager& manager, const CB_UnitObject& owner, CGridVector point, const std::vector<int32_t>* bypass) {
  // Without a collision manager every point counts as free.
  if (!manager.Collision) return true;
  return !manager.Collision->IsObjectCollides(owner.m_id, point, owner.m_radius, false, false,
                                              CB_Manager_Collision::EUnitCollideMode::BLOCK, false, bypass);
}

// The node that attached a buff, read from its parameters (an empty node without the keys).
NodePtr NodeOf(const std::shared_ptr<CSON>& params) {
  return params ? CB_ActionNode::FromCSON(*params) : std::make_shared<CB_ActionNode>();
}

// A length read as grid units or as a plain number.
float Length(const CSON* params, std::string_view key, float defaultValue) {
  // Missing parameters, a missing key or an element of another type all give the default.
  if (!params) return defaultValue;
  const int32_t index = params->IndexOfKey(key);
  if (index < 0) return defaultValue;
  const CSON::ElementPtr& e = params->Elements()[static_cast<size_t>(index)];
  if (e->ElementType() == EType::GRID || e->ElementType() == EType::FLOAT || e->ElementType() == EType::INTEGER)
    return e->GridUnit().unit;
  return defaultValue;
}

// The action row of the id; none for an empty id.
std::shared_ptr<CB_ActionData> Row(const std::string& id) {
  // Callers take a null row to mean that no such action was set, and skip it.
  return id.empty() ? nullptr : CDatabase::Action().GetData(id);
}

}  // namespace

// Gives a unit-length direction. DIRECTIONAL uses the node's own direction, or the line from its
// start to its action position if that is zero. RADIAL points from the action position to the
// unit: from (2, 0) to a unit at (5, 4) the difference is (3, 4), which becomes (0.6, 0.8). A unit
// standing exactly on the action position has no such direction and takes the line instead.
CGridVector CKnockBackPath::Direction(const CB_ActionNode& node, CGridVector unitPosition, EKnockBackType type) {
  const CGridVector line = node.m_actionPosition - node.m_posUnitStart;
  CGridVector d = node.m_direction == CGridVector::zero() ? line : node.m_direction;
  if (type == EKnockBackType::RADIAL) {
    d = unitPosition - node.m_actionPosition;
    if (d == CGridVector::zero()) d = line;
  }
  return d.normalized();
}

// ---- Knock-back ----

const std::vector<std::string>* CB_Buff_KnockBack::DefaultBuffTag() const {
  // Static, so the returned pointer stays valid after the call.
  static const std::vector<std::string> tags{"KnockBack"};
  return &tags;
}

void CB_Buff_KnockBack::OnAttach() {
  CB_Buff_General::OnAttach();
  CB_Manager* manager = CB_Manager::Instance();
  UnitPtr owner = unitObject();
  // In a mock world nothing is moved or recorded, but the buff still detaches below.
  if (manager && owner && !InMockWorld(*manager) && !IsDead()) {
    std::shared_ptr<CSON> params = Params();
    buffInfo.KnockBackType = ParamEnum("KnockBackType", EKnockBackType::DIRECTIONAL);
    buffInfo.Distance = Length(params.get(), "Distance", 0.0f);
    buffInfo.Degree = ParamFloat("Degree", 0.0f);
    buffInfo.AnimYOffset = ParamFloat("AnimYOffset", 0.0f);
    buffInfo.AnimTime = ParamFloat("AnimTime", 0.3f);
    buffInfo.AnimDelay = ParamFloat("AnimDelay", 0.05f);
    buffInfo.MoveEase = ParamEnum("MoveEase", engine::Ease::OutQuad);
    buffInfo.EnterEase = ParamEnum("EnterEase", engine::Ease::OutQuad);
    buffInfo.ExitEase = ParamEnum("ExitEase", engine::Ease::InQuad);
    buffInfo.KnockBackBypass.clear();
    if (std::shared_ptr<CSON> list = ParamArray("KnockBackBypass"))
      for (int32_t i = 0; i < list->Count(); ++i) {
        CSON::ElementPtr e = list->Item(i);
        if (e && e->ElementType() == EType::STRING)
          if (auto v = enumnames::Parse<EKnockBackBypass>(e->RawString())) buffInfo.KnockBackBypass.push_back(*v);
        // Entries may be names or numbers. Of the numbers only 0 is accepted, and unknown names
        // are dropped.
        if (e && e->ElementType() == EType::INTEGER && e->RawInt() == 0)
          buffInfo.KnockBackBypass.push_back(EKnockBackBypass::BUFF_CASTER);
      }

    const NodePtr node = NodeOf(params);
    const CGridVector d = CKnockBackPath::Direction(*node, owner->m_position, buffInfo.KnockBackType);
    // The direction turned by a quarter, used to slip past a blocked point: (1, 0) gives (0, -1).
    const CGridVector side(d.y.unit, -d.x.unit);
    // The unit's status is a factor on the distance, not a length of its own. A distance of 3 with
    // a status of 0.5 becomes 1.5, which is one whole step. A status that is not a number leaves
    // the distance alone.
    CSON::ElementPtr length = owner->GetStatus("KnockBackLength");
    if (length && (length->ElementType() == EType::INTEGER || length->ElementType() == EType::FLOAT))
      buffInfo.Distance = buffInfo.Distance * length->Float();
    std::vector<int32_t> bypass;
    BuffDataPtr record = buffData();
    // With BUFF_CASTER in the list, the caster does not count as being in the way.
    for (EKnockBackBypass b : buffInfo.KnockBackBypass)
      if (b == EKnockBackBypass::BUFF_CASTER && record) bypass.push_back(record->m_casterID);

    const CGridVector origin = owner->m_position;
    CGridVector result = origin;
    hit = false;
    const auto free = [&](CGridVector q) { return Free(*manager, *owner, q, &bypass); };
    const auto snap = [&](CGridVector q) { return CGridVector::NearestGrid(node->m_posUnitStart, q); };
    const float distance = buffInfo.Distance;
    // The fraction is cut off and the sign kept apart: 2.7 gives two steps forward, -2.7 two steps
    // backward. Anything between -1 and 1 gives none, so the unit stays but can still turn.
    const int32_t steps = distance >= 1.0f ? static_cast<int32_t>(distance) : distance <= -1.0f ? static_cast<int32_t>(-distance) : 0;
    const float sign = distance < 0.0f ? -1.0f : 1.0f;
    for (int32_t s = 1; s <= steps; ++s) {
      // Each step is measured from the origin along the straight line and not from the last
      // result, so a slip to the side does not add up.
      const CGridVector straight = origin + d * (sign * static_cast<float>(s));
      CGridVector q = snap(straight);
      if (free(q)) {
        result = q;
        continue;
      }
      // Any blocked step counts as a hit, even if the unit slips past it. With origin (0, 0),
      // direction (1, 0) and distance 3, a block at (2, 0) tries a point 0.75 to one side, then to
      // the other. If either is free, the walk goes on to (3, 0). If neither is, it ends and the
      // unit stays at the last free point.
      hit = true;
      const CGridVector left = snap(straight + side * 0.75f);
      const CGridVector right = snap(straight - side * 0.75f);
      if (free(left)) result = left;
      else if (free(right)) result = right;
      else break;
    }
    // The "RotateDegree" status scales the turn and counts as 1 when absent: 90 degrees with a
    // status of 0.5 turn the unit by 45.
    const float turn = buffInfo.Degree * owner->GetStatusFloat("RotateDegree", 1.0f);
    CB_BuffStepRecorder::MoveLook look;
    look.time = buffInfo.AnimTime;
    look.delay = buffInfo.AnimDelay;
    look.ease = buffInfo.MoveEase;
    look.turnEase = engine::Ease::OutExpo;
    look.hop = buffInfo.AnimYOffset;
    look.enterEase = buffInfo.EnterEase;
    look.exitEase = buffInfo.ExitEase;
    CB_BuffStepRecorder::Move(owner->m_id, result.x.unit, result.y.unit, turn, look);
    owner->m_position = result;
    owner->m_rotation = CRotation(owner->m_rotation.degree + turn);
    owner->CleanAllCachedStatus();
    // Comes after the position and rotation are written, so the attached buffs and the reactions
    // see the unit where it ended up.
    if (hit) {
      AttachBuffToTargets(owner);
      for (const BuffDataPtr& r : CB_Buff::GetBuffOnUnit(*owner, "OnKnockBackHit"))
        if (auto reaction = std::dynamic_pointer_cast<CB_Buff_OnKnockBackHit>(r->m_buff()))
          reaction->OnKnockBackHit(ActionNode() ? ActionNode() : node);
    }
  }
  // Outside the condition, so the buff also leaves when there was nothing to do.
  Detach();
}

// ---- Teleport on damage ----

void CB_Buff_TeleportOnDamage::OnAttach() {
  CB_Manager* manager = CB_Manager::Instance();
  UnitPtr owner = unitObject();
  BuffDataPtr record = buffData();
  if (manager && owner && record) {
    const std::shared_ptr<CSON>& params = record->m_param;
    // Written by name or by number, as the knock-back's own setting.
    EKnockBackType type = EKnockBackType::DIRECTIONAL;
    // A name or number that is not a known type falls back to DIRECTIONAL.
    if (CSON::ElementPtr e = params && params->ContainsKey("KnockBackType") ? params->Item(std::string_view("KnockBackType")) : nullptr) {
      if (e->ElementType() == CSON::Element::EElementType::STRING)
        type = enumnames::Parse<EKnockBackType>(e->RawString()).value_or(EKnockBackType::DIRECTIONAL);
      else if (e->ElementType() == CSON::Element::EElementType::INTEGER &&
               enumnames::NameOf(static_cast<EKnockBackType>(e->RawInt())))
        type = static_cast<EKnockBackType>(e->RawInt());
    }
    const float distance = Length(params.get(), "Distance", 0.0f);
    const NodePtr node = NodeOf(params);
    const CGridVector d = CKnockBackPath::Direction(*node, owner->m_position, type);
    const CGridVector origin = owner->m_position;
    const auto snap = [&](CGridVector q) { return CGridVector::NearestGrid(node->m_posUnitStart, q); };
    CGridVector result = origin;
    // Counted as for the knock-back: whole steps only, with the sign held separately.
    const int32_t steps = distance >= 1.0f ? static_cast<int32_t>(distance) : distance <= -1.0f ? static_cast<int32_t>(-distance) : 0;
    const float sign = distance < 0.0f ? -1.0f : 1.0f;
    for (int32_t s = 1; s <= steps; ++s) {
      const CGridVector q = snap(origin + d * (sign * static_cast<float>(s)));
      // No one is bypassed here, so the caster blocks like any other unit.
      if (Free(*manager, *owner, q, nullptr)) {
        result = q;
        continue;
      }
      // A block ends the walk at the step before it, with no slip to the side and no hit reaction.
      // If the very first step is blocked, this is the origin snapped to the grid.
      result = snap(origin + d * (sign * static_cast<float>(s - 1)));
      break;
    }
    owner->m_position = result;
    owner->CleanAllCachedStatus();
    CB_BuffStepRecorder::Move(owner->m_id, result.x.unit, result.y.unit, 0.0f);
    CB_BuffStepRecorder::HudRefresh(*owner);
  }
  Detach();
}

// ---- Teleport to the back ----

std::optional<std::vector<CDatabaseRow>> CB_Buff_TeleportToBack::GetSubDatabaseRowIds() {
  std::vector<CDatabaseRow> rows = CB_Buff_General::GetSubDatabaseRowIds().value_or(std::vector<CDatabaseRow>{});
  for (const char* key : {"ActionId", "MoveId"}) {
    const CDatabaseRow row{EDatabaseType::ACTION, ParamString(key, "")};
    // Empty ids are left out, and so is a row that is already listed, for example when both keys
    // name the same action.
    if (!row.RowId.empty() && std::find(rows.begin(), rows.end(), row) == rows.end()) rows.push_back(row);
  }
  return rows;
}

void CB_Buff_TeleportToBack::OnAttach() {
  CB_Buff_General::OnAttach();
  UnitPtr owner = unitObject();
  BuffDataPtr record = buffData();
  UnitPtr caster = record ? record->CasterUnitObject() : nullptr;
  // The move action is required: without a valid MoveId neither the move nor the follow-up is
  // performed.
  std::shared_ptr<CB_ActionData> moveRow = Row(ParamString("MoveId", ""));
  std::shared_ptr<CB_Action> move = moveRow ? CB_Action::Get(moveRow) : nullptr;
  CBS_Manager* scene = CBS_Manager::Instance();
  CBS_FieldMarker* marker = scene ? scene->m_fieldMarker.Get() : nullptr;
  if (owner && caster && move && marker && !IsDead()) {
    // One node serves all candidates; only its action position and end point change from try to
    // try.
    NodePtr moveNode = CB_ActionNode::Build(moveRow, caster.get(), EWeaponQuality::NONE, true);
    moveNode->m_posUnitStart = caster->m_position;
    moveNode->m_TargetUnitIds.push_back(owner->m_id);
    // The point at the owner's back where the two circles just touch. An owner at (5, 0) with
    // rotation 0 and two radii of 0.5 give (4, 0).
    const CGridVector behind = owner->m_position - CGridVector::Rotate(CGridVector::right(), owner->m_rotation) *
                                                       (owner->m_radius.unit + caster->m_radius.unit);
    // Points are sought for the caster's size, since it is the caster who will stand there, and no
    // farther than MaxRadius from the ideal point.
    std::shared_ptr<std::vector<CGridVector>> points =
        marker->GetAllPoints(behind, caster->m_radius, ParamGridUnit("MaxRadius", 0.0f));
    std::vector<CGridVector> candidates = points ? *points : std::vector<CGridVector>{};
    CB_Utility::SortGridVectorList_NearestPosition(candidates, behind, false);
    for (const CGridVector& p : candidates) {
      moveNode->m_actionPosition = p;
      moveNode->m_posUnitEnd = p;
      // The node is processed again after each change of the point, so that Valid judges the
      // current candidate.
      move->ProcessActionNode(caster, nullptr, moveNode);
      if (!move->Valid(caster, moveNode)) continue;
      CB_Buff_DoAction::PerformSingleAction(caster, moveNode);
      std::shared_ptr<CB_ActionData> followRow = Row(ParamString("ActionId", ""));
      // Built only after the move has been performed, so the follow-up starts from the caster's
      // state at that time. If it is missing or not valid, the move still stands.
      if (std::shared_ptr<CB_Action> follow = followRow ? CB_Action::Get(followRow) : nullptr) {
        NodePtr node = CB_ActionNode::Build(followRow, caster.get(), EWeaponQuality::NONE, true);
        node->m_TargetUnitIds = {owner->m_id};
        node->m_actionPosition = owner->m_position;
        follow->ProcessActionNode(caster, owner, node);
        if (follow->Valid(caster, node)) CB_Buff_DoAction::PerformSingleAction(caster, node);
      }
      // The first valid point is the nearest one, and the caster moves only once. If no point is
      // valid, nothing is performed at all.
      break;
    }
  }
  Detach();
}

// ---- Rotate ----

void CB_Buff_Rotate::OnAttach() {
  UnitPtr owner = unitObject();
  if (owner) {
    const float degree = ParamFloat("Degree", 180.0f);
    // A half-second turn while the view is lifted and set down again.
    CB_BuffStepRecorder::MoveLook look;
    look.time = 0.5f;
    look.delay = 0.0f;
    look.raise = 0.5f;
    // The unit's own position is passed as the target, so the view turns on the spot.
    CB_BuffStepRecorder::Move(owner->m_id, owner->m_position.x.unit, owner->m_position.y.unit, degree, look);
    // The turn is added to the current rotation: from 90 degrees, the default of 180 leads to 270.
    owner->m_rotation = CRotation(owner->m_rotation.degree + degree);
    // The HUD is refreshed once the turn has played, as the next step of the battle's queue.
    CB_Manager* manager = CB_Manager::Instance();
    // Only the true world with a running queue moves on to the next step. Otherwise the refresh is
    // recorded without one.
    if (manager && manager->WorldMode() == CB_Manager::EWorldMode::TRUE && CB_Coroutine::Instance())
      CB_Coroutine_Utility::SubAction(CB_Coroutine_Utility::SubAction() + 1);
    CB_BuffStepRecorder::HudRefresh(*owner);
  }
  Detach();
}
