/*
 * Lets a decision graph read a unit's values, keep flags on it, choose targets and give orders to
 * the simple AI's view. Values travel through graph variables, and outcomes as events that pick
 * the next transition. Units are passed around as their views: the target searches store a view in
 * an object variable, and the orders turn it back into a unit. Reads and flag changes are done at
 * once, while skills, actions and tracing run as coroutines on the view and finish through a
 * callback. The acting view comes from the graph's "UnitView" variable; reads and flags use the
 * unit named in their own field.
 */
#include "battle/views/ai/CB_AI_StateActions.h"

#include <cmath>

#include "battle/core/CB_Manager.h"
#include "battle/core/CB_WorldData.h"
#include "battle/units/CB_UnitObject.h"
#include "battle/views/ai/CB_UnitView_AI_Simple.h"
#include "core/text/NumberText.h"
#include "engine/fsm/FsmInstance.h"
#include "engine/base/Debug.h"

using engine::FsmFieldDecl;
using engine::FsmVariableKind;
using Use = FsmFieldDecl::Use;

// These texts are the type names written in graphs, so a class can be renamed freely but its text
// cannot without changing the graphs.
CLIENT_REGISTER_FSM_ACTION(GetUnitStatus, "GetUnitStatus");
CLIENT_REGISTER_FSM_ACTION(AIFlagOperation, "AIFlagOperation");
CLIENT_REGISTER_FSM_ACTION(CheckActionCount, "CheckActionCount");
CLIENT_REGISTER_FSM_ACTION(FlagOperation, "FlagOperation");
CLIENT_REGISTER_FSM_ACTION(GetUnitStat, "GetUnitStat");
CLIENT_REGISTER_FSM_ACTION(ActionEnd, "ActionEnd");
CLIENT_REGISTER_FSM_ACTION(UseSkill, "UseSkill");
CLIENT_REGISTER_FSM_ACTION(DoAction, "DoAction");
CLIENT_REGISTER_FSM_ACTION(TraceTarget, "TraceTarget");
CLIENT_REGISTER_FSM_ACTION(GetTarget, "GetTarget");
CLIENT_REGISTER_FSM_ACTION(GetTargetInRange, "GetTargetInRange");

namespace {

// The parser matters for Enum variables; other kinds leave it null.
FsmFieldDecl Var(std::string_view name, FsmVariableKind kind, engine::FsmEnumParser parse = nullptr) {
  return {name, Use::Variable, kind, parse};
}
FsmFieldDecl Event(std::string_view name) { return {name, Use::Event, FsmVariableKind::String, nullptr}; }

using UnitPtr = std::shared_ptr<CB_UnitObject>;

// A null view gives a null unit, so callers need just one check for both an unset field and a view
// without a unit.
UnitPtr UnitOf(CB_UnitView* view) { return view ? view->unitObject() : nullptr; }

// The AI flags of a unit: its status object "AI", or a fresh object that is not kept.
std::shared_ptr<CSON> Flags(const UnitPtr& unit) {
  // Flags read from the fresh object come out as the caller's defaults, and flags written to it
  // are lost. The "AI" object must therefore exist on the unit before a graph can keep anything
  // there.
  if (!unit || !unit->m_status->ContainsKey("AI")) return std::make_shared<CSON>();
  auto e = unit->m_status->Item("AI");
  return e->ElementType() == CSON::Element::EElementType::OBJECT ? e->Object() : std::make_shared<CSON>();
}

}  // namespace

CB_UnitView_AI_Simple* FsmActionBase::UnitView() {
  // The lookup is repeated until it yields an object, then that object is kept. The cast below
  // runs on each call and gives null for a view that is not a simple AI.
  if (!_UnitView && Fsm()) _UnitView = engine::Ref<engine::Object>(Fsm()->GetObjectVariable("UnitView"));
  return dynamic_cast<CB_UnitView_AI_Simple*>(_UnitView.Get());
}

// Reads the field anew on each call, unlike UnitView, because a graph may store another target in
// it between two states.
CB_UnitView* FsmActionBase::ViewIn(std::string_view field) const {
  return GetObjectAs<CB_UnitView>(field);
}

