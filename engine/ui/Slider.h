#pragma once
// A value between a minimum and a maximum, set by pressing or dragging along the slider's
// rectangle (left to right, or bottom to top).
#include "engine/base/Event.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Slider : public Selectable, public IPointerDownHandler, public IDragHandler, public IInitializePotentialDragHandler {
 public:
  enum class Direction : int32_t { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };
  float minValue() const { return min_; }
  void minValue(float v) { min_ = v; Set(value_, false); }
  float maxValue() const { return max_; }
  void maxValue(float v) { max_ = v; Set(value_, false); }
  bool wholeNumbers() const { return whole_; }
  void wholeNumbers(bool v) { whole_ = v; Set(value_, false); }
  Direction direction() const { return direction_; }
  void direction(Direction d) { direction_ = d; }
  float value() const { return value_; }
  void value(float v) { Set(v, true); }
  void SetValueWithoutNotify(float v) { Set(v, false); }
  float normalizedValue() const;
  void normalizedValue(float n);

  void OnPointerDown(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void OnInitializePotentialDrag(PointerEventData& eventData) override { eventData.useDragThreshold = false; }

  Event<float> onValueChanged;
  // The filled part of the bar: its horizontal (or vertical) anchors follow the value.
  Ref<RectTransform> fillRect;
  // The handle: its anchors stand at the value along the slider's direction.
  Ref<RectTransform> handleRect;

  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(Slider, fillRect), CLIENT_FIELD(Slider, handleRect)}; }

 protected:
  void Awake() override;

 private:
  void Set(float v, bool notify);
  void UpdateFill();
  void FromPointer(const PointerEventData& eventData);
  float min_ = 0.0f, max_ = 1.0f, value_ = 0.0f;
  bool whole_ = false;
  Direction direction_ = Direction::LeftToRight;
};

}  // namespace engine
