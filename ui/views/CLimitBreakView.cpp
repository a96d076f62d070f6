/*
 * Spends the level gem by gem in list order, two per gem.
 */
#include "ui/views/CLimitBreakView.h"

CLIENT_REGISTER_COMPONENT(CLimitBreakView);

void CLimitBreakView::Set(int32_t level) {
  using Mode = CLimitBreakView_Item::EGemMode;
  int32_t n = level;
  for (CLimitBreakView_Item* gem : SetItemListCount(kGems)) {
    gem->SetMode(n < 1 ? Mode::None : n == 1 ? Mode::Half : Mode::Full);
    // Level 3 runs n through 3, 1, -1, -3, -5: full, half, three empty.
    n -= 2;
  }
  ResetPosition(false);
}
