#pragma once
// The plain mission list: one row per mission, copied from its first row, with no pooling and
// no animation.
#include <memory>
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "lobby/events/CMissionManager.h"
#include "lobby/events/missions/CL_Mission_missionListItem.h"
#include "ui/widgets/CUI_ItemList.h"

class CL_Mission_missionList : public engine::Cloneable<CL_Mission_missionList, CUI_ItemList<CL_Mission_missionListItem>> {
 public:
  static constexpr auto Fields() {
    using C = CL_Mission_missionList;
    return record::FieldList{CLIENT_FIELD(C, items), CLIENT_FIELD(C, ScrollRect), CLIENT_FIELD(C, PositioningMode),
                             CLIENT_FIELD(C, RowDirection), CLIENT_FIELD(C, RowItemCount), CLIENT_FIELD(C, ItemSize)};
  }

  // As many rows as missions, row i showing mission i.
  void SetMissionList(const CMissionManager::MissionList& missions);
  const CMissionManager::MissionList& Missions() const { return missions_; }

 private:
  CMissionManager::MissionList missions_;
};
