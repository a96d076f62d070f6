#pragma once
// The component on an island model of an event map: its grid cell and where its enemy and the
// player's unit stand.
#include <cstdint>
#include <tuple>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/Transform.h"

class CL_EventPageSingleIsland : public engine::MonoBehaviour {
 public:
  struct GridCell {
    int32_t posX = 0;
    int32_t posY = 0;
    bool operator==(const GridCell&) const = default;
  };
  GridCell ID;
  engine::Ref<engine::Transform> enemySpawnPos;
  engine::Ref<engine::Transform> playerSpawnPos;

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CL_EventPageSingleIsland, enemySpawnPos),
                      CLIENT_FIELD(CL_EventPageSingleIsland, playerSpawnPos)};
  }
};
