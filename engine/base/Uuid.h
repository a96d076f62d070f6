#pragma once
// Random version-4 UUIDs from the system's secure random source.
#include <string>

namespace engine {

class Uuid {
 public:
  // 36 characters, lower-case hex with hyphens: xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx.
  static std::string NewV4();
};

}  // namespace engine
