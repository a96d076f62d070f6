// A unit's saved form, its resume from that form, and the copies that mock worlds, previews and
// animation snapshots keep.
#include <string>
#include <vector>

#include "battle/units/CB_UnitObject.h"
#include "battle/core/CB_FilterEpoch.h"
#include "data/CUnitLevel.h"
#include "core/base/CLog.h"
#include "core/math/CCollision2D_Circle.h"
#include "data/CB_ActionData.h"
#include "data/CDatabase.h"

// Saves a live unit as a state record, fills a unit from such a record, or copies a unit straight
// into another object. The state holds only the id of the design record, and ResumeState looks the
// record up again from the levels and accessories kept in the status, so the status has to be in
// place before that lookup. Skills and buffs are matched with their states by position, which is
// why a null entry is saved as a default state that holds its place. Clone instead leaves null
// entries out, and gives the copy its own status, buffs and skills while unitData is simply
// assigned.
CB_UnitObject::State CB_UnitObject::GetCurrentState() {
  State state;
  state.m_id = m_id;
  state.m_name = m_name;
  state._unitId = unitData ? unitData->m_id : std::string();
  state.m_block = m_block;
  state.m_spawnBlock = m_spawnBlock;
  state.m_hole = m_hole;
  state.m_radius = m_radius;
  state._hp = m_hp;
  state._faintPoint = m_faintPoint;
  state.m_delay = m_delay.GetCurrentState();
  state.m_rotation = m_rotation;
  state.m_team = m_team;
  state.m_teamIndex = m_teamIndex;
  state.m_position = m_position;
  state.Ownership = Ownership;
  state.IsOwnerGuildMember = IsOwnerGuildMember;
  state.MoveCount = MoveCount;
  state.ActionCount = ActionCount;
  state._sp = Sp;
  state.m_status = m_status ? m_status->Clone() : std::make_shared<CSON>();
  state.m_skill.reserve(m_skill.size());
  for (const auto& skill : m_skill) state.m_skill.push_back(skill ? skill->GetCurrentState() : CB_Skill::State{});
  state.m_buff.reserve(m_buff.size());
  for (const auto& record : m_buff) state.m_buff.push_back(record ? record->GetCurrentState() : CB_BuffData::State{});
  return state;
}

// The ids come in a fixed order: the entries of Accessories, then SkinId, then Skin2DId. With
// accessories a and b and the skin s, the result is a, b, s. Entries without an object or an Id
// add nothing, and an id found twice is listed twice.
std::vector<std::string> CB_UnitObject::AccessoryIds(CSON& status) {
  std::vector<std::string> ids;
  if (status.IndexOfKey("Accessories") >= 0) {
    if (auto accessories = status.GetArray("Accessories")) {
      for (int32_t i = 0; i < accessories->Count(); ++i) {
        auto entry = accessories->Item(i);
        auto object = entry ? entry->Object() : nullptr;
        if (!object) continue;
        if (auto id = object->GetString("Id")) ids.push_back(*id);
      }
    }
  }
  for (const char* key : {"SkinId", "Skin2DId"}) {
    if (status.IndexOfKey(key) < 0) continue;
    if (auto id = status.GetString(key)) ids.push_back(*id);
  }
  return ids;
}

