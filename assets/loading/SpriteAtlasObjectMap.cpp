/*
 * Holds sprite paths per atlas and the assets that use each atlas, as stored lists and as lookup
 * maps. Rebuild derives the maps from the lists, and OnBeforeSerialize goes the other way.
 * TryGetDep answers from RefsMap, which Rebuild alone fills, so a use noted by AddDeps shows there
 * only after a store and a read.
 */
#include "assets/loading/SpriteAtlasObjectMap.h"

#include <algorithm>

#include "core/text/CompositeFormat.h"
#include "engine/base/Debug.h"

#include "engine/assets/RecordText.h"
#include "engine/base/JsonUtility.h"

void SpriteAtlasObjectMap::Rebuild() {
  Map.clear();
  DepMap.clear();
  RefsMap.clear();
  MapOrder.clear();
  for (size_t i = 0; i < _SingleKeys.size() && i < _SingleValues.size(); ++i) {
    const std::string& atlas = _SingleKeys[i];
    // Works on a copy, so the stored record keeps its own lists and map as they were.
    RecordMap record = _SingleValues[i];
    record.Map.clear();
    for (size_t k = 0; k < record.fns.size() && k < record.fullNames.size(); ++k) record.Map[record.fns[k]] = record.fullNames[k];
    // Tested before the assignment below creates the entry, so a repeated atlas name enters the
    // order once.
    if (!Map.count(atlas)) MapOrder.push_back(atlas);
    Map[atlas] = std::move(record);
    if (i < _DepValues.size() && _DepValues[i]) {
      DepMap[atlas] = _DepValues[i];
      for (const std::string& id : _DepValues[i]->deps) {
        // Inverts the relation: if "common" and "battle" both list "ui/Box", RefsMap["ui/Box"]
        // becomes {common, battle}.
        std::vector<std::string>& users = RefsMap[id];
        if (std::find(users.begin(), users.end(), atlas) == users.end()) users.push_back(atlas);
      }
    }
  }
}

bool SpriteAtlasObjectMap::TryGetValue(const std::string& atlas, const std::string& sprite, std::string& path) const {
  auto record = Map.find(atlas);
  if (record == Map.end()) return false;
  auto it = record->second.Map.find(sprite);
  if (it == record->second.Map.end()) return false;
  path = it->second;
  return true;
}

bool SpriteAtlasObjectMap::TryGetDep(const std::string& assetId, std::vector<std::string>& atlases) const {
  auto it = RefsMap.find(assetId);
  if (it == RefsMap.end()) return false;
  atlases = it->second;
  return true;
}

bool SpriteAtlasObjectMap::Set(const std::string& atlas, const std::string& sprite, const std::string& path) {
  // Must come before operator[] below, which would create the entry and hide that the atlas is
  // new.
  if (!Map.count(atlas)) MapOrder.push_back(atlas);
  RecordMap& record = Map[atlas];
  // The name list is searched too, because Rebuild leaves a name without a full name out of
  // record.Map.
  if (record.Map.count(sprite) || std::find(record.fns.begin(), record.fns.end(), sprite) != record.fns.end()) {
    engine::Debug::LogError("Repeat fn. " + sprite);
    return false;
  }
  record.fns.push_back(sprite);
  record.fullNames.push_back(path);
  record.Map[sprite] = path;
  return true;
}

bool SpriteAtlasObjectMap::AddDeps(const std::string& atlas, const std::string& assetId) {
  if (!Map.count(atlas)) return false;
  std::shared_ptr<RecordList>& list = DepMap[atlas];
  if (!list) list = std::make_shared<RecordList>();
  if (std::find(list->deps.begin(), list->deps.end(), assetId) == list->deps.end()) list->deps.push_back(assetId);
  engine::Debug::Log(CompositeFormat::Format("[AddDeps] {0}, {1}, {2}", atlas, assetId, static_cast<int32_t>(list->deps.size())));
  return true;
}

void SpriteAtlasObjectMap::Clear() {
  _SingleKeys.clear();
  _SingleValues.clear();
  Map.clear();
  MapOrder.clear();
}

void SpriteAtlasObjectMap::OnBeforeSerialize() {
  size_t k = 0;
  for (const std::string& atlas : MapOrder) {
    auto record = Map.find(atlas);
    if (record == Map.end()) continue;
    auto dep = DepMap.find(atlas);
    // The list is shared, not copied, so a later AddDeps on this atlas also changes the stored
    // entry; null means no uses were noted.
    std::shared_ptr<RecordList> deps = dep == DepMap.end() ? nullptr : dep->second;
    if (k < _SingleKeys.size()) _SingleKeys[k] = atlas;
    else _SingleKeys.push_back(atlas);
    if (k < _SingleValues.size()) _SingleValues[k] = record->second;
    else _SingleValues.push_back(record->second);
    if (k < _DepValues.size()) _DepValues[k] = deps;
    else _DepValues.push_back(deps);
    // Advances only for atlases written, so the three lists stay aligned by index.
    ++k;
  }
  _SingleKeys.resize(k);
  _SingleValues.resize(k);
  _DepValues.resize(k);
}

std::string SpriteAtlasObjectMap::ToText() const { return engine::JsonUtility::ToJson(*this); }

bool SpriteAtlasObjectMap::FromText(std::string_view text, std::string& error) {
  SpriteAtlasObjectMap read;
  // A refused text returns here, before anything in this object has changed.
  if (!engine::ReadRecordText(text, read, error)) return false;
  *this = std::move(read);
  Rebuild();
  return true;
}
