#pragma once
// A card or action container of the battle: an action row with its quality and its owner.
#include <cstdint>
#include <memory>
#include <tuple>

#include "data/CActionReader.h"
#include "data/CB_ActionData.h"

class CB_ActionContainer {
 public:
  int32_t m_id = -1;
  int32_t m_ownerTeam = 0;
  int32_t m_ownerTeamUnitIndex = -1;
  EWeaponQuality m_quality = EWeaponQuality::NORMAL;
  std::shared_ptr<CB_ActionData> m_actionData;

  static constexpr auto Fields() {
    using C = CB_ActionContainer;
    return std::tuple{CLIENT_FIELD(C, m_id).Number(1), CLIENT_FIELD(C, m_ownerTeam).Number(2),
                      CLIENT_FIELD(C, m_ownerTeamUnitIndex).Number(3), CLIENT_FIELD(C, m_quality).Number(4),
                      CLIENT_FIELD(C, m_actionData).Number(5)};
  }
};
