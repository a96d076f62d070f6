// Unit records at a level (a deep copy of the parameters and the filtered skill lists) and the
// open test of a condition list, as pages that show many units and stages call them.
#include <benchmark/benchmark.h>

#include <memory>

#include <yaml-cpp/yaml.h>

#include "data/CB_UnitData.h"
#include "core/cson/CSON.h"
#include "data/CB_Database_UnitData.h"
#include "data/CLockCondition.h"

namespace {

// Each of the six stats gets its own curve object with the same three points. Levels and values
// pair up by position: 1 with 100, 50 with 500 and 100 with 1000, so the two lists must stay
// equally long.
std::shared_ptr<CB_Database_UnitData> Row() {
  auto row = std::make_shared<CB_Database_UnitData>();
  row->m_id = "_Unit_Bench";
  row->m_rarity = 5;
  for (auto* c : {&row->m_hpMax, &row->m_physcialAttackPower, &row->m_magicalAttackPower, &row->m_physicalDefence,
                  &row->m_magicalDefence, &row->m_faintResistance}) {
    *c = engine::MakeSharedHandle<CLinearIntLevelCurve>();
    (*c)->Levels = {1, 50, 100};
    (*c)->Values = {100, 500, 1000};
  }
  // The entries state their conditions in different forms: none at all, a number, a quoted range,
  // or another kind of level. The filter thus meets more than one case, and the nested drops give
  // the copy some depth.
  row->m_param(CSON::LoadCSONByYaml(YAML::Load(
      "{Info: {Race: Human}, UI: {ShowFront: true}, DefWeapons: [a, b, c], Drops: [{Item: x}, {OneItem: [{Item: y}]}],"
      " Skill: [{Id: s1, Level: 1}, {Id: s2, SkillLevel: 3}, {Id: s3, Level: 20}, {Id: s4, Level: '10~30'},"
      " {Id: s5, BreakLevel: 2}, {Id: s6, Passive1Level: 2}],"
      " Buff: [{Id: b1}, {Id: b2, Level: 40}, {Id: b3, DefenseLevel: 2}]}")));
  return row;
}

// The row and the level are made once, outside the timing. The record goes out of scope in each
// pass, so releasing it is timed along with making it.
void BM_UnitRecordAtLevel(benchmark::State& state) {
  auto row = Row();
  CUnitLevel level(30, 3, 2, 1, 2, 1, 1, 2);
  for (auto _ : state) {
    auto record = CB_Database_UnitData::GetUnitDataByLevel(row, &level, nullptr, true, true, true);
    benchmark::DoNotOptimize(record);
  }
}
BENCHMARK(BM_UnitRecordAtLevel);

// The YAML is parsed before the loop, so only the test is timed. The unlock list holds both forms
// of a level condition, a bare number and a map with a comparison.
void BM_ConditionListOpenTest(benchmark::State& state) {
  CLockCondition::List lock{CSON::LoadCSONByYaml(YAML::Load("{Locked: 1}"))};
  CLockCondition::List unlock{CSON::LoadCSONByYaml(YAML::Load("{UserLevel: 1}")),
                              CSON::LoadCSONByYaml(YAML::Load("{UserLevel: {Compare: Less, Level: 99}}"))};
  for (auto _ : state) benchmark::DoNotOptimize(CLockCondition::Available(lock, unlock));
}
BENCHMARK(BM_ConditionListOpenTest);

}  // namespace
