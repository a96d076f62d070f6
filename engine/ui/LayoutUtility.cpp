/*
 * Resolves one size of a rectangle by putting a getter to the active layout elements on its
 * object; Property holds the selection rule that both axes share. Axis 0 reads widths and any
 * other value reads heights. Nothing is cached, so each call reflects what the elements report at
 * that moment.
 */
#include "engine/ui/LayoutUtility.h"

#include <algorithm>

#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/LayoutInterfaces.h"

namespace engine {
namespace {

template <class Get>
float Property(const RectTransform* rect, Get get) {
  if (!rect || !rect->gameObject()) return 0.0f;
  float value = 0.0f;
  // The lowest possible start lets an element with a negative priority still replace the default
  // of 0.
  int32_t priority = INT32_MIN;
  for (Component* c : rect->gameObject()->GetComponents<Component>()) {
    auto* element = dynamic_cast<ILayoutElement*>(c);
    if (!element) continue;
    if (auto* b = dynamic_cast<Behaviour*>(c); b && !b->isActiveAndEnabled()) continue;
    const float v = get(*element);
    // Skipped before priorities are compared, so an element without an opinion cannot block a
    // lower one: sizes -1, 30 and 50 at priorities 2, 1 and 1 give 50.
    if (v < 0.0f) continue;
    const int32_t p = element->layoutPriority();
    if (p > priority) {
      priority = p;
      value = v;
    } else if (p == priority) {
      value = std::max(value, v);
    }
  }
  return value;
}

}  // namespace

float LayoutUtility::GetMinSize(const RectTransform* rect, int32_t axis) {
  return axis == 0 ? Property(rect, [](const ILayoutElement& e) { return e.minWidth(); })
                   : Property(rect, [](const ILayoutElement& e) { return e.minHeight(); });
}

float LayoutUtility::GetPreferredSize(const RectTransform* rect, int32_t axis) {
  const float preferred = axis == 0 ? Property(rect, [](const ILayoutElement& e) { return e.preferredWidth(); })
                                    : Property(rect, [](const ILayoutElement& e) { return e.preferredHeight(); });
  // The two sizes may come from different elements, so they can conflict: a minimum of 80 and a
  // preferred size of 50 give 80.
  return std::max(GetMinSize(rect, axis), preferred);
}

float LayoutUtility::GetFlexibleSize(const RectTransform* rect, int32_t axis) {
  return axis == 0 ? Property(rect, [](const ILayoutElement& e) { return e.flexibleWidth(); })
                   : Property(rect, [](const ILayoutElement& e) { return e.flexibleHeight(); });
}

}  // namespace engine
