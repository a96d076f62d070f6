#pragma once
// A battle over the sample game's tables: a battle manager on its own object, the views of the
// scripted turns, and helpers that make team records from unit rows with the cards they bring.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/core/BattleTestSupport.h"
#include "player/CB_TeamData.h"
#include "core/tasks/CB_Coroutine.h"
#include "data/SampleTestSupport.h"
#include "engine/object/GameObject.h"

namespace battletest {

struct Member {
  Member(std::string unitId, std::vector<std::string> cards, CGridVector position = CGridVector())
      : unitId(std::move(unitId)), cards(std::move(cards)), position(position) {}
  std::string unitId;
  std::vector<std::string> cards;
  CGridVector position;
};

inline std::shared_ptr<CB_TeamData> Team(EB_Team side, const std::vector<Member>& members) {
  auto team = std::make_shared<CB_TeamData>();
  team->m_teamName = side;
  for (const auto& member : members) {
    CB_TeamUnitData unit;
    unit.m_unitId = member.unitId;
    unit.FormationPos = member.position;
    unit.m_card.clear();
    for (const auto& card : member.cards) unit.m_card.push_back(CB_TeamUnit_CardData{card, EWeaponQuality::NORMAL});
    team->m_unit.push_back(unit);
  }
  return team;
}

class SampleBattleFixture : public tabletest::SampleFixture {
 protected:
  void SetUp() override {
    SampleFixture::SetUp();
    LoadSample();
    SharedTrace().lines.clear();
    manager = engine::GameObject::Create("Battle")->AddComponent<CB_Manager>();
    views.Install();
  }
  void TearDown() override {
    IB_UnitView::ViewFactory() = nullptr;
    SampleFixture::TearDown();
  }

  // Spawns a unit of the row on the side, with the side's team record entry at that index.
  CB_UnitObject::UnitPtr SpawnRow(const std::string& unitId, EB_Team team, int32_t index,
                                  IB_UnitView::EBehaviourType behaviour = IB_UnitView::EBehaviourType::NONE) {
    CB_Manager::SpawnUnitParameter sud;
    sud.unitId = unitId;
    sud.team = team;
    sud.teamIndex = index;
    sud.behaviour = behaviour;
    const int32_t id = manager->SpawnUnit(sud, false);
    return id < 0 ? nullptr : manager->TrueWorldData()->GetUnitObject(id);
  }

  CB_Manager* manager = nullptr;
  Views views;
};

}  // namespace battletest
