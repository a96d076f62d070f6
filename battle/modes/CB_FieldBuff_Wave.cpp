/*
 * Runs a battle made of waves: it reads the waves and an optional fixed team from the level
 * parameters, spawns them, and moves to the next wave as the tracked enemies fall. SpawnNextWave
 * is the single gate for progress; the spawn phase, deaths, resume and the next-wave event go
 * through it. waveIndex names the current wave and spawnedIndex tells whether it has been put on
 * the field, so a saved battle can pick up between the two. Entry animations and banners run as
 * queued coroutines that hold the mode weakly. A wave that names a scene saves the battle and
 * reloads the stage, and the resumed battle then spawns that wave.
 */
#include "battle/modes/CB_FieldBuff_Wave.h"

#include <algorithm>
#include <cctype>

#include "battle/core/CB_Manager.h"
#include "player/CB_TeamData.h"
#include "battle/core/CB_TeamStatus.h"
#include "data/CB_UnitData.h"
#include "battle/field/CBS_FieldMarker.h"
#include "battle/field/CBS_Manager.h"
#include "battle/field/CB_Manager_Collision.h"
#include "battle/modes/CB_BattleRecorder.h"
#include "battle/modes/CB_FieldBuffView.h"
#include "assets/CAssetLoader.h"
#include "engine/assets/ObjectTemplate.h"
#include "battle/modes/IB_ModePresentation.h"
#include "battle/units/CB_UnitObject.h"
#include "core/app/CGlobalManager.h"
#include "battle/core/CGlobalManager_BattleScene.h"
#include "core/base/CLog.h"
#include "core/tasks/CB_Coroutine.h"
#include "core/tasks/CB_Coroutine_Utility.h"
#include "data/CB_LevelData.h"
#include "data/CDatabase.h"
#include "engine/base/Random.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/object/GameObject.h"
#include "services/audio/CB_BGMControl.h"
#include "ui/popups/CUI_LoadingBox.h"
#include "ui/popups/CUI_Utility.h"

// Runs a nested routine to its end inside the calling coroutine and passes each of its yields on.
// It has to be a macro because co_yield must stand in the coroutine's own body. It expands to one
// for statement closed by the caller's semicolon, so it can stand as the branch of an if without
// braces.
#define CB_INLINE(routine)                                          \
  for (engine::IEnumerator inner__ = (routine); inner__.MoveNext();) \
  co_yield inner__.Current()

