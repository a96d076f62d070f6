#pragma once
// A unit's (or the UI's) sound board: clips by sound id, several clips may share an id. Content
// stores a unit's board as a data asset whose part "entries" lists its clips as record text. The
// board stands with the audio manager, whose UI sounds are one, below the battle and the pages
// that play a unit's voice.
#include <memory>
#include <string>
#include <vector>

#include "engine/app/Resources.h"
#include "engine/audio/AudioClip.h"
#include "engine/base/RecordFields.h"

class CB_UnitSoundboard {
 public:
  using ClipPtr = std::shared_ptr<const engine::AudioClip>;
  // The standard voice ids.
  static constexpr const char* SOUND_DEFAULT = "Default";
  static constexpr const char* SOUND_CHAR_GET = "Char Get";
  static constexpr const char* SOUND_TURN_START = "Turn Start";
  static constexpr const char* SOUND_HEAL = "Heal";
  static constexpr const char* SOUND_CHAR_ULTIMATE = "Char Ultimate";
  static constexpr const char* SOUND_TARGET_DEAD = "Target Dead";
  static constexpr const char* SOUND_DEAD = "Dead";
  static constexpr const char* SOUND_REVIVAL = "Revival";
  static constexpr const char* SOUND_VICTORY = "Victory";
  static constexpr const char* SOUND_CHAR_LEVEL_UP = "Level Up";
  static constexpr const char* SOUND_TRIP = "Trip";
  static constexpr const char* SOUND_UNIT_DETAIL = "Unit Detail";
  static constexpr const char* SOUND_FAVORABILITY_LV1 = "Favorability 1";
  static constexpr const char* SOUND_FAVORABILITY_LV2 = "Favorability 2";
  static constexpr const char* SOUND_FAVORABILITY_LV3 = "Favorability 3";
  static constexpr const char* SOUND_FAVORABILITY_LV4 = "Favorability 4";
  static constexpr const char* SOUND_ATTACK = "Attack";
  static constexpr const char* SOUND_DAMAGE = "Damage";
  static constexpr const char* SOUND_HIT = "Hit";
  static constexpr const char* SOUND_SHORT_LIGHT_ATTACK = "Short Light Attack";
  static constexpr const char* SOUND_SHORT_HEAVY_ATTACK = "Short Heavy Attack";
  static constexpr const char* SOUND_CHANNELING_START = "Channeling Start";
  // The voice id an entry of its own uses; its effective id is then its custom id.
  static constexpr const char* SOUND_CUSTOM = "Custom";
  struct Entry {
    std::string id;
    ClipPtr clip;
    std::string customId;
    bool IsCustomId() const { return id == SOUND_CUSTOM; }
    const std::string& GetId() const { return IsCustomId() ? customId : id; }
  };
  // The standard voice ids, in their order.
  static const std::vector<std::string>& AllIds();
  std::vector<Entry> entries;

  // The stored form of one clip: its sound id, the clip's name and length in seconds.
  struct StoredEntry {
    std::string Id;
    std::string Clip;
    float Length = 0.0f;
    std::string CustomId;
    // A WAV file beside the board with the clip's sound (16-bit PCM); packed into the board's
    // asset as the part "wav:<Clip>", and then the clip's length is the sound's.
    std::string Wav;
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(StoredEntry, Id), CLIENT_FIELD(StoredEntry, Clip), CLIENT_FIELD(StoredEntry, Length),
                        CLIENT_FIELD(StoredEntry, CustomId), CLIENT_FIELD(StoredEntry, Wav)};
    }
  };
  struct StoredBoard {
    std::vector<StoredEntry> Entries;
    static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(StoredBoard, Entries)}; }
  };
  // Boards of more clips are refused.
  static constexpr size_t kMaxEntries = 1024;
  // The board of a data asset; none (with a logged error) when its entries cannot be read.
  static std::shared_ptr<CB_UnitSoundboard> FromDataAsset(const engine::DataAsset& data);

  // The entries whose effective id is that id, in order.
  std::vector<const Entry*> GetAllClipById(const std::string& id) const;
  // The first of them, or none.
  const Entry* GetClipById(const std::string& id) const;
  // A random clip among the entries with that id (the engine's shared generator, never the
  // battle's), or none.
  ClipPtr GetRandomClipById(const std::string& id) const;
  // The same, avoiding lowestPriorityClip while another clip of the id exists.
  ClipPtr GetRandomClipById(const std::string& id, const ClipPtr& lowestPriorityClip) const;

  // Authoring checks (no game code calls them). Validate logs the first clip name that a voice id
  // lists twice and changes nothing; false then. RemoveDuplicate keeps the first entry of each
  // clip name within a voice id and removes the others, logging each.
  bool Validate(const std::string& boardName) const;
  void RemoveDuplicate();
};
