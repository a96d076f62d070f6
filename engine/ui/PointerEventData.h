#pragma once
// What a pointer event carries: which pointer and button, where it is and was pressed, what it is
// over, pressing and dragging, and the scroll delta. BaseEventData is the part every UI event has.
#include <cstdint>
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/render/Camera.h"

namespace engine {

class BaseEventData {
 public:
  virtual ~BaseEventData() = default;
  bool used() const { return used_; }
  void Use() { used_ = true; }
  void Reset() { used_ = false; }
  GameObject* selectedObject = nullptr;

 private:
  bool used_ = false;
};

struct RaycastResult {
  Ref<GameObject> gameObject;
  int32_t sortingOrder = 0;
  int32_t index = 0;  // rank among the hits, front first
  Vector2 screenPosition;
};

class PointerEventData : public BaseEventData {
 public:
  enum class InputButton : int32_t { Left = 0, Right = 1, Middle = 2 };

  int32_t pointerId = 0;
  InputButton button = InputButton::Left;
  Vector2 position;
  Vector2 delta;
  Vector2 pressPosition;
  Vector2 scrollDelta;
  float clickTime = 0.0f;
  int32_t clickCount = 0;
  bool eligibleForClick = false;
  bool dragging = false;
  bool useDragThreshold = true;
  Ref<GameObject> pointerEnter;
  Ref<GameObject> pointerPress;
  Ref<GameObject> rawPointerPress;
  Ref<GameObject> pointerDrag;
  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;
  // The camera of the canvas the press hit (none for a canvas drawn straight over the screen).
  Ref<Camera> pressEventCamera;
  std::vector<Ref<GameObject>> hovered;
};

}  // namespace engine
