#pragma once
// A UI text element: its text and font settings, laid out by the UI toolkit's text layout inside
// its rectangle transform at its canvas's scale factor.
#include <string>

#include "engine/object/Behaviour.h"
#include "engine/ui/TextGenerator.h"

namespace engine {

class RectTransform;
class Canvas;

class Text : public Cloneable<Text, Behaviour> {
 public:
  const std::string& text() const { return text_; }
  void text(std::string value) { text_ = std::move(value); }
  float fontSize() const { return fontSize_; }
  void fontSize(float value) { fontSize_ = value; }
  float lineSpacing() const { return lineSpacing_; }
  void lineSpacing(float value) { lineSpacing_ = value; }
  HorizontalWrapMode horizontalOverflow() const { return horizontalOverflow_; }
  void horizontalOverflow(HorizontalWrapMode mode) { horizontalOverflow_ = mode; }
  VerticalWrapMode verticalOverflow() const { return verticalOverflow_; }
  void verticalOverflow(VerticalWrapMode mode) { verticalOverflow_ = mode; }

  RectTransform* rectTransform() const;
  // The nearest canvas above (or on) this object, or null.
  Canvas* canvas() const;
  float pixelsPerUnit() const;

  // The settings of a layout of this text in a box of the given size.
  TextGenerationSettings GetGenerationSettings(Vector2 extents) const;
  // The layout of the current text in the current rectangle.
  const TextGenerator& cachedTextGenerator();
  float preferredWidth();
  float preferredHeight();

 private:
  std::string text_;
  float fontSize_ = 14.0f;
  float lineSpacing_ = 1.0f;
  HorizontalWrapMode horizontalOverflow_ = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow_ = VerticalWrapMode::Truncate;
  TextGenerator generator_;
};

}  // namespace engine
