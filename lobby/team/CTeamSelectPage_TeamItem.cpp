/*
 * Binds one formation team to a row of unit cards and relays the cards' edit presses to the row's
 * callbacks. A list row is driven by OnSetData from its model, while the overlay selector calls
 * the same setters directly. A press travels from the card to the row's callback and, for a list
 * row, on to the bound model's function. The tweens started by Show are kept in one list, so that
 * a later Show or OnDestroy can stop them.
 */
#include "lobby/team/CTeamSelectPage_TeamItem.h"

#include <string>

#include "engine/tween/Ease.h"
#include "engine/tween/TweenShortcuts.h"
#include "ui/tutorial/QvTutorialCUIUGUIButtonRef.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(CTeamSelectPage_TeamItem);

void CTeamSelectPage_TeamItem::Start() { WireCards(); }

// Called from Start and from OnSetData, whichever comes first; wired_ stops the second call. The
// lambdas read the row's callback at the moment of the press, so a callback set or replaced later
// works without wiring the cards again.
void CTeamSelectPage_TeamItem::WireCards() {
  if (wired_) return;
  wired_ = true;
  engine::Ref<CTeamSelectPage_TeamItem> self(this);
  for (const auto& ref : units) {
    CTeamSelectPage_UnitItem* card = ref.Get();
    if (!card) continue;
    card->SetUnitEditCallback([self](CTeamSelectPage_UnitItem* c, std::shared_ptr<TeamUnit> unit) {
      if (CTeamSelectPage_TeamItem* row = self.Get(); row && row->_OnUnitEdit) row->_OnUnitEdit(row, c, std::move(unit));
    });
    card->SetWeaponEditCallback([self](CTeamSelectPage_UnitItem* c, std::shared_ptr<TeamUnit> unit, Page page) {
      if (CTeamSelectPage_TeamItem* row = self.Get(); row && row->_OnWeaponEdit) row->_OnWeaponEdit(row, c, std::move(unit), page);
    });
  }
}

// Tweens left running would go on moving and fading the cards of a destroyed row.
void CTeamSelectPage_TeamItem::OnDestroy() {
  for (auto& t : _tweens)
    if (t) t->Kill();
  _tweens.clear();
}

// The order matters: a reset empties the cards before the model's team is bound, and the page is
// set before Show, which chooses the face to fade in by the card's current page. A null model
// leaves the earlier binding as it was.
void CTeamSelectPage_TeamItem::OnSetData(const std::shared_ptr<TeamItemData>& model, int32_t) {
  if (!model) return;
  WireCards();
  _gameMode = model->GameMode;
  // Held weakly, so the callbacks do not keep a replaced model alive; once the model is gone a
  // press does nothing.
  std::weak_ptr<TeamItemData> weak = model;
  _OnUnitEdit = [weak](CTeamSelectPage_TeamItem* row, CTeamSelectPage_UnitItem* card, std::shared_ptr<TeamUnit> unit) {
    if (auto m = weak.lock(); m && m->OnUnitEdit) m->OnUnitEdit(row, card, std::move(unit));
  };
  _OnWeaponEdit = [weak](CTeamSelectPage_TeamItem* row, CTeamSelectPage_UnitItem* card, std::shared_ptr<TeamUnit> unit, Page page) {
    if (auto m = weak.lock(); m && m->OnWeaponEdit) m->OnWeaponEdit(row, card, std::move(unit), page);
  };
  if (model->DoMarkPageDirtyOnce) {
    MarkPageDirty(model->MarkPageDirty);
    model->DoMarkPageDirtyOnce = false;
  }
  if (model->DoResetTeamOnce) {
    SetTeam(nullptr, false);
    model->DoResetTeamOnce = false;
  }
  SetTeam(model->Team, false);
  // The flag forces SetPage even when the row already has that page. Without it the cards are
  // touched only on a difference, as when a row on UNIT is given a model on WEAPON.
  if (model->DoSetPageOnce) {
    SetPage(model->Page, model->IsCurrentlyActive && model->AnimSetPage);
    model->DoSetPageOnce = false;
  } else if (_page != model->Page) {
    SetPage(model->Page, model->IsCurrentlyActive && model->AnimSetPage);
  }
  if (model->DoSetStaminaOnce) {
    SetStaminaUsing(model->StaminaUsing);
    model->DoSetStaminaOnce = false;
  }
  if (model->DoShowOnce) {
    Show(model->Show, model->IsCurrentlyActive && model->AnimShow);
    model->DoShowOnce = false;
  }
}

