#pragma once
// One unit of a battle team as the battle receives it: the unit's design id and levels, its start
// offset on the field, who owns it, and the cards and accessories it brings.
#include <cstdint>
#include <string>
#include <vector>

#include "battle/core/CB_TeamUnit_CardData.h"
#include "battle/core/CGridVector.h"
#include "battle/core/CUnitLevel.h"
#include "player/CPlayerInfo.h"

struct CB_TeamUnitData {
  std::string m_unitId;
  CUnitLevel m_UnitLevel;
  CGridVector FormationPos;
  int32_t m_stamina = 0;
  CPlayerInfo::EOwnership m_OwnerShip = CPlayerInfo::EOwnership::SELF;
  std::string m_Owner;
  bool IsOwnerGuildMember = false;
  std::vector<CB_TeamUnit_CardData> m_card;
  std::vector<std::string> m_accessories;
};
