#pragma once
// What the unit view tests share: a battle over the sample game's tables whose units get the real
// views, a buff that writes every action hook it hears into a trace (and can act inside them), and
// a field buff that does the same.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "battle/actions/CB_ActionNode.h"
#include "battle/buffs/CB_Buff.h"
#include "battle/buffs/CB_BuffFactory.h"
#include "battle/core/SampleBattleTestSupport.h"
#include "battle/modes/CB_FieldBuff.h"
#include "battle/units/CB_UnitObject.h"
#include "battle/views/CB_UnitView.h"
#include "battle/units/UnitModelTestSupport.h"

namespace viewtest {

inline std::vector<std::string>& Trace() {
  static std::vector<std::string> lines;
  return lines;
}

inline std::string Name(const CB_UnitObject::UnitPtr& unit) { return unit ? unit->m_name.value_or("?") : "none"; }

inline std::string ActionIdOf(const std::shared_ptr<CB_ActionNode>& node) {
  if (!node || !node->actionContainer || !node->actionContainer->m_actionData) return "none";
  return node->actionContainer->m_actionData->RowId();
}

// Writes "<owner> <hook> <acting unit>" for each action hook of its unit.
class TestViewProbeBuff : public CB_Buff {
 public:
  std::string GetBuffClassName() const override { return "TestViewProbe"; }
  engine::IEnumerator OnBeforeSelfAction(const NodePtr& node) override {
    Trace().push_back(Name(Owner()) + " beforeSelf " + ActionIdOf(node));
    if (onBeforeSelf) onBeforeSelf();
    return nullptr;
  }
  engine::IEnumerator OnAfterSelfAction(const NodePtr&) override {
    Trace().push_back(Name(Owner()) + " afterSelf");
    return nullptr;
  }
  engine::IEnumerator OnBeforeAnyUnitAction(const UnitPtr& unit, const NodePtr&) override {
    Trace().push_back(Name(Owner()) + " beforeAny " + Name(unit));
    return nullptr;
  }
  engine::IEnumerator OnAfterAnyUnitAction(const UnitPtr& unit, const NodePtr&) override {
    Trace().push_back(Name(Owner()) + " afterAny " + Name(unit));
    return nullptr;
  }
  engine::IEnumerator OnSelfTurnStart() override {
    Trace().push_back(Name(Owner()) + " selfTurnStart");
    return nullptr;
  }
  engine::IEnumerator OnSelfTurnEnd() override {
    Trace().push_back(Name(Owner()) + " selfTurnEnd");
    if (onSelfTurnEnd) onSelfTurnEnd();
    return nullptr;
  }
  engine::IEnumerator OnTick() override {
    Trace().push_back(Name(Owner()) + " tick");
    return nullptr;
  }
  engine::IEnumerator OnTickEnd() override {
    Trace().push_back(Name(Owner()) + " tickEnd");
    return nullptr;
  }

  void OnGetStatus(CSON::Element& output) override {
    if (onStatus) onStatus(output);
  }

  UnitPtr Owner() const { return unitObject(); }
  // Changes the owner's status values as a buff would.
  std::function<void(CSON::Element&)> onStatus;
  // Runs inside the unit's before-self hook, where an action's effect would change the world.
  std::function<void()> onBeforeSelf;
  std::function<void()> onSelfTurnEnd;
};
CLIENT_REGISTER_BUFF(TestViewProbeBuff, "TestViewProbe");

class TestViewFieldProbe : public CB_FieldBuff {
 public:
  std::string GetBuffClassName() const override { return "TestViewFieldProbe"; }
  engine::IEnumerator OnBeforeAnyUnitAction(const UnitPtr& unit, const NodePtr&) override {
    Trace().push_back(Label() + " fieldBefore " + Name(unit));
    return nullptr;
  }
  engine::IEnumerator OnAfterAnyUnitAction(const UnitPtr& unit, const NodePtr&) override {
    Trace().push_back(Label() + " fieldAfter " + Name(unit));
    return nullptr;
  }
  std::string Label() {
    auto record = fieldBuffData();
    return record && record->m_param ? record->m_param->GetString("Label", "field") : "field";
  }
};
CLIENT_REGISTER_FIELD_BUFF(TestViewFieldProbe, "TestViewFieldProbe");

// A battle over the sample tables whose spawned units get the real views. The built-in assets are
// the client's own; the unit models, which the client takes from a bundle, are the shipped model
// templates given to the same template reader as built-in assets.
class ViewFixture : public battletest::SampleBattleFixture {
 protected:
  void SetUp() override {
    SampleBattleFixture::SetUp();
    models_ = std::make_unique<unittest::UnitModelResources>();
    CB_UnitView::InstallViewFactory();
    Trace().clear();
  }
  void TearDown() override {
    SampleBattleFixture::TearDown();
    models_.reset();
  }

  CB_UnitObject::UnitPtr Spawn(const std::string& name, EB_Team team,
                               IB_UnitView::EBehaviourType behaviour = IB_UnitView::EBehaviourType::NONE,
                               const std::string& row = "_Unit_Aria") {
    CB_Manager::SpawnUnitParameter sud;
    sud.unitId = row;
    sud.name = name;
    sud.team = team;
    sud.teamIndex = 0;
    sud.behaviour = behaviour;
    const int32_t id = manager->SpawnUnit(sud, false);
    return id < 0 ? nullptr : manager->TrueWorldData()->GetUnitObject(id);
  }
  // The unit's death as damage brings it: no hit points left, then the battle's death.
  void Kill(const CB_UnitObject::UnitPtr& unit) {
    unit->m_hp = 0;
    unit->CleanAllCachedStatus();
    manager->KillUnit(unit->m_id);
  }
  static CB_UnitView* ViewOf(const CB_UnitObject::UnitPtr& unit) {
    return unit ? CB_UnitView::OfUnit(unit->m_id) : nullptr;
  }
  static TestViewProbeBuff& Probe(const CB_UnitObject::UnitPtr& unit) {
    auto record = unit->AttachBuff(unit, "TestViewProbe", nullptr);
    return static_cast<TestViewProbeBuff&>(*record->m_buff());
  }
  // Runs a step task by hand to its end; false when it did not end within the bound.
  static bool Run(engine::IEnumerator task, int bound = 10000) { return battletest::RunBounded(std::move(task), bound); }

 private:
  std::unique_ptr<unittest::UnitModelResources> models_;
};

}  // namespace viewtest
