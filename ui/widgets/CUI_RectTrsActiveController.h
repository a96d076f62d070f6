#pragma once
// Hides UI elements by moving them far off screen and shows them by moving them back to where they
// were recorded, so hidden elements keep running and need no set-up when they return. A plain
// record a page holds, not a component.
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/object/RectTransform.h"

class CUI_RectTrsActiveController {
 public:
  struct TransformPos {
    engine::Ref<engine::RectTransform> RectTransform;
    engine::Vector2 AnchoredPosition;
  };

  std::vector<engine::Ref<engine::RectTransform>> SaveRectTransform;
  engine::Vector2 InactivePos{99999, 0};

  void Init() { SaveTrs(SaveRectTransform); }
  // Records each element not yet recorded at its current position; missing entries are skipped.
  void SaveTrs(const std::vector<engine::Ref<engine::RectTransform>>& elements);
  void SaveTrs(engine::RectTransform* element);
  void HideTrs(engine::RectTransform* element);
  // Back to the recorded position, or (0, 0) for an element never recorded.
  void ShowTrs(engine::RectTransform* element);
  void ShowTrs(engine::RectTransform* element, bool show) { show ? ShowTrs(element) : HideTrs(element); }

  const std::vector<TransformPos>& cache() const { return _TransformPosCache; }

 private:
  std::vector<TransformPos> _TransformPosCache;
};
