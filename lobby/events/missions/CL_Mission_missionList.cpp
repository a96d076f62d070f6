/*
 * Keeps a copy of the missions and asks the base list for that many rows, filling each row from
 * the mission at its index.
 */
#include "lobby/events/missions/CL_Mission_missionList.h"

CLIENT_REGISTER_COMPONENT(CL_Mission_missionList);

void CL_Mission_missionList::SetMissionList(const CMissionManager::MissionList& missions) {
  missions_ = missions;
  const std::vector<CL_Mission_missionListItem*> rows = SetItemListCount(static_cast<int32_t>(missions_.size()));
  for (size_t i = 0; i < rows.size() && i < missions_.size(); ++i)
    if (rows[i]) rows[i]->SetUp(missions_[i]);
}