// ---- GetUnitStatus ----
std::vector<FsmFieldDecl> GetUnitStatus::FieldDecls() const {
  return {Var("Unit", FsmVariableKind::Object),        Var("StatusName", FsmVariableKind::String),
          Var("DefaultFloat", FsmVariableKind::Float), Var("DefaultInt", FsmVariableKind::Int),
          Var("DefaultString", FsmVariableKind::String), Var("DefaultBool", FsmVariableKind::Bool),
          Var("ReturnFloat", FsmVariableKind::Float),  Var("ReturnInt", FsmVariableKind::Int),
          Var("ReturnString", FsmVariableKind::String), Var("ReturnBool", FsmVariableKind::Bool)};
}
void GetUnitStatus::OnEnter() {
  // The defaults are loaded first and overwritten only by what the status can supply, so a missing
  // unit or an unhandled element type returns them unchanged.
  float f = GetFloat("DefaultFloat");
  int32_t i = GetInt("DefaultInt");
  std::string s = GetText("DefaultString");
  bool b = GetBool("DefaultBool");
  if (UnitPtr unit = UnitOf(ViewIn("Unit"))) {
    auto e = unit->GetStatus(GetText("StatusName"));
    using T = CSON::Element::EElementType;
    switch (e->ElementType()) {
      // One status fills all the return variables it can be converted to: the integer 3 gives 3.0,
      // the text of 3 and true, while 0 gives false.
      case T::INTEGER: i = e->Int(); f = static_cast<float>(i); s = numbertext::Int(i); b = i != 0; break;
      case T::FLOAT:
      // The cast cuts off the fraction, so 2.7 returns 2 as the integer, and 0.5 returns 0 there
      // but still true as the boolean.
      case T::GRID: f = e->Float(); i = static_cast<int32_t>(f); s = numbertext::Float(f); b = f != 0.0f; break;
      case T::STRING:
      // Texts are not parsed into numbers: a status holding "12" sets the string only, and the
      // other three keep their defaults.
      case T::ASSET: s = e->String().value_or(""); break;
      case T::BOOLEAN: b = e->Boolean(); f = b ? 1.0f : 0.0f; i = b ? 1 : 0; s = numbertext::Bool(b); break;
      default: break;
    }
    // The element goes back to its pool here, so its value must be copied out before this call and
    // e not used after it.
    e->ReturnPool();
  }
  SetFloat("ReturnFloat", f);
  SetInt("ReturnInt", i);
  SetText("ReturnString", s);
  SetBool("ReturnBool", b);
  Finish();
}

// ---- AIFlagOperation ----
std::vector<FsmFieldDecl> AIFlagOperation::FieldDecls() const {
  return {Var("Unit", FsmVariableKind::Object),
          Var("Type", FsmVariableKind::Enum, &engine::FsmParseEnum<OperationType>),
          Var("FlagName", FsmVariableKind::String),
          Var("IntValue", FsmVariableKind::Int),
          Var("BoolValue", FsmVariableKind::Bool),
          Var("FloatValue", FsmVariableKind::Float),
          Var("StringValue", FsmVariableKind::String),
          Var("DefaultInt", FsmVariableKind::Int),
          Var("DefaultBool", FsmVariableKind::Bool),
          Var("DefaultFloat", FsmVariableKind::Float),
          Var("DefaultString", FsmVariableKind::String)};
}
void AIFlagOperation::OnEnter() {
  auto flags = Flags(UnitOf(ViewIn("Unit")));
  const std::string name = GetText("FlagName");
  if (GetEnum("Type", OperationType::Set) == OperationType::Get) {
    // Get reads the same flag four times, once per type, each with its own default. The value
    // fields are overwritten, so in this mode they are outputs.
    SetInt("IntValue", flags->GetInt(name, GetInt("DefaultInt")));
    SetBool("BoolValue", flags->GetBoolean(name, GetBool("DefaultBool")));
    SetFloat("FloatValue", flags->GetFloat(name, GetFloat("DefaultFloat")));
    SetText("StringValue", flags->GetString(name, GetText("DefaultString")));
  } else {
    // Set writes only the fields the graph has filled in. Without these checks the unset ones
    // would be written under the same flag name too.
    if (IsSet("IntValue")) flags->SetInt(name, GetInt("IntValue"));
    if (IsSet("BoolValue")) flags->SetBoolean(name, GetBool("BoolValue"));
    if (IsSet("FloatValue")) flags->SetFloat(name, GetFloat("FloatValue"));
    if (IsSet("StringValue")) flags->SetString(name, GetText("StringValue"));
  }
  Finish();
}