void CB_UnitObject::ResumeState(const State& state) {
  m_id = state.m_id;
  m_name = state.m_name;
  m_block = state.m_block;
  m_spawnBlock = state.m_spawnBlock;
  m_hole = state.m_hole;
  m_radius = state.m_radius;
  m_hp = state._hp;
  m_faintPoint = state._faintPoint;
  m_delay.ResumeState(state.m_delay);
  m_rotation = state.m_rotation;
  m_team = state.m_team;
  m_teamIndex = state.m_teamIndex;
  m_position = state.m_position;
  Ownership = state.Ownership;
  IsOwnerGuildMember = state.IsOwnerGuildMember;
  MoveCount = state.MoveCount;
  ActionCount = state.ActionCount;
  Sp = state._sp;
  // The state's own object is taken over, not a clone, so later writes of the unit go into it; two
  // units resumed from one state would share their status.
  m_status = state.m_status ? state.m_status : std::make_shared<CSON>();
  CleanAllCachedStatus();
  // Neither field has a counterpart in the state, so whatever this object held before the resume
  // is dropped.
  UnitAsset_.reset();
  SpawnerTeam_.reset();

  // The record is rebuilt at the levels and with the accessories the unit was spawned with.
  const std::vector<std::string> accessories = AccessoryIds(*m_status);
  CUnitLevel level;
  level.FromCSON(*m_status);
  // An unknown id is only logged below: unitData stays null, the resume goes on, and saving the
  // unit again would write an empty id.
  unitData = CDatabase::Unit().GetUnitDataWithLevelAndAccessories(state._unitId, &accessories, &level, false, false, true);
  CB_FilterEpoch::Move();
  if (!unitData) CLog::Error("Unit " + std::to_string(m_id) + ": unit \"" + state._unitId + "\" is not in the design data");

  // With equal counts the present skill objects are resumed in place, so handles to them stay
  // valid; otherwise all of them are replaced by new ones.
  if (m_skill.size() != state.m_skill.size()) {
    m_skill.clear();
    m_skill.reserve(state.m_skill.size());
    for (size_t i = 0; i < state.m_skill.size(); ++i) m_skill.push_back(std::make_shared<CB_Skill>());
  }
  for (size_t i = 0; i < state.m_skill.size(); ++i) {
    if (!m_skill[i]) m_skill[i] = std::make_shared<CB_Skill>();
    m_skill[i]->ResumeState(state.m_skill[i]);
  }

  if (m_buff.size() != state.m_buff.size()) {
    m_buff.clear();
    m_buff.reserve(state.m_buff.size());
    for (size_t i = 0; i < state.m_buff.size(); ++i) m_buff.push_back(std::make_shared<CB_BuffData>());
  }
  // A buff whose resume detaches it leaves the list, which brings the next record to the same
  // position: the walk then stays there. Every saved state is resumed once.
  const UnitPtr self = Self();
  size_t position = 0;
  // For states A, B, C where B detaches itself, A moves position to 1, B leaves the list as A, C
  // and position at 1, and C is then resumed there from its own state.
  for (size_t i = 0; i < state.m_buff.size() && position < m_buff.size(); ++i) {
    BuffDataPtr record = m_buff[position];
    if (!record) {
      record = std::make_shared<CB_BuffData>();
      m_buff[position] = record;
    }
    // The unit is set before the resume, because a buff that detaches itself while resuming needs
    // the unit it sits on.
    record->SetAttachingUnit(self);
    record->ResumeState(state.m_buff[i]);
    if (position < m_buff.size() && m_buff[position] == record) ++position;
  }
  // Values cached while only some of the buffs were resumed must not reach SetUp.
  CleanAllCachedStatus();
  SetUp();
}

// Fills objectToAssign when there is one and a new unit otherwise, and returns the unit it filled.
// The former status, buffs and skills of a reused object are replaced as a whole.
CB_UnitObject::UnitPtr CB_UnitObject::Clone(const UnitPtr& objectToAssign, ECloneMode cloneMode) {
  UnitPtr copy = objectToAssign ? objectToAssign : std::make_shared<CB_UnitObject>();
  copy->m_id = m_id;
  copy->m_name = m_name;
  copy->UnitAsset_ = UnitAsset_;
  copy->unitData = unitData;
  CB_FilterEpoch::Move();  // the copy may be a unit some world filters
  copy->m_block = m_block;
  copy->m_hole = m_hole;
  copy->m_spawnBlock = m_spawnBlock;
  copy->m_radius = m_radius;
  copy->m_hp = m_hp;
  copy->m_faintPoint = m_faintPoint;
  copy->m_delay = m_delay;
  copy->m_rotation = m_rotation;
  copy->m_team = m_team;
  copy->m_teamIndex = m_teamIndex;
  copy->m_position = m_position;
  copy->collision_ = collision_;
  copy->Ownership = Ownership;
  copy->IsOwnerGuildMember = IsOwnerGuildMember;
  copy->ActionCount = ActionCount;
  copy->Sp = Sp;
  copy->MoveCount = MoveCount;
  copy->SpawnerTeam_ = SpawnerTeam_;
  copy->CleanAllCachedStatus();

  copy->m_status = m_status ? m_status->Clone() : std::make_shared<CSON>();

  std::vector<BuffDataPtr> buffs;
  buffs.reserve(m_buff.size());
  for (const auto& record : m_buff) {
    if (!record) continue;
    const auto& buff = record->m_buff();
    // Each buff decides by the mode whether it goes along; a record that yields no buff is copied
    // all the same.
    if (buff && !buff->IsCloneOnUnit(cloneMode)) continue;
    buffs.push_back(record->Clone(cloneMode == ECloneMode::MOCK));
  }
  copy->m_buff = std::move(buffs);

  std::vector<std::shared_ptr<CB_Skill>> skills;
  skills.reserve(m_skill.size());
  for (const auto& skill : m_skill) {
    if (!skill) continue;
    if (cloneMode == ECloneMode::ANIMATION) {
      const auto action = CDatabase::Action().GetData(skill->Actionid);
      // An animation copy leaves out entries whose action has another category than SKILL; an
      // entry whose action is not found is kept.
      if (action && action->m_category != EActionCategory::SKILL) continue;
    }
    skills.push_back(skill->Clone());
  }
  copy->m_skill = std::move(skills);
  return copy;
}
