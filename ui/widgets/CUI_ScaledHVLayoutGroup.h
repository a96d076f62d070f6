#pragma once
// A row or column layout group that can count each child at its local scale, so that scaled
// children take the space they are drawn in. Its vertical form is CUI_VerticalLayoutGroup.
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

class CUI_ScaledHVLayoutGroup : public engine::HorizontalOrVerticalLayoutGroup {};
