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

  bool ContainsKey(const std::string& name) const { return SpriteNameToSinglePath.count(name) > 0; }
  bool TryGetValue(const std::string& name, std::string& path) const;
  // Adds or replaces a sprite's path.
  void Set(const std::string& name, const std::string& path) { SpriteNameToSinglePath[name] = path; }
  // Empties both lists and the map.
  void Clear();
  // Writes the map into the lists before the asset is stored: a key already listed gets its value
  // overwritten, a new one is appended; nothing is removed.
  void OnBeforeSerialize();

  std::string ToText() const;
  // Reads the stored text and rebuilds the map; false with a reason when it is malformed.
  bool FromText(std::string_view text, std::string& error);
};
