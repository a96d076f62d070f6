/*
 * A set is open to the draw when it is enabled and the team is large enough, and it can hand out
 * its points or empty them.
 */
#include "lobby/scene3d/CL_Tarnwick_TeammateSet.h"

#include "engine/assets/ComponentRegistry.h"

CLIENT_REGISTER_COMPONENT(CL_Tarnwick_TeammateSet);

bool CL_Tarnwick_TeammateSet::Available(const std::vector<std::shared_ptr<CB_UnitData>>& units) const {
  // The size is made signed, so a negative minimum is not compared as a huge unsigned number.
  return isEnabled && static_cast<int64_t>(units.size()) >= MinMemberRequired;
}

std::vector<engine::Ref<CL_Tarnwick_Teammate>> CL_Tarnwick_TeammateSet::GetSpawnPoints(
    const std::vector<std::shared_ptr<CB_UnitData>>&) const {
  return SpawnPoints;
}

void CL_Tarnwick_TeammateSet::ClearSpawnPoint() {
  for (const auto& point : SpawnPoints)
    if (CL_Tarnwick_Teammate* teammate = point.Get()) teammate->SetUp(std::string(), nullptr);
}
