#pragma once
// What the battle unit and buff tests share: a fixture with a live battle manager (its id counter
// and true world), unit records made from a few stats, stub buffs registered under names that
// begin with "Test", and a helper that runs a step task to its end.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "battle/buffs/CB_Buff.h"
#include "battle/buffs/CB_BuffFactory.h"
#include "battle/core/CB_Manager.h"
#include "battle/units/CB_UnitObject.h"
#include "engine/base/Debug.h"
#include "engine/object/GameObject.h"
#include "engine/testing/EngineFixture.h"

namespace unittest {

inline std::shared_ptr<CB_UnitData> Record(int32_t hpMax = 100) {
  auto ud = std::make_shared<CB_UnitData>();
  ud->m_id = "TestUnit";
  ud->m_hpMax = hpMax;
  ud->m_baseDelay = 10;
  ud->m_queueable = true;
  ud->m_targetable = true;
  ud->m_isUnit = true;
  ud->m_param = std::make_shared<CSON>();
  return ud;
}

// Steps a task to its end; returns how many steps yielded.
inline int RunToEnd(engine::IEnumerator task) {
  int steps = 0;
  while (task.MoveNext()) ++steps;
  return steps;
}

// A buff whose behaviour each test sets through hooks; it records the phases it saw.
class TestProbeBuff : public CB_Buff {
 public:
  std::string GetBuffClassName() const override { return "TestProbe"; }
  int32_t Priority() const override { return priority; }
  void OnSetup() override {
    if (auto record = buffData(); record && record->m_param) priority = record->m_param->GetInt("Priority", 0);
  }
  void OnAttach() override {
    if (onAttach) onAttach(*this);
  }
  void OnDetach() override { log.push_back("detach"); }
  void OnSelfBuffAttached(const BuffDataPtr& b) override { log.push_back("attached:" + std::to_string(b->m_buffInstanceID)); }
  void OnSelfBuffDetached(const BuffDataPtr& b) override { log.push_back("detached:" + std::to_string(b->m_buffInstanceID)); }
  void OnGetStatus(CSON::Element& output) override {
    ++statusCalls;
    if (onStatus) onStatus(*this, output);
  }
  engine::IEnumerator OnTick() override {
    ++ticks;
    if (onTick) onTick(*this);
    return nullptr;
  }
  void OnBeforeUnitDead() override {
    if (onBeforeUnitDead) onBeforeUnitDead(*this);
  }
  void OnAfterUnitDead() override { log.push_back("afterUnitDead"); }
  bool OnBeforeGetTarget(const NodePtr&) override {
    ++targetAsks;
    return answerBeforeGetTarget;
  }
  void OnBeingDamage(const UnitPtr&, CB_DamageInfo& info) override {
    if (onBeingDamage) onBeingDamage(info);
  }

  int32_t priority = 0;
  int statusCalls = 0;
  int ticks = 0;
  int targetAsks = 0;
  bool answerBeforeGetTarget = false;
  std::vector<std::string> log;
  std::function<void(TestProbeBuff&)> onAttach;
  std::function<void(TestProbeBuff&, CSON::Element&)> onStatus;
  std::function<void(TestProbeBuff&)> onTick;
  std::function<void(TestProbeBuff&)> onBeforeUnitDead;
  std::function<void(CB_DamageInfo&)> onBeingDamage;
};

// Doubles "HpMax" by its parameter "Factor" (2 when absent).
class TestDoubleHpMaxBuff : public CB_Buff {
 public:
  std::string GetBuffClassName() const override { return "TestDoubleHpMax"; }
  void OnGetStatus(CSON::Element& output) override {
    if (output.Key() != "HpMax") return;
    auto record = buffData();
    const int32_t factor = record && record->m_param ? record->m_param->GetInt("Factor", 2) : 2;
    output.Int(output.Int() * factor);
  }
};

// Adds its parameter "Add" to the integer status under its parameter "Key".
class TestAddStatusBuff : public CB_Buff {
 public:
  std::string GetBuffClassName() const override { return "TestAddStatus"; }
  void OnGetStatus(CSON::Element& output) override {
    auto record = buffData();
    if (!record || output.Key() != record->m_param->GetString("Key", "")) return;
    output.Int(output.Int() + record->m_param->GetInt("Add", 0));
  }
};

CLIENT_REGISTER_BUFF(TestProbeBuff, "TestProbe");
CLIENT_REGISTER_BUFF(TestDoubleHpMaxBuff, "TestDoubleHpMax");
CLIENT_REGISTER_BUFF(TestAddStatusBuff, "TestAddStatus");

template <class T>
T& BuffOf(const CB_UnitObject::BuffDataPtr& record) {
  return static_cast<T&>(*record->m_buff());
}

inline std::shared_ptr<CSON> Params(const std::string& json) { return CSON::FromJSON(json); }

// A fixture with a battle manager, whose world the units of a test are spawned into.
class BattleFixture : public engine::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    manager = engine::GameObject::Create("Battle")->AddComponent<CB_Manager>();
  }

  CB_UnitObject::UnitPtr Spawn(EB_Team team = EB_Team::Player1, int32_t hpMax = 100,
                               std::shared_ptr<CB_UnitData> record = nullptr) {
    if (!record) record = Record(hpMax);
    return manager->TrueWorldData()->SpawnUnit(record, nullptr, CGridVector(), CRotation(), team, -1, "");
  }

  CB_Manager* manager = nullptr;
};

}  // namespace unittest
