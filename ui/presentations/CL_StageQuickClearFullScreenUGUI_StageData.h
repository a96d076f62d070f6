#pragma once
// The scenery of one chapter's quick clear: the road pieces and the scenery objects that scroll
// behind the party, with the gaps between objects. Stored as a data asset whose part "stage"
// holds the record as text.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/Resources.h"
#include "engine/base/RecordFields.h"
#include "engine/render/Sprite.h"

class CL_StageQuickClearFullScreenUGUI_StageData {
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
    int32_t randomGapMin = 200;
    int32_t randomGapMax = 800;
    std::vector<StoredSprite> ObjectSpriteList;
    float spawnYOffset = 0.0f;
    std::vector<StoredSprite> RoadSpriteList;
    static constexpr auto Fields() {
      using S = Stored;
      return record::FieldList{CLIENT_FIELD(S, randomGapMin), CLIENT_FIELD(S, randomGapMax), CLIENT_FIELD(S, ObjectSpriteList),
                        CLIENT_FIELD(S, spawnYOffset), CLIENT_FIELD(S, RoadSpriteList)};
    }
  };
  // Lists of a stored record are capped at this many pictures.
  static constexpr size_t kMaxSprites = 1024;

  int32_t randomGapMin = 200;
  int32_t randomGapMax = 800;
  std::vector<std::shared_ptr<const engine::Sprite>> ObjectSpriteList;
  float spawnYOffset = 0.0f;
  std::vector<std::shared_ptr<const engine::Sprite>> RoadSpriteList;

  // Null, with the error logged, when the part is missing or unreadable.
  static std::shared_ptr<CL_StageQuickClearFullScreenUGUI_StageData> FromDataAsset(const engine::DataAsset& data);
};
