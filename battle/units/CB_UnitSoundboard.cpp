#include "battle/units/CB_UnitSoundboard.h"

#include "engine/base/Random.h"

std::shared_ptr<const engine::AudioClip> CB_UnitSoundboard::GetRandomClipById(const std::string& id) const {
  std::vector<const Entry*> found;
  for (const Entry& e : entries)
    if (e.id == id) found.push_back(&e);
  if (found.empty()) return nullptr;
  int32_t pick = engine::Random::Range(0, static_cast<int32_t>(found.size()));
  return found[static_cast<size_t>(pick)]->clip;
}
