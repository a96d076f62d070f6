/*
 * Switches a shield's class icons and rarity boards so that at most one icon and one board are
 * active, and tints the base together with the icons.
 */
#include "ui/views/CClassShield.h"

CLIENT_REGISTER_COMPONENT(CClassShield);

const std::unordered_map<std::string, int32_t>& CClassShield::nameIndexMap() {
  static const std::unordered_map<std::string, int32_t> map{
      {"Book", CLASS_ICON_BOOK}, {"Bow", CLASS_ICON_BOW}, {"Sword", CLASS_ICON_SWORD}, {"Wand", CLASS_ICON_WAND}};
  return map;
}

void CClassShield::Set(const std::string& className) {
  auto it = nameIndexMap().find(className);
  // No position equals -1, so an unknown name hides all icons; "Sword" gives 2 and leaves only
  // ClassIcon[2] active.
  const int32_t shown = it == nameIndexMap().end() ? -1 : it->second;
  for (size_t i = 0; i < ClassIcon.size(); ++i)
    if (engine::SpriteRenderer* icon = ClassIcon[i].Get()) icon->gameObject()->SetActive(static_cast<int32_t>(i) == shown);
}

void CClassShield::SetColor(engine::Color color) {
  if (engine::SpriteRenderer* base = Base.Get()) base->color(color);
  for (auto& ref : ClassIcon)
    if (engine::SpriteRenderer* icon = ref.Get()) icon->color(color);
}

void CClassShield::SetRarityBoard(int32_t rarity) {
  const std::pair<engine::Ref<engine::GameObject>*, int32_t> boards[] = {
      {&Rarity3Broad, 3}, {&Rarity4Broad, 4}, {&Rarity5Broad, 5}};
  // Each board is set on every call, so going from 3 to 4 also hides the first board.
  for (const auto& [board, value] : boards)
    if (engine::GameObject* go = board->Get()) go->SetActive(rarity == value);
}
