#pragma once
// The names of the built-in assets, for tools that load every asset of a kind (a viewer that
// shows each character model). The game itself loads built-in assets by name only.
#include <string>
#include <vector>

namespace engine {

class ResourceIndex {
 public:
  // The plain names of the assets in the built-in folder, in name order (the order a tool loads
  // them in); empty when the folder is missing.
  static std::vector<std::string> Names();
};

}  // namespace engine
