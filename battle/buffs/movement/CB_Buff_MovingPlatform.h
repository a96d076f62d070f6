#pragma once
// A platform unit that carries the units standing on it from station to station. The stations
// are units of the stage named in the platform unit's own status data ("Station": a list of
// {StationName, Path}). At game start the platform goes to the first station; at every
// "MovingPlatformEntered" event it moves on to the next (back to the first after the last),
// carries the units its action picks around it, and hands buff lists to them and to the stations.
// A platform with no station or a speed not above 0 is refused at attach.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "battle/buffs/CB_BuffFactory.h"
#include "battle/buffs/CB_Buff_General.h"

class CB_Buff_MovingPlatform : public CB_Buff_General {
 public:
  static constexpr const char* EVENT_ENTERED = "MovingPlatformEntered";

  struct CStationData {
    std::string StationName;
    int32_t UnitObjId = -1;
    // The field areas the ride from this station to the next passes through. A station without
    // one rides straight to the next; one with an empty list moves nothing.
    std::optional<std::vector<std::string>> Path;
  };
  struct CUnitSetting {
    std::vector<CStationData> Station;
  };

  std::string GetBuffClassName() const override { return "MovingPlatform"; }
  void OnSetup() override;
  void OnAttach() override;
  engine::IEnumerator OnCustomEvent(const std::string& eventname, const std::shared_ptr<CSON>& param) override;
  void OnGetState() override;
  void OnResumeState() override;
  std::optional<std::vector<CDatabaseRow>> GetSubDatabaseRowIds() override;
  // Only the trees the station and move lists hand out: the buffs under "Buff" in each of their
  // entries, at full depth. The platform's own icon and animation are not asked for.
  void GetAssetIds(EDependencyMode mode, std::unordered_set<std::string>& output_assets) override;

  // The logical move to the station of the index (taken modulo the station count).
  void MoveToStation(int32_t index, bool animate);

  std::string ActionId;
  float Speed = 1.0f;
  std::shared_ptr<CUnitSetting> unitSetting;
  int32_t currentIndex = -1;

 private:
  // The stations of the platform unit's status data, their units found by name in the world.
  std::shared_ptr<CUnitSetting> ReadUnitSetting() const;
};

CLIENT_REGISTER_BUFF(CB_Buff_MovingPlatform, "MovingPlatform");
