/*
 * Puts one extra enemy on the field when the battle's clock reaches a configured tick, and
 * remembers when it died. OnSetup reads the tick, OnTick calls TrySpawn until it succeeds once,
 * OnUnitDead notes the kill, and EndGameBattleStatus hands that to the stage result. SpawnedId
 * ties these together: -1 means not spawned yet, any other value blocks a second spawn and
 * identifies the unit whose death counts. It and killedTick travel through m_param on save and
 * resume.
 */
#include "battle/modes/CB_FieldBuff_Butterfly.h"

#include <algorithm>

#include "battle/core/CB_Manager.h"
#include "player/CB_TeamData.h"
#include "battle/core/CB_TeamStatus.h"
#include "data/CB_UnitData.h"
#include "battle/field/CBS_FieldMarker.h"
#include "battle/field/CBS_Manager.h"
#include "battle/field/CB_Manager_Collision.h"
#include "battle/units/CB_UnitObject.h"
#include "core/base/CLog.h"
#include "core/tasks/CB_Coroutine_Utility.h"
#include "data/CB_ChapterData.h"
#include "data/CDatabase.h"
#include "engine/object/GameObject.h"

void CB_FieldBuff_Butterfly::OnSetup() {
  CB_FieldBuff_General::OnSetup();
  // Starts from fresh defaults, so no tick read by an earlier setup carries over.
  LevelInfo = CLevelInfo();
  CSON::ToObject(*m_param(), LevelInfo);
}

// Weighs the average level two thirds and the highest one third, then lets teamLevel act as a
// floor. For 10, 20, 30: half of 3 * 30 is 45, plus the sum 60 gives 105, and 105 / 4.5 = 23.3,
// cut to 23; a teamLevel of 25 would win. An empty list has to leave early, since front() and the
// division both need at least one unit.
int32_t CB_FieldBuff_Butterfly::ButterflyLevel(const std::vector<int32_t>& unitLevels, int32_t teamLevel) {
  if (unitLevels.empty()) return teamLevel;
  const int32_t n = static_cast<int32_t>(unitLevels.size());
  int32_t highest = unitLevels.front(), sum = 0;
  for (int32_t level : unitLevels) highest = std::max(highest, level), sum += level;
  const float top = static_cast<float>(n) * static_cast<float>(highest) * 0.5f;
  const float level = (static_cast<float>(sum) + static_cast<float>(static_cast<int32_t>(top))) /
                      (static_cast<float>(n) * 1.5f);
  return std::max(static_cast<int32_t>(level), teamLevel);
}

