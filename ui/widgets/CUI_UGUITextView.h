#pragma once
// A text drawn as one atlas glyph sprite per character, right aligned.
#include <string>

#include "engine/object/MonoBehaviour.h"

class CUI_UGUITextView : public engine::MonoBehaviour {
 public:
  // The glyph spacing of the view's text asset.
  float GlyphSpacing = 10.0f;

  const std::string& text() const { return text_; }
  // Sets the text and redraws it.
  void m_text(const std::string& value) {
    text_ = value;
    ++redraws_;
  }
  // Sets the text and redraws it; `flag` also chooses the glyphs' vertical placement (true: each
  // glyph stands on the view's baseline by its own pivot).
  void SetText(const std::string& value, bool flag) {
    verticalByPivot_ = flag;
    m_text(value);
  }
  bool VerticalByPivot() const { return verticalByPivot_; }
  // The width of count characters.
  float GetWidth(int count) const { return GlyphSpacing * static_cast<float>(count); }
  int RedrawCount() const { return redraws_; }

 private:
  std::string text_;
  int redraws_ = 0;
  bool verticalByPivot_ = false;
};
