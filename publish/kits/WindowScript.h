#pragma once
// The window buttons and drag area of a desktop screen.
#include <cstdint>

#include "engine/object/MonoBehaviour.h"

class WindowScript : public engine::MonoBehaviour {
 public:
  // Width and height, set in the scene.
  int32_t defaultWindowSize[2] = {0, 0};
  int32_t borderSize[2] = {0, 0};

  void OnBorderBtnClick();
  void OnNoBorderBtnClick();
  void ResetWindowSize();
  void OnCloseBtnClick();
  void OnMinimizeBtnClick();
  void OnMaximizeBtnClick();
  // A drag of the window by the pointer's movement; nothing while the window has its frame.
  void OnDrag(float deltaX, float deltaY, bool dragging);

  bool maximized() const { return _maximized; }

 private:
  float _deltaValue[2] = {0.0f, 0.0f};
  bool _maximized = false;
};