// ---- CheckActionCount ----
std::vector<FsmFieldDecl> CheckActionCount::FieldDecls() const {
  return {Var("Unit", FsmVariableKind::Object), Event("OnSuccess"), Event("OnFailure")};
}
void CheckActionCount::OnEnter() {
  UnitPtr unit = UnitOf(ViewIn("Unit"));
  // A unit with neither status may still act, as 0 is less than 1. With MaxActionCount 2 it passes
  // at counts 0 and 1 and fails at 2. No unit counts as failure.
  const bool more = unit && unit->GetStatusInt("ActionCount", 0) < unit->GetStatusInt("MaxActionCount", 1);
  SendEvent(more ? "OnSuccess" : "OnFailure");
  Finish();
}

// ---- FlagOperation ----
std::vector<FsmFieldDecl> FlagOperation::FieldDecls() const {
  return {Var("Unit", FsmVariableKind::Object), Var("Type", FsmVariableKind::Enum, &engine::FsmParseEnum<OperationType>),
          Var("FlagName", FsmVariableKind::String), Var("Value", FsmVariableKind::Float)};
}
void FlagOperation::OnEnter() {
  auto flags = Flags(UnitOf(ViewIn("Unit")));
  const std::string name = GetText("FlagName");
  // The short form of the flag action handles floats only. An absent flag reads as 0, and a Type
  // left unset means Set, so a graph has to ask for Get explicitly.
  if (GetEnum("Type", OperationType::Set) == OperationType::Get)
    SetFloat("Value", flags->GetFloat(name, 0.0f));
  else
    flags->SetFloat(name, GetFloat("Value"));
  Finish();
}

// ---- GetUnitStat ----
std::vector<FsmFieldDecl> GetUnitStat::FieldDecls() const {
  return {Var("Unit", FsmVariableKind::Object), Var("StatType", FsmVariableKind::Enum, &engine::FsmParseEnum<EStatType>),
          Var("CustomType", FsmVariableKind::String), Var("DefaultValue", FsmVariableKind::Float),
          Var("ReturnValue", FsmVariableKind::Float)};
}
void GetUnitStat::OnEnter() {
  float value = GetFloat("DefaultValue");
  if (UnitPtr unit = UnitOf(ViewIn("Unit"))) {
    // An unset StatType means HpPercent, and then CustomType is ignored.
    if (GetEnum("StatType", EStatType::HpPercent) == EStatType::HpPercent) {
      // The result is a fraction and not a number out of a hundred: 30 of 120 hit points gives
      // 0.25. Thresholds in graphs must use the same scale.
      value = static_cast<float>(unit->m_hp) / static_cast<float>(unit->GetStatusInt("HpMax", 1));
    } else {
      auto e = unit->GetStatus(GetText("CustomType"));
      // An element of type NONE means that there is no such status, so the default stays. The
      // value is taken before the element returns to the pool.
      if (e->ElementType() != CSON::Element::EElementType::NONE) value = e->Float();
      e->ReturnPool();
    }
  }
  SetFloat("ReturnValue", value);
  Finish();
}

// ---- ActionEnd ----
std::vector<FsmFieldDecl> ActionEnd::FieldDecls() const { return {}; }
void ActionEnd::OnEnter() {
  if (CB_UnitView_AI_Simple* view = UnitView()) view->FSM_ActionEnd();
  Finish();
}

