#include "assets/loading/SpriteAtlasObjectMap.h"

#include "engine/assets/RecordText.h"
#include "engine/base/JsonUtility.h"

void SpriteAtlasObjectMap::Rebuild() {
  Map.clear();
  DepMap.clear();
  RefsMap.clear();
  for (size_t i = 0; i < _SingleKeys.size(); ++i) {
    const std::string& atlas = _SingleKeys[i];
    if (i < _SingleValues.size()) {
      RecordMap record = _SingleValues[i];
      record.Map.clear();
      for (size_t k = 0; k < record.fns.size() && k < record.fullNames.size(); ++k)
        record.Map[record.fns[k]] = record.fullNames[k];
      Map[atlas] = std::move(record);
    }
    if (i < _DepValues.size() && _DepValues[i]) {
      DepMap[atlas] = _DepValues[i];
      for (const std::string& id : _DepValues[i]->deps) RefsMap[id].push_back(atlas);
    }
  }
}

std::string SpriteAtlasObjectMap::ToText() const { return engine::JsonUtility::ToJson(*this); }

bool SpriteAtlasObjectMap::FromText(std::string_view text, std::string& error) {
  SpriteAtlasObjectMap read;
  if (!engine::ReadRecordText(text, read, error)) return false;
  *this = std::move(read);
  Rebuild();
  return true;
}
