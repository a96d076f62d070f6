#include "engine/audio/AudioClipSound.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>

namespace engine {

namespace {

struct SoundClipBlock {
  AudioClip clip;
  AudioClipSound sound;
};

// Clips with a sound, by address. An entry whose clip is gone has expired; a later clip at the
// same address finds it expired (or replaces it), so a sound never attaches to another clip.
struct SoundClipTable {
  std::mutex mutex;
  std::unordered_map<const AudioClip*, std::weak_ptr<const SoundClipBlock>> byClip;
  size_t purgeAt = 64;
};
SoundClipTable& SoundClips() {
  static SoundClipTable table;
  return table;
}

}  // namespace

std::shared_ptr<AudioClip> MakeSoundClip(std::string name, AudioClipSound sound) {
  auto block = std::make_shared<SoundClipBlock>();
  block->clip.name = std::move(name);
  const size_t frames = sound.frames();
  block->clip.length = sound.frequency > 0 ? static_cast<float>(static_cast<double>(frames) / sound.frequency) : 0.0f;
  block->sound = std::move(sound);
  std::shared_ptr<AudioClip> clip(block, &block->clip);
  SoundClipTable& table = SoundClips();
  std::lock_guard<std::mutex> lock(table.mutex);
  if (table.byClip.size() >= table.purgeAt) {
    std::erase_if(table.byClip, [](const auto& entry) { return entry.second.expired(); });
    table.purgeAt = std::max<size_t>(64, table.byClip.size() * 2);
  }
  table.byClip[clip.get()] = std::shared_ptr<const SoundClipBlock>(block);
  return clip;
}

std::shared_ptr<const AudioClipSound> SoundOf(const AudioClip& clip) {
  SoundClipTable& table = SoundClips();
  std::lock_guard<std::mutex> lock(table.mutex);
  auto it = table.byClip.find(&clip);
  if (it == table.byClip.end()) return nullptr;
  std::shared_ptr<const SoundClipBlock> block = it->second.lock();
  if (!block) return nullptr;
  return std::shared_ptr<const AudioClipSound>(block, &block->sound);
}

}  // namespace engine