// ---- UseSkill ----
std::vector<FsmFieldDecl> UseSkill::FieldDecls() const {
  return {Var("Target", FsmVariableKind::Object), Var("SkillTag", FsmVariableKind::String),
          Var("MoveIfLocationNotAvailable", FsmVariableKind::Bool), Event("OnSucced"), Event("OnLocationNotFound"),
          Event("OnNoSkillAvaiable")};
}
void UseSkill::OnEnter() {
  CB_UnitView_AI_Simple* view = UnitView();
  // This action has no event for a missing view, so it reports that no skill is available and the
  // graph can still move on.
  if (!view) {
    SendEvent("OnNoSkillAvaiable");
    Finish();
    return;
  }
  // The callback may run long after OnEnter has returned. Holding the action weakly means that a
  // report arriving after its end is dropped.
  std::weak_ptr<engine::FsmStateAction> weak = WeakSelf();
  auto report = [weak](CB_UnitView_AI_Simple::FSM_UseSkillResult r) {
    auto self = std::static_pointer_cast<UseSkill>(weak.lock());
    if (!self) return;
    using R = CB_UnitView_AI_Simple::FSM_UseSkillResult;
    // "OnSucced" is the spelling declared in FieldDecls and used by DoAction too, while
    // TraceTarget and the target searches use "OnSucceed". A graph must use the one that belongs
    // to the action.
    self->SendEvent(r == R::Succeed ? "OnSucced" : r == R::LocationNotAvailable ? "OnLocationNotFound" : "OnNoSkillAvaiable");
    self->Finish();
  };
  view->StartCoroutine(view->FSM_UseSkill(UnitOf(ViewIn("Target")), GetText("SkillTag"),
                                          GetBool("MoveIfLocationNotAvailable"), report));
}

// ---- DoAction ----
std::vector<FsmFieldDecl> DoAction::FieldDecls() const {
  return {Var("ActionId", FsmVariableKind::String), Var("Target", FsmVariableKind::Object), Event("OnSucced"),
          Event("OnLocationNotFound"), Event("OnNoSpLeft")};
}
void DoAction::OnEnter() {
  CB_UnitView_AI_Simple* view = UnitView();
  if (!view) {
    SendEvent("OnLocationNotFound");
    Finish();
    return;
  }
  std::weak_ptr<engine::FsmStateAction> weak = WeakSelf();
  auto report = [weak](CB_UnitView_AI_Simple::FSM_DoActionResult r) {
    auto self = std::static_pointer_cast<DoAction>(weak.lock());
    if (!self) return;
    using R = CB_UnitView_AI_Simple::FSM_DoActionResult;
    // Whatever is neither success nor a lack of SP is reported as OnLocationNotFound, the same
    // event as for a missing view.
    self->SendEvent(r == R::Succeed ? "OnSucced" : r == R::NoSpLeft ? "OnNoSpLeft" : "OnLocationNotFound");
    self->Finish();
  };
  // The graph cannot choose a weapon quality: the action is run with NORMAL.
  view->StartCoroutine(view->FSM_DoAction(GetText("ActionId"), EWeaponQuality::NORMAL, UnitOf(ViewIn("Target")), report, nullptr));
}

// ---- TraceTarget ----
std::vector<FsmFieldDecl> TraceTarget::FieldDecls() const {
  return {Var("Target", FsmVariableKind::Object), Event("OnSucceed"), Event("OnPathNotFound"), Event("OnNoMoveCount"),
          Event("OnNoSpLeft")};
}
void TraceTarget::OnEnter() {
  CB_UnitView_AI_Simple* view = UnitView();
  if (!view) {
    SendEvent("OnPathNotFound");
    Finish();
    return;
  }
  UnitPtr target = UnitOf(ViewIn("Target"));
  // An empty Target field, or a view without a unit, falls back to the target the AI picks itself,
  // so a graph can trace without a GetTarget state before it.
  if (!target) target = view->GetATarget(CB_AI_Simple::ETarget::NONE);
  std::weak_ptr<engine::FsmStateAction> weak = WeakSelf();
  auto report = [weak](CB_UnitView_AI_FSMBase::FSM_TraceTargetResult r) {
    auto self = std::static_pointer_cast<TraceTarget>(weak.lock());
    if (!self) return;
    using R = CB_UnitView_AI_FSMBase::FSM_TraceTargetResult;
    // The last branch takes every result not named above it, so a new result would be sent as
    // OnNoSpLeft until it gets a branch.
    self->SendEvent(r == R::Succeed        ? "OnSucceed"
                    : r == R::PathNotFound ? "OnPathNotFound"
                    : r == R::NoMoveCount  ? "OnNoMoveCount"
                                           : "OnNoSpLeft");
    self->Finish();
  };
  view->StartCoroutine(view->FSM_TraceTarget(target, report));
}

