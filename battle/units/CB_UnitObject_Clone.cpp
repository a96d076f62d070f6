#include "battle/units/CB_UnitObject.h"

CB_UnitObject::UnitPtr CB_UnitObject::Clone(ECloneMode mode) {
  auto copy = std::make_shared<CB_UnitObject>();
  copy->m_id = m_id;
  copy->m_position = m_position;
  copy->m_rotation = m_rotation;
  copy->m_radius = m_radius;
  copy->m_block = m_block;
  copy->m_hole = m_hole;
  copy->m_spawnBlock = m_spawnBlock;
  copy->unitData = unitData;
  copy->m_team = m_team;
  copy->Ownership = Ownership;
  copy->IsOwnerGuildMember = IsOwnerGuildMember;
  copy->m_delay = m_delay;
  copy->m_name = m_name;
  copy->m_teamIndex = m_teamIndex;
  copy->m_hp = m_hp;
  copy->m_faintPoint = m_faintPoint;
  copy->m_status = m_status ? m_status->Clone() : std::make_shared<CSON>();
  copy->Sp = Sp;
  copy->MoveCount = MoveCount;
  copy->ActionCount = ActionCount;
  for (const auto& skill : m_skill)
    if (skill) copy->m_skill.push_back(skill->Clone());
  for (const auto& record : m_buff) {
    if (!record) continue;
    const auto& buff = record->m_buff();
    if (buff && !buff->IsCloneOnUnit(mode)) continue;
    copy->m_buff.push_back(record->Clone(true));
  }
  return copy;
}
