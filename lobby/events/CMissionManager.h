#pragma once
// Missions and their progress. A mission the server has rewarded is the player's flag of the
// mission's id.
#include <string>

#include "engine/object/MonoBehaviour.h"

class CMissionManager : public engine::MonoBehaviour {
 public:
  // True when the player holds the mission's flag (regular flags).
  static bool IsMissionDone(const std::string& missionId);
};
