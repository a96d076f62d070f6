/*
 * Turns the hits that units report into upload payloads for the game server. Reports arrive as
 * custom events and wait undecoded in `_unitDamageRecords`; a tick or an end event then calls
 * UploadRecord, which has MakePayload decode, filter, pick and empty them. `_param.lastTick` links
 * successive payloads, since each one names the tick of the one before. GetState and ResumeState
 * carry the waiting hits and the parameters across a save.
 */
#include "battle/modes/CB_BattleRecorder.h"

#include <algorithm>

#include "battle/core/CB_Manager.h"
#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "engine/base/Random.h"
#include "net/CGameServer.h"
#include "net/CGameServer_Stage.h"

namespace {
// Tests a value range, so it depends on the enum's order: a type numbered after EROSION_DAMAGE
// counts as no damage, and MakePayload drops its hits unless recordHeal is set.
bool IsDamage(EB_DamageType type) {
  return static_cast<int32_t>(type) >= 0 && static_cast<int32_t>(type) <= static_cast<int32_t>(EB_DamageType::EROSION_DAMAGE);
}
// Gives 0 without a manager or a world, which OnFieldBuffTick takes as the sign not to upload.
int32_t WorldTick() {
  CB_Manager* manager = CB_Manager::Instance();
  return manager && manager->TrueWorldData() ? manager->TrueWorldData()->TimeTick() : 0;
}
}  // namespace

void CB_BattleRecorder::OnFieldBuffCustomEvent(const std::string& eventName, const std::shared_ptr<CSON>& param) {
  if (eventName == EVENT_UNIT_BR) {
    // Only the shared pointer is stored; decoding waits for MakePayload. A null report is dropped.
    if (param && _unitDamageRecords.size() < kMaxRecords) _unitDamageRecords.push_back(param);
  } else if (eventName == CB_Manager::EVENT_GAME_GIVE_UP || eventName == CB_Manager::EVENT_GAME_WIN ||
             eventName == CB_Manager::EVENT_GAME_LOSE) {
    UploadRecord(true);
  }
}

void CB_BattleRecorder::OnFieldBuffTick() {
  const int32_t tick = WorldTick();
  // The zero test on uploadByTick must stay ahead of the modulo below, which would otherwise
  // divide by zero. With the default of 10, uploads fall on ticks 10, 20, 30 and so on.
  if (tick == 0 || _param.uploadByTick == 0) return;
  if (_param.uploadByTick == -1 || tick % _param.uploadByTick == 0) UploadRecord();
}

std::shared_ptr<CSON> CB_BattleRecorder::GetState() const {
  auto state = CSON::New();
  state->SetObject("_param", CSON::FromObject(_param));
  auto records = CSON::New();
  for (const auto& record : _unitDamageRecords) records->PushObject(record);
  state->SetArray("_unitDamageRecords", records);
  return state;
}

void CB_BattleRecorder::ResumeState(const CSON& state) {
  CSON& s = const_cast<CSON&>(state);
  // Starting from defaults keeps old parameters from surviving a state that has no `_param`.
  _param = CParam();
  if (auto param = s.ContainsKey("_param") ? s.GetObject("_param") : nullptr) CSON::ToObject(*param, _param);
  _unitDamageRecords.clear();
  // Entries that are not objects are skipped, and the cap for live reports holds here too.
  if (auto records = s.ContainsKey("_unitDamageRecords") ? s.GetArray("_unitDamageRecords") : nullptr)
    for (int32_t i = 0; i < records->Count() && _unitDamageRecords.size() < kMaxRecords; ++i)
      if (auto e = records->Item(i); e && e->ElementType() == CSON::Element::EElementType::OBJECT)
        _unitDamageRecords.push_back(e->Object());
}

