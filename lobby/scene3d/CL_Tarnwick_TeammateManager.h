#pragma once
// The units of one of the player's teams standing about the lobby scene: their models load side
// by side, then stand at the spawn points of an arrangement drawn at random. The lobby remembers
// through CurrentTeamIndex which team is on show.
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_set>
#include <vector>

#include "data/CB_UnitData.h"
#include "graphics/characters/CB_UnitViewRef.h"
#include "core/base/CSingleton.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "lobby/scene3d/CL_Tarnwick_TeammateSet.h"

class CL_Tarnwick_TeammateManager : public CSingleton<CL_Tarnwick_TeammateManager> {
 public:
  std::vector<engine::Ref<CL_Tarnwick_TeammateSet>> SpawnPointSets;
  int32_t CurrentTeamIndex = -1;
  std::vector<engine::Ref<CB_UnitViewRef>> spawnedUnits;
  std::vector<std::string> spawnedUnitId;
  // Every unit id the manager has started to load; never emptied.
  std::unordered_set<std::string> lastid;

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CL_Tarnwick_TeammateManager, SpawnPointSets)};
  }

  // Places the units of team teamIndex (the story's own units are left out); the same units as
  // every spawn so far leave the scene as it is.
  engine::IEnumerator Spawn(std::vector<std::shared_ptr<CB_UnitData>> units, int32_t teamIndex);
};
