#pragma once
// A unit's (or the UI's) sound board: clips by sound id, several clips may share an id.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

class CB_UnitSoundboard {
 public:
  struct Entry {
    std::string id;
    std::shared_ptr<const engine::AudioClip> clip;
  };
  std::vector<Entry> entries;

  // A random clip among the entries with that id (the engine's shared generator), or none.
  std::shared_ptr<const engine::AudioClip> GetRandomClipById(const std::string& id) const;
};