bool CB_FieldBuff_Butterfly::TrySpawn() {
  CB_Manager* manager = CB_Manager::Instance();
  if (!manager || SpawnedId != -1 || LevelInfo.Butterfly.tick == -1) return false;
  auto turn = manager->m_currentTurnData();
  // Compares with "less than" rather than equality, so a try that fails at tick 3 can still
  // succeed at tick 4 or later.
  if (!turn || turn->m_TimeTick() < LevelInfo.Butterfly.tick) return false;
  auto* world = manager->TrueWorldData();
  std::vector<int32_t> levels;
  // Empty team slots are skipped, as they would otherwise pull the average down. Without team data
  // the list stays empty and the stage's team level decides alone.
  if (auto team = world->GetTeamStatus(EB_Team::Player1)->teamData)
    for (const auto& unit : team->m_unit)
      if (!unit.m_unitId.empty()) levels.push_back(unit.m_UnitLevel.m_UnitLevel);
  const int32_t teamLevel = manager->chapterStageData() ? manager->chapterStageData()->m_teamLevel : 0;
  const int32_t level = ButterflyLevel(levels, teamLevel);

  auto row = CDatabase::Unit().GetData(ButterflyUnitId);
  CBS_Manager* scene = CBS_Manager::Instance();
  CBS_FieldMarker* marker = scene ? scene->m_fieldMarker.Get() : nullptr;
  if (!row || !marker || !manager->Collision) {
    if (!row) CLog::Error(std::string("The butterfly's unit row is missing: ") + ButterflyUnitId);
    return false;
  }
  const CGridUnit radius(row->m_radius());
  auto points = marker->GetAllPoints(CGridVector(), radius, CGridUnit(-1.0f));
  // A field with no free point for it: the next tick tries again.
  if (!points || points->empty()) return false;
  std::optional<CGridVector> place;
  // Draws with replacement, so a point may come up twice, and running out of tries does not prove
  // that the field is full.
  for (int32_t i = 0; i < kPlaceTries && !place; ++i) {
    const CGridVector& p = (*points)[static_cast<size_t>(manager->Random().Next(static_cast<int32_t>(points->size())))];
    if (!manager->Collision->IsObjectCollides(0, p, radius, true, false, CB_Manager_Collision::EUnitCollideMode::SPAWN_BLOCK))
      place = p;
  }
  if (!place) return false;
  CB_WorldData::UnitList healthy;
  world->GetHealthyTargetableUnits(healthy);
  // Must come before the draw below, which would index into an empty list.
  if (healthy.empty()) return false;
  const auto& facing = healthy[static_cast<size_t>(manager->Random().Next(static_cast<int32_t>(healthy.size())))];
  const CRotation look = CRotation::LookAt(*place, facing->m_position);
  // Turns the unit up to one degree to either side of the exact line to the unit it faces.
  const float offset = static_cast<float>(manager->Random().NextDouble(-1.0, 1.0));

  CB_Manager::SpawnUnitParameter sud;
  sud.unitId = ButterflyUnitId;
  sud.position = *place;
  sud.rotation = CRotation(look.degree + offset);
  sud.team = EB_Team::Enemy;
  sud.behaviour = IB_UnitView::EBehaviourType::AI_SIMPLE;
  auto param = row->m_param() && row->m_param()->ContainsKey("AI") ? row->m_param()->GetObject("AI") : nullptr;
  // Two separate clones, so the behaviour's and the unit's parameters share no object with each
  // other or with the database row.
  sud.behaviourParam = param ? param->Clone() : CSON::New();
  sud.unitParam = param ? param->Clone() : CSON::New();
  sud.level = CUnitLevel(level);
  SpawnedId = manager->SpawnUnit(sud, true);
  if (SpawnedId < 0) {
    // Any negative id becomes -1 again, the one value the check at the top takes as "not spawned".
    SpawnedId = -1;
    return false;
  }
  CLog::Log("The butterfly appears at tick " + std::to_string(turn->m_TimeTick()) + " with level " + std::to_string(level));
  // Not seen until the camera's tour reaches it.
  auto view = manager->UnitView(SpawnedId);
  if (engine::GameObject* object = view ? view->ViewObject() : nullptr) object->SetActive(false);
  CB_Coroutine_Utility::SubAction(CB_Coroutine_Utility::SubAction() + 1);
  CB_Coroutine_Utility::Next(WaitSpawnUnitAnim({view}));
  return true;
}

engine::IEnumerator CB_FieldBuff_Butterfly::OnTick() {
  TrySpawn();
  co_return;
}

void CB_FieldBuff_Butterfly::OnUnitDead(const UnitPtr& unit) {
  CB_FieldBuff_General::OnUnitDead(unit);
  CB_Manager* manager = CB_Manager::Instance();
  // Only the butterfly with its hit points at exactly 0 counts as a kill; otherwise killedTick
  // keeps its earlier value.
  if (!unit || !manager || SpawnedId == -1 || unit->m_id != SpawnedId || unit->m_hp != 0) return;
  killedTick = manager->TrueWorldData()->TimeTick();
}

void CB_FieldBuff_Butterfly::OnGetState() {
  m_param()->SetInt("_SpawnedId", SpawnedId);
  m_param()->SetInt("_killedTick", killedTick);
}

void CB_FieldBuff_Butterfly::OnResumeState() {
  SpawnedId = m_param()->GetInt("_SpawnedId", -1);
  killedTick = m_param()->GetInt("_killedTick", -1);
}

std::shared_ptr<CSON> CB_FieldBuff_Butterfly::EndGameBattleStatus() {
  auto status = CSON::New();
  // With the mode on, a butterfly that was never killed is reported as -1; with it off, the status
  // is an empty object, not null.
  if (LevelInfo.Butterfly.tick >= 0) status->SetInt("killTick", killedTick);
  return status;
}

std::optional<std::vector<CDatabaseRow>> CB_FieldBuff_Butterfly::GetSubDatabaseRowIds() {
  if (LevelInfo.Butterfly.tick < 0) return std::nullopt;
  return std::vector<CDatabaseRow>{CDatabaseRow{EDatabaseType::UNIT, ButterflyUnitId}};
}