namespace {
using EStatus = CB_FieldBuff_General::CUnitStatus::EStatus;
using Kind = CSON::Element::EElementType;

std::string Upper(std::string text) {
  // The character goes through unsigned char because toupper is undefined for negative values,
  // which a plain char may hold for bytes above 127.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

// The element of the key when it is of the kind, else null; a present key of another kind is
// logged with where it stands.
CSON::ElementPtr Typed(const CSON& object, const char* key, std::initializer_list<Kind> kinds, const std::string& where) {
  CSON& o = const_cast<CSON&>(object);
  if (!o.ContainsKey(key)) return nullptr;
  auto e = o.Item(std::string_view(key));
  if (!e) return nullptr;
  for (Kind k : kinds)
    if (e->ElementType() == k) return e;
  // The place and the key are joined as they stand, so a where text must end with its own dot:
  // "Wave.Wave[2]." and "BGM" give "Wave.Wave[2].BGM".
  CLog::Error("The wave level's " + where + key + " is of the wrong kind; its default is used");
  return nullptr;
}

// Accepts an enum value written as its name or as its number. A number counts when the enum has a
// name for it, so an out-of-range one ends at the log line and the fallback, as an unknown name
// does. An absent key gives the fallback without a log line.
template <class E>
E ReadEnum(const CSON& object, const char* key, E fallback, const std::string& where) {
  auto e = Typed(object, key, {Kind::STRING, Kind::INTEGER}, where);
  if (!e) return fallback;
  if (e->ElementType() == Kind::INTEGER) {
    const int32_t v = e->Int();
    if (enumnames::NameOf(static_cast<E>(v))) return static_cast<E>(v);
  } else if (auto v = enumnames::Parse<E>(e->String().value_or(""))) {
    return *v;
  }
  CLog::Error("The wave level's " + where + key + " names no value; its default is used");
  return fallback;
}

// Starts from WaveInfo's own defaults and replaces a field when its key is present and of the
// right kind, so one bad field costs that field and not the wave.
CB_FieldBuff_Wave::WaveInfo ReadWave(const CSON& object, const std::string& where) {
  CB_FieldBuff_Wave::WaveInfo wave;
  if (auto e = Typed(object, "Id", {Kind::STRING}, where)) wave.Id = e->String().value_or("");
  if (auto e = Typed(object, "BGM", {Kind::INTEGER}, where)) wave.BGM = e->Int();
  wave.WaveType = ReadEnum(object, "WaveType", CB_FieldBuff_Wave::EWaveType::Wave, where);
  if (auto e = Typed(object, "WaveStartAction", {Kind::ARRAY}, where)) wave.WaveStartAction = e->Array();
  if (auto e = Typed(object, "WaveEndAction", {Kind::ARRAY}, where)) wave.WaveEndAction = e->Array();
  wave.WaveAnimation = ReadEnum(object, "WaveAnimation", CB_FieldBuff_Wave::EWaveAnimation::NEAREST, where);
  if (auto e = Typed(object, "SceneName", {Kind::STRING}, where)) wave.SceneName = e->String().value_or("");
  if (auto e = Typed(object, "UnitsLeftToSpawn", {Kind::INTEGER}, where)) wave.UnitsLeftToSpawn = e->Int();
  if (auto e = Typed(object, "AutoNextWave", {Kind::BOOLEAN}, where)) wave.AutoNextWave = e->Boolean();
  if (auto units = Typed(object, "Units", {Kind::ARRAY}, where))
    if (auto list = units->Array())
      for (int32_t i = 0; i < list->Count(); ++i) {
        auto entry = list->Item(i);
        auto unit = entry && entry->ElementType() == Kind::OBJECT ? entry->Object() : nullptr;
        if (!unit) {
          CLog::Error("The wave level's " + where + "Units[" + std::to_string(i) + "] is not a unit; it is left out");
          // A left-out entry closes the gap: with [A, 5, B] the units are A and B at places 0 and
          // 1. Places in the wave, as the prepared drops and the status lists use them, are
          // counted after this.
          continue;
        }
        wave.units.push_back(CB_FieldBuff_General::UnitInfo::FromCSON(unit));
      }
  return wave;
}

// Writes the set in the form StatusSetFromCSON reads back; the two must keep the same keys. The
// status is stored by its name, so the saved text does not depend on the enum's numbers.
std::shared_ptr<CSON> StatusSetToCSON(const CB_FieldBuff_General::CUnitStatusSet& set) {
  auto units = CSON::New();
  for (const auto& unit : set.units) {
    auto entry = CSON::New();
    entry->SetInt("UnitObjId", unit.UnitObjId);
    entry->SetString("Status", std::string(enumnames::Text(unit.Status)));
    units->PushObject(entry);
  }
  auto object = CSON::New();
  object->SetArray("units", units);
  return object;
}
// Null or a missing "units" list gives an empty set, and entries that are not objects are passed
// over. An entry without an id becomes -1 and one without a readable status becomes NOT_SPAWNED,
// the same pair SpawnCurrentWave records for a unit that could not be placed.
CB_FieldBuff_General::CUnitStatusSet StatusSetFromCSON(const std::shared_ptr<CSON>& cson) {
  CB_FieldBuff_General::CUnitStatusSet set;
  auto units = cson && cson->ContainsKey("units") ? cson->GetArray("units") : nullptr;
  for (int32_t i = 0; units && i < units->Count(); ++i) {
    auto e = units->Item(i);
    auto entry = e && e->ElementType() == Kind::OBJECT ? e->Object() : nullptr;
    if (!entry) continue;
    set.AddUnit(entry->GetInt("UnitObjId", -1), entry->GetEnum("Status", EStatus::NOT_SPAWNED));
  }
  return set;
}
// The form used in the stage result: statuses without ids, so a unit is known by its place in the
// list. The keys differ in case from the saved form above ("Units" and "status" here, "units" and
// "Status" there), so the two are not interchangeable. A null set gives an empty list.
std::shared_ptr<CSON> StatusNames(const CB_FieldBuff_General::CUnitStatusSet* set) {
  auto units = CSON::New();
  if (set)
    for (const auto& unit : set->units) {
      auto entry = CSON::New();
      entry->SetString("status", std::string(enumnames::Text(unit.Status)));
      units->PushObject(entry);
    }
  auto object = CSON::New();
  object->SetArray("Units", units);
  return object;
}
}  // namespace

namespace {
// At most this many items a unit from the server's prepared drops; the rest are left out.
constexpr int32_t kMaxPreparedDropsPerUnit = 64;

// The drops the server drew for this attempt ("itemDrops" of its entry reply, merged into the
// parameters): one entry a wave unit, in the order the waves hold them and then the pre-spawn
// wave's. Each entry goes to the unit at its place when it names that unit; at the first entry
// that does not, the rest are left out with one line, so no unit carries another's drops.
void AssignPreparedDrops(const CSON& param, CB_FieldBuff_Wave::CLevelInfo& info) {
  auto element = Typed(param, "itemDrops", {Kind::ARRAY}, "");
  auto entries = element ? element->Array() : nullptr;
  if (!entries) return;
  // These point into the waves' own unit lists, so no unit or wave may be added to info while they
  // are in use.
  std::vector<CB_FieldBuff_General::UnitInfo*> units;
  for (auto& wave : info.waves)
    for (auto& unit : wave.units) units.push_back(&unit);
  if (info.preSpawnWave)
    for (auto& unit : info.preSpawnWave->units) units.push_back(&unit);
  // The shorter list decides: with 5 entries for 3 units the last 2 entries are ignored, and with
  // 3 entries for 5 units the last 2 units keep what the level gave them.
  const int32_t count = std::min(entries->Count(), static_cast<int32_t>(units.size()));
  for (int32_t i = 0; i < count; ++i) {
    auto entry = entries->Item(i);
    auto object = entry && entry->ElementType() == Kind::OBJECT ? entry->Object() : nullptr;
    auto id = object ? Typed(*object, "unitId", {Kind::STRING}, "itemDrops.") : nullptr;
    if (!id || id->String().value_or("") != units[i]->info.Id) {
      CLog::Error("The drops prepared for this battle do not match its waves at unit " + std::to_string(i) +
                  "; from there on no unit carries any");
      // Units before the mismatch keep the drops they have already been given. If units[2] is the
      // first whose id differs, units 0 and 1 have theirs and the rest stay untouched.
      return;
    }
    std::vector<CB_Manager_DropBox::DropsItem> dropped;
    if (auto items = Typed(*object, "items", {Kind::ARRAY}, "itemDrops."))
      if (auto list = items->Array())
        for (int32_t j = 0; j < list->Count() && j < kMaxPreparedDropsPerUnit; ++j) {
          auto item = list->Item(j);
          auto itemObject = item && item->ElementType() == Kind::OBJECT ? item->Object() : nullptr;
          if (!itemObject) continue;
          CB_Manager_DropBox::DropsItem drop;
          CSON::ToObject(*itemObject, drop);
          // Items without an id or with a quantity of zero or less are left out, yet they still
          // use up one of the places the limit counts.
          if (!drop.itemId.empty() && drop.quantity > 0) dropped.push_back(std::move(drop));
        }
    // This replaces any drops the level itself wrote for the unit; a matching entry without items
    // leaves the unit with none.
    units[i]->info.Dropped = std::move(dropped);
  }
}
}  // namespace

CB_FieldBuff_Wave::CB_FieldBuff_Wave() = default;
CB_FieldBuff_Wave::~CB_FieldBuff_Wave() = default;

// Works from the parameters alone and touches no state of a running mode, so CheckParam can use it
// as well as OnSetup. Missing parts leave empty lists or defaults behind.
CB_FieldBuff_Wave::CLevelInfo CB_FieldBuff_Wave::ReadLevelInfo(const CSON& param) {
  CLevelInfo info;
  if (auto waveData = Typed(param, WAVE_KEY, {Kind::OBJECT}, ""))
    if (auto data = waveData->Object()) {
      if (auto list = Typed(*data, "Wave", {Kind::ARRAY}, "Wave."))
        if (auto waves = list->Array())
          for (int32_t i = 0; i < waves->Count(); ++i) {
            auto entry = waves->Item(i);
            auto wave = entry && entry->ElementType() == Kind::OBJECT ? entry->Object() : nullptr;
            const std::string where = "Wave.Wave[" + std::to_string(i) + "].";
            // A wave that is no object still stands, empty, so that wave numbers keep their place.
            if (!wave) CLog::Error("The wave level's " + where + " is not a wave; it stands empty");
            info.waves.push_back(wave ? ReadWave(*wave, where) : WaveInfo());
          }
      if (auto pre = Typed(*data, "PreSpawnWave", {Kind::OBJECT}, "Wave."))
        if (auto object = pre->Object()) info.preSpawnWave = ReadWave(*object, "Wave.PreSpawnWave.");
      info.WaveAnimationMode = ReadEnum(*data, "WaveAnimationMode", EWaveAnimationMode::NORMAL, "Wave.");
    }
  // The drops are matched by place over all waves and the pre-spawn wave, so both must have been
  // read by now. It also comes before OnSetup adds the recorder's unit, which therefore takes no
  // place in that count.
  AssignPreparedDrops(param, info);
  if (auto team = Typed(param, "Team", {Kind::OBJECT}, ""))
    if (auto object = team->Object())
      if (auto units = Typed(*object, "Units", {Kind::ARRAY}, "Team."))
        if (auto list = units->Array())
          for (int32_t i = 0; i < list->Count(); ++i) {
            auto entry = list->Item(i);
            auto unit = entry && entry->ElementType() == Kind::OBJECT ? entry->Object() : nullptr;
            if (!unit) continue;
            TeamUnitInfo record;
            CSON::ToObject(*unit, record);
            // A team listed here takes the place of the player's own when SpawnPlayerUnit runs; an
            // empty list leaves that one in use.
            info.team.push_back(std::move(record));
          }
  return info;
}

namespace {
// The views the level lists under "Wave"."FieldBuffView" (lessons, panels): each is made from its
// template and attached, so that it follows this battle's hooks; a missing template is told and
// passed over, the battle goes on without it.
void AttachWaveLevelViews(CB_FieldBuff_Wave& mode, const CSON& param) {
  auto waveData = Typed(param, CB_FieldBuff_Wave::WAVE_KEY, {Kind::OBJECT}, "");
  auto data = waveData ? waveData->Object() : nullptr;
  auto list = data ? Typed(*data, "FieldBuffView", {Kind::ARRAY}, "Wave.") : nullptr;
  auto views = list ? list->Array() : nullptr;
  if (!views) return;
  for (int32_t i = 0; i < views->Count(); ++i) {
    auto entry = views->Item(i);
    if (!entry || entry->ElementType() != Kind::STRING) continue;
    const std::string id = entry->String().value_or("");
    auto tpl = id.empty() ? nullptr : CAssetLoader::GetAsset<engine::ObjectTemplate>(id);
    if (!tpl) {
      CLog::Warn("The wave level's view template " + id + " is not loaded; the battle goes on without it");
      continue;
    }
    engine::GameObject* object = tpl->Instantiate();
    auto* view = object ? object->GetComponent<CB_FieldBuffView>() : nullptr;
    if (view) mode.AddFieldBuffView(view);
    else if (object) CLog::Warn("The wave level's view template " + id + " carries no battle view");
  }
}
}  // namespace

// The base class is set up first, then the level is read, and after that the recorder's unit is
// added, since it goes into the pre-spawn wave that was just read.
void CB_FieldBuff_Wave::OnSetup() {
  CB_FieldBuff_General::OnSetup();
  LevelInfo_ = ReadLevelInfo(*m_param());
  AttachWaveLevelViews(*this, *m_param());
  if (GenBattleRecord) {
    auto recorderUnit = CSON::FromJSON(
        R"({"Drops":[],"Id":"_Unit_BattleRecorder","Level":1,"LocationId":"","Available":true,"Dropped":[],"WaveUnit":false})");
    // A level without a pre-spawn wave gets an empty one to carry the recorder's unit. The check
    // below keeps a level that lists this unit itself from having it twice.
    if (!LevelInfo_.preSpawnWave) LevelInfo_.preSpawnWave = WaveInfo();
    auto& units = LevelInfo_.preSpawnWave->units;
    if (std::none_of(units.begin(), units.end(), [](const UnitInfo& u) { return u.info.Id == "_Unit_BattleRecorder"; }))
      units.push_back(UnitInfo::FromCSON(recorderUnit));
    BattleRecorder = std::make_shared<CB_BattleRecorder>();
    CB_BattleRecorder::CParam recorder;
    recorder.recordHeal = false;
    recorder.uploadByTick = 10;
    recorder.fieldBuffName = TYPE_NAME;
    BattleRecorder->SetParam(recorder);
  } else {
    // OnTick, HandleEvent and the state methods test this pointer, so clearing it turns recording
    // off everywhere.
    BattleRecorder.reset();
  }
}


// Rejects a level whose settings contradict each other: a later wave that names a scene reloads
// the stage from a saved battle, which cannot work when saving is forbidden. A boolean false and
// the text "false" in any letter case both forbid it; an absent key allows it.
bool CB_FieldBuff_Wave::CheckParam(const CSON& param, std::string& error) {
  if (!CB_FieldBuff_General::CheckParam(param, error)) return false;
  CSON& p = const_cast<CSON&>(param);
  if (!p.ContainsKey("SaveGameState")) return true;
  auto save = p.Item(std::string_view("SaveGameState"));
  const bool forbidden = save && ((save->ElementType() == Kind::BOOLEAN && !save->Boolean()) ||
                                  (save->ElementType() == Kind::STRING && Upper(save->String().value_or("")) == "FALSE"));
  if (!forbidden) return true;
  const CLevelInfo info = ReadLevelInfo(param);
  for (size_t i = 0; i < info.waves.size(); ++i)
    if (i > 0 && !info.waves[i].SceneName.empty()) {
      error = "wave " + std::to_string(i + 1) + " reloads the stage in " + info.waves[i].SceneName +
              " but the level forbids saving the battle";
      return false;
    }
  return true;
}

namespace {
// The recorder gets no ticks or events in a practice battle. Without a manager or battle
// parameters the battle counts as a normal one.
bool WaveInTrial() {
  CB_Manager* manager = CB_Manager::Instance();
  return manager && manager->battleParam() && manager->battleParam()->trialMode;
}
}  // namespace

// Gives the wave number and total to show. In PER_SCENE mode both count within the run of waves
// that share a scene. With 5 waves and a scene on waves[2], waveIndex 1 shows 2 of 2, and
// waveIndex 3 has start 2 and end 4 and so shows 2 of 3. In other modes waveIndex 3 shows 4 of 5.
std::pair<int32_t, int32_t> CB_FieldBuff_Wave::getWaveDisplayNumber() const {
  const auto& waves = LevelInfo_.waves;
  const int32_t count = static_cast<int32_t>(waves.size());
  if (LevelInfo_.WaveAnimationMode != EWaveAnimationMode::PER_SCENE) return {waveIndex + 1, count};
  int32_t start = 0;
  // Walks back to the wave that opened the current scene. It stops before wave 0, which opens the
  // first run whether it names a scene or not; the clamp keeps the lookup in range once waveIndex
  // has passed the last wave.
  for (int32_t i = std::min(waveIndex, count - 1); i > 0; --i)
    if (!waves[i].SceneName.empty()) {
      start = i;
      break;
    }
  int32_t end = count - 1;
  for (int32_t i = start + 1; i < count; ++i)
    if (!waves[i].SceneName.empty()) {
      end = i - 1;
      break;
    }
  return {waveIndex + 1 - start, end + 1 - start};
}

engine::IEnumerator CB_FieldBuff_Wave::LoadScenePhase() {
  CB_Manager* manager = CB_Manager::Instance();
  // Begins with the level's scene and lets each wave up to the current one override it. With the
  // level in A and waves[2] in B, a battle resumed at waveIndex 3 loads B although that wave names
  // no scene itself.
  std::string scene = manager && manager->levelData() ? std::string(manager->levelData()->m_sceneName.view()) : "";
  for (int32_t i = 0; i <= waveIndex && i < static_cast<int32_t>(LevelInfo_.waves.size()); ++i)
    if (!LevelInfo_.waves[i].SceneName.empty()) scene = LevelInfo_.waves[i].SceneName;
  if (!scene.empty()) CB_INLINE(LoadSceneAsync(scene, true));
}

// ---- Player team ----

void CB_FieldBuff_Wave::SpawnPlayerUnit() {
  // Fills the team data from the level's list when there is one, then spawns the Player1 team
  // member by member. It serves both the first spawn and the revival phase, so it must be able to
  // run more than once.
  CB_Manager* manager = CB_Manager::Instance();
  if (!manager) return;
  auto* world = manager->TrueWorldData();
  if (!LevelInfo_.team.empty()) {
    std::vector<EB_Team> emptied;
    for (const auto& record : LevelInfo_.team) {
      auto status = world->GetTeamStatus(record.Team);
      if (!status->teamData) {
        status->teamData = std::make_shared<CB_TeamData>();
        status->teamData->m_teamName = record.Team;
      }
      // Each listed team is emptied once, at its first record, and the later records add to it.
      // Clearing at every record would keep just the last unit; not clearing at all would double
      // the team on a second run.
      if (std::find(emptied.begin(), emptied.end(), record.Team) == emptied.end()) {
        status->teamData->m_unit.clear();
        emptied.push_back(record.Team);
      }
      CB_TeamUnitData unit;
      unit.m_unitId = record.Id;
      unit.m_UnitLevel = CUnitLevel(record.Level, record.SkillLevel, record.Passive1Level, record.Passive2Level,
                                    record.LevelBreak, record.ExtraStarLevel, 1, 1);
      unit.m_card.clear();
      for (const auto& action : record.Actions) unit.m_card.push_back(CB_TeamUnit_CardData{action, EWeaponQuality::NORMAL});
      unit.m_OwnerShip = CPlayerInfo::EOwnership::NPC;
      status->teamData->m_unit.push_back(std::move(unit));
    }
  }
  // Units listed for other teams were stored in those teams' data above, but just Player1's are
  // spawned here.
  auto team = world->GetTeamStatus(EB_Team::Player1)->teamData;
  if (!team) return;
  CBS_Manager* scene = CBS_Manager::Instance();
  auto set = scene ? scene->GetFormationSet(m_param()->GetString("FormationSet", "Player1")) : nullptr;
  CBS_FieldMarker* marker = scene ? scene->m_fieldMarker.Get() : nullptr;
  for (size_t i = 0; i < team->m_unit.size(); ++i) {
    const auto& member = team->m_unit[i];
    // Empty places are skipped without renumbering: the formation location and teamIndex below
    // both use i, the place in the team.
    if (member.m_unitId.empty()) continue;
    auto data = CDatabase::Unit().GetUnitDataWithLevelAndAccessories(member.m_unitId, &member.m_accessories,
                                                                     &member.m_UnitLevel, false);
    if (!data) continue;
    const CGridUnit radius(data->m_radius);
    CGridVector position = member.FormationPos;
    CRotation rotation;
    if (set) {
      auto at = set->GetLocation(static_cast<int32_t>(i), member.FormationPos, radius);
      // A formation set that has no location for this place leaves the member off the field.
      // Without a set the member stands at its own formation position with the default rotation.
      if (!at) continue;
      position = at->first;
      rotation = at->second;
    }
    auto unitParam = CSON::New();
    unitParam->SetInt("Stamina", member.m_stamina);
    // CleanUpPlayer looks for a TeamMember status to tell the units that stay from the ones that
    // are sent away.
    unitParam->SetBoolean("TeamMember", true);
    unitParam->SetFloat("FormationPosX", member.FormationPos.x.unit);
    unitParam->SetFloat("FormationPosY", member.FormationPos.y.unit);
    // When the slot is blocked, the member moves to the nearest free point around it. The sort
    // compares squared distances, which gives the same order as true distances, and being stable
    // it keeps the marker's order among equals. If no point is free, the member is spawned in its
    // slot all the same.
    if (manager->Collision && marker &&
        manager->Collision->IsObjectCollides(0, position, radius, false, false,
                                             CB_Manager_Collision::EUnitCollideMode::SPAWN_BLOCK)) {
      auto points = marker->GetAllPoints(position, radius, CGridUnit(8.0f));
      std::vector<CGridVector> free;
      for (const auto& p : points ? *points : std::vector<CGridVector>())
        if (!manager->Collision->IsObjectCollides(0, p, radius, true, false,
                                                  CB_Manager_Collision::EUnitCollideMode::SPAWN_BLOCK))
          free.push_back(p);
      const CGridVector slot = position;
      std::stable_sort(free.begin(), free.end(), [slot](const CGridVector& a, const CGridVector& b) {
        return (a - slot).sqrMagnitudeFloat() < (b - slot).sqrMagnitudeFloat();
      });
      if (!free.empty()) position = free.front();
    }
    CB_Manager::SpawnUnitParameter sud;
    sud.unitId = member.m_unitId;
    sud.position = position;
    sud.rotation = rotation;
    sud.team = EB_Team::Player1;
    sud.teamIndex = static_cast<int32_t>(i);
    sud.behaviour = IB_UnitView::EBehaviourType::MANUAL;
    sud.Ownership = member.m_OwnerShip;
    sud.IsOwnerGuildMember = member.IsOwnerGuildMember;
    sud.level = member.m_UnitLevel;
    sud.accessoryIds = member.m_accessories;
    sud.unitParam = unitParam;
    manager->SpawnUnit(sud, true);
  }
}

// ---- Spawn phase and progression ----

void CB_FieldBuff_Wave::OnPhaseSpawnUnit() {
  // The players come first because the pre-spawned units draw their target from the healthy units
  // already standing on the field; when there are none, the pre-spawn wave is left out.
  SpawnPlayerUnit();
  CB_Manager* manager = CB_Manager::Instance();
  if (LevelInfo_.preSpawnWave && manager) {
    _preWaveUnitStatus = CUnitStatusSet();
    CB_WorldData::UnitList healthy;
    manager->TrueWorldData()->GetHealthyTargetableUnits(healthy);
    if (!healthy.empty()) {
      // The battle's seeded generator: the pre-spawned units face the one drawn.
      auto target = healthy[static_cast<size_t>(manager->CardRandom().NextInteger(0, static_cast<int32_t>(healthy.size())))];
      for (const auto& unit : LevelInfo_.preSpawnWave->units) {
        const int32_t id = SpawnAUnit(unit, target, false);
        // A unit that could not be spawned is never alive.
        _preWaveUnitStatus->AddUnit(id, id < 0 ? EStatus::NOT_SPAWNED : EStatus::ALIVE);
      }
      // Sent once after the whole group, as SpawnCurrentWave does for its wave.
      manager->TriggerSpawnEvent(nullptr);
    }
  }
  // At the start of a battle the current wave has not been spawned, so this call spawns it and
  // does not advance.
  SpawnNextWave(-1);
}

// Puts the team on the field again; the wave counters and the tracked enemies are left alone.
void CB_FieldBuff_Wave::OnPhaseRevivalUnit() { SpawnPlayerUnit(); }

// The first wave with this id wins when several share it, and an unknown id gives -1. An empty id
// would match a wave that has none, so HandleEvent tests for that before calling.
int32_t CB_FieldBuff_Wave::GetWaveIndexBy(const std::string& waveId) const {
  for (size_t i = 0; i < LevelInfo_.waves.size(); ++i)
    if (LevelInfo_.waves[i].Id == waveId) return static_cast<int32_t>(i);
  return -1;
}

// When the current wave is already on the field this moves on from it; otherwise it spawns the
// current wave and nextWave is ignored. From waveIndex 0 and spawnedIndex -1 the first call spawns
// wave 0 and sets spawnedIndex to 0; the next call finds them equal, runs the end actions, goes to
// 1 and spawns that. A nextWave of -1 asks for the ordinary advance, which AutoNextWave can hold
// back.
void CB_FieldBuff_Wave::SpawnNextWave(int32_t nextWave) {
  // A wave action's event may ask for another wave while this one is being handled: it is done
  // once this pass has ended, never inside it.
  if (spawning_) {
    // There is room for one request: a later one made during the same pass replaces it.
    pendingNextWave_ = nextWave;
    return;
  }
  spawning_ = true;
  CB_Manager* manager = CB_Manager::Instance();
  const int32_t count = static_cast<int32_t>(LevelInfo_.waves.size());
  bool spawn = true;
  if (spawnedIndex == waveIndex) {
    bool movedOn = false;
    if (!WaveEnded) {
      // Set before the actions run, and saved with the battle. When AutoNextWave holds the advance
      // back, further calls reach this point for the same wave, and its end actions must not run
      // again.
      WaveEnded = true;
      if (waveIndex >= 0 && waveIndex < count) DoWaveAction(LevelInfo_.waves[waveIndex].WaveEndAction);
      movedOn = spawnedIndex != waveIndex;
    }
    if (!movedOn) {
      int32_t next = 0;
      if (nextWave == -1) {
        // The wave waits here for EVENT_DO_NEXT_WAVE. That event passes a real index and not -1,
        // so it takes the other branch and gets past this hold.
        if (waveIndex >= 0 && waveIndex < count && !LevelInfo_.waves[waveIndex].AutoNextWave) spawn = false;
        next = waveIndex + 1;
      } else {
        next = nextWave < 0 ? waveIndex + 1 : nextWave;
      }
      if (spawn) {
        // The state moves to the new wave before any reload, because the reload saves it. The
        // saved battle then holds the new waveIndex with spawnedIndex -1, which makes the resumed
        // battle spawn this wave and not skip it.
        waveIndex = next;
        spawnedIndex = -1;
        WaveEnded = false;
        WaveStarted = false;
        if (waveIndex < count && !LevelInfo_.waves[waveIndex].SceneName.empty()) {
          if (CanSaveForReload()) {
            // The wave is not spawned in this scene. The guard is lifted by hand because this
            // return passes by the end of the method.
            spawning_ = false;
            GoToNextStageScene();
            return;
          }
          // A reload resumes from the saved battle: a battle that cannot be saved meets the
          // wave in the scene it is in.
          CLog::Warn("The battle cannot be saved: wave " + std::to_string(waveIndex + 1) + " comes without reloading in " +
                     LevelInfo_.waves[waveIndex].SceneName);
        }
      }
    }
  }
  if (spawn) {
    // Past the last wave there is nothing to spawn. With 3 waves waveIndex stays at 3 and
    // spawnedIndex at -1, so later calls come straight here and just ask for the end check again.
    if (waveIndex >= count) {
      if (manager) manager->CheckEndGame(false);
    } else {
      SpawnCurrentWave();
    }
  }
  spawning_ = false;
  if (pendingNextWave_) {
    // The request is taken out before the call, so that the new pass can store one of its own.
    const int32_t pending = *pendingNextWave_;
    pendingNextWave_.reset();
    SpawnNextWave(pending);
  }
}

// True when the unit's database row or the level's entry carries a SpawnEffectTiming that begins
// with "false" in any letter case. One of the two is enough, and the other cannot take it back. A
// missing parameter or key counts as not asking.
bool CB_FieldBuff_Wave::ShownAtSpawn(const UnitInfo& unit) {
  const auto saysFalse = [](const std::shared_ptr<CSON>& param) {
    if (!param) return false;
    std::string timing = param->GetString("SpawnEffectTiming", "TRUE");
    std::transform(timing.begin(), timing.end(), timing.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return timing.rfind("FALSE", 0) == 0;
  };
  auto row = unit.info.Id.empty() ? nullptr : CDatabase::Unit().GetData(unit.info.Id);
  return (row && saysFalse(row->m_param())) || saysFalse(unit.Param);
}

// Needs waveIndex to name an existing wave, which SpawnNextWave has checked against the count. The
// status list grows up to this index, so jumping from wave 0 to wave 2 leaves an empty set for
// wave 1 and keeps the places right.
void CB_FieldBuff_Wave::SpawnCurrentWave() {
  CB_Manager* manager = CB_Manager::Instance();
  if (!manager) return;
  const auto& wave = LevelInfo_.waves[waveIndex];
  auto target = GetRadomPlayerTarget();
  while (static_cast<int32_t>(_waveUnitStatus.size()) <= waveIndex) _waveUnitStatus.emplace_back();
  std::vector<int32_t> spawned;
  for (const auto& unit : wave.units) {
    const int32_t id = SpawnAUnit(unit, target, false);
    if (id < 0) {
      // The failed unit still gets an entry, because the stage result tells units apart by their
      // place in the wave.
      _waveUnitStatus[waveIndex].AddUnit(-1, EStatus::NOT_SPAWNED);
      continue;
    }
    _waveUnitStatus[waveIndex].AddUnit(id, EStatus::ALIVE);
    // The entry's camera tour shows the new unit; until it arrives the unit is not seen, unless
    // the unit or its record asks to stand there at once.
    if (!ShownAtSpawn(unit))
      if (auto view = manager->UnitView(id))
        if (engine::GameObject* object = view->ViewObject()) object->SetActive(false);
    spawned.push_back(id);
  }
  manager->TriggerSpawnEvent(nullptr);
  CLog::Log("Wave " + std::to_string(waveIndex + 1) + "/" + std::to_string(LevelInfo_.waves.size()) + " starts with " +
            std::to_string(spawned.size()) + " of " + std::to_string(wave.units.size()) + " units");
  // The entry holds every tap back until its banner has been shown; a block that another part
  // (a cinematic, the previous entry) holds stays theirs to lift.
  bool blocks = false;
  if (IB_ModePresentation* ui = IB_ModePresentation::Current(); ui && !ui->ScreenInputBlocked()) {
    ui->BlockAllScreenInput(true);
    blocks = true;
  }
  // The wave's own music, when its level names one: a short cross-fade from what plays.
  if (wave.BGM != -1)
    if (CB_BGMControl* music = CB_BGMControl::Instance()) music->SetBGMIndexAndPlay(wave.BGM, kWaveMusicFade);
  // The raised number covers just the queueing of this entry and is taken back right after; the
  // two changes must stay a pair.
  CB_Coroutine_Utility::ActionNumber += 1;
  // A wave that comes before the formation has ended has its banner shown by the formation's end.
  CB_Coroutine_Utility::Next(WaitAnim(fieldBuffData(), spawned, wave.WaveAnimation == EWaveAnimation::NEAREST, waveIndex,
                                      getWaveDisplayNumber(), formationEnded, blocks));
  CB_Coroutine_Utility::ActionNumber -= 1;
  auto change = CSON::New();
  // Listeners get the wave counted from 1: waveIndex 0 of 3 waves is sent as 1 with a maximum of
  // 3.
  change->SetInt("Wave", waveIndex + 1);
  change->SetInt("MaxWave", static_cast<int32_t>(LevelInfo_.waves.size()));
  SendAtOnce(EVENT_WAVE_CHANGE, change);
  if (!WaveStarted) {
    // Saved with the battle like WaveEnded, so the start actions run once for each entry of a
    // wave.
    WaveStarted = true;
    DoWaveAction(wave.WaveStartAction);
  }
  // Set after the start actions. A next-wave request from one of them has been put off by the
  // guard, and by the time it is carried out this line makes the wave count as spawned, so the
  // request advances from it.
  spawnedIndex = waveIndex;
  // This is for a wave that lists units of which none could be placed; a wave that lists no units
  // is not passed over here. The guard is dropped around the call because SpawnNextWave would
  // otherwise just note the request, and it is raised again for the outer pass, which is still
  // running.
  if (spawned.empty() && !wave.units.empty()) {
    // Nothing of this wave could stand on the field: it is passed over.
    spawning_ = false;
    SpawnNextWave(-1);
    spawning_ = true;
    manager->CheckEndGame(false);
  }
}

void CB_FieldBuff_Wave::SendAtOnce(const std::string& eventName, std::shared_ptr<CSON> param) {
  CB_Manager* manager = CB_Manager::Instance();
  if (!manager) return;
  CB_Coroutine::StartNewCoroutine(manager->SendCustomMessage(eventName, std::move(param)));
}

// Runs the actions in the order of the list. Entries that are not objects, unknown types and
// events without a name are passed over without a word.
void CB_FieldBuff_Wave::DoWaveAction(const std::shared_ptr<CSON>& actions) {
  if (!actions) return;
  for (int32_t i = 0; i < actions->Count(); ++i) {
    auto entry = actions->Item(i);
    auto action = entry && entry->ElementType() == Kind::OBJECT ? entry->Object() : nullptr;
    if (!action) continue;
    const std::string type = action->GetString("Type", "");
    if (type == "CLEAN_UP_PLAYER") {
      CleanUpPlayer();
    } else if (type == "EVENT") {
      const std::string name = action->GetString("Event", "");
      if (name.empty()) continue;
      auto param = action->ContainsKey("Param") ? action->GetObject("Param") : nullptr;
      // The parameter is cloned because the action list belongs to the level data and may be used
      // again; a listener that changes what it receives must not change the level.
      SendAtOnce(name, param ? param->Clone() : CSON::New());
    }
  }
}

// Readies the player side for a change of scene: team members stay and lose their Channel buffs,
// while Player1's other units are sent off with the Escape buff.
void CB_FieldBuff_Wave::CleanUpPlayer() {
  CB_Manager* manager = CB_Manager::Instance();
  if (!manager) return;
  manager->WorldMode(CB_Manager::EWorldMode::TRUE);
  CB_WorldData::UnitList units;
  manager->TrueWorldData()->GetHealthyUnits(units);
  for (const auto& unit : units) {
    if (!unit || unit->m_team != EB_Team::Player1) continue;
    auto member = unit->GetStatus("TeamMember");
    const bool teamMember = member && member->ElementType() == Kind::BOOLEAN && member->Boolean();
    // The element goes back to its pool, so its value has to be read before this line and not
    // touched after it.
    if (member) member->ReturnPool();
    if (teamMember) {
      // Loops over a copy of the list, since detaching a buff may change m_buff while it is being
      // walked.
      for (const auto& record : std::vector<CB_UnitObject::BuffDataPtr>(unit->m_buff))
        if (record && record->m_buffClassName == "Channel") unit->DetachBuff(record);
    } else {
      unit->AttachBuff(unit, "Escape", CSON::New());
    }
  }
}

// Sends off the healthy units of the other sides; units of the World team stay where they are.
void CB_FieldBuff_Wave::CleanUpEnemy() {
  CB_Manager* manager = CB_Manager::Instance();
  if (!manager) return;
  manager->WorldMode(CB_Manager::EWorldMode::TRUE);
  CB_WorldData::UnitList units;
  manager->TrueWorldData()->GetHealthyUnits(units);
  for (const auto& unit : units)
    if (unit && unit->m_team != EB_Team::Player1 && unit->m_team != EB_Team::World)
      unit->AttachBuff(unit, "Escape", CSON::New());
}

// ---- Units ----

bool CB_FieldBuff_Wave::IsTracked(int32_t id) const {
  return std::find(waveUnits.begin(), waveUnits.end(), id) != waveUnits.end();
}

void CB_FieldBuff_Wave::OnUnitSpawn(const UnitPtr& unit) {
  CB_FieldBuff_General::OnUnitSpawn(unit);
  if (!unit) return;
  // Tracking does not ask where a unit came from: a pre-spawned or summoned enemy also holds the
  // next wave back unless its WaveUnit status is false. The check for a known id keeps a unit from
  // being counted twice, which would leave one entry behind after its death.
  if (!IsTracked(unit->m_id) && unit->m_team != EB_Team::Player1) {
    auto waveUnit = unit->GetStatus("WaveUnit");
    const bool excluded = waveUnit && waveUnit->ElementType() == Kind::BOOLEAN && !waveUnit->Boolean();
    if (waveUnit) waveUnit->ReturnPool();
    if (!excluded) waveUnits.push_back(unit->m_id);
  }
  if (CB_Manager* manager = CB_Manager::Instance()) manager->CheckEndGame(false);
}

// Looks for the unit in the pre-spawn set, then in each wave's set. A unit found in none, such as
// one that falls before SpawnCurrentWave has listed it, goes to the unsorted set, and
// EndGameBattleStatus tries again to place it.
void CB_FieldBuff_Wave::_recordKilledUnit(int32_t unitObjId, CUnitStatus::EStatus status) {
  if (_preWaveUnitStatus && _preWaveUnitStatus->UpdateUnit(unitObjId, status)) return;
  for (auto& set : _waveUnitStatus)
    if (set.UpdateUnit(unitObjId, status)) return;
  if (!_unsortedDeadUnitStatus.UpdateUnit(unitObjId, status)) _unsortedDeadUnitStatus.AddUnit(unitObjId, status);
}

void CB_FieldBuff_Wave::OnUnitDead(const UnitPtr& unit) {
  CB_FieldBuff_General::OnUnitDead(unit);
  CB_Manager* manager = CB_Manager::Instance();
  if (!unit || !manager) return;
  // A unit that leaves with hit points remaining did not fall in battle, so it is recorded as
  // escaped.
  if (unit->m_team != EB_Team::Player1) _recordKilledUnit(unit->m_id, unit->m_hp <= 0 ? EStatus::KILLED : EStatus::ESCAPED);
  const std::string onDead = unit->GetStatusString("OnDeadAction");
  if (onDead == "PlayerWin") {
    // A unit that decides the battle by its death ends it here; the wave count is not touched, so
    // no further wave appears on the same death.
    Win();
    return;
  }
  if (onDead == "PlayerLose") {
    Lose();
    return;
  }
  if (auto it = std::find(waveUnits.begin(), waveUnits.end(), unit->m_id); it != waveUnits.end()) {
    waveUnits.erase(it);
    // The next wave may come while some enemies still stand. With 4 tracked units and
    // UnitsLeftToSpawn 1, the third death leaves 1 and brings the next wave, whose units join the
    // one left over. The unit is erased first so that the count is of those remaining.
    const int32_t threshold = waveIndex >= 0 && waveIndex < static_cast<int32_t>(LevelInfo_.waves.size())
                                  ? LevelInfo_.waves[waveIndex].UnitsLeftToSpawn
                                  : 0;
    if (static_cast<int32_t>(waveUnits.size()) <= threshold) {
      SpawnNextWave(-1);
      manager->CheckEndGame(false);
    }
  }
  manager->CheckEndGame(false);
}

// ---- Events, status, state ----

engine::IEnumerator CB_FieldBuff_Wave::OnTick() {
  CB_INLINE(CB_FieldBuff_General::OnTick());
  if (BattleRecorder && !WaveInTrial()) BattleRecorder->OnFieldBuffTick();
}

engine::IEnumerator CB_FieldBuff_Wave::OnCustomEvent(const std::string& eventName, const std::shared_ptr<CSON>& param) {
  return HandleEvent(eventName, param);
}

// The name and the parameter are taken by value because this is a coroutine: it may go on after
// the caller's references are gone.
engine::IEnumerator CB_FieldBuff_Wave::HandleEvent(std::string eventName, std::shared_ptr<CSON> param) {
  CB_INLINE(CB_FieldBuff_General::OnCustomEvent(eventName, param));
  CB_Manager* manager = CB_Manager::Instance();
  if (BattleRecorder && !WaveInTrial()) BattleRecorder->OnFieldBuffCustomEvent(eventName, param);
  if (eventName == CB_Manager::EVENT_FORMATION_END) {
    formationEnded = true;
    const std::string mode = manager ? Upper(manager->LevelParam()->GetString("FormationMode", "GAME")) : std::string();
    // The first wave entered before the formation ended, so WaitAnim was told to leave its banner
    // out; this shows it now that formationEnded is set.
    if (mode == "GAME") CB_Coroutine_Utility::Next(PlayWaveFullAnimation(fieldBuffData(), waveIndex, getWaveDisplayNumber()));
  } else if (eventName == CB_Manager::EVENT_GAME_RESUMED) {
    // A battle resumed past its formation shows the banners of its next waves at their entry; one
    // saved in its formation (a stage reload) shows the banner when the formation ends again.
    if (manager && manager->gamePhase() > CB_Manager::EGamePhase::FORMATION) formationEnded = true;
    // No tracked unit means the saved battle stood between waves. After a stage reload
    // spawnedIndex is -1 and the current wave is spawned; after a cleared wave the call advances
    // as usual.
    if (waveUnits.empty()) SpawnNextWave(-1);
  } else if (eventName == EVENT_DO_NEXT_WAVE) {
    // A known wave id comes first, then the index under WAVE_KEY, counted from 0, then the wave
    // after the current one. At waveIndex 1 an event without parameters asks for 2. The default is
    // worked out here, since passing -1 on would let AutoNextWave hold the wave back.
    int32_t next = -1;
    const std::string id = param ? param->GetString(WAVE_ID_KEY, "") : std::string();
    if (!id.empty()) next = GetWaveIndexBy(id);
    if (next < 0) {
      next = param ? param->GetInt(WAVE_KEY, -1) : -1;
      if (next == -1) next = waveIndex + 1;
    }
    SpawnNextWave(next);
  }
}

void CB_FieldBuff_Wave::OnGetStatus(const std::string& key, CSON& object) {
  if (key != STATUS_ENEMY_UNIT_LEFT) return;
  // Counts the tracked enemies on the field and the units of the waves still to come. With 2
  // tracked during spawned wave 1 and waves 2 and 3 listing 3 and 5 units, the answer is 10. The
  // sum is added to what "Any" already holds.
  int32_t left = static_cast<int32_t>(waveUnits.size());
  // A current wave not spawned yet (its stage reload still to come) is still to come too.
  const int32_t first = spawnedIndex == waveIndex ? waveIndex + 1 : waveIndex;
  for (size_t i = static_cast<size_t>(std::max(first, 0)); i < LevelInfo_.waves.size(); ++i)
    left += static_cast<int32_t>(LevelInfo_.waves[i].units.size());
  object.SetInt("Any", object.GetInt("Any", 0) + left);
}

// Saves into the mode's own parameters under keys that OnResumeState reads, so a key must be
// changed in both or the value is lost; that goes for "_battleRecordr" as it is spelled.
// formationEnded is not saved and is worked out again from the game phase on resume.
void CB_FieldBuff_Wave::OnGetState() {
  auto param = m_param();
  if (GenBattleRecord && BattleRecorder) param->SetObject("_battleRecordr", BattleRecorder->GetState());
  param->SetInt("_waveNumber", waveIndex);
  param->SetInt("_spawnedIndex", spawnedIndex);
  param->SetBoolean("_wEnded", WaveEnded);
  param->SetBoolean("_wStarted", WaveStarted);
  auto units = CSON::New();
  for (int32_t id : waveUnits) {
    auto e = CSON::Element::New();
    e->Int(id);
    units->Push(e);
  }
  param->SetArray("_waveUnits", units);
  if (_preWaveUnitStatus) param->SetObject("_preWaveUnitStatus", StatusSetToCSON(*_preWaveUnitStatus));
  else param->RemoveKey("_preWaveUnitStatus");
  param->SetObject("_unsortedDeadUnitStatus", StatusSetToCSON(_unsortedDeadUnitStatus));
  auto sets = CSON::New();
  for (const auto& set : _waveUnitStatus) sets->PushObject(StatusSetToCSON(set));
  param->SetArray("_waveUnitStatus", sets);
}

void CB_FieldBuff_Wave::OnResumeState() {
  auto param = m_param();
  if (BattleRecorder && param->ContainsKey("_battleRecordr"))
    if (auto saved = param->GetObject("_battleRecordr")) BattleRecorder->ResumeState(*saved);
  // The defaults describe a battle whose first wave is still to be spawned.
  waveIndex = param->GetInt("_waveNumber", 0);
  spawnedIndex = param->GetInt("_spawnedIndex", -1);
  WaveEnded = param->GetBoolean("_wEnded", false);
  WaveStarted = param->GetBoolean("_wStarted", false);
  // The lists are emptied before they are refilled, so nothing from the setup of this battle mixes
  // with the saved one. Ids of zero or less are not taken over.
  waveUnits.clear();
  if (auto units = param->ContainsKey("_waveUnits") ? param->GetArray("_waveUnits") : nullptr)
    for (int32_t i = 0; i < units->Count(); ++i)
      if (auto e = units->Item(i); e && e->ElementType() == Kind::INTEGER && e->Int() > 0) waveUnits.push_back(e->Int());
  _preWaveUnitStatus.reset();
  if (param->ContainsKey("_preWaveUnitStatus")) _preWaveUnitStatus = StatusSetFromCSON(param->GetObject("_preWaveUnitStatus"));
  _unsortedDeadUnitStatus = param->ContainsKey("_unsortedDeadUnitStatus")
                                ? StatusSetFromCSON(param->GetObject("_unsortedDeadUnitStatus"))
                                : CUnitStatusSet();
  _waveUnitStatus.clear();
  if (auto sets = param->ContainsKey("_waveUnitStatus") ? param->GetArray("_waveUnitStatus") : nullptr)
    for (int32_t i = 0; i < sets->Count(); ++i)
      if (auto e = sets->Item(i)) _waveUnitStatus.push_back(StatusSetFromCSON(e->Object()));
  if (IB_ModePresentation* ui = IB_ModePresentation::Current()) {
    const auto [current, total] = getWaveDisplayNumber();
    ui->ShowWaveNumber(current, total);
  }
}

// First gives the unsorted deaths another chance to find their unit, since its id may have been
// listed after it fell. Deaths that still match no set, such as those of summoned units, are not
// in the result. The unsorted set is left as it is, so a second call gives the same answer.
std::shared_ptr<CSON> CB_FieldBuff_Wave::EndGameBattleStatus() {
  for (const auto& unsorted : _unsortedDeadUnitStatus.units) {
    if (_preWaveUnitStatus && _preWaveUnitStatus->UpdateUnit(unsorted.UnitObjId, unsorted.Status)) continue;
    for (auto& set : _waveUnitStatus)
      if (set.UpdateUnit(unsorted.UnitObjId, unsorted.Status)) break;
  }
  auto result = CSON::New();
  result->SetObject("PreSpawnWave", StatusNames(_preWaveUnitStatus ? &*_preWaveUnitStatus : nullptr));
  auto waves = CSON::New();
  for (const auto& set : _waveUnitStatus) waves->PushObject(StatusNames(&set));
  result->SetArray("Wave", waves);
  return result;
}

void CB_FieldBuff_Wave::GetAssetIds(EDependencyMode mode, std::unordered_set<std::string>& ids) {
  for (const auto& wave : LevelInfo_.waves)
    for (const auto& unit : wave.units) GetAssetIdsFromUnit(mode, unit, ids);
  if (LevelInfo_.preSpawnWave)
    for (const auto& unit : LevelInfo_.preSpawnWave->units) GetAssetIdsFromUnit(mode, unit, ids);
}

std::optional<std::vector<CDatabaseRow>> CB_FieldBuff_Wave::GetSubDatabaseRowIds() {
  // The set drops rows that several units share; the order of the returned list is therefore not
  // fixed.
  std::unordered_set<CDatabaseRow> rows;
  for (const auto& record : LevelInfo_.team) {
    rows.insert(CDatabaseRow{EDatabaseType::UNIT, record.Id});
    for (const auto& action : record.Actions) rows.insert(CDatabaseRow{EDatabaseType::ACTION, action});
  }
  for (const auto& wave : LevelInfo_.waves)
    for (const auto& unit : wave.units) GetDatabaseRowFromUnit(rows, unit);
  if (LevelInfo_.preSpawnWave)
    for (const auto& unit : LevelInfo_.preSpawnWave->units) GetDatabaseRowFromUnit(rows, unit);
  return std::vector<CDatabaseRow>(rows.begin(), rows.end());
}

// ---- Entry presentation and reload ----

std::vector<int32_t> CB_FieldBuff_Wave::NearestOrder(const std::vector<CGridVector>& newUnits,
                                                     const std::vector<CGridVector>& players) {
  // Returns indexes into newUnits as a walking tour: from the player nearest the group's middle to
  // the closest unit, then on to the closest one left. With units at x 10, 2 and 6 and a player at
  // 0, the order is 1, 2, 0. The empty check also guards the division and the front element below.
  std::vector<int32_t> order;
  if (newUnits.empty()) return order;
  float cx = 0.0f, cy = 0.0f;
  for (const auto& p : newUnits) cx += p.x.unit, cy += p.y.unit;
  const CGridVector centroid(cx / newUnits.size(), cy / newUnits.size());
  // Without players the tour begins at the first new unit.
  CGridVector current = newUnits.front();
  // Squared distances are not negative, so -1 can stand for no player seen yet.
  float best = -1.0f;
  for (const auto& p : players) {
    const float d = (p - centroid).sqrMagnitudeFloat();
    if (best < 0.0f || d < best) best = d, current = p;
  }
  std::vector<bool> taken(newUnits.size(), false);
  for (size_t n = 0; n < newUnits.size(); ++n) {
    int32_t chosen = -1;
    float nearest = 0.0f;
    for (size_t i = 0; i < newUnits.size(); ++i) {
      if (taken[i]) continue;
      const float d = (newUnits[i] - current).sqrMagnitudeFloat();
      // The strict comparison leaves the earlier index chosen when two units are equally far.
      if (chosen < 0 || d < nearest) chosen = static_cast<int32_t>(i), nearest = d;
    }
    taken[chosen] = true;
    order.push_back(chosen);
    current = newUnits[chosen];
  }
  return order;
}

engine::IEnumerator CB_FieldBuff_Wave::WaitAnim(std::weak_ptr<CB_FieldBuffData> record, std::vector<int32_t> unitIds,
                                                bool nearest, int32_t waveNumber, std::pair<int32_t, int32_t> display,
                                                bool banner, bool unblockAtEnd) {
  CB_Manager* manager = CB_Manager::Instance();
  auto unblock = [unblockAtEnd] {
    if (!unblockAtEnd) return;
    if (IB_ModePresentation* ui = IB_ModePresentation::Current()) ui->BlockAllScreenInput(false);
  };
  // Each way out has to lift the input block this entry placed, or the screen would stay locked
  // after a wave without units.
  if (!manager || unitIds.empty()) {
    unblock();
    co_return;
  }
  // The level's own order is used unless the wave asks for the nearest one first.
  std::vector<int32_t> ordered = unitIds;
  if (nearest) {
    std::vector<CGridVector> positions, players;
    for (int32_t id : unitIds)
      if (auto unit = manager->TrueWorldData()->GetUnitObject(id)) positions.push_back(unit->m_position);
      else positions.push_back(CGridVector());
    CB_WorldData::UnitList healthy;
    manager->TrueWorldData()->GetHealthyUnits(healthy);
    for (const auto& unit : healthy)
      if (unit && unit->m_team == EB_Team::Player1) players.push_back(unit->m_position);
    ordered.clear();
    for (int32_t i : NearestOrder(positions, players)) ordered.push_back(unitIds[i]);
  }
  // The first wave enters at once; the later ones get a short pause first.
  if (waveNumber > 0) co_yield engine::WaitForSecondsRealtime(0.2f);
  std::vector<std::shared_ptr<IB_UnitView>> views;
  for (int32_t id : ordered) views.push_back(manager->UnitView(id));
  CB_INLINE(WaitSpawnUnitAnim(views));
  if (IB_ModePresentation* ui = IB_ModePresentation::Current()) ui->ShowWaveNumber(display.first, display.second);
  co_yield engine::WaitForSecondsRealtime(0.2f);
  if (banner) CB_INLINE(PlayWaveFullAnimation(std::move(record), waveNumber, display));
  unblock();
}

engine::IEnumerator CB_FieldBuff_Wave::PlayWaveFullAnimation(std::weak_ptr<CB_FieldBuffData> record, int32_t wave,
                                                             std::pair<int32_t, int32_t> display) {
  // The type is copied out in an inner scope so that the strong reference is dropped before the
  // banner yields. The banner then does not keep the mode alive if the battle goes away meanwhile.
  EWaveType type = EWaveType::None;
  {
    auto held = record.lock();
    auto buff = held ? std::dynamic_pointer_cast<CB_FieldBuff_Wave>(held->m_buff()) : nullptr;
    // The banner of the first wave waits for the formation's end, which shows it.
    if (!buff || !buff->formationEnded) co_return;
    const auto& waves = buff->LevelInfo_.waves;
    if (wave < 0 || wave >= static_cast<int32_t>(waves.size())) co_return;
    type = waves[wave].WaveType;
  }
  IB_ModePresentation* ui = IB_ModePresentation::Current();
  if (!ui || type == EWaveType::None) co_return;
  CLog::Log(std::string(type == EWaveType::Boss ? "The boss banner" : "The wave banner") + " shows wave " +
            std::to_string(display.first) + "/" + std::to_string(display.second));
  if (type == EWaveType::Boss) CB_INLINE(ui->PlayBossBanner());
  else if (type == EWaveType::Wave) CB_INLINE(ui->PlayWaveBanner(display.first, display.second));
}

void CB_FieldBuff_Wave::GoToNextStageScene() {
  if (IB_ModePresentation* ui = IB_ModePresentation::Current()) ui->BlockAllScreenInput(true);
  CB_Coroutine_Utility::ActionNumber += 100;
  CB_Coroutine_Utility::Next(GoToNextStageCor(fieldBuffData()));
  CB_Coroutine_Utility::ActionNumber -= 100;
}

// Both the battle and the level must permit saving. A level that says nothing permits it, and
// "false" in any letter case forbids it, in line with CheckParam.
bool CB_FieldBuff_Wave::CanSaveForReload() {
  CB_Manager* manager = CB_Manager::Instance();
  if (!manager) return false;
  auto param = manager->battleParam();
  return param && param->canSave && Upper(manager->LevelParam()->GetString("SaveGameState", "TRUE")) != "FALSE";
}

engine::IEnumerator CB_FieldBuff_Wave::GoToNextStageCor(std::weak_ptr<CB_FieldBuffData> record) {
  CUI_Utility* boxes = CGlobalManager::IsInstanceExist() ? CGlobalManager::UIUtility() : nullptr;
  std::optional<int32_t> loadingBox;
  if (boxes) loadingBox = boxes->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed);
  // Looks the box service up anew at each call because it may be gone after a wait. Clearing the
  // id makes a second call do nothing.
  auto dismiss = [&loadingBox] {
    if (CUI_Utility* ui = CGlobalManager::IsInstanceExist() ? CGlobalManager::UIUtility() : nullptr)
      if (loadingBox) ui->DismissLoadingBox(loadingBox);
    loadingBox.reset();
  };
  co_yield engine::WaitForSeconds(1.5f);
  CB_Manager* manager = CB_Manager::Instance();
  auto held = record.lock();
  auto buff = held ? std::dynamic_pointer_cast<CB_FieldBuff_Wave>(held->m_buff()) : nullptr;
  if (!manager || !buff) {
    dismiss();
    co_return;
  }
  // Cleared before the clean-up, so that the leaving enemies are no longer tracked and OnUnitDead
  // does not call for another wave. The empty list is also what makes the resumed battle spawn the
  // wave.
  buff->waveUnits.clear();
  buff->CleanUpPlayer();
  buff->CleanUpEnemy();
  // The phase is set before the save, so the battle comes back in its formation and the wave's
  // banner waits for that to end.
  manager->SetGamePhase(CB_Manager::EGamePhase::FORMATION);
  const auto& waves = buff->LevelInfo_.waves;
  if (buff->waveIndex >= 0 && buff->waveIndex < static_cast<int32_t>(waves.size()))
    CLog::Log("The stage reloads for wave " + std::to_string(buff->waveIndex + 1) + " in " + waves[buff->waveIndex].SceneName);
  // The strong references are let go before the waits below. The waves reference points into the
  // mode, so it must not be used from here on.
  buff.reset();
  held.reset();
  // The flag is shared with the callback, because a save that reports after the time limit would
  // otherwise write to a variable of a finished coroutine.
  auto saved = std::make_shared<bool>(false);
  manager->SaveGameState(true, [saved](bool) { *saved = true; });
  // A save that never reports back ends the wait after ten seconds of game time; a failed save
  // still reloads, from whatever was saved last.
  for (float waited = 0.0f; !*saved && waited < 10.0f; waited += 0.1f) co_yield engine::WaitForSeconds(0.1f);
  auto param = manager->battleParam();
  dismiss();
  if (!param) co_return;
  CGlobalManager::CBattleScene* battle = CGlobalManager::IsInstanceExist() ? CGlobalManager::Battle() : nullptr;
  if (battle && battle->BattleParam && battle->BattleSystem.Get() == manager) {
    // The battle scene is loaded again and comes up from the saved battle: the new wave's scene,
    // the formation, then the wave's banner. The load runs on the global manager, which outlives
    // this battle and the queue this step runs in.
    battle->BattleParam->resume = true;
    CGlobalManager::Instance()->StartCoroutine(battle->LoadStage(param->levelId));
    co_return;
  }
  // A battle the controller did not load (one run on its own) sets the same battle object up again
  // from the saved state; the turn loop of the battle that ended here goes with it.
  auto next = std::make_shared<CB_Manager::CBattleParam>(*param);
  next->resume = true;
  // The stop must come before the start, or it would end the new setup as well. There is no yield
  // between the two, so the start is still reached if this routine is among those stopped.
  manager->StopAllCoroutines();
  manager->StartCoroutine(manager->Setup(next));
}
