/*
 * Keeps two parallel stored lists and the lookup map in step. FromText fills the lists and
 * rebuilds the map from them, while Set changes the map alone. Call OnBeforeSerialize before
 * ToText so that such edits reach the lists, which are what gets stored.
 */
#include "assets/loading/SpriteAtlasObject.h"

#include <algorithm>

#include "engine/assets/RecordText.h"
#include "engine/base/JsonUtility.h"

void SpriteAtlasObject::Rebuild() {
  SpriteNameToSinglePath.clear();
  // Stops at the shorter list; a key listed twice keeps its last value.
  for (size_t i = 0; i < _SingleKeys.size() && i < _SingleValues.size(); ++i)
    SpriteNameToSinglePath[_SingleKeys[i]] = _SingleValues[i];
}

bool SpriteAtlasObject::TryGetValue(const std::string& name, std::string& path) const {
  auto it = SpriteNameToSinglePath.find(name);
  if (it == SpriteNameToSinglePath.end()) return false;
  path = it->second;
  return true;
}

void SpriteAtlasObject::Clear() {
  _SingleKeys.clear();
  _SingleValues.clear();
  SpriteNameToSinglePath.clear();
}

void SpriteAtlasObject::OnBeforeSerialize() {
  // The map's names in a fixed order, so that the stored lists come out the same on every run.
  std::vector<const std::pair<const std::string, std::string>*> entries;
  for (const auto& entry : SpriteNameToSinglePath) entries.push_back(&entry);
  std::sort(entries.begin(), entries.end(), [](auto* a, auto* b) { return a->first < b->first; });
  for (const auto* entry : entries) {
    // A listed key keeps its position, so repeated stores do not reorder the lists.
    auto at = std::find(_SingleKeys.begin(), _SingleKeys.end(), entry->first);
    if (at == _SingleKeys.end()) {
      _SingleKeys.push_back(entry->first);
      _SingleValues.push_back(entry->second);
      continue;
    }
    const size_t index = static_cast<size_t>(at - _SingleKeys.begin());
    if (index < _SingleValues.size()) _SingleValues[index] = entry->second;
    else _SingleValues.push_back(entry->second);
  }
}

std::string SpriteAtlasObject::ToText() const { return engine::JsonUtility::ToJson(*this); }

bool SpriteAtlasObject::FromText(std::string_view text, std::string& error) {
  SpriteAtlasObject read;
  // Parsing into a temporary leaves this object unchanged when the text is refused.
  if (!engine::ReadRecordText(text, read, error)) return false;
  *this = std::move(read);
  Rebuild();
  return true;
}
