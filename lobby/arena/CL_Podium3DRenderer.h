#pragma once
// The podium of the top boards: three places, each holding the unit of one of the first three
// (or nothing). While active it follows its places: a place whose unit changed takes the new unit
// with its level and accessories, or is cleared. Like every 3D view of the client it keeps what it
// shows but draws nothing.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/object/MonoBehaviour.h"

class CL_Podium3DRenderer : public engine::MonoBehaviour {
 public:
  static constexpr size_t kPlaces = 3;
  // A unit as it stands on the podium: another player's, at its own levels.
  struct CPodiumUnit {
    std::string UnitId;
    int32_t UnitLevel = 1, BreakLevel = 0;
    std::vector<std::string> AccessoryIds;
    bool operator==(const CPodiumUnit&) const = default;
  };

  std::array<std::optional<CPodiumUnit>, kPlaces> units;

  // What each place shows now.
  const std::array<std::optional<CPodiumUnit>, kPlaces>& Shown() const { return shown_; }
  // Empties every place.
  void Clear() { units.fill(std::nullopt); }

 protected:
  void Update() override;

 private:
  std::array<std::optional<CPodiumUnit>, kPlaces> shown_;
};
