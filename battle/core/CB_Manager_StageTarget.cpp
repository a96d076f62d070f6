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

// The first fault of one list, or empty. A row with no known target is passed over with a line, as
// the battle builds nothing for it, except in a list that must hold (the win list) when no row of it
// is known: that battle could never be won.
std::string Fault(const std::string& rowName, std::string_view listName,
                  const CB_Manager::CB_Manager_StageTarget::ParamList& params, bool strict, bool countersRequired) {
  bool anyKnown = false;
  for (const auto& param : params)
    if (param && !IStageTarget::KnownKey(*param).empty()) anyKnown = true;
  for (const auto& param : params) {
    const std::string_view key = param ? IStageTarget::KnownKey(*param) : std::string_view();
    if (key.empty()) {
      const std::string what = param ? "no known target key in " + param->ToJsonString() : std::string("an empty target");
      if (strict && !anyKnown) return what;
      engine::Debug::LogWarning("Stage targets of " + rowName + ": a " + std::string(listName) + " row is skipped, " + what);
      continue;
    }
    if (!countersRequired) continue;
    for (std::string_view counter : IStageTarget::SavedCounterKeys(key))
      if (!param->ContainsKey(counter)) return "target " + std::string(key) + " lacks its counter " + std::string(counter);
  }
  return std::string();
}

// The lists in the order win, lose, extra, clear.
bool Check(const std::string& rowName, const std::vector<const CB_Manager::CB_Manager_StageTarget::ParamList*>& lists,
           bool countersRequired) {
  static constexpr std::string_view kNames[] = {"win", "lose", "extra", "clear"};
  for (size_t i = 0; i < lists.size(); ++i) {
    std::string fault = Fault(rowName, kNames[i < 4 ? i : 3], *lists[i], i == 0, countersRequired);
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
