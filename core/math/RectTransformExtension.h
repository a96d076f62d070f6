/*
 * Forwards two rectangle queries about a UI element and its canvas to CUtility, one in GUI space
 * and one in screen space, without keeping state.
 */
#pragma once
// On-screen rectangles of UI elements.
#include "core/base/CUtility.h"

class RectTransformExtension {
 public:
  static engine::Rect GetGlobalGuiRect(const engine::RectTransform* rectTransform, const engine::Canvas* canvas) {
    return CUtility::GetGuiSpaceRect(rectTransform, canvas);
  }
  static engine::Rect GetGlobalScreenRect(const engine::RectTransform* rectTransform, const engine::Canvas* canvas) {
    return CUtility::GetScreenSpaceRect(rectTransform, canvas);
  }
};
