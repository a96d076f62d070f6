#pragma once
// A mixer as state: named groups that sources send their output to, and exposed float parameters
// (volumes in decibels, pitch) that the game sets by name. Nothing is mixed; a test reads what a
// listener would hear from the parameters and from each source's group.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class AudioMixerGroup {
 public:
  explicit AudioMixerGroup(std::string name) : name_(std::move(name)) {}
  const std::string& name() const { return name_; }

 private:
  std::string name_;
};

class AudioMixer {
 public:
  // The groups by name, and the exposed parameters with their starting values.
  AudioMixer(std::string name, const std::vector<std::string>& groups,
             std::vector<std::pair<std::string, float>> exposedParameters);

  const std::string& name() const { return name_; }
  // Sets an exposed parameter; a name the mixer does not expose changes nothing and gives false.
  bool SetFloat(std::string_view parameter, float value);
  // Reads an exposed parameter into value; false (value unchanged) when it is not exposed.
  bool GetFloat(std::string_view parameter, float& value) const;
  // The groups whose name contains subPath, in the mixer's order (an empty sub-path gives all).
  std::vector<std::shared_ptr<AudioMixerGroup>> FindMatchingGroups(std::string_view subPath) const;
  const std::vector<std::shared_ptr<AudioMixerGroup>>& groups() const { return groups_; }

 private:
  std::string name_;
  std::vector<std::shared_ptr<AudioMixerGroup>> groups_;
  std::vector<std::pair<std::string, float>> parameters_;
};

}  // namespace engine
