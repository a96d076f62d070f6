#pragma once
// An atlas map as the content tools store it: parallel lists of keys and asset paths (atlas name
// to atlas asset path; for the item atlas, item sprite name to path), rebuilt into a map when read.
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/base/RecordFields.h"

class SpriteAtlasObject {
 public:
  int32_t SpriteCount = 0;
  std::vector<std::string> _SingleKeys;
  std::vector<std::string> _SingleValues;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(SpriteAtlasObject, SpriteCount), CLIENT_FIELD(SpriteAtlasObject, _SingleKeys),
                      CLIENT_FIELD(SpriteAtlasObject, _SingleValues)};
  }

  // Rebuilt from the two lists (a key without a value is left out).
  std::unordered_map<std::string, std::string> SpriteNameToSinglePath;
  void Rebuild();

  std::string ToText() const;
  // Reads the stored text and rebuilds the map; false with a reason when it is malformed.
  bool FromText(std::string_view text, std::string& error);
};
