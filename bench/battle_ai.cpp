// The enemy AI's decisions on a 30 x 30 field with 12 units: one smart enemy's turn decision
// (its target rule over the candidates, the placement of its skill from where it stands, and the
// search over the spots of its move, each a scratch copy of the unit placed there), the part of
// that search one frame runs at the default trial count, and the path search at MaxDepth 4.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/actions/CB_Action.h"
#include "battle/actions/CB_ActionNode.h"
#include "battle/ai/CB_AI_PathSearch.h"
#include "battle/ai/CB_AI_Placement.h"
#include "battle/ai/CB_AI_Smart.h"
#include "battle/core/CB_Manager.h"
#include "data/CB_UnitData.h"
#include "battle/core/CB_WorldData_True.h"
#include "battle/field/CBS_FieldMarker.h"
#include "battle/field/CBS_Manager.h"
#include "battle/units/CB_UnitObject.h"
#include "data/CActionReader.h"
#include "data/CB_ActionData.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/base/ResetRegistry.h"
#include "engine/object/GameObject.h"

namespace {

using UnitPtr = std::shared_ptr<CB_UnitObject>;

// Grid lengths of an area as the table compiler writes them.
std::shared_ptr<CSON> Param(const std::string& json) {
  auto param = CSON::FromJSON(json);
  auto area = param->GetObject("Area");
  for (const char* key : {"Radius", "Distance", "MinDistance", "MoveDistance"})
    if (area->ContainsKey(key)) area->SetGridUnit(key, CGridUnit(area->GetFloat(key, 0.0f)));
  return param;
}

std::shared_ptr<CB_ActionData> Row(const std::string& id, EB_ActionType type, const std::string& json, int32_t sp) {
  auto data = std::make_shared<CB_ActionData>();
  data->m_desc->m_id = id;
  data->m_SP = sp;
  data->m_Delay = 60;
  data->m_actionType = type;
  data->m_param(Param(json));
  return data;
}

struct Battle {
  std::shared_ptr<engine::ObjectTemplate> fieldTemplate;
  CB_Manager* manager = nullptr;
  std::vector<UnitPtr> units;
  std::shared_ptr<CB_ActionData> bite, move;
  CB_AI_Smart::CTargetPriority rule;

  Battle() {
    engine::ResetRegistry::ResetAll();
    std::string boxes = "[{AreaUsage: FIELD, Position: [0, 0], Size: [30, 30]}";
    for (int i = 0; i < 6; ++i)
      boxes += ", {AreaUsage: BLOCK, Position: [" + std::to_string(-10 + i * 4) + ", " + std::to_string(i % 2 ? 5 : -5) +
               "], Size: [1.5, 1.5]}";
    const std::string text = "name: Field\ncomponents:\n  - type: CBS_FieldMarker\n    fields:\n      fieldData: {m_area_OBB: " +
                             boxes + "]}\n  - type: CBS_Manager\n    fields: {m_fieldMarker: .}\n";
    std::string error;
    fieldTemplate = engine::ObjectTemplate::Parse("Field", text, "bench", error);
    if (fieldTemplate) fieldTemplate->Instantiate();
    manager = engine::GameObject::Create("Battle")->AddComponent<CB_Manager>();
    for (int i = 0; i < 12; ++i) {
      auto record = std::make_shared<CB_UnitData>();
      record->m_id = "_Unit_Bench";
      record->m_hpMax = 1000;
      record->m_radius = 0.5f;
      record->m_moveDistance = 3.0f;
      record->m_param = std::make_shared<CSON>();
      const EB_Team team = i < 6 ? EB_Team::Enemy : EB_Team::Player1;
      const float x = i < 6 ? -12.0f + 2.5f * static_cast<float>(i) : -11.0f + 2.5f * static_cast<float>(i - 6);
      const float y = i < 6 ? -8.0f : 8.0f;
      auto unit = manager->TrueWorldData()->SpawnUnit(record, nullptr, CGridVector(x, y), CRotation(), team, -1, "");
      unit->m_position = CGridVector(x, y);
      unit->Sp = 10;
      units.push_back(unit);
    }
    bite = Row("_Bench_Bite", EB_ActionType::Hit,
               R"({"Area": {"Type": "CIRCLE", "Radius": 1.5, "Distance": 1, "MinDistance": 0}})", 2);
    move = Row("_Bench_Move", EB_ActionType::Move, R"({"Area": {"Type": "CIRCLE", "Move": true, "Radius": 0, "Target": "NONE"}})",
               0);
    CSON::ToObject(*CSON::FromJSON(R"({"DistanceMultiplier": 1, "HateMultiplier": 0.001, "IncludeSelf": false,
        "IncludeAlly": false, "UnitStatusMultiplier": [{"StatusName": "HpPercent", "Inverse": true, "Multiplier": 0.5}]})"),
                   rule);
  }

  CB_AI_Placement::Request Request(const UnitPtr& unit, const UnitPtr& target) const {
    CB_AI_Placement::Request r;
    r.unit = unit;
    r.target = target;
    r.action = bite;
    r.random = &manager->Random();
    r.pointsAround = [](CGridVector center, float radius) {
      return *CBS_Manager::Instance()->m_fieldMarker->GetAllPoints(center, CGridUnit(0.0f), CGridUnit(radius));
    };
    return r;
  }

