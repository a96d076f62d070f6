/*
 * Turns the "Units" list of a buff's parameters into units on the field, then queues the steps
 * that show them. OnAttach works out a centre and radius, gathers candidate grid points for each
 * entry and calls SpawnUnit once per copy; SpawnUnit takes the first acceptable point and removes
 * it from the shared list, so the order of the points decides who stands where. Pictures of the
 * spawned units collect in spawnedUnits, which the presentation half of OnAttach walks once the
 * logical spawning is done. The two dependency queries read the same entries through ReadUnits,
 * without spawning anything.
 */
#include "battle/buffs/movement/CB_Buff_Summon.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "battle/actions/CB_ActionNode.h"
#include "battle/buffs/CB_BuffStepRecorder.h"
#include "battle/buffs/CB_Buff_OnSummon.h"
#include "data/CB_UnitData.h"
#include "battle/core/CB_Camera.h"
#include "battle/core/CB_Utility.h"
#include "core/device/CPlayerSetting.h"
#include "core/math/CRotation.h"
#include "battle/field/CBS_FieldAreaData.h"
#include "battle/field/CBS_FieldMarker.h"
#include "battle/field/CBS_Manager.h"
#include "battle/field/CB_Manager_Collision.h"
#include "battle/units/CB_Skill.h"
#include "battle/units/CB_UnitObject.h"
#include "data/CActionReader.h"
#include "data/CB_Database_UnitData.h"
#include "data/CDatabase.h"
#include "core/tasks/CB_Coroutine.h"
#include "core/tasks/CB_Coroutine_Utility.h"
#include "engine/loop/Time.h"

namespace {

using UnitPtr = CB_Buff::UnitPtr;

CBS_FieldMarker* FieldMarker() {
  CBS_Manager* scene = CBS_Manager::Instance();
  return scene ? scene->m_fieldMarker.Get() : nullptr;
}

// Returns a copy, so callers can shuffle, filter and erase points without touching the marker's
// own result. With no scene or no marker the list is empty, and an entry that searches a radius
// then spawns nothing.
std::vector<CGridVector> PointsAround(CGridVector centre, CGridUnit unitRadius, float searchRadius) {
  CBS_FieldMarker* marker = FieldMarker();
  std::shared_ptr<std::vector<CGridVector>> points =
      marker ? marker->GetAllPoints(centre, unitRadius, CGridUnit(searchRadius)) : nullptr;
  return points ? *points : std::vector<CGridVector>{};
}

}  // namespace

// Parses the list anew on each call. A missing list gives no entries, and an element that is not
// an object is skipped rather than ending the read.
std::vector<CB_Buff_Summon::UnitData> CB_Buff_Summon::ReadUnits() const {
  std::vector<UnitData> units;
  std::shared_ptr<CSON> list = ParamArray("Units");
  for (int32_t i = 0; list && i < list->Count(); ++i) {
    CSON::ElementPtr e = list->Item(i);
    if (!e || e->ElementType() != CSON::Element::EElementType::OBJECT) continue;
    const std::shared_ptr<CSON> o = e->Object();
    UnitData d;
    d.Id = o->GetString("Id", "");
    d.Count = o->GetInt("Count", 1);
    d.Level = o->GetInt("Level", 1);
    d.SkillLevel = o->GetInt("SkillLevel", 1);
    d.Passive1Level = o->GetInt("Passive1Level", 1);
    d.Passive2Level = o->GetInt("Passive2Level", 1);
    d.BreakLevel = o->GetInt("BreakLevel", 0);
    d.ExtraStarLevel = o->GetInt("ExtraStarLevel", 0);
    d.Facing = ReadEnum(o.get(), "Facing", EFacing::SAME_AS_CASTER);
    d.SpawnPos = ReadEnum(o.get(), "SpawnPos", ESpawnPos::DEFAULT);
    d.CheckSpawnBlockUnitOnly = o->GetBoolean("CheckSpawnBlockUnitOnly", false);
    d.LevelMode = ReadEnum(o.get(), "LevelMode", ELevelMode::VALUE);
    d.KeepHp = o->GetBoolean("KeepHp", false);
    d.KeepHpPercent = o->GetBoolean("KeepHpPercent", false);
    d.KeepSkillCharge = o->GetBoolean("KeepSkillCharge", false);
    d.MustSpawn = o->GetBoolean("MustSpawn", false);
    d.Behaviour = ReadEnum(o.get(), "Behaviour", IB_UnitView::EBehaviourType::AI_BASIC);
    // Stays null when the entry has no "Buff", which is why the loops over it test the pointer
    // first.
    d.Buff = o->ContainsKey("Buff") ? o->GetArray("Buff") : nullptr;
    // NotSet stands for the summoner's own side; OnAttach resolves it when it fills the spawn
    // parameters.
    d.Team = ReadEnum(o.get(), "Team", EB_Team::NotSet);
    d.entry = o;
    units.push_back(std::move(d));
  }
  return units;
}

