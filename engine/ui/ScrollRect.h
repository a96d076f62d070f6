#pragma once
// A scroll view: dragging or scrolling moves its content inside its viewport (its own rectangle
// unless set), kept inside the viewport's bounds; the normalized position is 0..1 on each axis.
// With inertia a released drag glides on at the speed it had, slowing by the deceleration rate
// (the share of the speed left after a second) until it stops or meets the bounds.
#include "engine/base/Event.h"
#include "engine/base/RecordFields.h"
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
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(ScrollRect, content_).Key("content"), CLIENT_FIELD(ScrollRect, viewport_).Key("viewport"),
                             CLIENT_FIELD(ScrollRect, horizontal_).Key("horizontal"), CLIENT_FIELD(ScrollRect, vertical_).Key("vertical"),
                             CLIENT_FIELD(ScrollRect, inertia_).Key("inertia")};
  }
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
  bool inertia() const { return inertia_; }
  // Switched off, a glide under way stops at once.
  void inertia(bool v);
  float decelerationRate() const { return decelerationRate_; }
  void decelerationRate(float v) { decelerationRate_ = v; }
  // Canvas units a second.
  Vector2 velocity() const { return velocity_; }
  void velocity(Vector2 v) { velocity_ = v; }
  void StopMovement() { velocity_ = {}; }

  Vector2 normalizedPosition() const;
  void normalizedPosition(Vector2 n);

  void OnInitializePotentialDrag(PointerEventData&) override {}
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  void OnScroll(PointerEventData& e) override;

  Event<Vector2> onValueChanged;

 protected:
  void LateUpdate() override;

 private:
  // Answers the move the bounds allowed.
  Vector2 MoveBy(Vector2 canvasDelta);
  float ScaleFactor() const;
  Ref<RectTransform> content_;
  Ref<RectTransform> viewport_;
  bool horizontal_ = true;
  bool vertical_ = true;
  float sensitivity_ = 1.0f;
  bool dragging_ = false;
  bool inertia_ = true;
  float decelerationRate_ = 0.135f;
  Vector2 velocity_;
  Vector2 dragMoved_;  // moved by the drag since the last late frame
};

}  // namespace engine
