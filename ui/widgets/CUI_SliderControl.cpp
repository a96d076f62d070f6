/*
 * Holds an integer quantity on a float slider, keeps it inside the selectable range and mirrors it
 * in the buttons and the number text. The buttons only write the slider; its change event then
 * tells the subscribers and calls Refresh, which clamps the value and updates the display. Value
 * reads the slider back, so there is no second copy of the number to keep in step. Limits set
 * after Start reach the buttons at the next Refresh.
 */
#include "ui/widgets/CUI_SliderControl.h"

#include <cmath>
#include <string>

CLIENT_REGISTER_COMPONENT(CUI_SliderControl);

// NaN becomes 0 because converting it to an integer is undefined. Otherwise the fraction is
// dropped, so 2.9 gives 2 and -2.9 gives -2.
int32_t CUI_SliderControl::Truncate(float v) {
  if (std::isnan(v)) return 0;
  // Saturate rather than overflow on values beyond the integer range.
  if (v >= 2147483647.0f) return INT32_MAX;
  if (v <= -2147483648.0f) return INT32_MIN;
  // Only values strictly between the two limits get here, so the cast cannot overflow.
  return static_cast<int32_t>(v);
}

int32_t CUI_SliderControl::Value() const {
  engine::Slider* s = Slider.Get();
  return s ? Truncate(s->value()) : 0;
}

// Refresh is called here as well as from the slider's event, so the value is clamped and the text
// updated even before Start has added the listeners.
void CUI_SliderControl::Value(int32_t value) {
  if (engine::Slider* s = Slider.Get()) s->value(static_cast<float>(value));
  Refresh();
}

// Widens the drawn range when the selectable one would stick out of it, and never narrows it. Only
// the stored limits change; the slider takes the drawn minimum in Start or through
// SliderDisplayMin.
void CUI_SliderControl::MinValue(int32_t value) {
  MinActualValue = value;
  if (value < MinDisplayValue) MinDisplayValue = value;
}

void CUI_SliderControl::MaxValue(int32_t value) {
  MaxActualValue = value;
  if (value > MaxDisplayValue) MaxDisplayValue = value;
}

void CUI_SliderControl::SliderDisplayMin(int32_t value) {
  if (engine::Slider* s = Slider.Get()) s->minValue(static_cast<float>(value));
  MinDisplayValue = value;
}

void CUI_SliderControl::SliderDisplayMax(int32_t value) {
  if (engine::Slider* s = Slider.Get()) s->maxValue(static_cast<float>(value));
  MaxDisplayValue = value;
}

void CUI_SliderControl::Start() {
  // The callbacks hold this reference and test it, so a press that arrives after the component is
  // gone does nothing.
  engine::Ref<CUI_SliderControl> self(this);
  auto step = [self](float delta) {
    if (self && self->Slider) self->Slider->value(self->Slider->value() + delta);
  };
  if (IUI_Button* b = PlusButton.Get())
    b->OnPressed.Add([self, step](IUI_Button*) {
      if (self) step(static_cast<float>(self->SliderStep));
    });
  if (IUI_Button* b = MinusButton.Get())
    b->OnPressed.Add([self, step](IUI_Button*) {
      if (self) step(-static_cast<float>(self->SliderStep));
    });
  if (IUI_Button* b = MaxButton.Get())
    b->OnPressed.Add([self](IUI_Button*) {
      if (self && self->Slider) self->Slider->value(static_cast<float>(self->MaxActualValue));
    });
  engine::Slider* s = Slider.Get();
  if (s) {
    // The drawn range is set, and the value clamped by Refresh, before the listeners are added, so
    // these first adjustments are not reported through OnValueChanged.
    s->minValue(static_cast<float>(MinDisplayValue));
    s->maxValue(static_cast<float>(MaxDisplayValue));
  }
  Refresh();
  if (s) {
    // Added before the Refresh listener, so subscribers hear a value before it is clamped. If the
    // slider is drawn up to 20 and the selectable maximum is 10, moving it to 12 reports 12 and
    // then 10.
    s->onValueChanged.Add([self](float v) {
      if (self) self->OnValueChanged.Invoke(self.Get(), Truncate(v));
    });
    s->onValueChanged.Add([self](float) {
      if (self) self->Refresh();
    });
  }
}

void CUI_SliderControl::Refresh() {
  if (engine::Slider* s = Slider.Get()) {
    // Setting the slider runs the listeners again: subscribers see the value outside the range
    // first and then the corrected one. An empty range (maximum below minimum) pins the value to
    // the minimum only, so the two corrections cannot chase each other.
    if (s->value() < static_cast<float>(MinActualValue))
      s->value(static_cast<float>(MinActualValue));
    else if (MaxActualValue >= MinActualValue && s->value() > static_cast<float>(MaxActualValue))
      s->value(static_cast<float>(MaxActualValue));
  }
  const int32_t v = Value();
  // At a limit the live button gives way to its disabled twin. With an empty range, such as a
  // minimum of 5 and a maximum of 3, a value of 5 disables both sides.
  if (IUI_Button* b = PlusButton.Get()) b->gameObject()->SetActive(v < MaxActualValue);
  if (engine::GameObject* g = DisabledPlusButton.Get()) g->SetActive(v >= MaxActualValue);
  if (IUI_Button* b = MinusButton.Get()) b->gameObject()->SetActive(v > MinActualValue);
  if (engine::GameObject* g = DisabledMinusButton.Get()) g->SetActive(v <= MinActualValue);
  if (engine::Text* t = ValueText.Get()) t->text(std::to_string(v));
}
