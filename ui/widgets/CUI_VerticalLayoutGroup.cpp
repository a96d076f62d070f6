#include "ui/widgets/CUI_VerticalLayoutGroup.h"

CLIENT_REGISTER_COMPONENT(CUI_VerticalLayoutGroup);

// Only what the template changed from the group's defaults is applied, so a group that code made
// and set up before it woke keeps its settings.
void CUI_VerticalLayoutGroup::Awake() {
  CUI_ScaledHVLayoutGroup::Awake();
  const Padding none;
  if (padding_.left != none.left || padding_.right != none.right || padding_.top != none.top || padding_.bottom != none.bottom)
    padding({padding_.left, padding_.right, padding_.top, padding_.bottom});
  if (spacing_ != 0.0f) spacing(spacing_);
  if (childAlignment_ != engine::TextAnchor::UpperLeft) childAlignment(childAlignment_);
  if (!forceExpandWidth_) childForceExpandWidth(false);
  if (!forceExpandHeight_) childForceExpandHeight(false);
  if (!controlWidth_) childControlWidth(false);
  if (!controlHeight_) childControlHeight(false);
  if (scaleWidth_) childScaleWidth(true);
  if (scaleHeight_) childScaleHeight(true);
}
