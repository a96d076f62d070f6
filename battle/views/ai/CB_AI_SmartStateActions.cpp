/*
 * Lets a decision graph drive a unit's turn by way of its view. On entering a state an action
 * reads its graph variables, asks the view, sends one outcome event and finishes. Skill use and
 * movement take longer: they start a coroutine on the view and return unfinished, and the callback
 * handed to the view sends the event and finishes the action later. The skill search writes the
 * index that skill use reads, so a graph can join the two through one variable. Without a view the
 * actions report failure, except the turn end, which just finishes.
 */
#include "battle/views/ai/CB_AI_SmartStateActions.h"

#include <sstream>

#include "battle/units/CB_Skill.h"
#include "data/CDatabase.h"
#include "engine/fsm/FsmInstance.h"

using engine::FsmFieldDecl;
using engine::FsmVariableKind;
using Smart = CB_UnitView_AI_Smart;

// Graphs refer to actions by these texts, so renaming one breaks the graphs that use it. The
// prefix keeps UseSkill here apart from the action registered plainly as "UseSkill".
CLIENT_REGISTER_FSM_ACTION(CB_UnitView_AI_Smart::TurnEnd, "CB_UnitView_AI_Smart.TurnEnd");
CLIENT_REGISTER_FSM_ACTION(CB_UnitView_AI_Smart::GetNextAvailableSkill, "CB_UnitView_AI_Smart.GetNextAvailableSkill");
CLIENT_REGISTER_FSM_ACTION(CB_UnitView_AI_Smart::UseSkill, "CB_UnitView_AI_Smart.UseSkill");
CLIENT_REGISTER_FSM_ACTION(CB_UnitView_AI_Smart::UnitStateAction, "CB_UnitView_AI_Smart.UnitStateAction");
CLIENT_REGISTER_FSM_ACTION(CB_UnitView_AI_Smart::AnyPossibleSkill, "CB_UnitView_AI_Smart.AnyPossibleSkill");

namespace {

FsmFieldDecl Var(std::string_view name, FsmVariableKind kind) { return {name, FsmFieldDecl::Use::Variable, kind, nullptr}; }
FsmFieldDecl Event(std::string_view name) { return {name, FsmFieldDecl::Use::Event, FsmVariableKind::String, nullptr}; }

// The names of a list field: texts separated by commas, blanks around them dropped.
std::vector<std::string> Names(const std::string& text) {
  std::vector<std::string> out;
  std::stringstream in(text);
  // Empty and blank parts are skipped: "A, ,B" gives A and B. The order of the text is kept.
  for (std::string part; std::getline(in, part, ',');) {
    const auto b = part.find_first_not_of(" \t"), e = part.find_last_not_of(" \t");
    if (b != std::string::npos) out.push_back(part.substr(b, e - b + 1));
  }
  return out;
}

}  // namespace

CB_UnitView_AI_Smart* CB_UnitView_AI_Smart::FsmActionBase::UnitView() {
  // While nothing is held the variable is looked up again, so one that is filled late is still
  // found. The cast below yields null for a view of another type, which callers must handle.
  if (!_UnitView && Fsm()) _UnitView = engine::Ref<engine::Object>(Fsm()->GetObjectVariable("UnitView"));
  return dynamic_cast<CB_UnitView_AI_Smart*>(_UnitView.Get());
}

// ---- TurnEnd ----
std::vector<FsmFieldDecl> Smart::TurnEnd::FieldDecls() const { return {}; }
void Smart::TurnEnd::OnEnter() {
  if (Smart* view = UnitView()) view->FSM_ActionEnd();
  Finish();
}

// ---- GetNextAvailableSkill ----
std::vector<FsmFieldDecl> Smart::GetNextAvailableSkill::FieldDecls() const {
  return {Var("SkillIndex", FsmVariableKind::Int), Event("OnSuccess"), Event("OnNoSkillAvaiable")};
}
void Smart::GetNextAvailableSkill::OnEnter() {
  Smart* view = UnitView();
  const auto skills = view ? view->GetAllSkills() : std::vector<SkillPtr>{};
  // The search includes the starting index itself: from 1, with skill 1 uncharged and skill 2
  // charged, it stores 2. Entering again with 2 finds the same skill while it stays charged, so a
  // graph must raise the index to move on. Negative starts count as 0.
  for (int32_t i = std::max(GetInt("SkillIndex"), 0); i < static_cast<int32_t>(skills.size()); ++i)
    if (skills[static_cast<size_t>(i)] && skills[static_cast<size_t>(i)]->ChargeComplete()) {
      SetInt("SkillIndex", i);
      SendEvent("OnSuccess");
      Finish();
      return;
    }
  SendEvent("OnNoSkillAvaiable");
  Finish();
}

