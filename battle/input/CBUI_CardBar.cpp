#include "battle/input/CBUI_CardBar.h"

void CBUI_CardBar::ReFresh(bool reset) { (void)reset; }

void CBUI_CardBar::SetCardUI(const std::shared_ptr<CB_UnitObject>& unit, const Cards& cards, bool moveCards) {
  (void)unit;
  (void)cards;
  (void)moveCards;
}
