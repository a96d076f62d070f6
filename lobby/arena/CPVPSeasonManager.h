#pragma once
// The arena's seasons.
#include <optional>
#include <string>

#include "engine/object/MonoBehaviour.h"

class CPVPSeasonManager : public engine::MonoBehaviour {
 public:
  // Id of the latest PvP season, or none while no season is known.
  const std::optional<std::string>& LatestSeasonId() const { return latestSeasonId_; }
  void LatestSeasonId(std::optional<std::string> value) { latestSeasonId_ = std::move(value); }

 private:
  std::optional<std::string> latestSeasonId_;
};
