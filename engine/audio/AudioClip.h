#pragma once
// A sound clip as state: its name and length. Nothing is played; players record what they play.
#include <string>

namespace engine {

struct AudioClip {
  std::string name;
  float length = 0.0f;
};

}  // namespace engine
