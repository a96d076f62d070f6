#pragma once
// A game command of the in-game debug console: its name, the step task that performs it, and
// what the console prints afterwards (the respond message, or "Error: " and the error message).
// It stands with the UI, below the debug tools, because a box of the UI (the announcement box) is
// itself one of the console's commands.
#include <optional>
#include <string>

#include "engine/loop/IEnumerator.h"

class IGameCommand {
 public:
  virtual ~IGameCommand() = default;
  virtual std::string CommandName() const = 0;
  virtual engine::IEnumerator Request(std::string command) = 0;
  virtual std::string GetRespondMessage() const = 0;
  // None when the command succeeded.
  virtual std::optional<std::string> GetErrorMessage() const = 0;
};
