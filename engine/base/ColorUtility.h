#pragma once
// Colours written as HTML-style text: "#RGB", "#RGBA", "#RRGGBB" or "#RRGGBBAA" (hexadecimal,
// either case), or a colour name ("red", "black", "lightblue", ... in any letter case). A text of
// any other form is refused and leaves the colour as it was.
#include <string_view>

#include "engine/base/Math.h"

namespace engine {

class ColorUtility {
 public:
  static bool TryParseHtmlString(std::string_view text, Color& color);
};

}  // namespace engine
