#pragma once
// The look of an exploration base's house picture in one chapter: its background and its road.
// Stored as a data asset whose part "chapter" holds the record as text.
#include <memory>
#include <string>
#include <tuple>

#include "engine/app/Resources.h"
#include "engine/base/RecordFields.h"
#include "engine/render/Sprite.h"

class CL_ExpeditionHouseUIPrefab_PerChapterDataSO {
 public:
  // One picture as the content stores it: its name and size.
  struct StoredSprite {
    std::string name;
    float width = 0.0f;
    float height = 0.0f;
    static constexpr auto Fields() {
      using S = StoredSprite;
      return record::FieldList{CLIENT_FIELD(S, name), CLIENT_FIELD(S, width), CLIENT_FIELD(S, height)};
    }
  };
  struct Stored {
    StoredSprite BGImage;
    StoredSprite RoadImage;
    static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(Stored, BGImage), CLIENT_FIELD(Stored, RoadImage)}; }
  };

  std::shared_ptr<const engine::Sprite> BGImage;
  std::shared_ptr<const engine::Sprite> RoadImage;

  // Null, with the error logged, when the part is missing or unreadable.
  static std::shared_ptr<CL_ExpeditionHouseUIPrefab_PerChapterDataSO> FromDataAsset(const engine::DataAsset& data);
};
