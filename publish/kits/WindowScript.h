#pragma once
// The window buttons and drag area of a desktop screen.
#include <cstdint>
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/ui/EventInterfaces.h"

#include "engine/object/MonoBehaviour.h"

class WindowScript : public engine::MonoBehaviour, public engine::IDragHandler {
 public:
  // Width and height, set in the scene.
  std::vector<int32_t> defaultWindowSize{0, 0};
  std::vector<int32_t> borderSize{0, 0};

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(WindowScript, defaultWindowSize), CLIENT_FIELD(WindowScript, borderSize)};
  }

  void OnBorderBtnClick();
  void OnNoBorderBtnClick();
  void ResetWindowSize();
  void OnCloseBtnClick();
  void OnMinimizeBtnClick();
  void OnMaximizeBtnClick();
  // A drag of the window by the pointer's movement; nothing while the window has its frame.
  void OnDrag(float deltaX, float deltaY, bool dragging);
  // The drag area's pointer drags.
  void OnDrag(engine::PointerEventData& eventData) override;

  bool maximized() const { return _maximized; }

 private:
  float _deltaValue[2] = {0.0f, 0.0f};
  bool _maximized = false;
};
