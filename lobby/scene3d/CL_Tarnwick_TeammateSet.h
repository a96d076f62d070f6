#pragma once
// One arrangement of spawn points in the lobby scene; the manager draws one of the arrangements
// that suit the team's size.
#include <cstdint>
#include <memory>
#include <tuple>
#include <vector>

#include "data/CB_UnitData.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "lobby/scene3d/CL_Tarnwick_Teammate.h"

class CL_Tarnwick_TeammateSet : public engine::MonoBehaviour {
 public:
  bool isEnabled = true;
  int32_t MinMemberRequired = 1;
  std::vector<engine::Ref<CL_Tarnwick_Teammate>> SpawnPoints;

  static constexpr auto Fields() {
    using T = CL_Tarnwick_TeammateSet;
    return record::FieldList{CLIENT_FIELD(T, isEnabled), CLIENT_FIELD(T, MinMemberRequired), CLIENT_FIELD(T, SpawnPoints)};
  }

  bool Available(const std::vector<std::shared_ptr<CB_UnitData>>& units) const;
  // The spawn points in order, as a new list.
  std::vector<engine::Ref<CL_Tarnwick_Teammate>> GetSpawnPoints(const std::vector<std::shared_ptr<CB_UnitData>>& units) const;
  void ClearSpawnPoint();
};
