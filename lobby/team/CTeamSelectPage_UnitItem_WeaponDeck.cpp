/*
 * Fills the ten items of a card's weapon row and fades the row in and out. Both SetWeaponList
 * forms bring their weapons to one list of action ids and qualities, which Fill writes over the
 * items, so team places and loose weapon lists are drawn alike. Show works apart from the filling
 * and keeps at most one running fade.
 */
#include "lobby/team/CTeamSelectPage_UnitItem_WeaponDeck.h"

#include "data/CDatabase.h"
#include "engine/tween/TweenShortcuts.h"

CLIENT_REGISTER_COMPONENT(CTeamSelectPage_UnitItem_WeaponDeck);

void CTeamSelectPage_UnitItem_WeaponDeck::SetWeaponList(const std::shared_ptr<CB_UnitObject>& unit,
                                                        const CPlayerInfo::CTeamFormation::TeamUnit& teamUnit,
                                                        DescriptionCallback callback) {
  Fill(unit, teamUnit.GetWeaponsData(), std::move(callback));
}

void CTeamSelectPage_UnitItem_WeaponDeck::SetWeaponList(const std::shared_ptr<CB_UnitObject>& unit,
                                                        const std::vector<std::shared_ptr<CPlayerInfo::CWeaponInventory::Weapon>>& weapons,
                                                        DescriptionCallback callback) {
  std::vector<CB_TeamUnit_CardData> cards;
  // Null weapons are dropped, not kept as gaps, so the weapons after one move up an item.
  for (const auto& w : weapons)
    if (w) cards.push_back(CB_TeamUnit_CardData{w->ActionId, w->WeaponQuality});
  Fill(unit, cards, std::move(callback));
}

void CTeamSelectPage_UnitItem_WeaponDeck::Fill(const std::shared_ptr<CB_UnitObject>& unit, const std::vector<CB_TeamUnit_CardData>& weapons,
                                               DescriptionCallback callback) {
  const auto shown = SetItemListCount(kItems);
  // The row holds ten weapons: a longer deck is cut there, and the items past a shorter one show
  // no weapon, so no earlier unit's weapons stay in them.
  for (size_t i = 0; i < shown.size(); ++i) {
    CTeamSelectPage_UnitItem_WeaponItem* item = shown[i];
    if (i < weapons.size())
      item->SetWeapon(unit, CDatabase::Action().GetData(weapons[i].ActionId), weapons[i].Quality);
    else
      item->SetWeapon(unit, nullptr, EWeaponQuality::NONE);
    item->ShowWeaponDescriptionAction = callback;
  }
  ResetPosition(false);
}

// Killing the earlier fade first keeps a waiting hide from switching the row off after a newer
// show. Input follows the new state at once, so a row still visible during its hide delay takes no
// presses.
void CTeamSelectPage_UnitItem_WeaponDeck::Show(bool show, bool anim) {
  _show = show;
  if (_fade) _fade->Kill();
  _fade.reset();
  engine::CanvasGroup* group = WeaponViewCanvasGroup.Get();
  if (group) {
    group->interactable(show);
    group->blocksRaycasts(show);
  }
  if (show) gameObject()->SetActive(true);
  if (!group) {
    if (!show) gameObject()->SetActive(false);
    return;
  }
  const float duration = anim ? 0.2f : 0.0f;
  if (duration <= 0.0f) {
    group->alpha(show ? 1.0f : 0.0f);
    if (!show) gameObject()->SetActive(false);
    return;
  }
  _fade = engine::DOFade(group, show ? 1.0f : 0.0f, duration);
  if (!show) {
    // The completion runs long after this call, so it holds a Ref and does nothing once the object
    // is gone.
    engine::Ref<engine::GameObject> go(gameObject());
    _fade->SetDelay(1.5f).OnComplete([go] {
      if (engine::GameObject* g = go.Get()) g->SetActive(false);
    });
  }
}

void CTeamSelectPage_UnitItem_WeaponDeck::OnDestroy() {
  if (_fade) _fade->Kill();
}