// In a record, `team` is the side that was hit and `damagerTeam` the side that struck. The call
// changes the recorder, so a second call right after it gives a payload without hits.
std::shared_ptr<CSON> CB_BattleRecorder::MakePayload(int32_t tick) {
  std::vector<CUnitDamageRecord> candidates;
  for (const auto& object : _unitDamageRecords) {
    CUnitDamageRecord record;
    if (object) CSON::ToObject(*object, record);
    // Filtering comes before any picking, so with recordHeal off a heal of 30 cannot displace a
    // fire hit of 25 as the largest taken.
    if (!_param.recordHeal && !IsDamage(record.damageType)) continue;
    candidates.push_back(std::move(record));
  }
  // The largest damage received by the player's side.
  std::optional<size_t> maxBeing;
  // The strict comparison lets the earliest of several equal hits win.
  for (size_t i = 0; i < candidates.size(); ++i)
    if (candidates[i].team == EB_Team::Player1 && (!maxBeing || candidates[i].damage > candidates[*maxBeing].damage))
      maxBeing = i;
  // The largest damage dealt by each damager of the player's side, in order of first occurrence.
  std::vector<std::pair<std::string, size_t>> maxDealt;
  for (size_t i = 0; i < candidates.size(); ++i) {
    const auto& c = candidates[i];
    if (c.team == EB_Team::Player1 || c.damagerTeam != EB_Team::Player1) continue;
    // If p1 strikes for 40, 40 and then 55 as candidates 0, 1 and 2, its entry starts at 0, stays
    // there on the tie and moves to 2.
    auto it = std::find_if(maxDealt.begin(), maxDealt.end(), [&c](const auto& e) { return e.first == c.damagerId; });
    if (it == maxDealt.end()) maxDealt.emplace_back(c.damagerId, i);
    else if (c.damage > candidates[it->second].damage) it->second = i;
  }
  std::vector<CUnitDamageRecord> maxDamage;
  for (const auto& e : maxDealt) maxDamage.push_back(candidates[e.second]);
  std::optional<CUnitDamageRecord> maxBeingDamage;
  if (maxBeing) maxBeingDamage = candidates[*maxBeing];
  // Hits are excluded by position, not content, so a twin of a chosen hit can still be sampled.
  // The two sources cannot overlap: dealt hits have a target outside Player1, the taken one a
  // target in it.
  std::vector<size_t> chosen;
  for (const auto& e : maxDealt) chosen.push_back(e.second);
  if (maxBeing) chosen.push_back(*maxBeing);
  std::vector<CUnitDamageRecord> remaining;
  for (size_t i = 0; i < candidates.size(); ++i)
    if (std::find(chosen.begin(), chosen.end(), i) == chosen.end()) remaining.push_back(candidates[i]);
  // A random sample of at most three; an enemy's hit stays a candidate and may come again.
  std::vector<CUnitDamageRecord> sample;
  // Each pass either adds to the sample or shrinks `remaining`, so the loop ends. A single enemy
  // hit left over is drawn three times; with no enemy hit the pool runs empty and so does the
  // sample.
  while (!remaining.empty() && sample.size() < 3) {
    const int32_t at = engine::Random::Range(0, static_cast<int32_t>(remaining.size()));
    if (remaining[at].team == EB_Team::Enemy) {
      sample.push_back(remaining[at]);
    } else {
      remaining.erase(remaining.begin() + at);
    }
  }
  // Buff ids become indexes into one list.
  std::vector<std::string> buffs;
  auto indexOf = [&buffs](const std::string& id) {
    auto it = std::find(buffs.begin(), buffs.end(), id);
    if (it != buffs.end()) return static_cast<int32_t>(it - buffs.begin());
    buffs.push_back(id);
    return static_cast<int32_t>(buffs.size() - 1);
  };
  auto convert = [&indexOf](CUnitDamageRecord& r) {
    // A record without buff ids stays as reported, along with whatever ubs and dubs it came with.
    if (r.unitBuffs.empty() && r.damagerUnitBuffs.empty()) return;
    r.ubs.clear();
    r.dubs.clear();
    for (const auto& id : r.unitBuffs) indexOf(id);
    for (const auto& id : r.damagerUnitBuffs) indexOf(id);
    for (const auto& id : r.unitBuffs) r.ubs.push_back(indexOf(id));
    for (const auto& id : r.damagerUnitBuffs) r.dubs.push_back(indexOf(id));
    r.unitBuffs.clear();
    r.damagerUnitBuffs.clear();
  };
  // All records share `buffs`, so this order fixes the indexes. A first record with b1 on the
  // target and b2 on the damager gets ubs [0] and dubs [1]; a later one with b2 and b3 on the
  // target gets ubs [1,2].
  for (auto& r : maxDamage) convert(r);
  if (maxBeingDamage) convert(*maxBeingDamage);
  for (auto& r : sample) convert(r);

  auto payload = CSON::New();
  payload->SetInt("tick", tick);
  payload->SetInt("lastTick", _param.lastTick);
  auto unitDamage = CSON::New();
  auto buffList = CSON::New();
  for (const auto& id : buffs) {
    auto e = CSON::Element::New();
    e->String(id);
    buffList->Push(e);
  }
  unitDamage->SetArray("buffs", buffList);
  auto list = [](const std::vector<CUnitDamageRecord>& records) {
    auto array = CSON::New();
    for (const auto& r : records) array->PushObject(CSON::FromObject(r));
    return array;
  };
  unitDamage->SetArray("maxDamage", list(maxDamage));
  if (maxBeingDamage) unitDamage->SetObject("maxBeingDamage", CSON::FromObject(*maxBeingDamage));
  unitDamage->SetArray("random", list(sample));
  // Every blow of the player's side on the other since the last upload, in the order they came,
  // each with the fields that bound it (who dealt it with what, on whom, how much, when): the
  // largest and the sample above are a few of them, and a score or a fall the server is asked to
  // believe is the sum of them all.
  auto blows = CSON::New();
  // `candidates` still holds every filtered hit, because the picks above were copies.
  for (const auto& c : candidates) {
    if (c.team == EB_Team::Player1 || c.damagerTeam != EB_Team::Player1) continue;
    auto blow = CSON::New();
    blow->SetString("unitId", c.unitId);
    blow->SetInt("unitLevel", c.unitLevel);
    blow->SetString("team", enumnames::Text(c.team));
    blow->SetString("damagerId", c.damagerId);
    blow->SetInt("damagerLevel", c.damagerLevel);
    blow->SetString("damagerTeam", enumnames::Text(c.damagerTeam));
    blow->SetString("actionId", c.actionId);
    blow->SetString("damageType", enumnames::Text(c.damageType));
    blow->SetInt("damage", c.damage);
    blow->SetInt("tick", c.tick);
    blows->PushObject(blow);
  }
  unitDamage->SetArray("blows", blows);
  payload->SetObject("unitDamage", unitDamage);
  // Moves on only after the old value has gone into the payload; the next payload then starts from
  // this tick.
  _param.lastTick = tick;
  _unitDamageRecords.clear();
  return payload;
}