void CTeamSelectPage_TeamItem::SetTeam(std::shared_ptr<Team> team, bool isOverlay) {
  _teaminfo = std::move(team);
  for (const auto& ref : units)
    if (CTeamSelectPage_UnitItem* card = ref.Get()) card->GameMode = _gameMode;
  if (!_teaminfo) {
    for (const auto& ref : units)
      if (CTeamSelectPage_UnitItem* card = ref.Get()) card->SetUnit(nullptr, {});
    return;
  }
  // Places that are null or hold no inventory unit add nothing, so positions in this list do not
  // match places: A, empty, C gives {A, C}. Every card receives the whole list.
  std::vector<std::string> unitIds;
  for (const auto& place : _teaminfo->Units)
    if (auto inv = place ? place->GetInvUnit() : nullptr) unitIds.push_back(inv->UnitId);
  const std::string teamIndex = std::to_string(_teaminfo->Index());
  for (size_t i = 0; i < units.size(); ++i) {
    CTeamSelectPage_UnitItem* card = units[i].Get();
    if (!card) continue;
    // The row may have more cards than the team has places: with 4 places, the card at index 4 is
    // bound to null.
    card->SetUnit(i < _teaminfo->Units.size() ? _teaminfo->Units[i] : nullptr, unitIds);
    // The tutorials find the cards' buttons by team and place.
    if (auto* ref = QvTutorialCUIUGUIButtonRef::On(card->weaponEditButton.Get())) {
      ref->ID = "TeamUnitWeaponEditThumb_" + teamIndex + "_" + std::to_string(i);
      ref->cloneParentLevel = 1;
    }
    for (const auto& b : card->unitEditButtons)
      if (auto* ref = QvTutorialCUIUGUIButtonRef::On(b.Get())) {
        // Team 2, place 0 gives "TeamUnitThumb_2_0" in the list and "TeamUnitThumb_2_0_Overlay" in
        // the overlay. The suffix tells the two apart, since both rows can show the same team
        // index.
        ref->ID = "TeamUnitThumb_" + teamIndex + "_" + std::to_string(i) + (isOverlay ? "_Overlay" : "");
        ref->cloneParentLevel = 3;
      }
  }
}

void CTeamSelectPage_TeamItem::SetPage(Page page, bool anim) {
  // OnSetData compares this with the next model's page.
  _page = page;
  for (const auto& ref : units)
    if (CTeamSelectPage_UnitItem* card = ref.Get()) card->SetPage(page, anim);
}

void CTeamSelectPage_TeamItem::MarkPageDirty(Page page) {
  for (const auto& ref : units)
    if (CTeamSelectPage_UnitItem* card = ref.Get()) card->MarkPageDirty(page);
}

void CTeamSelectPage_TeamItem::SetStaminaUsing(float stamina) {
  for (const auto& ref : units)
    if (CTeamSelectPage_UnitItem* card = ref.Get()) card->SetStaminaUsing(stamina);
}

void CTeamSelectPage_TeamItem::UpdateItemsClippingList() {
  for (const auto& ref : units)
    if (CTeamSelectPage_UnitItem* card = ref.Get()) card->UpdateClippingListInMask(1.0f);
}

void CTeamSelectPage_TeamItem::Show(bool show, bool anim) {
  // An entry and an exit running together would pull the same card two ways, so earlier tweens end
  // first.
  for (auto& t : _tweens)
    if (t) t->Kill();
  _tweens.clear();
  // Hiding never deactivates the object; it only moves the cards and fades them.
  if (show) gameObject()->SetActive(true);
  engine::Transform* exit = unitExitPointTrs.Get();
  for (size_t n = 0; n < units.size(); ++n) {
    CTeamSelectPage_UnitItem* card = units[n].Get();
    if (!card) continue;
    const float i = static_cast<float>(n);
    engine::Transform* t = card->transform();
    engine::CanvasGroup* face =
        (card->CurrentPage() == Page::UNIT ? card->CanvasGroupUnit : card->CanvasGroupWeapon).Get();
    if (show) {
      // The resting place is x = 0 within the card's parent; y and z keep their present values.
      engine::Vector3 to = t->localPosition();
      to.x = 0.0f;
      if (!anim) {
        t->localPosition(to);
        if (face) face->alpha(1.0f);
        continue;
      }
      // The first card waits longest and moves fastest, so the row lands together.
      const float duration = 0.4f + 0.05f * i, delay = 0.3f - 0.1f * i;
      // Card 0 runs from 0.3 to 0.7, card 3 from about 0 to 0.55.
      auto move = engine::DOLocalMove(t, to, duration);
      move->SetDelay(delay).SetEase(engine::Ease::OutExpo);
      _tweens.push_back(move);
      if (face) {
        auto fade = engine::DOFade(face, 1.0f, duration);
        fade->SetDelay(delay).SetEase(engine::Ease::OutExpo);
        _tweens.push_back(fade);
      }
      continue;
    }
    // World position is used here because the exit point need not share the cards' parent. Without
    // an exit point x stays the same and the cards fade where they are.
    engine::Vector3 to = t->position();
    if (exit) to.x = exit->position().x;
    // Both faces fade out, whichever is current, whereas the entry brings back only the current
    // one.
    engine::CanvasGroup* groups[] = {card->CanvasGroupUnit.Get(), card->CanvasGroupWeapon.Get()};
    if (!anim) {
      t->position(to);
      for (auto* g : groups)
        if (g) g->alpha(0.0f);
      continue;
    }
    // Here the first card leads: card 0 runs from 0 to 0.8, card 3 from 0.21 to 0.86.
    const float duration = 0.8f - 0.05f * i, delay = 0.07f * i;
    auto move = engine::DOMove(t, to, duration);
    move->SetDelay(delay).SetEase(engine::Ease::OutExpo);
    _tweens.push_back(move);
    for (auto* g : groups)
      if (g) {
        auto fade = engine::DOFade(g, 0.0f, duration);
        fade->SetDelay(delay).SetEase(engine::Ease::OutExpo);
        _tweens.push_back(fade);
      }
  }
}

// Works on the row's own group, apart from the cards' groups that Show fades. A hidden row also
// stops taking presses, which alpha alone would not do.
void CTeamSelectPage_TeamItem::ShowCanvas(bool show) {
  engine::CanvasGroup* group = CanvasGroup.Get();
  if (!group) return;
  group->alpha(show ? 1.0f : 0.0f);
  group->blocksRaycasts(show);
  group->interactable(show);
}