  // The decision of one turn: the best target, the skill from here, else the best spot of the
  // move; trials is how many spots are examined at most (-1: all).
  int32_t Decide(int32_t trials) {
    const UnitPtr& self = units.front();
    auto cls = CB_Action::Get(bite);
    auto moveClass = CB_Action::Get(move);
    CB_Action::UnitList candidates;
    cls->GetAllPossibleTarget(self, false, candidates, nullptr);
    auto scored = CB_AI_Smart::ScoreTargets(self, rule, candidates, manager->Random());
    if (scored.empty()) return -1;
    const UnitPtr target = scored.front().unit;
    if (CB_AI_Placement::Place(Request(self, target), EWeaponQuality::NORMAL, CB_AI_Placement::EMultiTarget::OPTIMAL))
      return 0;
    std::vector<CB_AI_Placement::Spot> spots;
    // The list is held for the whole walk: a range over the list of a returned handle would
    // outlive the handle and read freed memory.
    const auto points = CBS_Manager::Instance()->m_fieldMarker->GetAllPoints(self->m_position, self->m_radius,
                                                                             self->GetStatusGridUnit("MoveDistance"));
    for (CGridVector p : *points) {
      auto node = CB_ActionNode::Build(move, self.get(), EWeaponQuality::NORMAL, true);
      node->m_posUnitEnd = p;
      node->m_actionPosition = p;
      moveClass->ProcessActionNode(self, nullptr, node);
      if (moveClass->Valid(self, node))
        spots.push_back({p, CGridVector::Distance(p, target->m_position).unit, CGridVector::Distance(p, self->m_position).unit});
    }
    CB_AI_Placement::OrderSpots(spots, CB_AI_Placement::EMoveStyle::CHASE);
    UnitPtr scratch;
    int32_t best = 0, examined = 0;
    for (const auto& spot : spots) {
      if (trials >= 0 && examined++ >= trials) break;
      scratch = self->Clone(scratch, EUnitCloneMode::NORMAL);
      scratch->m_position = spot.p;
      if (auto node = CB_AI_Placement::Place(Request(scratch, target), EWeaponQuality::NORMAL,
                                             CB_AI_Placement::EMultiTarget::OPTIMAL))
        best = std::max(best, CB_AI_Placement::HitCount(scratch, bite, node));
    }
    return best;
  }
};

Battle& TheBattle() {
  static Battle battle;
  return battle;
}

void BM_SmartEnemyTurnDecision30x30TwelveUnits(benchmark::State& state) {
  Battle& b = TheBattle();
  // The chosen enemy stands out of reach of the bite but within a move and a bite.
  b.units.front()->m_position = CGridVector(-1.0f, 2.0f);
  b.units[6]->m_position = CGridVector(2.5f, 2.0f);
  int32_t hits = 0;
  for (auto _ : state) benchmark::DoNotOptimize(hits = b.Decide(static_cast<int32_t>(state.range(0))));
  // The best spot's hit count (0 would mean the search found no place; -1 no target).
  state.counters["hits"] = hits;
}
// -1: the whole search over the move's spots; 5: what one frame runs at the default trial count.
BENCHMARK(BM_SmartEnemyTurnDecision30x30TwelveUnits)->Arg(-1)->Arg(5)->Unit(benchmark::kMicrosecond);

void BM_PathSearchMaxDepth4(benchmark::State& state) {
  Battle& b = TheBattle();
  const UnitPtr& self = b.units.front();
  const UnitPtr& target = b.units.back();
  self->m_position = CGridVector(-12.0f, -8.0f);
  auto field = CB_AIBattleField::OfCurrentBattle();
  CB_AI_PathSearch::Request r;
  r.self = {self->m_id, self->m_position, self->m_radius};
  r.target = {target->m_id, target->m_position, target->m_radius};
  r.moveDistance = CGridUnit(3.0f);
  r.leastDistance = CGridUnit(1.0f);
  r.maxDepth = 4;
  r.maxIteration = 100000;
  r.passBlock = CB_Manager_Collision::EPassBlockMode::ENEMY;
  r.passing = CB_Manager_Collision::EPassingObject::UNIT;
  for (auto _ : state) {
    auto output = std::make_shared<CB_AI_PathSearch::GetTraceTargetTargetResult>();
    engine::IEnumerator search = CB_AI_PathSearch::GetTraceTargetPath(field, r, output);
    while (search.MoveNext()) {
    }
    benchmark::DoNotOptimize(output->Path);
    state.counters["points"] = output->Path ? static_cast<double>(output->Path->size()) : 0.0;
  }
}
BENCHMARK(BM_PathSearchMaxDepth4)->Unit(benchmark::kMicrosecond);

// One read of the bite's area as the battle reads it: the record mapping each time, and the
// reading kept while the area object's change stamp stays the same.
void BM_ActionAreaRead(benchmark::State& state) {
  const std::shared_ptr<CSON> area = TheBattle().bite->m_param()->GetObject("Area");
  const bool kept = state.range(0) != 0;
  for (auto _ : state) {
    std::shared_ptr<CAreaInfo> read;
    if (kept) {
      read = CActionReader::ReadActionArea(area);
    } else if (CActionReader::ReadAreaInfo(*area)->areaType == EAreaType::LINE) {
      read = CActionReader::ReadLineInfo(*area);
    } else {
      read = CActionReader::ReadCircleInfo(*area);
    }
    benchmark::DoNotOptimize(read);
  }
}
// 0: mapped each time; 1: kept.
BENCHMARK(BM_ActionAreaRead)->Arg(0)->Arg(1)->Unit(benchmark::kNanosecond);

}  // namespace
