#pragma once
// The card bar of the battle HUD: the cards in hand of the acting unit, laid out for it.
#include <memory>
#include <vector>

#include "core/base/CSingleton.h"

class CB_UnitObject;
class CB_ActionContainer;

class CBUI_CardBar : public CSingleton<CBUI_CardBar> {
 public:
  using Cards = std::vector<std::shared_ptr<CB_ActionContainer>>;

  // Redraws the bar; reset lays every card out anew.
  void ReFresh(bool reset);
  // Lays the bar out for a unit (or none) and its cards in hand.
  void SetCardUI(const std::shared_ptr<CB_UnitObject>& unit, const Cards& cards, bool moveCards);
  // Brings the cards into view or puts them away while an action is aimed.
  void ShowCardInAction(bool show, bool moveMode);

  // The card picked up by the player, or none.
  std::shared_ptr<CB_ActionContainer> SelectedCard;
  const std::shared_ptr<CB_UnitObject>& Unit() const { return m_unit; }
  const Cards& ShownCards() const { return m_cards; }
  bool CardsInView() const { return m_cardsInView; }

 private:
  std::shared_ptr<CB_UnitObject> m_unit;
  Cards m_cards;
  bool m_cardsInView = true;
};
