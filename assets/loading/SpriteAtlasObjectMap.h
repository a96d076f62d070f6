#pragma once
// The single-sprite map as the content tools store it: per atlas name the sprites it holds
// (names and their asset paths inside the atlas bundle) and the asset ids that use the atlas;
// rebuilt into maps when read.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/base/RecordFields.h"

class SpriteAtlasObjectMap {
 public:
  struct RecordMap {
    std::vector<std::string> fns;
    std::vector<std::string> fullNames;
    static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(RecordMap, fns), CLIENT_FIELD(RecordMap, fullNames)}; }
    // Sprite name to asset path, rebuilt from the two lists.
    std::unordered_map<std::string, std::string> Map;
  };
  struct RecordList {
    std::vector<std::string> deps;
    static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(RecordList, deps)}; }
  };

  int32_t Count = 0;
  std::vector<std::string> _SingleKeys;
  std::vector<RecordMap> _SingleValues;
  std::vector<std::shared_ptr<RecordList>> _DepValues;  // an entry may be null
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(SpriteAtlasObjectMap, Count), CLIENT_FIELD(SpriteAtlasObjectMap, _SingleKeys),
                      CLIENT_FIELD(SpriteAtlasObjectMap, _SingleValues), CLIENT_FIELD(SpriteAtlasObjectMap, _DepValues)};
  }

  // Rebuilt from the lists: atlas name to its sprites, atlas name to its users, asset id to the
  // atlases it needs.
  std::unordered_map<std::string, RecordMap> Map;
  std::unordered_map<std::string, std::shared_ptr<RecordList>> DepMap;
  std::unordered_map<std::string, std::vector<std::string>> RefsMap;
  // The atlas names of Map in the order they came (from the lists, then from Set).
  std::vector<std::string> MapOrder;
  void Rebuild();

  bool ContainsKey(const std::string& atlas) const { return Map.count(atlas) > 0; }
  // The path of a sprite of an atlas.
  bool TryGetValue(const std::string& atlas, const std::string& sprite, std::string& path) const;
  // The atlases an asset needs.
  bool TryGetDep(const std::string& assetId, std::vector<std::string>& atlases) const;

  // The content tools' operations. Set adds a sprite to an atlas (made on first use); a sprite
  // the atlas holds already is refused with an error. AddDeps notes that an asset uses an atlas
  // the map knows.
  bool Set(const std::string& atlas, const std::string& sprite, const std::string& path);
  bool AddDeps(const std::string& atlas, const std::string& assetId);
  void ClearDeps() { DepMap.clear(); }
  void Clear();
  // Writes the map into the three lists before the asset is stored, atlas by atlas in the order
  // they came, and cuts the lists to the map's size.
  void OnBeforeSerialize();

  std::string ToText() const;
  bool FromText(std::string_view text, std::string& error);
};
