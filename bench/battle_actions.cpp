// Battle actions on a 30 x 30 field with 12 units: the validity of one move across the field, and
// the gathering and ordering of the targets of a circle and of a line action.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "battle/actions/CB_ActionNode.h"
#include "battle/actions/CB_Action_General.h"
#include "battle/core/CB_Manager.h"
#include "battle/field/CBS_Manager.h"
#include "battle/units/CB_UnitObject.h"
#include "core/cson/CSON.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/base/ResetRegistry.h"
#include "engine/object/GameObject.h"

namespace {

// Builds a new record on each call, so no two units share one, nor its parameter object, which is
// empty rather than null.
std::shared_ptr<CB_UnitData> Record() {
  auto record = std::make_shared<CB_UnitData>();
  record->m_id = "_Unit_Bench";
  record->m_hpMax = 1000;
  record->m_baseDelay = 10;
  record->m_queueable = true;
  record->m_targetable = true;
  record->m_isUnit = true;
  // Long enough for the benchmarked move: from (-10, -6) to (13, 13) is 23 across and 19 up, about
  // 29.8.
  record->m_moveDistance = 40.0f;
  record->m_param = std::make_shared<CSON>();
  return record;
}

// The JSON must hold an "Area" object, because the area is used below without a null check.
std::shared_ptr<CB_ActionData> Row(EB_ActionType type, EActionCategory category, const char* param) {
  auto data = std::make_shared<CB_ActionData>();
  data->m_desc->m_id = "_Action_Bench";
  data->m_SP = 1;
  data->m_Delay = 10;
  data->m_actionType = type;
  data->m_category = category;
  data->m_param(CSON::FromJSON(param));
  // Lengths are grid units in the game's tables.
  std::shared_ptr<CSON> area = data->m_param()->GetObject("Area");
  // Replaces each plain number with a grid length of the same value, so a Radius of 30 becomes
  // CGridUnit(30). Keys the area lacks are skipped rather than added as zero, which leaves the
  // move's area as written.
  for (const char* key : {"Radius", "NetDistance", "Width"})
    if (area->ContainsKey(key)) area->SetGridUnit(key, CGridUnit(area->GetFloat(key, 0.0f)));
  return data;
}

// A battle of 6 against 6 on a bare 30 x 30 field; the first unit acts.
struct Battle {
  // The field is instantiated before the manager is created and the units are spawned last,
  // through the manager's world data.
  Battle() {
    engine::ResetRegistry::ResetAll();
    std::string error;
    field = engine::ObjectTemplate::Parse(
        "Field",
        "name: Field\ncomponents:\n  - type: CBS_FieldMarker\n    fields:\n      fieldData: {m_area_OBB: [{AreaUsage: "
        "FIELD, Position: [0, 0], Size: [30, 30]}], m_area_Circle: []}\n  - type: CBS_Manager\n    fields: "
        "{m_fieldMarker: .}\n",
        "bench", error);
    field->Instantiate();
    manager = engine::GameObject::Create("Battle")->AddComponent<CB_Manager>();
    auto* world = manager->TrueWorldData();
    for (int i = 0; i < 12; ++i) {
      const EB_Team team = i < 6 ? EB_Team::Player1 : EB_Team::Enemy;
      // Each side stands in a row with x from -10 to 10 in steps of 4. Unit 0 is at (-10, -6) and
      // unit 7 at (-6, 6).
      const CGridVector at(static_cast<float>(-10 + (i % 6) * 4), i < 6 ? -6.0f : 6.0f);
      auto unit = world->SpawnUnit(Record(), nullptr, at, CRotation(), team, -1, "");
      unit->m_radius = CGridUnit(0.5f);
      unit->m_block = true;
      // Radius and block are written straight to the unit after spawning, so any status cached
      // before that is dropped here.
      unit->CleanAllCachedStatus();
      if (!actor) actor = unit;
    }
  }
  std::shared_ptr<engine::ObjectTemplate> field;
  CB_Manager* manager = nullptr;
  CB_UnitObject::UnitPtr actor;
};

// Building and processing the node happen once, outside the loop, so the time is that of Valid
// alone.
void BM_MoveValidAcrossTheField(benchmark::State& state) {
  Battle battle;
  auto row = Row(EB_ActionType::Move, EActionCategory::MOVE, R"({"Area":{"Type":"CIRCLE","Move":true,"MoveBlock":"ALL"}})");
  auto action = row->m_action();
  auto node = CB_ActionNode::Build(row, battle.actor.get(), EWeaponQuality::NORMAL, false);
  // Near the far corner, yet a unit of radius 0.5 still fits, reaching 13.5 of the field's 15. The
  // straight line from the actor passes about 0.94 from the centre of the enemy at (6, 6), less
  // than the two radii together.
  node->m_actionPosition = CGridVector(13, 13);
  action->ProcessActionNode(battle.actor, nullptr, node);
  for (auto _ : state) benchmark::DoNotOptimize(action->Valid(battle.actor, node));
}
BENCHMARK(BM_MoveValidAcrossTheField)->Unit(benchmark::kMicrosecond);

// Shared body of the target benchmarks: param chooses the area's shape and the target order, while
// actor, aim and units stay the same. One list serves all iterations, and its size after the last
// call is reported, so a time can be read beside the number of targets it covers.
void TargetsOf(benchmark::State& state, const char* param) {
  Battle battle;
  auto row = Row(EB_ActionType::Hit, EActionCategory::CARD, param);
  auto action = row->m_action();
  auto node = CB_ActionNode::Build(row, battle.actor.get(), EWeaponQuality::NORMAL, false);
  // Aims at the middle of the enemy row, about 15.6 from the actor and so well inside the
  // NetDistance of 40.
  node->m_actionPosition = CGridVector(0, 6);
  action->ProcessActionNode(battle.actor, nullptr, node);
  CB_Action::UnitList targets;
  for (auto _ : state) {
    action->GetTarget(battle.actor, node, &targets);
    benchmark::DoNotOptimize(targets.data());
  }
  state.counters["targets"] = static_cast<double>(targets.size());
}

// The units farthest from the aim, at (-10, -6) and (10, -6), are about 15.6 away, so a radius of
// 30 spans both rows.
void BM_CircleTargetsOfTwelveUnits(benchmark::State& state) {
  TargetsOf(state, R"({"Area":{"Type":"CIRCLE","Radius":30,"NetDistance":40},"TargetOrder":{"Type":"DISTANCE"}})");
}
BENCHMARK(BM_CircleTargetsOfTwelveUnits)->Unit(benchmark::kMicrosecond);

// The line runs from the actor towards (0, 6). The unit farthest to its side, at (10, -6), is
// about 15.4 off it.
void BM_LineTargetsOfTwelveUnits(benchmark::State& state) {
  TargetsOf(state, R"({"Area":{"Type":"LINE","Width":30,"NetDistance":40,"Target":"ALL"},)"
                   R"("TargetOrder":{"Type":"PROJ_DISTANCE","Order":"DESCEND"}})");
}
BENCHMARK(BM_LineTargetsOfTwelveUnits)->Unit(benchmark::kMicrosecond);

}  // namespace
