#pragma once
// What the action tests share: a battle manager over a 30 x 30 field read through the template
// reader, units placed on it, action rows made from parameter texts, and a hit that keeps what
// each performance handed its animation.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/actions/CB_ActionContainer.h"
#include "battle/actions/CB_ActionNode.h"
#include "battle/actions/CB_Action_General.h"
#include "battle/actions/CB_Action_Hit.h"
#include "battle/buffs/CB_BuffStepRecorder.h"
#include "battle/core/CB_TurnData.h"
#include "battle/field/CBS_Manager.h"
#include "battle/units/UnitTestSupport.h"
#include "core/tasks/CB_Coroutine.h"
#include "core/tasks/CB_Coroutine_Utility.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/object/GameObject.h"

namespace actiontest {

// Numbers under the area keys that are grid lengths become grid units, as the content compiler's
// grid tag makes them in the game's tables.
inline void GridLengths(CSON& object) {
  static const char* const keys[] = {"Radius", "Distance", "NetDistance", "MinDistance", "NetMinDistance",
                                     "Width",  "Length",   "Offset",      "OffsetSide",  "MoveDistance"};
  for (const char* key : keys) {
    if (!object.ContainsKey(key)) continue;
    CSON::ElementPtr e = object.Item(key);
    if (e->ElementType() == CSON::Element::EElementType::INTEGER ||
        e->ElementType() == CSON::Element::EElementType::FLOAT)
      object.SetGridUnit(key, CGridUnit(e->Float()));
  }
}

inline std::shared_ptr<CSON> ActionParam(const std::string& json) {
  std::shared_ptr<CSON> param = CSON::FromJSON(json);
  if (param->ContainsKey("Area")) GridLengths(*param->GetObject("Area"));
  if (param->ContainsKey("ExtraArea"))
    for (const CSON::ElementPtr& e : param->GetArray("ExtraArea")->Elements())
      if (e && e->ElementType() == CSON::Element::EElementType::OBJECT) GridLengths(*e->Object());
  return param;
}

inline std::shared_ptr<CB_ActionData> Row(const std::string& id, EB_ActionType type, const std::string& param,
                                          EActionCategory category = EActionCategory::CARD, int32_t sp = 2,
                                          int32_t delay = 3) {
  auto data = std::make_shared<CB_ActionData>();
  data->m_desc->m_id = id;
  data->m_SP = sp;
  data->m_Delay = delay;
  data->m_actionType = type;
  data->m_category = category;
  data->m_param(ActionParam(param));
  return data;
}

// A hit that records, per performance, what it handed its animation instead of playing it.
class WatchedHit : public CB_Action_Hit {
 public:
  struct Shown {
    int32_t unitId = -1;
    std::vector<int32_t> targetIds;
    NodePtr node;
    std::shared_ptr<CB_TurnData> before, after;
    std::shared_ptr<CB_DamageInfoMap> damage;
  };
  engine::IEnumerator DoAnimation(int32_t unitId, std::vector<int32_t> targetIds, NodePtr node,
                                  std::shared_ptr<CB_TurnData> before, std::shared_ptr<CB_TurnData> after,
                                  std::shared_ptr<CB_DamageInfoMap> damage) override {
    shown.push_back(Shown{unitId, std::move(targetIds), std::move(node), std::move(before), std::move(after),
                          std::move(damage)});
    return nullptr;
  }
  std::vector<Shown> shown;
};

// The rows of a test, kept alive as the tables keep theirs (an action holds its row only weakly).
inline std::vector<std::shared_ptr<CB_ActionData>>& KeptRows() {
  static std::vector<std::shared_ptr<CB_ActionData>> rows;
  return rows;
}

template <class T>
std::shared_ptr<T> Make(const std::shared_ptr<CB_ActionData>& data) {
  auto action = std::make_shared<T>();
  action->BaseSetUp(data);
  // The row keeps its action, as the factory's rows do.
  data->_action = action;
  KeptRows().push_back(data);
  return action;
}

class ActionFixture : public unittest::BattleFixture {
 protected:
  void SetUp() override {
    BattleFixture::SetUp();
    KeptRows().clear();
    CB_Coroutine_Utility::ResetPriority();
    // The battle step queue the performances queue their display on.
    engine::GameObject::Create("Queue")->AddComponent<CB_Coroutine>();
    CB_BuffStepRecorder::Clear();
    const std::string text =
        "name: Field\ncomponents:\n  - type: CBS_FieldMarker\n    fields:\n      fieldData:\n"
        "        m_area_OBB: [{AreaUsage: FIELD, Position: [0, 0], Size: [30, 30]}]\n"
        "        m_area_Circle: []\n  - type: CBS_Manager\n    fields: {m_fieldMarker: .}\n";
    std::string error;
    field = engine::ObjectTemplate::Parse("Field", text, "Field.template.yaml", error);
    ASSERT_TRUE(field) << error;
    ASSERT_TRUE(field->Instantiate());
  }

  // A unit of the side at the place, with a radius and (optionally) blocking.
  CB_UnitObject::UnitPtr Put(EB_Team team, CGridVector at, float radius = 0.5f, bool block = false) {
    auto unit = Spawn(team);
    unit->m_position = at;
    unit->m_radius = CGridUnit(radius);
    unit->m_block = block;
    unit->CleanAllCachedStatus();
    return unit;
  }

  // A node of the row's card for the unit, aimed at the point, completed by the action.
  std::shared_ptr<CB_ActionNode> Plan(const std::shared_ptr<CB_Action>& action, const CB_UnitObject::UnitPtr& unit,
                                      CGridVector aim, const CB_UnitObject::UnitPtr& target = nullptr) {
    auto node = CB_ActionNode::Build(action->actionData(), unit.get(), EWeaponQuality::NORMAL, false);
    node->m_actionPosition = aim;
    if (target) node->m_TargetUnitIds = {target->m_id};
    action->ProcessActionNode(unit, target, node);
    return node;
  }

  // The true world's turn, so that performances take snapshots.
  void StartTurn() { manager->m_currentTurnDataTrue = std::make_shared<CB_TurnData_True>(1); }

  void TearDown() override {
    KeptRows().clear();
    BattleFixture::TearDown();
  }

  std::shared_ptr<engine::ObjectTemplate> field;
};

inline std::vector<int32_t> Ids(const CB_Action::UnitList& units) {
  std::vector<int32_t> ids;
  for (const auto& u : units) ids.push_back(u->m_id);
  return ids;
}

}  // namespace actiontest
