#pragma once
// The device clipboard: one text that the game sets and reads back. This headless engine keeps it
// in the process (a test or the shell may set it as a player pasting would).
#include <string>
#include <string_view>

namespace engine {

class Clipboard {
 public:
  static void SetText(std::string_view text);
  static std::string GetText();
  static void Clear();
};

}  // namespace engine
