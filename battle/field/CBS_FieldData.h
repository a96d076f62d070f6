#pragma once
// The floor of one battle scene: its boxes and circles. Written as the field marker's fieldData in
// a battle scene; the content compiler refuses a field that cannot stand (Check).
#include <memory>
#include <string>
#include <vector>

#include "battle/field/CBS_FieldAreaData.h"
#include "core/base/CScriptableObject.h"

class CBS_FieldData : public CScriptableObject {
 public:
  std::vector<std::shared_ptr<CBS_FieldAreaData_OBB>> m_area_OBB;
  std::vector<std::shared_ptr<CBS_FieldAreaData_Circle>> m_area_Circle;

  std::vector<std::shared_ptr<void>> getSubObject() override { return {}; }

  // Only GAME and PLAYER_SP areas keep their names.
  void ClearNoneGameAreaId();

  // Why the field cannot stand, naming the element ("m_area_OBB[2] \"wall\": ..."); empty when it
  // can: it needs a FIELD area, and every box a positive width and height, every circle a
  // positive radius.
  std::string Check() const;

  // The free whole grid points a field marker baked from this field, kept with the field so that
  // every later marker of it (the next battle on the same scene) skips the bake. Editing the
  // areas through a marker forgets it.
  std::shared_ptr<const std::vector<CGridVector>> bakedPoints;

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CBS_FieldData, m_area_OBB), CLIENT_FIELD(CBS_FieldData, m_area_Circle)};
  }
};