// Adds the unit row of each entry and whatever rows the entry's child buffs ask for to those of
// the base class. The call on a child is virtual, so a child that is itself a summon contributes
// its own units too. Empty ids and duplicates are dropped, and no rows at all gives nullopt
// instead of an empty list.
std::optional<std::vector<CDatabaseRow>> CB_Buff_Summon::GetSubDatabaseRowIds() {
  std::vector<CDatabaseRow> rows = CB_Buff_General::GetSubDatabaseRowIds().value_or(std::vector<CDatabaseRow>{});
  const auto add = [&rows](const CDatabaseRow& row) {
    if (!row.RowId.empty() && std::find(rows.begin(), rows.end(), row) == rows.end()) rows.push_back(row);
  };
  for (const UnitData& d : ReadUnits()) {
    add(CDatabaseRow{EDatabaseType::UNIT, d.Id});
    for (int32_t i = 0; d.Buff && i < d.Buff->Count(); ++i) {
      CSON::ElementPtr e = d.Buff->Item(i);
      if (!e || e->ElementType() != CSON::Element::EElementType::OBJECT) continue;
      Probe(*e->Object(), [&](const std::shared_ptr<CB_Buff>& child) {
        if (auto childRows = child->GetSubDatabaseRowIds())
          for (const CDatabaseRow& r : *childRows) add(r);
      });
    }
  }
  if (rows.empty()) return std::nullopt;
  return rows;
}

void CB_Buff_Summon::GetAssetIds(EDependencyMode mode, std::unordered_set<std::string>& output_assets) {
  CB_Buff_General::GetAssetIds(mode, output_assets);
  for (const UnitData& d : ReadUnits())
    for (int32_t i = 0; d.Buff && i < d.Buff->Count(); ++i) {
      CSON::ElementPtr e = d.Buff->Item(i);
      if (!e || e->ElementType() != CSON::Element::EElementType::OBJECT) continue;
      // Child buffs are asked at FULL depth whatever mode the caller passed; the mode only reaches
      // the base class call.
      Probe(*e->Object(), [&](const std::shared_ptr<CB_Buff>& child) { child->GetAssetIds(EDependencyMode::FULL, output_assets); });
    }
}

