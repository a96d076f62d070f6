#pragma once
// Whether the player has completed a stage: a regular flag of the item inventory whose id is the
// stage's id, held with a positive quantity.
#include <string_view>

#include "player/CPlayerInfo.h"

class CPlayerInfo::CPlayerStageInfo {
 public:
  bool IsStageCompleted(std::string_view stageId) const;
  bool IsStageNew(std::string_view stageId) const { return !IsStageCompleted(stageId); }
};
