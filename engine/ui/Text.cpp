#include "engine/ui/Text.h"

#include "engine/ui/Canvas.h"
#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/assets/ComponentRegistry.h"

namespace engine {

float Text::pixelsPerUnit() const {
  Canvas* c = canvas();
  return c && c->scaleFactor() > 0.0f ? c->scaleFactor() : 1.0f;
}

TextGenerationSettings Text::GetGenerationSettings(Vector2 extents) const {
  TextGenerationSettings s;
  s.fontSize = fontSize_;
  s.lineSpacing = lineSpacing_;
  s.scaleFactor = pixelsPerUnit();
  s.generationExtents = extents;
  if (RectTransform* rt = rectTransform()) s.pivot = rt->pivot();
  s.horizontalOverflow = horizontalOverflow_;
  s.verticalOverflow = verticalOverflow_;
  s.richText = richText_;
  return s;
}

const TextGenerator& Text::cachedTextGenerator() {
  RectTransform* rt = rectTransform();
  generator_.Populate(text_, GetGenerationSettings(rt ? rt->rect().size() : Vector2{}));
  return generator_;
}

float Text::preferredWidth() {
  TextGenerationSettings s = GetGenerationSettings({});
  s.horizontalOverflow = HorizontalWrapMode::Overflow;
  s.verticalOverflow = VerticalWrapMode::Overflow;
  TextGenerator g;
  g.Populate(text_, s);
  return g.preferredWidth();
}

float Text::preferredHeight() {
  RectTransform* rt = rectTransform();
  TextGenerationSettings s = GetGenerationSettings({rt ? rt->rect().width : 0.0f, 0.0f});
  s.verticalOverflow = VerticalWrapMode::Overflow;
  TextGenerator g;
  g.Populate(text_, s);
  return g.preferredHeight();
}

}  // namespace engine

// Templates and scenes carry texts by this name.
CLIENT_REGISTER_COMPONENT_AS(engine::Text, "Text");