// Spawns first and presents afterwards: the units exist in the world before any camera or view
// step is queued. Without a manager, summoner or world the spawning is skipped, but the base class
// attach and the final Detach still run.
void CB_Buff_Summon::OnAttach() {
  CB_Manager* manager = CB_Manager::Instance();
  UnitPtr summoner = unitObject();
  CB_WorldData* world = manager ? manager->WorldData() : nullptr;
  spawnedUnits.clear();
  if (manager && summoner && world) {
    std::shared_ptr<CSON> params = Params();
    // A grade, when given and known to the radius table, wins over the plain number. With neither,
    // the result is the default of -1, which for the radius means the centre itself and for the
    // minimum radius means no inner limit.
    const auto graded = [&](const char* key, const char* gradeKey) {
      float value = ParamGridUnit(key, -1.0f).unit;
      const std::string grade = ParamString(gradeKey, "");
      if (!grade.empty()) {
        const float g = CActionReader::CIRCLE_RADIUS_CONSTANT().GetRadiusByGrade(grade).unit;
        if (g >= 0.0f) value = g;
      }
      return value;
    };
    const float radius = graded("Radius", "RadiusGrade");
    const float minRadius = graded("MinRadius", "MinRadiusGrade");

    ELocationType location = ParamEnum("LocationType", ELocationType::ACTION_NODE);
    // Falling back to SELF when no aimed position was stored also guarantees that params is not
    // null in the ACTION_NODE case below, where it is dereferenced.
    if (location == ELocationType::ACTION_NODE && !(params && params->ContainsKey("m_actionPosition")))
      location = ELocationType::SELF;
    // The summoner's position is the fallback for each location type: a missing caster or an
    // unknown area leaves it in place.
    CGridVector centre = summoner->m_position;
    std::shared_ptr<CBS_FieldAreaData> area;
    switch (location) {
      case ELocationType::ACTION_NODE: centre = params->GetGridVector("m_actionPosition", summoner->m_position); break;
      case ELocationType::BUFF_CASTER: {
        BuffDataPtr record = buffData();
        if (UnitPtr caster = record ? record->CasterUnitObject() : nullptr) centre = caster->m_position;
        break;
      }
      case ELocationType::SCENE_AREA: {
        CBS_FieldMarker* marker = FieldMarker();
        area = marker ? marker->GetAreaById(ParamString("SceneAreaId", "")) : nullptr;
        if (area) centre = area->GridPosition();
        break;
      }
      default: break;
    }
    const ERadiusType radiusType = ParamEnum("RadiusType", ERadiusType::RADIUS);
    const ESpawnMode spawnMode = ParamEnum("SpawnMode", ESpawnMode::Random);
    const int32_t maxCount = ParamInt("MaxCount", 10);

    CB_WorldData::UnitList living;
    // Taken once, before anything spawns, so units added by this attach do not count towards the
    // cap below.
    world->GetHealthyTargetableUnits(living);
    for (const UnitData& d : ReadUnits()) {
      std::shared_ptr<CB_Database_UnitData> row = d.Id.empty() ? nullptr : CDatabase::Unit().GetData(d.Id);
      if (!row) continue;
      const CGridUnit spawnRadius = row->m_spawnRadius();
      const int32_t existing = static_cast<int32_t>(std::count_if(living.begin(), living.end(), [&](const UnitPtr& u) {
        return u && u->m_team == summoner->m_team && u->unitData && u->unitData->m_id == d.Id;
      }));
      std::vector<CGridVector> points;
      // For example, with MinRadius 2 a point 1.5 from the centre is dropped and one at exactly 2
      // is kept. Without a positive radius the centre is the only candidate and the minimum is not
      // applied.
      if (radius > 0.0f) {
        points = PointsAround(centre, spawnRadius, radius);
        if (minRadius > 0.0f)
          std::erase_if(points, [&](const CGridVector& p) { return CGridVector::Distance(p, centre).unit < minRadius; });
      } else {
        points = {centre};
      }
      if (points.empty()) continue;
      // SpawnUnit walks the points from the front, so this ordering is what makes the placement
      // random or nearest first.
      if (spawnMode == ESpawnMode::Random) CB_Utility::ShuffleList(points, BattleRandom());
      else CB_Utility::SortGridVectorList_NearestPosition(points, centre, false);

      CUnitLevel level(d.Level, d.SkillLevel, d.Passive1Level, d.Passive2Level, d.BreakLevel, d.ExtraStarLevel, 1, 1);
      // In DELTA mode the entry's numbers are added to the summoner's levels: a summoner at level
      // 30 and an entry with Level 5 give 35. A number the entry leaves out still adds its default
      // from ReadUnits, which is 1 for Level and 0 for BreakLevel.
      if (d.LevelMode == ELevelMode::DELTA && summoner->unitData) {
        const CUnitLevel& own = summoner->unitData->m_level;
        level.m_UnitLevel = own.m_UnitLevel + d.Level;
        level.m_SkillLevel = own.m_SkillLevel + d.SkillLevel;
        level.m_Passive1Level = own.m_Passive1Level + d.Passive1Level;
        level.m_Passive2Level = own.m_Passive2Level + d.Passive2Level;
        level.LevelBreak = own.LevelBreak + d.BreakLevel;
        level.m_ExtraStarLevel = own.m_ExtraStarLevel + d.ExtraStarLevel;
      }
      // One parameter block serves all copies of the entry; SpawnUnit overwrites its position and
      // rotation for each.
      CB_Manager::SpawnUnitParameter sud;
      sud.unitId = d.Id;
      sud.rotation = summoner->m_rotation;
      sud.team = d.Team == EB_Team::NotSet ? summoner->m_team : d.Team;
      sud.behaviour = d.Behaviour;
      sud.behaviourParam = d.entry->Clone();
      sud.level = level;
      sud.unitParam->SetInt(SPAWNER, summoner->m_id);
      const bool rowBlocks = row->m_block || row->m_spawnBlock;

      bool spawned = false;
      // With MaxCount 10, 8 units of this id already on the side and Count 5, the loop runs for k
      // = 0 and 1 only. An attempt that finds no place still uses up its turn.
      for (int32_t k = 0; k < d.Count && k < maxCount - existing; ++k) {
        spawned = SpawnUnit(d, radius, centre, area, rowBlocks, spawnRadius, points, sud, spawned);
        // The flag stays true once a copy of this entry was placed, so the whole-field retry runs
        // only while none has been. It also needs MustSpawn and a positive radius.
        if (spawned || !d.MustSpawn || !(radius > 0.0f)) continue;
        std::vector<CGridVector> whole = PointsAround(centre, spawnRadius, kWholeField);
        if (whole.empty()) continue;
        // Sorted by distance even in Random mode, so a retried unit lands as near to the centre as
        // the field allows.
        CB_Utility::SortGridVectorList_NearestPosition(whole, centre, false);
        spawned = SpawnUnit(d, kWholeField, centre, area, rowBlocks, spawnRadius, whole, sud, spawned);
      }
    }
    // Raised once for the whole batch, after the last entry, and not at all when nothing was
    // spawned.
    if (!spawnedUnits.empty()) manager->TriggerSpawnEvent(nullptr);
  }
  CB_Buff_General::OnAttach();
  // The presentation shows the new units one after another: the camera on each (for a summoner
  // that is not the player's, when the buff asks for it), its view and HUD, a fifth of a second,
  // and one that died while it was spawned goes again.
  const bool shown = manager && manager->WorldMode() == CB_Manager::EWorldMode::TRUE && CB_Coroutine::Instance();
  const bool camera = ParamBool("CameraAnimation", true) && summoner && summoner->m_team != EB_Team::Player1;
  // A summoner the player steers keeps the camera where the player put it unless the player lets
  // the camera follow the turn; the setting is read when the step plays, as it may change meanwhile.
  const bool playerSteered = summoner && summoner->IsPlayerControlable();
  // Moves the sub-action number on by one, so that what is queued next is keyed after what came
  // before.
  const auto next = [] { CB_Coroutine_Utility::SubAction(CB_Coroutine_Utility::SubAction() + 1); };
  for (const UnitPtr& unit : spawnedUnits) {
    if (!unit) continue;
    const int32_t id = unit->m_id;
    if (shown && camera) {
      next();
      // The position and the flag are passed as arguments, not captured: a coroutine keeps its
      // parameters in its own frame, while captures would die with the temporary lambda before the
      // step plays.
      CB_Coroutine_Utility::Next([](engine::Vector3 at, bool steered) -> engine::IEnumerator {
        if (steered && !CPlayerSetting::GameSetting::AutoCameraInPlayerTurn()) co_return;
        if (CB_Camera* rig = CB_Camera::Instance()) {
          engine::IEnumerator focus = rig->FocusCenterPointCoroutine(at, 6.0f, 0.1f);
          while (focus.MoveNext()) co_yield focus.Current();
        }
      }(unit->m_position.ToVector3(), playerSteered));
    }
    if (shown) next();
    // The view and HUD steps are recorded even when nothing is shown; only the camera move, the
    // wait and the sub-action steps depend on it.
    CB_BuffStepRecorder::Show(CB_BuffStepRecorder::EKind::ShowView, id);
    CB_BuffStepRecorder::HudRefresh(*unit);
    if (shown) {
      next();
      CB_Coroutine_Utility::Next([]() -> engine::IEnumerator {
        for (float waited = 0.0f; waited < 0.2f; waited += engine::Time::deltaTime()) co_yield nullptr;
      }());
      next();
    }
    // Dead in its picture: its own child buffs killed it while it was spawned.
    if (unit->GetStatusString("Health", "Healthy") == "Dead")
      CB_BuffStepRecorder::Show(CB_BuffStepRecorder::EKind::HideView, id);
  }
  Detach();
}

