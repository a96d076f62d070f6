#pragma once
// A picture asset: its sprite and named points (where and how large the picture stands on a given
// screen). Stored as a data asset whose part "points" lists the points as record text.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/app/Resources.h"
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/render/Sprite.h"

class CSpriteAsset {
 public:
  struct PointTransform {
    std::string Key;
    engine::Vector3 Position;
    engine::Vector3 Scale{1.0f, 1.0f, 1.0f};
    static constexpr auto Fields() {
      using P = PointTransform;
      return record::FieldList{CLIENT_FIELD(P, Key), CLIENT_FIELD(P, Position), CLIENT_FIELD(P, Scale)};
    }
  };
  struct StoredPoints {
    std::vector<PointTransform> Points;
    static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(StoredPoints, Points)}; }
  };

  std::string name;
  std::shared_ptr<const engine::Sprite> Image;
  std::vector<PointTransform> Points;

  // The point of that key; a missing key is logged and answered with a new empty point that the
  // asset keeps.
  PointTransform& GetPointTransform(std::string_view key);

  static std::shared_ptr<CSpriteAsset> FromDataAsset(const engine::DataAsset& data);
};
