#pragma once
// What the tests of the buffs that run actions share: the action fixture's field with one named
// game area ("Spot" at (12, 12)), unit views that keep each single action they were asked to
// perform (and can hold it open for a number of frames), and action rows kept in the action table
// so that buffs find them by id.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/actions/ActionTestSupport.h"
#include "battle/core/IB_UnitView.h"
#include "battle/field/CBS_FieldAreaData.h"
#include "battle/field/CBS_FieldMarker.h"
#include "battle/field/CBS_Manager.h"
#include "data/CDatabase.h"
#include "engine/base/Debug.h"

namespace buffactiontest {

struct Performed {
  int32_t unitId = -1;
  std::shared_ptr<CB_ActionNode> node;
};

// A view that keeps the single actions it was asked to perform, in order.
class RecordingView : public IB_UnitView {
 public:
  RecordingView(int32_t id, std::vector<Performed>& log) : id_(id), log_(log) {}
  void _BaseOnCreate() override {}
  engine::IEnumerator _BaseOnTick() override { return nullptr; }
  engine::IEnumerator _BaseOnTickEnd() override { return nullptr; }
  engine::IEnumerator _BaseSelfTurnStart(std::shared_ptr<CB_TurnData>) override { return nullptr; }
  engine::IEnumerator _BaseSelfTurnEnd(std::shared_ptr<CB_TurnData>) override { return nullptr; }
  engine::IEnumerator _Turn(std::shared_ptr<CB_TurnData>) override { return nullptr; }
  engine::IEnumerator OnSingleAction(std::shared_ptr<CB_TurnData>, std::shared_ptr<CB_ActionNode> node,
                                     std::shared_ptr<CB_Skill>) override {
    return Act(id_, std::move(node), &log_, holdFrames);
  }
  EUnitPhase unitPhase() const override { return EUnitPhase::TURN; }
  void UpdateHud(const std::shared_ptr<CB_UnitObject>&) override {}

  // Frames the action stays open after it was recorded (a negative number: for ever).
  int holdFrames = 0;

 private:
  static engine::IEnumerator Act(int32_t id, std::shared_ptr<CB_ActionNode> node, std::vector<Performed>* log,
                                 int hold) {
    log->push_back(Performed{id, node->Clone()});
    for (int i = 0; hold < 0 || i < hold; ++i) co_yield nullptr;
  }

  int32_t id_;
  std::vector<Performed>& log_;
};

class Fixture : public actiontest::ActionFixture {
 protected:
  void SetUp() override {
    ActionFixture::SetUp();
    CBS_FieldMarker* marker = CBS_Manager::Instance()->m_fieldMarker.Get();
    auto spot = std::make_shared<CBS_FieldAreaData_Circle>();
    spot->Id = "Spot";
    spot->AreaUsage = CBS_FieldAreaData::EAreaUsage::GAME;
    spot->Position = engine::Vector2(12.0f, 12.0f);
    spot->radius = 1.0f;
    marker->fieldData->m_area_Circle.push_back(spot);
    marker->fieldData->bakedPoints.reset();
    marker->Bake();
  }
  void TearDown() override {
    CDatabase::Action().CleanCache();
    ActionFixture::TearDown();
  }

  // A box of the usage (a wall, a hole) added to the field, which is baked again.
  void AddBox(CBS_FieldAreaData::EAreaUsage usage, engine::Vector2 position, engine::Vector2 size) {
    CBS_FieldMarker* marker = CBS_Manager::Instance()->m_fieldMarker.Get();
    auto box = std::make_shared<CBS_FieldAreaData_OBB>();
    box->AreaUsage = usage;
    box->Position = position;
    box->Size = size;
    marker->fieldData->m_area_OBB.push_back(box);
    marker->fieldData->bakedPoints.reset();
    marker->Bake();
  }

  // A unit with a recording view.
  CB_UnitObject::UnitPtr Actor(EB_Team team, CGridVector at, const std::string& name = "") {
    CB_UnitObject::UnitPtr unit;
    if (name.empty()) {
      unit = Put(team, at);
    } else {
      unit = manager->TrueWorldData()->SpawnUnit(unittest::Record(), nullptr, at, CRotation(), team, -1, name);
      unit->m_radius = CGridUnit(0.5f);
      unit->CleanAllCachedStatus();
    }
    auto view = std::make_shared<RecordingView>(unit->m_id, performed);
    manager->m_unitView[unit->m_id] = view;
    views.push_back(view);
    return unit;
  }
  // A row of the type with the parameters, found by id through the action table.
  std::shared_ptr<CB_ActionData> TableRow(const std::string& id, EB_ActionType type, const std::string& param) {
    auto row = actiontest::Row(id, type, param);
    actiontest::KeptRows().push_back(row);
    CDatabase::Action().Cache[id] = row;
    return row;
  }
  // Rows a test names but does not make are looked up in the tables, which tests do not load.
  engine::LogCapture quiet;
  std::vector<Performed> performed;
  std::vector<std::shared_ptr<RecordingView>> views;
};

}  // namespace buffactiontest
