#pragma once
// Where the units of a team stand when they are placed: at hand-placed unit markers, or at fixed
// offsets inside a box area of the field (named in the field, or held by the set).
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "battle/field/CBS_FieldMarker.h"
#include "battle/field/CBS_Marker.h"
#include "engine/base/Ref.h"

class CB_FormationSet {
 public:
  enum class EFormationSetMode : int32_t { Markers = 0, FieldData = 1, InternalData = 2 };

  // The offsets of slots 0 to 3 from an area's centre, before the area's rotation; later slots
  // take slot 0's.
  static constexpr std::array<CGridVector, 4> DEFAULT_POS = {CGridVector(2.0f, 0.0f), CGridVector(0.0f, -5.0f),
                                                             CGridVector(0.0f, 5.0f), CGridVector(-2.0f, 0.0f)};

  std::string Name;
  EFormationSetMode FormationSetMode = EFormationSetMode::Markers;
  std::vector<engine::Ref<CBS_Marker>> UnitMarkers;
  // The unit markers as stored: each one's object path from the scene manager's object, bound to
  // UnitMarkers when the scene manager is made.
  std::vector<std::string> UnitMarkerPaths;
  std::string FieldDataId;

  void SetFieldMarker(CBS_FieldMarker* marker) { _fieldMarker = engine::Ref<CBS_FieldMarker>(marker); }
  // Keeps the area and switches to InternalData.
  void SetAreaData(std::shared_ptr<CBS_FieldAreaData_OBB> area);
  std::shared_ptr<CBS_FieldAreaData_OBB> GetAreaData() const;

  // Slot index's position and facing, or none when the slot or the area is missing.
  std::optional<std::pair<CGridVector, CRotation>> GetLocation(int32_t index,
                                                               std::optional<CGridVector> customLoc = std::nullopt,
                                                               std::optional<CGridUnit> radius = std::nullopt) const;

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CB_FormationSet, Name), CLIENT_FIELD(CB_FormationSet, FormationSetMode),
                      CLIENT_FIELD(CB_FormationSet, UnitMarkers).Mark(record::kIgnore),
                      CLIENT_FIELD(CB_FormationSet, UnitMarkerPaths).Key("UnitMarkers"),
                      CLIENT_FIELD(CB_FormationSet, FieldDataId)};
  }

 private:
  engine::Ref<CBS_FieldMarker> _fieldMarker;
  std::shared_ptr<CBS_FieldAreaData_OBB> _areaData;
};

CLIENT_ENUM(CB_FormationSet::EFormationSetMode, Markers, FieldData, InternalData);
