#pragma once
// Sizes its own rectangle to its content at each layout pass: to the layout system's preferred
// size, or in the minimum-size mode to the sum (or, across a layout group, the largest) of its
// direct children's drawn sizes with the groups' padding and spacing.
#include <cstdint>

#include "engine/assets/ComponentRegistry.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/ui/LayoutInterfaces.h"

namespace engine {
class RectTransform;
}

class CUI_ContentSizeFitter : public engine::Cloneable<CUI_ContentSizeFitter, engine::MonoBehaviour>, public engine::ILayoutSelfController {
 public:
  enum class FitMode : int32_t { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };

  FitMode horizontalFit() const { return m_HorizontalFit; }
  // Takes effect at the next layout pass.
  void horizontalFit(FitMode mode) { m_HorizontalFit = mode; }
  FitMode verticalFit() const { return m_VerticalFit; }
  void verticalFit(FitMode mode) { m_VerticalFit = mode; }
  engine::RectTransform* rectTransform() const;

  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;
  // Queues its rectangle for a layout rebuild while the component is active.
  void SetDirty();

  float GetMinSize(int32_t axis) const;
  static float GetMinSize(const engine::RectTransform* rect, int32_t axis);

  static constexpr auto Fields() {
    using C = CUI_ContentSizeFitter;
    return record::FieldList{CLIENT_FIELD(C, m_HorizontalFit), CLIENT_FIELD(C, m_VerticalFit)};
  }

 protected:
  void OnEnable() override { SetDirty(); }
  void OnDisable() override;

 private:
  void HandleSelfFittingAlongAxis(int32_t axis);

  FitMode m_HorizontalFit = FitMode::Unconstrained;
  FitMode m_VerticalFit = FitMode::Unconstrained;
};
