#pragma once
// The engine log's filter: entries written through Debug below the lowest severity let through
// are dropped (neither echoed nor handed to the handlers). A logger that keeps a level of its own
// writes past the filter, so its level alone decides what it shows. A new world lets everything
// through again.
#include <string_view>

#include "engine/base/Debug.h"

namespace engine {

class LogFilter {
 public:
  // The lowest severity let through (LogType::Log, the default, lets every entry through).
  static LogType Minimum();
  static void Minimum(LogType lowest);
  // Writes the entry whatever the filter says.
  static void WritePastFilter(LogType type, std::string_view message);
};

}  // namespace engine