// Picks a point, spawns there, then applies kept charge and health, child buffs and the summoner's
// listeners, in that order. It dereferences the manager and summoner without a test, relying on
// the checks in OnAttach.
bool CB_Buff_Summon::SpawnUnit(const UnitData& data, float radius, CGridVector centre,
                               const std::shared_ptr<CBS_FieldAreaData>& area, bool rowBlocks, CGridUnit spawnRadius,
                               std::vector<CGridVector>& points, CB_Manager::SpawnUnitParameter& sud, bool spawned) {
  CB_Manager* manager = CB_Manager::Instance();
  UnitPtr summoner = unitObject();
  const ERadiusType radiusType = ParamEnum("RadiusType", ERadiusType::RADIUS);
  auto chosen = points.end();
  for (auto it = points.begin(); it != points.end(); ++it) {
    // The collision test is skipped in two cases: the unit goes on the bare centre with RadiusType
    // RADIUS, or neither the entry nor the unit's row asks for a free place. A bare centre with
    // RadiusType NONE is therefore still tested if the row blocks.
    const bool untested = (!(radius > 0.0f) && radiusType == ERadiusType::RADIUS) ||
                          (data.SpawnPos != ESpawnPos::MUST_CHECK_BLOCK && !rowBlocks);
    if (untested || !manager->Collision ||
        !manager->Collision->IsObjectCollides(0, *it, spawnRadius, data.CheckSpawnBlockUnitOnly, false,
                                              CB_Manager_Collision::EUnitCollideMode::SPAWN_BLOCK, false, nullptr)) {
      chosen = it;
      break;
    }
  }
  if (chosen == points.end()) return spawned;
  const CGridVector point = *chosen;
  CRotation rotation = summoner->m_rotation;
  switch (data.Facing) {
    case EFacing::CENTER: rotation = CRotation::LookAt(point, centre); break;
    case EFacing::RANDOM:
      // Without a battle random the unit keeps the summoner's rotation.
      if (CMath::Random* random = BattleRandom()) rotation = CRotation(static_cast<float>(random->NextInteger(0, 360)));
      break;
    case EFacing::SCENE_AREA:
      // Only a box area supplies a rotation. For another shape, or when the location is not a
      // field area and the pointer is null, the cast gives null and the summoner's rotation stays.
      if (auto box = std::dynamic_pointer_cast<CBS_FieldAreaData_OBB>(area)) rotation = box->GridRotation();
      break;
    default: break;
  }
  sud.position = point;
  sud.rotation = rotation;
  const int32_t id = manager->SpawnUnit(sud, false);
  UnitPtr unit = id < 0 ? nullptr : manager->WorldData()->GetUnitObject(id);
  // A failed spawn leaves the point in the list, so the next copy can try it again.
  if (!unit) return spawned;
  CB_BuffStepRecorder::Show(CB_BuffStepRecorder::EKind::HideView, id);
  if (data.KeepSkillCharge)
    for (const auto& skill : unit->m_skill)
      for (const auto& own : summoner->m_skill)
        if (skill && own && skill->Actionid == own->Actionid) skill->Charge(own->Charge());
  // The percentage below is applied second and wins when both flags are set. A share of 0.5 with
  // an HpMax of 301 gives 150.5, which nearbyint rounds to the even 150 in the default rounding
  // mode.
  if (data.KeepHp) unit->m_hp = summoner->GetStatusInt("Hp", 1);
  if (data.KeepHpPercent) {
    const float share = summoner->GetStatusFloat("HpPercent", 0.1f);
    unit->m_hp = static_cast<int32_t>(std::nearbyint(share * static_cast<float>(unit->GetStatusInt("HpMax", 1))));
  }
  // m_hp was written directly, so cached status values are cleared before the child buffs attach.
  unit->CleanAllCachedStatus();
  // The buff's own children go on before the entry's extra ones.
  AttachBuffToTargets(unit);
  if (data.Buff) AttachBuffToTargets(unit, data.Buff);
  // The picture is taken before the listeners below run, so what they change on the live unit does
  // not appear in it.
  spawnedUnits.push_back(unit->Clone(CB_UnitObject::ECloneMode::ANIMATION));
  std::shared_ptr<CSON> nodeData = Params() ? CB_ActionNode::FromCSON(*Params())->ToCSON() : nullptr;
  for (const BuffDataPtr& r : CB_Buff::GetBuffOnUnit(*summoner, "OnSummon"))
    if (auto listener = std::dynamic_pointer_cast<CB_Buff_OnSummon>(r->m_buff())) listener->OnSummon(unit, nodeData);
  // Removing the point sends the next copy elsewhere. The last point is kept, so the list never
  // runs empty and copies placed on a bare centre can share it. The iterator must not be used
  // after this.
  if (points.size() > 1) points.erase(chosen);
  return true;
}
