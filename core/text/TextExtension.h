#pragma once
// Fits a text into its UI text element's box, ending it with "..." where it does not fit.
#include <string>

namespace engine {
class Text;
}

class TextExtension {
 public:
  static void SetTextWithEllipsis(engine::Text* textComponent, const std::string& text);
};