std::shared_ptr<CSON> CB_BattleRecorder::EndStates() {
  auto states = CSON::New();
  CB_Manager* manager = CB_Manager::Instance();
  if (!manager || !manager->TrueWorldData()) return states;
  CB_WorldData::UnitList units;
  for (const auto& unit : manager->TrueWorldData()->GetAllUnits(units)) {
    if (!unit) continue;
    // Player1 units without the TeamMember status are left out, while Enemy and Player2 units need
    // no such mark.
    const bool member = unit->m_team == EB_Team::Player1 && unit->GetStatusBool("TeamMember");
    if (!member && unit->m_team != EB_Team::Enemy && unit->m_team != EB_Team::Player2) continue;
    auto state = CSON::New();
    // A unit without unitData is still listed, with an empty id and level 1.
    state->SetString("unitId", unit->unitData ? unit->unitData->m_id : std::string());
    state->SetString("team", enumnames::Text(unit->m_team));
    state->SetInt("unitLevel", unit->unitData ? unit->unitData->m_level.m_UnitLevel : 1);
    state->SetBoolean("alive", unit->IsAlive());
    state->SetInt("hp", unit->m_hp);
    // A unit brought in during the battle (by another's summon) is none of those the sides
    // entered with.
    if (unit->GetStatusInt("Spawner", -1) != -1) state->SetBoolean("summoned", true);
    states->PushObject(state);
  }
  return states;
}

void CB_BattleRecorder::UploadRecord(bool atEnd) {
  // Building the payload comes first, so the records empty and lastTick advances even when one of
  // the checks below ends the call.
  auto payload = MakePayload(WorldTick());
  if (atEnd) payload->SetArray("units", EndStates());
  if (!CGlobalManager::IsInstanceExist()) return;
  CGameServer* server = CGlobalManager::GameServer();
  if (!server || !server->Stage()) return;
  auto request = server->Stage()->API_BattleStatus();
  // The request runs on the global manager, so it outlives the battle scene.
  if (auto* global = CGlobalManager::Instance())
    global->StartCoroutine(request->Request(_param.fieldBuffName, payload));
}
