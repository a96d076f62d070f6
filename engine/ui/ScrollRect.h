#pragma once
// A scroll view: dragging or scrolling moves its content inside its viewport (its own rectangle
// unless set), kept inside the viewport's bounds; the normalized position is 0..1 on each axis.
#include "engine/base/Event.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/EventInterfaces.h"

namespace engine {

class ScrollRect : public MonoBehaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
 public:
  RectTransform* content() const { return content_.Get(); }
  void content(RectTransform* rt) { content_ = rt; }
  RectTransform* viewport() const { return viewport_.Get(); }
  void viewport(RectTransform* rt) { viewport_ = rt; }
  bool horizontal() const { return horizontal_; }
  void horizontal(bool v) { horizontal_ = v; }
  bool vertical() const { return vertical_; }
  void vertical(bool v) { vertical_ = v; }
  float scrollSensitivity() const { return sensitivity_; }
  void scrollSensitivity(float v) { sensitivity_ = v; }
  bool isDragging() const { return dragging_; }

  Vector2 normalizedPosition() const;
  void normalizedPosition(Vector2 n);

  void OnInitializePotentialDrag(PointerEventData&) override {}
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  void OnScroll(PointerEventData& e) override;

  Event<Vector2> onValueChanged;

 private:
  void MoveBy(Vector2 canvasDelta);
  float ScaleFactor() const;
  Ref<RectTransform> content_;
  Ref<RectTransform> viewport_;
  bool horizontal_ = true;
  bool vertical_ = true;
  float sensitivity_ = 1.0f;
  bool dragging_ = false;
};

}  // namespace engine
