#pragma once
// A UI text element: its text and font settings, laid out by the UI toolkit's text layout inside
// its rectangle transform at its canvas's scale factor, with its own font or, without one, the
// default font (Font::Default). A layout is kept until the text, its settings, its box or its
// font change, so a text that did not change is not laid out again.
#include <memory>
#include <string>

#include "engine/base/RecordFields.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextGenerator.h"

namespace engine {

class Text : public Cloneable<Text, Graphic> {
 public:
  Text() { color_ = Color(50.0f / 255.0f, 50.0f / 255.0f, 50.0f / 255.0f, 1.0f); }
  const std::string& text() const { return text_; }
  void text(std::string value) {
    if (value == text_) return;
    text_ = std::move(value);
    SetVerticesDirty();
  }
  float fontSize() const { return fontSize_; }
  void fontSize(float value) { fontSize_ = value; }
  float lineSpacing() const { return lineSpacing_; }
  void lineSpacing(float value) { lineSpacing_ = value; }
  HorizontalWrapMode horizontalOverflow() const { return horizontalOverflow_; }
  void horizontalOverflow(HorizontalWrapMode mode) { horizontalOverflow_ = mode; }
  VerticalWrapMode verticalOverflow() const { return verticalOverflow_; }
  void verticalOverflow(VerticalWrapMode mode) { verticalOverflow_ = mode; }

  // Held by a counted handle: the font stays valid while the text shows it.
  const std::shared_ptr<const Font>& font() const { return font_; }
  void font(std::shared_ptr<const Font> f) { font_ = std::move(f); }
  // The font the text is laid out with: its own, else the default font (either may be null).
  const std::shared_ptr<const Font>& usedFont() const;
  // Best fit: the text takes the largest size from the minimum to the maximum that fits its box.
  bool resizeTextForBestFit() const { return bestFit_; }
  void resizeTextForBestFit(bool value) { bestFit_ = value; }
  int32_t resizeTextMinSize() const { return bestFitMin_; }
  void resizeTextMinSize(int32_t value) { bestFitMin_ = value; }
  int32_t resizeTextMaxSize() const { return bestFitMax_; }
  void resizeTextMaxSize(int32_t value) { bestFitMax_ = value; }
  // Where the lines sit in the rectangle (upper left unless the template says otherwise).
  TextAnchor alignment() const { return alignment_; }
  void alignment(TextAnchor value) {
    if (value == alignment_) return;
    alignment_ = value;
    SetVerticesDirty();
  }
  bool supportRichText() const { return richText_; }
  void supportRichText(bool value) { richText_ = value; }
  float pixelsPerUnit() const;

  // The settings of a layout of this text in a box of the given size.
  TextGenerationSettings GetGenerationSettings(Vector2 extents) const;
  // The layout of the current text in the current rectangle.
  const TextGenerator& cachedTextGenerator();
  float preferredWidth();
  float preferredHeight();

  // What a template sets of a text (the font comes from the language in use).
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(Text, text_).Key("text"), CLIENT_FIELD(Text, color_).Key("color"),
                      CLIENT_FIELD(Text, fontSize_).Key("fontSize"), CLIENT_FIELD(Text, lineSpacing_).Key("lineSpacing"),
                      CLIENT_FIELD(Text, raycastTarget_).Key("raycastTarget"),
                      CLIENT_FIELD(Text, richText_).Key("supportRichText"),
                      CLIENT_FIELD(Text, bestFit_).Key("resizeTextForBestFit"),
                      CLIENT_FIELD(Text, bestFitMin_).Key("resizeTextMinSize"),
                      CLIENT_FIELD(Text, bestFitMax_).Key("resizeTextMaxSize"),
                      CLIENT_FIELD(Text, alignment_).Key("alignment")};
  }

 private:
  std::string text_;
  float fontSize_ = 14.0f;
  float lineSpacing_ = 1.0f;
  HorizontalWrapMode horizontalOverflow_ = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow_ = VerticalWrapMode::Truncate;
  // A layout and what it was made from; the font is held so its address cannot be reused.
  struct Layout {
    TextGenerator generator;
    TextGenerationSettings settings;
    std::string text;
    std::shared_ptr<const Font> font;
    bool valid = false;
    const TextGenerator& Get(const std::string& text, const TextGenerationSettings& s,
                             const std::shared_ptr<const Font>& font);
  };
  Layout layout_, widthLayout_, heightLayout_;
  std::shared_ptr<const Font> font_;
  bool richText_ = true;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
  bool bestFit_ = false;
  int32_t bestFitMin_ = 10;
  int32_t bestFitMax_ = 40;
};

}  // namespace engine