// ---- GetTarget ----
std::vector<FsmFieldDecl> GetTarget::FieldDecls() const {
  return {Var("ReturnTarget", FsmVariableKind::Object), Event("OnSucceed"), Event("OnNoTarget")};
}
void GetTarget::OnEnter() {
  CB_UnitView_AI_Simple* view = UnitView();
  UnitPtr unit = view ? view->GetATarget(CB_AI_Simple::ETarget::NONE) : nullptr;
  // The graph variable holds views and not units, so a chosen unit without a view is treated as no
  // target. ReturnTarget then keeps its earlier value.
  CB_UnitView* targetView = unit ? CB_UnitView::OfUnit(unit->m_id) : nullptr;
  if (!targetView) {
    SendEvent("OnNoTarget");
    return;
  }
  SetObject("ReturnTarget", targetView);
  SendEvent("OnSucceed");
}

// ---- GetTargetInRange ----
std::vector<FsmFieldDecl> GetTargetInRange::FieldDecls() const {
  return {Var("ReturnTarget", FsmVariableKind::Object),
          Var("TargetType", FsmVariableKind::Enum, &engine::FsmParseEnum<ETargetType>),
          Var("GridRange", FsmVariableKind::Float), Event("OnSucceed"), Event("OnNoTarget")};
}
void GetTargetInRange::OnEnter() {
  CB_UnitView_AI_Simple* view = UnitView();
  UnitPtr self = UnitOf(view);
  CB_Manager* manager = CB_Manager::Instance();
  UnitPtr best;
  if (self && manager && manager->WorldData()) {
    CB_WorldData::UnitList candidates;
    // Only healthy, targetable units are considered, whatever TargetType says.
    manager->WorldData()->GetHealthyTargetableUnits(candidates);
    const auto type = GetEnum("TargetType", ETargetType::ENEMY);
    const float range = GetFloat("GridRange");
    // Scores must exceed -1 to count, so a score of 0 can still win when nothing better is in
    // range.
    float bestValue = -1.0f;
    for (const auto& u : candidates) {
      if (!u) continue;
      const bool same = u->m_team == self->m_team, isSelf = u->m_id == self->m_id;
      // Each clause names what a type leaves out. ENEMY drops the own team and ALLY the others,
      // but ALLY keeps the unit itself; the NO_SELF types drop it. A type without a clause lets
      // everyone through.
      if ((type == ETargetType::ENEMY && same) || (type == ETargetType::ALLY && !same) ||
          (type == ETargetType::ALLY_NO_SELF && (!same || isSelf)) || (type == ETargetType::ALL_NO_SELF && isSelf))
        continue;
      const float d = CGridVector::Distance(u->m_position, self->m_position).unit;
      // The range is exclusive: with GridRange 3 a unit at distance 3 is skipped and one at 2.9 is
      // kept. Written as a negation, the test also skips a distance that is not a number.
      if (!(d < range)) continue;
      // The inverse distance makes nearer units weigh more: 0.5 at distance 2, 0.25 at distance 4.
      // The acting unit's own scoring decides what that weight is worth.
      const float value = self->GetEnemyTargetScore(u, 1.0f / d);
      // The strict comparison keeps the earlier candidate on a tie, so the order of the list
      // decides between equal scores.
      if (value > bestValue) {
        bestValue = value;
        best = u;
      }
    }
  }
  // This covers both an empty search and a winner without a view; the next best unit is not tried
  // in its place.
  CB_UnitView* targetView = best ? CB_UnitView::OfUnit(best->m_id) : nullptr;
  if (!targetView) {
    SendEvent("OnNoTarget");
    return;
  }
  SetObject("ReturnTarget", targetView);
  SendEvent("OnSucceed");
}
