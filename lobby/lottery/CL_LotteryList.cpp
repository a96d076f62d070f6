#include "lobby/lottery/CL_LotteryList.h"

#include "data/CDatabase.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "lobby/pages/TemplateViews.h"
#include "services/CLocalizationManager.h"

CLIENT_REGISTER_COMPONENT(CL_LotteryList);

void CL_LotteryList::Awake() {
  TemplateViews::Bind(CardName, transform(), "CardName");
  TemplateViews::Bind(CardKind, transform(), "CardKind");
}

void CL_LotteryList::Set(std::vector<CardData> cards) {
  cards_ = std::move(cards);
  current_ = 0;
  Refresh();
}

void CL_LotteryList::SetCurrent(int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(cards_.size())) return;
  current_ = index;
  Refresh();
}

void CL_LotteryList::Move(int32_t delta) {
  const int32_t n = static_cast<int32_t>(cards_.size());
  if (n == 0) return;
  current_ = ((current_ + delta) % n + n) % n;
  Refresh();
}

const CL_LotteryList::CardData* CL_LotteryList::Current() const {
  return current_ < static_cast<int32_t>(cards_.size()) ? &cards_[current_] : nullptr;
}

bool CL_LotteryList::HasUnitCard() const {
  for (const CardData& c : cards_)
    if (c.type == ECardType::UNIT) return true;
  return false;
}

std::string CL_LotteryList::Caption(const CardData& card) {
  switch (card.type) {
    case ECardType::UNIT:
      if (auto row = CDatabase::Unit().GetData(card.id)) return row->m_name();
      return card.id;
    case ECardType::WEAPON:
      if (auto row = CDatabase::Action().GetData(card.id)) return row->m_name();
      return card.id;
    case ECardType::BILLBOARD:
      return CLocalizationManager::GetStringWithDefaultValue("Lobby.Lottery.Billboard." + card.id, card.id);
  }
  return card.id;
}

void CL_LotteryList::Refresh() {
  // A copy made under a hidden parent has not woken yet: take the views now.
  Awake();
  const CardData* card = Current();
  if (engine::Text* t = CardName.Get()) t->text(card ? Caption(*card) : std::string());
  if (engine::Text* t = CardKind.Get()) {
    static const char* kinds[] = {"Lobby.Lottery.Card.Billboard", "Lobby.Lottery.Card.Unit", "Lobby.Lottery.Card.Weapon"};
    t->text(card ? CLocalizationManager::GetString(kinds[static_cast<int32_t>(card->type)]) : std::string());
  }
}
