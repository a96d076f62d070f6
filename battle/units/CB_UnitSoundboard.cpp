/*
 * Reads clip records from a data asset into a flat list, then answers lookups by scanning that
 * list and drawing one of the matches at random.
 */
#include "battle/units/CB_UnitSoundboard.h"

#include "engine/assets/RecordText.h"
#include "engine/base/Debug.h"
#include "engine/base/Random.h"

std::shared_ptr<const engine::AudioClip> CB_UnitSoundboard::GetRandomClipById(const std::string& id) const {
  std::vector<const Entry*> found;
  for (const Entry& e : entries)
    if (e.id == id) found.push_back(&e);
  // An unknown id ends here, so the draw below has at least one entry to pick from.
  if (found.empty()) return nullptr;
  int32_t pick = engine::Random::Range(0, static_cast<int32_t>(found.size()));
  return found[static_cast<size_t>(pick)]->clip;
}

std::shared_ptr<CB_UnitSoundboard> CB_UnitSoundboard::FromDataAsset(const engine::DataAsset& data) {
  auto board = std::make_shared<CB_UnitSoundboard>();
  for (const auto& part : data.parts) {
    if (!part || part->name != "entries") continue;
    StoredBoard stored;
    std::string error;
    if (!engine::ReadRecordText(part->bytes, stored, error)) {
      engine::Debug::LogError(data.name + ": unreadable sound board: " + error);
      return nullptr;
    }
    // The limit counts one part: 1024 clips pass, 1025 make the whole result null.
    if (stored.Entries.size() > kMaxEntries) {
      engine::Debug::LogError(data.name + ": too many sound board clips");
      return nullptr;
    }
    for (const StoredEntry& e : stored.Entries)
      board->entries.push_back({e.Id, std::make_shared<const engine::AudioClip>(engine::AudioClip{e.Clip, e.Length})});
  }
  return board;
}
