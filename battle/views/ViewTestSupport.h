#pragma once
// What the unit view tests share: a battle over the sample game's tables whose units get the real
// views, a buff that writes every action hook it hears into a trace (and can act inside them), and
// a field buff that does the same.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "battle/actions/CB_ActionNode.h"
#include "battle/buffs/CB_Buff.h"
#include "battle/buffs/CB_BuffFactory.h"
#include "battle/core/SampleBattleSupport.h"
#include "battle/modes/CB_FieldBuff.h"
#include "battle/units/CB_UnitObject.h"
#include "battle/views/CB_UnitView.h"
#include "engine/app/Resources.h"
#include "engine/testing/TempDir.h"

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

  UnitPtr Owner() const { return unitObject(); }
  // Runs inside the unit's before-self hook, where an action's effect would change the world.
  std::function<void()> onBeforeSelf;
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
    namespace fs = std::filesystem;
    resources_ = std::make_unique<engine::TempDir>();
    for (const auto& entry : fs::directory_iterator(CLIENT_RESOURCES_DIR))
      if (entry.path().extension() == ".asset")
        fs::create_symlink(entry.path(), fs::path(resources_->path()) / entry.path().filename());
    const std::string suffix = ".template.yaml";
    for (const auto& entry : fs::directory_iterator(fs::path(CLIENT_CONTENT_DIR) / "bundles" / "units_models")) {
      const std::string file = entry.path().filename().string();
      if (file.size() <= suffix.size() || file.compare(file.size() - suffix.size(), suffix.size(), suffix) != 0) continue;
      std::ifstream in(entry.path());
      std::stringstream text;
      text << in.rdbuf();
      engine::DataAsset model{file.substr(0, file.size() - suffix.size()), {}};
      model.parts.push_back(std::make_shared<engine::TextAsset>(engine::TextAsset{"template", text.str()}));
      std::ofstream(fs::path(resources_->path()) / (model.name + ".asset"), std::ios::binary)
          << engine::Resources::Encode(model);
    }
    engine::Resources::SetRoot(resources_->path());
    engine::Resources::ClearCache();
    CB_UnitView::InstallViewFactory();
    Trace().clear();
  }
  void TearDown() override {
    SampleBattleFixture::TearDown();
    engine::Resources::ClearCache();
    engine::Resources::SetRoot("");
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
  std::unique_ptr<engine::TempDir> resources_;
};

}  // namespace viewtest
