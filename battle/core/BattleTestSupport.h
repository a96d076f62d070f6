#pragma once
// What the battle manager's tests share: unit views that play a scripted turn and write what they
// saw into a trace, a field buff that spawns the teams of the battle parameters as the battle
// modes will, a buff that sets a unit's delay recovery rate, and a helper that runs a battle
// step task for a bounded number of steps.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "battle/core/CB_Manager.h"
#include "core/math/CB_Setting.h"
#include "player/CB_TeamData.h"
#include "battle/core/IB_UnitView.h"
#include "battle/modes/CB_FieldBuff.h"
#include "battle/units/CB_UnitObject.h"
#include "battle/units/UnitTestSupport.h"

namespace battletest {

// The lines a scripted battle writes, in order.
struct Trace {
  std::vector<std::string> lines;
  void Add(std::string line) { lines.push_back(std::move(line)); }
  std::string Text() const {
    std::string out;
    for (const auto& line : lines) out += line + "\n";
    return out;
  }
};

inline Trace& SharedTrace() {
  static Trace trace;
  return trace;
}

inline std::string UnitLabel(const CB_UnitObject::UnitPtr& unit) {
  if (!unit) return "none";
  return unit->m_name.value_or(unit->unitData ? unit->unitData->m_id : std::string("?"));
}

// A unit view whose turn runs a script; it raises the player's gauge at its own turn start and
// end as a player-controlled view does.
class ScriptedView : public IB_UnitView {
 public:
  using Script = std::function<void(CB_Manager&, const CB_UnitObject::UnitPtr&)>;

  ScriptedView(int32_t id, EBehaviourType behaviour) : id_(id), behaviour_(behaviour) {}

  CB_UnitObject::UnitPtr Unit() const {
    CB_Manager* m = CB_Manager::Instance();
    return m ? m->TrueWorldData()->GetUnitObject(id_) : nullptr;
  }
  void _BaseOnCreate() override {
    if (auto unit = Unit()) unit->OnCreate();
  }
  engine::IEnumerator _BaseOnTick() override {
    phase_ = EUnitPhase::TICK;
    if (auto unit = Unit(); unit && unit->IsAlive()) return unit->OnTick();
    return nullptr;
  }
  engine::IEnumerator _BaseOnTickEnd() override {
    phase_ = EUnitPhase::TICK_END;
    if (auto unit = Unit(); unit && unit->IsAlive()) return unit->OnTickEnd();
    return nullptr;
  }
  engine::IEnumerator _BaseSelfTurnStart(std::shared_ptr<CB_TurnData>) override {
    phase_ = EUnitPhase::TURN_START;
    if (behaviour_ == EBehaviourType::MANUAL)
      CB_Manager::Instance()->FillGauge(Unit()->m_team, CB_Setting::CARD_GAUGE_TURN_ENDED(), true);
    return Unit()->OnSelfTurnStart();
  }
  engine::IEnumerator _BaseSelfTurnEnd(std::shared_ptr<CB_TurnData>) override {
    phase_ = EUnitPhase::TURN_END;
    if (behaviour_ == EBehaviourType::MANUAL)
      CB_Manager::Instance()->FillGauge(Unit()->m_team, CB_Setting::CARD_GAUGE_TURN_ENDED(), true);
    return Unit()->OnSelfTurnEnd();
  }
  engine::IEnumerator _Turn(std::shared_ptr<CB_TurnData> turn) override {
    phase_ = EUnitPhase::TURN;
    auto unit = Unit();
    if (script) script(*CB_Manager::Instance(), unit);
    // An action costs the unit its delay again.
    if (unit) unit->m_delay.AtlerDelayToTail(actionDelay);
    return nullptr;
  }
  engine::IEnumerator OnSingleAction(std::shared_ptr<CB_TurnData>, std::shared_ptr<CB_ActionNode>,
                                     std::shared_ptr<CB_Skill>) override {
    ++singleActions;
    return nullptr;
  }
  EUnitPhase unitPhase() const override { return phase_; }
  EBehaviourType behaviourType() const override { return behaviour_; }
  void ResumeState(const State& state) override { phase_ = state.UnitPhase; }
  void UpdateHud(const std::shared_ptr<CB_UnitObject>&) override { ++hudUpdates; }
  engine::GameObject* ViewObject() const override { return object.Get(); }

  Script script;
  // The scene object a test gives the view (none by default).
  engine::Ref<engine::GameObject> object;
  int32_t actionDelay = 100;
  int singleActions = 0;
  int hudUpdates = 0;
  EUnitPhase phase_ = EUnitPhase::SETUP;

