#pragma once
// An integer quantity picker (how many items to use, buy or forge): the UI toolkit's slider, plus,
// minus and maximum buttons and a number text. The drawn range of the slider may be wider than
// the range the player can select; the value is kept inside the selectable one.
#include <cstdint>

#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Event.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "ui/widgets/IUI_Button.h"

class CUI_SliderControl : public engine::Cloneable<CUI_SliderControl, engine::MonoBehaviour> {
 public:
  engine::Ref<engine::Slider> Slider;
  engine::Ref<IUI_Button> PlusButton;
  engine::Ref<IUI_Button> MinusButton;
  engine::Ref<engine::GameObject> DisabledPlusButton;
  engine::Ref<engine::GameObject> DisabledMinusButton;
  engine::Ref<IUI_Button> MaxButton;
  engine::Ref<engine::GameObject> DisabledMaxButton;
  engine::Event<CUI_SliderControl*, int32_t> OnValueChanged;
  int32_t SliderStep = 1;
  engine::Ref<engine::Text> ValueText;

  // The slider's value truncated toward zero.
  int32_t Value() const;
  void Value(int32_t value);
  void MinValue(int32_t value);
  void MaxValue(int32_t value);
  void SliderDisplayMin(int32_t value);
  void SliderDisplayMax(int32_t value);
  int32_t MinValue() const { return MinActualValue; }
  int32_t MaxValue() const { return MaxActualValue; }
  int32_t SliderDisplayMin() const { return MinDisplayValue; }
  int32_t SliderDisplayMax() const { return MaxDisplayValue; }

  static constexpr auto Fields() {
    using C = CUI_SliderControl;
    return record::FieldList{CLIENT_FIELD(C, Slider), CLIENT_FIELD(C, PlusButton), CLIENT_FIELD(C, MinusButton), CLIENT_FIELD(C, DisabledPlusButton), CLIENT_FIELD(C, DisabledMinusButton), CLIENT_FIELD(C, MaxButton), CLIENT_FIELD(C, DisabledMaxButton), CLIENT_FIELD(C, SliderStep), CLIENT_FIELD(C, ValueText)};
  }

 protected:
  // Wires the buttons and the slider once the template's references are in place.
  void Start() override;

 private:
  void Refresh();
  static int32_t Truncate(float v);

  int32_t MinDisplayValue = 0;
  int32_t MaxDisplayValue = 0;
  int32_t MinActualValue = 0;
  int32_t MaxActualValue = 0;
};
