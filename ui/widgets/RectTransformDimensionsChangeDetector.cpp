/*
 * Runs a dimension watch from OnEnable to OnDisable and forwards what it reports to the
 * component's event.
 */
#include "ui/widgets/RectTransformDimensionsChangeDetector.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Ref.h"
#include "engine/ui/RectTransformDimensions.h"

CLIENT_REGISTER_COMPONENT(RectTransformDimensionsChangeDetector);

void RectTransformDimensionsChangeDetector::OnEnable() {
  // Captured as a Ref rather than a bare pointer, so a callback after the component's destruction
  // does nothing.
  engine::Ref<RectTransformDimensionsChangeDetector> self(this);
  watch_ = engine::RectTransformDimensions::Watch(this, [self] {
    if (RectTransformDimensionsChangeDetector* d = self.Get()) d->RectTransformDimensionsChange.Invoke();
  });
}

void RectTransformDimensionsChangeDetector::OnDisable() {
  engine::RectTransformDimensions::Unwatch(watch_);
  watch_ = 0;
}
