#pragma once
// A unit's (or the UI's) sound board: clips by sound id, several clips may share an id. Content
// stores a unit's board as a data asset whose part "entries" lists its clips as record text.
#include <memory>
#include <string>
#include <vector>

#include "engine/app/Resources.h"
#include "engine/audio/AudioClip.h"
#include "engine/base/RecordFields.h"

class CB_UnitSoundboard {
 public:
  struct Entry {
    std::string id;
    std::shared_ptr<const engine::AudioClip> clip;
  };
  std::vector<Entry> entries;

  // The stored form of one clip: its sound id, the clip's name and length in seconds.
  struct StoredEntry {
    std::string Id;
    std::string Clip;
    float Length = 0.0f;
    static constexpr auto Fields() {
      return std::tuple{CLIENT_FIELD(StoredEntry, Id), CLIENT_FIELD(StoredEntry, Clip), CLIENT_FIELD(StoredEntry, Length)};
    }
  };
  struct StoredBoard {
    std::vector<StoredEntry> Entries;
    static constexpr auto Fields() { return std::tuple{CLIENT_FIELD(StoredBoard, Entries)}; }
  };
  // Boards of more clips are refused.
  static constexpr size_t kMaxEntries = 1024;
  // The board of a data asset; none (with a logged error) when its entries cannot be read.
  static std::shared_ptr<CB_UnitSoundboard> FromDataAsset(const engine::DataAsset& data);

  // A random clip among the entries with that id (the engine's shared generator), or none.
  std::shared_ptr<const engine::AudioClip> GetRandomClipById(const std::string& id) const;
};
