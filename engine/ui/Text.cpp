/*
 * Turns a text's fields into layout settings and keeps three cached layouts: one for the real box,
 * one for the preferred width and one for the preferred height. Each query builds fresh settings
 * and hands them to Layout::Get, which lays the text out again only if something differs, so
 * setters need not clear the caches.
 */
#include "engine/ui/Text.h"

#include <optional>

#include "engine/ui/Canvas.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/CameraSpaceCanvas.h"
#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/assets/ComponentRegistry.h"

namespace engine {

float Text::pixelsPerUnit() const {
  Canvas* c = canvas();
  // On a canvas its camera sees in the world, a unit is as many pixels as the camera shows it in
  // the picture it draws (its target texture's, when it draws into one).
  if (c && IsCameraSpaceCanvas(*c)) {
    const Camera& camera = *c->worldCamera();
    Rect viewport = ScreenViewportOf(camera);
    if (const RenderTexture* target = camera.targetTexture()) {
      // The camera's rectangle is in fractions of the target, so a width of 0.5 on a target 1024
      // pixels wide gives a viewport of 512 pixels.
      const Rect r = camera.rect();
      const float w = static_cast<float>(target->width()), h = static_cast<float>(target->height());
      viewport = Rect(r.x * w, r.y * h, r.width * w, r.height * h);
    }
    // Without a map the canvas's scale factor below is used instead.
    if (std::optional<CameraSpaceMap> map = CameraSpaceMapOf(*c, viewport)) return map->pixelsPerUnit;
  }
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
  s.font = usedFont().get();
  s.resizeTextForBestFit = bestFit_;
  s.resizeTextMinSize = bestFitMin_;
  s.resizeTextMaxSize = bestFitMax_;
  s.textAnchor = alignment_;
  return s;
}

const std::shared_ptr<const Font>& Text::usedFont() const { return font_ ? font_ : Font::Default(); }

const TextGenerator& Text::Layout::Get(const std::string& text, const TextGenerationSettings& s,
                                       const std::shared_ptr<const Font>& font) {
  // The settings carry the scale factor and the box size, so a change of either also misses the
  // cache. The returned reference is to the kept generator, whose contents change at the next
  // miss.
  if (valid && settings == s && this->text == text && this->font == font) return generator;
  generator.Populate(text, s);
  settings = s;
  this->text = text;
  this->font = font;
  valid = true;
  return generator;
}

// A text without a rectangle is laid out in a box of zero size.
const TextGenerator& Text::cachedTextGenerator() {
  RectTransform* rt = rectTransform();
  return layout_.Get(text_, GetGenerationSettings(rt ? rt->rect().size() : Vector2{}), usedFont());
}

// The box is empty, so wrapping must be off or the zero width would break the lines. A layout of
// its own keeps these settings from displacing those of the drawn text, which would force both to
// be rebuilt on alternating calls.
float Text::preferredWidth() {
  TextGenerationSettings s = GetGenerationSettings({});
  s.resizeTextForBestFit = false;  // what the text needs at its own size
  s.horizontalOverflow = HorizontalWrapMode::Overflow;
  s.verticalOverflow = VerticalWrapMode::Overflow;
  return widthLayout_.Get(text_, s, usedFont()).preferredWidth();
}

float Text::preferredHeight() {
  RectTransform* rt = rectTransform();
  // The real width is kept so that wrapped lines count towards the height; the zero height cuts
  // nothing because vertical overflow is allowed below.
  TextGenerationSettings s = GetGenerationSettings({rt ? rt->rect().width : 0.0f, 0.0f});
  s.resizeTextForBestFit = false;
  s.verticalOverflow = VerticalWrapMode::Overflow;
  return heightLayout_.Get(text_, s, usedFont()).preferredHeight();
}

}  // namespace engine

// Templates and scenes carry texts by this name.
CLIENT_REGISTER_COMPONENT_AS(engine::Text, "Text");
