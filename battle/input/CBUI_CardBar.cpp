#include "battle/input/CBUI_CardBar.h"
#include "engine/assets/ComponentRegistry.h"

CLIENT_REGISTER_COMPONENT(CBUI_CardBar);

void CBUI_CardBar::ReFresh(bool reset) { (void)reset; }

void CBUI_CardBar::SetCardUI(const std::shared_ptr<CB_UnitObject>& unit, const Cards& cards, bool moveCards) {
  (void)moveCards;
  m_unit = unit;
  m_cards = cards;
}

void CBUI_CardBar::ShowCardInAction(bool show, bool moveMode) {
  (void)moveMode;
  m_cardsInView = show;
}