 private:
  int32_t id_;
  EBehaviourType behaviour_;
};

// The views made for spawned units, by unit id, with a script chosen by the unit's name.
struct Views {
  std::unordered_map<int32_t, std::shared_ptr<ScriptedView>> byId;
  std::function<void(ScriptedView&, int32_t unitId)> configure;

  void Install() {
    IB_UnitView::ViewFactory() = [this](int32_t id, IB_UnitView::EBehaviourType behaviour,
                                        const std::shared_ptr<CSON>&) -> std::shared_ptr<IB_UnitView> {
      auto view = std::make_shared<ScriptedView>(id, behaviour);
      byId[id] = view;
      if (configure) configure(*view, id);
      return view;
    };
  }
};

// Spawns the Player1 and Enemy team records as the battle modes do: each unit at its formation
// place, the player's units played by hand, the enemies by their decisions. Writes every custom
// event it hears into the shared trace.
class TestTeamsFieldBuff : public CB_FieldBuff {
 public:
  std::string GetBuffClassName() const override { return "TestTeams"; }
  void OnPhaseSpawnUnit() override {
    CB_Manager* manager = CB_Manager::Instance();
    for (EB_Team team : {EB_Team::Player1, EB_Team::Enemy}) {
      auto record = manager->TrueWorldData()->GetTeamStatus(team)->teamData;
      if (!record) continue;
      for (size_t i = 0; i < record->m_unit.size(); ++i) {
        const auto& entry = record->m_unit[i];
        if (entry.m_unitId.empty()) continue;
        CB_Manager::SpawnUnitParameter sud;
        sud.unitId = entry.m_unitId;
        sud.name = std::string(team == EB_Team::Player1 ? "P" : "E") + std::to_string(i);
        sud.position = entry.FormationPos;
        sud.team = team;
        sud.teamIndex = static_cast<int32_t>(i);
        sud.level = entry.m_UnitLevel;
        if (team == EB_Team::Player1) sud.unitParam->SetBoolean("TeamMember", true);
        sud.behaviour = team == EB_Team::Player1 ? IB_UnitView::EBehaviourType::MANUAL
                                                 : IB_UnitView::EBehaviourType::AI_BASIC;
        manager->SpawnUnit(sud, false);
      }
    }
  }
  // The enemies still standing.
  void GetStatus(const std::string& key, CSON& object) override {
    if (!key.empty()) return;
    CB_Manager* manager = CB_Manager::Instance();
    int32_t living = 0;
    for (int32_t id : manager->TrueWorldData()->GetTeamStatus(EB_Team::Enemy)->m_units)
      if (auto unit = manager->TrueWorldData()->GetUnitObject(id); unit && unit->IsAlive()) ++living;
    object.SetInt("Any", object.GetInt("Any", 0) + living);
  }
  engine::IEnumerator OnCustomEvent(const std::string& eventName, const std::shared_ptr<CSON>& param) override {
    std::string line = "event " + eventName;
    if (param && param->ContainsKey("UnitId")) line += " " + std::to_string(param->GetInt("UnitId", 0));
    SharedTrace().Add(line);
    return nullptr;
  }
};
CLIENT_REGISTER_FIELD_BUFF(TestTeamsFieldBuff, "TestTeams");

// Sets the float status "DelayRecoverRate" to its parameter "Rate".
class TestRateBuff : public CB_Buff {
 public:
  std::string GetBuffClassName() const override { return "TestRate"; }
  void OnGetStatus(CSON::Element& output) override {
    if (output.Key() != "DelayRecoverRate") return;
    auto record = buffData();
    output.Float(record && record->m_param ? record->m_param->GetFloat("Rate", 1.0f) : 1.0f);
  }
};
CLIENT_REGISTER_BUFF(TestRateBuff, "TestRate");

inline void SetRate(const CB_UnitObject::UnitPtr& unit, float rate) {
  auto param = std::make_shared<CSON>();
  param->SetFloat("Rate", rate);
  unit->AttachBuff(unit, "TestRate", param);
  unit->CleanAllCachedStatus();
}

// Runs a step task for at most the given number of steps; true when it ended.
inline bool RunBounded(engine::IEnumerator task, int maxSteps = 100000) {
  for (int i = 0; i < maxSteps; ++i)
    if (!task.MoveNext()) return true;
  return false;
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace battletest
