#include "battle/core/CB_Manager_StageTarget.h"

#include "engine/base/Debug.h"

namespace {

void Fill(CB_Manager::CB_Manager_StageTarget::TargetList& targets,
          const CB_Manager::CB_Manager_StageTarget::ParamList& params) {
  targets.clear();
  for (const auto& param : params) {
    if (!param) continue;
    if (auto target = IStageTarget::GetStageTarget(param->Clone())) targets.push_back(std::move(target));
  }
}

CB_Manager::CB_Manager_StageTarget::ParamList States(const CB_Manager::CB_Manager_StageTarget::TargetList& targets) {
  CB_Manager::CB_Manager_StageTarget::ParamList states;
  states.reserve(targets.size());
  // Copies: a save written on another thread must not read what the targets go on counting.
  for (const auto& target : targets) {
    auto state = target->GetState();
    states.push_back(state ? state->Clone() : nullptr);
  }
  return states;
}

// The first fault of one list, or empty.
std::string Fault(const CB_Manager::CB_Manager_StageTarget::ParamList& params, bool countersRequired) {
  for (const auto& param : params) {
    if (!param) return "an empty target";
    const std::string_view key = IStageTarget::KnownKey(*param);
    if (key.empty()) return "no known target key in " + param->ToJsonString();
    if (!countersRequired) continue;
    for (std::string_view counter : IStageTarget::SavedCounterKeys(key))
      if (!param->ContainsKey(counter)) return "target " + std::string(key) + " lacks its counter " + std::string(counter);
  }
  return std::string();
}

bool Check(const std::string& rowName, const std::vector<const CB_Manager::CB_Manager_StageTarget::ParamList*>& lists,
           bool countersRequired) {
  for (const auto* list : lists) {
    std::string fault = Fault(*list, countersRequired);
    if (fault.empty()) continue;
    engine::Debug::LogError("Stage targets of " + rowName + " refused: " + fault);
    return false;
  }
  return true;
}

}  // namespace

void CB_Manager::CB_Manager_StageTarget::SetTarget(const ParamList& win, const ParamList& lose,
                                                   const ParamList& extraTargets, const ParamList& clearTargets) {
  Fill(Win, win);
  Fill(Lose, lose);
  Fill(ExtraTargets, extraTargets);
  Fill(ClearTargets, clearTargets);
}

void CB_Manager::CB_Manager_StageTarget::GameStart() {
  for (TargetList* list : {&ClearTargets, &ExtraTargets, &Lose, &Win})
    for (const auto& target : *list) target->GameStart();
}

CB_Manager::CB_Manager_StageTarget::State CB_Manager::CB_Manager_StageTarget::GetCurrentState() {
  State state;
  state.targets = States(ExtraTargets);
  state.lose = States(Lose);
  state.win = States(Win);
  state.clear = States(ClearTargets);
  return state;
}

void CB_Manager::CB_Manager_StageTarget::ResumeState(const State& state) {
  SetTarget(state.win, state.lose, state.targets, state.clear);
}

bool CB_Manager::CB_Manager_StageTarget::CheckTargets(const std::string& rowName, const ParamList& win,
                                                      const ParamList& lose, const ParamList& extraTargets,
                                                      const ParamList& clearTargets) {
  return Check(rowName, {&win, &lose, &extraTargets, &clearTargets}, false);
}

bool CB_Manager::CB_Manager_StageTarget::CheckState(const std::string& rowName, const State& state) {
  return Check(rowName, {&state.win, &state.lose, &state.targets, &state.clear}, true);
}