// ---- UseSkill ----
std::vector<FsmFieldDecl> Smart::UseSkill::FieldDecls() const {
  return {Var("SkillIndex", FsmVariableKind::Int), Var("MoveIfLocationNotAvailable", FsmVariableKind::Bool),
          Event("OnSuccess"), Event("OnNoSPLeft"), Event("OnLocationNotFound"), Event("OnNoSkillAvaiable")};
}
void Smart::UseSkill::OnEnter() {
  Smart* view = UnitView();
  const int32_t index = GetInt("SkillIndex");
  const auto skills = view ? view->GetAllSkills() : std::vector<SkillPtr>{};
  // The index comes from a graph variable and need not fit this unit's skill list, so it is
  // checked before it is used below.
  if (!view || index < 0 || index >= static_cast<int32_t>(skills.size())) {
    SendEvent("OnNoSkillAvaiable");
    Finish();
    return;
  }
  // The coroutine may report after the action is gone. A weak pointer keeps the callback from
  // prolonging the action's life, and a late report then does nothing.
  std::weak_ptr<engine::FsmStateAction> weak = WeakSelf();
  auto report = [weak](FSM_UseSkillResult r) {
    auto self = std::static_pointer_cast<UseSkill>(weak.lock());
    if (!self) return;
    using R = FSM_UseSkillResult;
    // Results not named here end as OnNoSkillAvaiable. The event texts must match those in
    // FieldDecls, spelling included.
    self->SendEvent(r == R::Succeed                ? "OnSuccess"
                    : r == R::LocationNotAvailable ? "OnLocationNotFound"
                    : r == R::NoSPLeft             ? "OnNoSPLeft"
                                                   : "OnNoSkillAvaiable");
    self->Finish();
  };
  view->StartCoroutine(view->FSM_UseSkill(skills[static_cast<size_t>(index)], GetBool("MoveIfLocationNotAvailable"), report));
}

// ---- UnitStateAction ----
std::vector<FsmFieldDecl> Smart::UnitStateAction::FieldDecls() const {
  return {Var("StateName", FsmVariableKind::String), Event("OnSuccess"), Event("OnTurnEnd"), Event("OnFailure")};
}
void Smart::UnitStateAction::OnEnter() {
  Smart* view = UnitView();
  if (!view) {
    SendEvent("OnFailure");
    Finish();
    return;
  }
  std::weak_ptr<engine::FsmStateAction> weak = WeakSelf();
  auto report = [weak](FSM_UnitStateActionResult r) {
    auto self = std::static_pointer_cast<UnitStateAction>(weak.lock());
    if (!self) return;
    using R = FSM_UnitStateActionResult;
    // Results other than TurnEnd and NotAvailable count as success, so a new failure result needs
    // its own branch here.
    self->SendEvent(r == R::TurnEnd ? "OnTurnEnd" : r == R::NotAvailable ? "OnFailure" : "OnSuccess");
    self->Finish();
  };
  // StateName may hold several names separated by commas; the view gets them as a list in that
  // order.
  view->StartCoroutine(view->FSM_UnitStateAction(Names(GetText("StateName")), report));
}

// ---- AnyPossibleSkill ----
std::vector<FsmFieldDecl> Smart::AnyPossibleSkill::FieldDecls() const { return {Event("OnSuccess"), Event("OnFailure")}; }
void Smart::AnyPossibleSkill::OnEnter() {
  Smart* view = UnitView();
  auto unit = view ? view->unitObject() : nullptr;
  // A skill counts only when it is charged, its action has a table row and CheckSP accepts that
  // row. The first such skill settles the answer; nothing is used or stored.
  if (view)
    for (const auto& skill : view->GetAllSkills())
      if (skill && skill->ChargeComplete())
        if (auto row = CDatabase::Action().GetData(skill->Actionid); row && CheckSP(unit, {row})) {
          SendEvent("OnSuccess");
          Finish();
          return;
        }
  SendEvent("OnFailure");
  Finish();
}
