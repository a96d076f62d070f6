/*
 * Builds a sound board from a data asset's parts, looks its clips up by effective id, and finds or
 * removes repeated clip names. The lookups share one linear scan over the entries, so results keep
 * the board's order, and the random picks draw from that scan's result. Loading separates two
 * kinds of failure: an unreadable or oversized list yields no board, while a single unreadable
 * sound only costs that clip its audio.
 */
#include "services/audio/CB_UnitSoundboard.h"

#include <algorithm>

#include "engine/assets/RecordText.h"
#include "engine/audio/WavReader.h"
#include "engine/base/Debug.h"
#include "engine/base/Random.h"

const std::vector<std::string>& CB_UnitSoundboard::AllIds() {
  // Validate and RemoveDuplicate walk this list, so an entry whose custom id is not in it is
  // passed over by both.
  static const std::vector<std::string> ids = {
      SOUND_DEFAULT,          SOUND_CHAR_GET,         SOUND_TURN_START,         SOUND_HEAL,
      SOUND_CHAR_ULTIMATE,    SOUND_TARGET_DEAD,      SOUND_DEAD,               SOUND_REVIVAL,
      SOUND_VICTORY,          SOUND_CHAR_LEVEL_UP,    SOUND_TRIP,               SOUND_UNIT_DETAIL,
      SOUND_FAVORABILITY_LV1, SOUND_FAVORABILITY_LV2, SOUND_FAVORABILITY_LV3,   SOUND_FAVORABILITY_LV4,
      SOUND_ATTACK,           SOUND_DAMAGE,           SOUND_HIT,                SOUND_SHORT_LIGHT_ATTACK,
      SOUND_SHORT_HEAVY_ATTACK, SOUND_CHANNELING_START, SOUND_CUSTOM};
  return ids;
}

// The pointers lead into the entries vector and hold only until entries are added or removed.
std::vector<const CB_UnitSoundboard::Entry*> CB_UnitSoundboard::GetAllClipById(const std::string& id) const {
  std::vector<const Entry*> found;
  for (const Entry& e : entries)
    if (e.GetId() == id) found.push_back(&e);
  return found;
}

const CB_UnitSoundboard::Entry* CB_UnitSoundboard::GetClipById(const std::string& id) const {
  for (const Entry& e : entries)
    if (e.GetId() == id) return &e;
  return nullptr;
}

CB_UnitSoundboard::ClipPtr CB_UnitSoundboard::GetRandomClipById(const std::string& id) const {
  std::vector<const Entry*> found = GetAllClipById(id);
  if (found.empty()) return nullptr;
  // The pick indexes the vector unchecked, so the upper bound has to be exclusive: three entries
  // give 0, 1 or 2.
  const int32_t pick = engine::Random::Range(0, static_cast<int32_t>(found.size()));
  return found[static_cast<size_t>(pick)]->clip;
}

CB_UnitSoundboard::ClipPtr CB_UnitSoundboard::GetRandomClipById(const std::string& id,
                                                                const ClipPtr& lowestPriorityClip) const {
  std::vector<const Entry*> found = GetAllClipById(id);
  const Entry* avoided = nullptr;
  // Clips are compared by pointer, not by name. The match is remembered before it is erased, since
  // it is still the answer when nothing else remains: with A and B, avoiding A gives B; with A
  // alone it gives A.
  for (auto it = found.begin(); it != found.end(); ++it)
    if ((*it)->clip == lowestPriorityClip) {
      avoided = *it;
      found.erase(it);
      // The erase invalidates the iterator, so the loop must end here.
      break;
    }
  if (!found.empty()) {
    const int32_t pick = engine::Random::Range(0, static_cast<int32_t>(found.size()));
    return found[static_cast<size_t>(pick)]->clip;
  }
  return avoided ? avoided->clip : nullptr;
}

// An asset without an "entries" part gives an empty board, not a null one.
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
    if (stored.Entries.size() > kMaxEntries) {
      engine::Debug::LogError(data.name + ": too many sound board clips");
      return nullptr;
    }
    for (const StoredEntry& e : stored.Entries) {
      std::shared_ptr<const engine::AudioClip> clip;
      if (!e.Wav.empty()) {
        // The sound is found by clip name, so a clip "hello" looks for the part "wav:hello"; the
        // Wav field only says that a sound is expected and appears in the log.
        const std::string partName = "wav:" + e.Clip;
        const engine::TextAsset* sound = nullptr;
        for (const auto& p : data.parts)
          if (p && p->name == partName) sound = p.get();
        // This text is what gets logged when no part matches, because the reader that would
        // replace it is then not run.
        std::string wavError = "no sound packed";
        if (sound) clip = engine::WavReader::ToClip(e.Clip, sound->bytes, wavError);
        // A clip whose sound cannot be read is still named and timed: it plays as silence.
        if (!clip) engine::Debug::LogError(data.name + ": the sound of " + e.Clip + " (" + e.Wav + ") does not read: " + wavError);
      }
      if (!clip) clip = std::make_shared<const engine::AudioClip>(engine::AudioClip{e.Clip, e.Length});
      board->entries.push_back({e.Id, std::move(clip), e.CustomId});
    }
  }
  return board;
}

namespace {
// Entries without a clip share the empty name, so two of them under one id count as duplicates.
std::string ClipName(const CB_UnitSoundboard::Entry& e) { return e.clip ? e.clip->name : std::string(); }
}  // namespace

bool CB_UnitSoundboard::Validate(const std::string& boardName) const {
  for (const std::string& id : AllIds()) {
    std::vector<std::string> seen;
    for (const Entry* e : GetAllClipById(id)) {
      const std::string name = ClipName(*e);
      // The seen names start afresh for each id, so the same clip name may stand under two
      // different ids.
      if (std::find(seen.begin(), seen.end(), name) != seen.end()) {
        engine::Debug::LogError(boardName + " found duplicated with clip name " + name);
        return false;
      }
      seen.push_back(name);
    }
  }
  return true;
}

void CB_UnitSoundboard::RemoveDuplicate() {
  for (const std::string& id : AllIds()) {
    std::vector<std::string> kept;
    for (auto it = entries.begin(); it != entries.end();) {
      if (it->GetId() != id) {
        ++it;
        continue;
      }
      const std::string name = ClipName(*it);
      if (std::find(kept.begin(), kept.end(), name) != kept.end()) {
        engine::Debug::Log("Remove Dupluicate: " + name);
        // Erasing returns the iterator to the following entry, so this branch must not advance it
        // or that entry would be skipped. Names a, b, a under one id become a, b.
        it = entries.erase(it);
      } else {
        kept.push_back(name);
        ++it;
      }
    }
  }
}
