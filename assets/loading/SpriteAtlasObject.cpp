#include "assets/loading/SpriteAtlasObject.h"

#include "engine/assets/RecordText.h"
#include "engine/base/JsonUtility.h"

void SpriteAtlasObject::Rebuild() {
  SpriteNameToSinglePath.clear();
  for (size_t i = 0; i < _SingleKeys.size() && i < _SingleValues.size(); ++i)
    SpriteNameToSinglePath[_SingleKeys[i]] = _SingleValues[i];
}

std::string SpriteAtlasObject::ToText() const { return engine::JsonUtility::ToJson(*this); }

bool SpriteAtlasObject::FromText(std::string_view text, std::string& error) {
  SpriteAtlasObject read;
  if (!engine::ReadRecordText(text, read, error)) return false;
  *this = std::move(read);
  Rebuild();
  return true;
}
