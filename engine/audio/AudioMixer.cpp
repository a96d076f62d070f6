/*
 * Keeps the exposed parameters as a list of pairs searched by name, and makes the groups once in
 * the constructor. Lookups share those same group objects, so a source's group can be compared by
 * pointer.
 */
#include "engine/audio/AudioMixer.h"

namespace engine {

AudioMixer::AudioMixer(std::string name, const std::vector<std::string>& groups,
                       std::vector<std::pair<std::string, float>> exposedParameters)
    : name_(std::move(name)), parameters_(std::move(exposedParameters)) {
  groups_.reserve(groups.size());
  for (const std::string& g : groups) groups_.push_back(std::make_shared<AudioMixerGroup>(g));
}

bool AudioMixer::SetFloat(std::string_view parameter, float value) {
  // The first match wins here and in GetFloat, so a name listed twice is set and read through the
  // same entry.
  for (auto& [key, v] : parameters_)
    if (key == parameter) {
      v = value;
      return true;
    }
  return false;
}

bool AudioMixer::GetFloat(std::string_view parameter, float& value) const {
  for (const auto& [key, v] : parameters_)
    if (key == parameter) {
      value = v;
      return true;
    }
  return false;
}

std::vector<std::shared_ptr<AudioMixerGroup>> AudioMixer::FindMatchingGroups(std::string_view subPath) const {
  std::vector<std::shared_ptr<AudioMixerGroup>> out;
  for (const auto& g : groups_)
    if (g->name().find(subPath) != std::string::npos) out.push_back(g);
  return out;
}

}  // namespace engine
