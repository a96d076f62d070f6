/*
 * Puts a second row with the player's own team over the list's row and passes a pressed card's
 * unit to OnSelect. SetTeam records the list's row and, when no overlay row exists yet, clones one
 * from it; Show trades the list's row for this object. SetTeam and Show(true) both go through
 * Fill, which looks the team up by the origin row's index, so nothing is bound until SetTeam has
 * supplied an origin.
 */
#include "lobby/team/CTeamSelectPage_OverlayUnitSelector.h"

#include "core/app/CGlobalManager.h"
#include "core/math/CTransformExtension.h"
#include "engine/ui/CanvasGroup.h"
#include "player/CPlayerInfo.h"

CLIENT_REGISTER_COMPONENT(CTeamSelectPage_OverlayUnitSelector);
CLIENT_REGISTER_COMPONENT(CTeamSelectPage_OverlayUnitSelectorItem);

void CTeamSelectPage_OverlayUnitSelector::Start() { WireTeam(); }

// Runs from Start and from Fill. wired_ stays false while Team is empty, so a Start that comes
// before the copy exists does not use up the single wiring.
void CTeamSelectPage_OverlayUnitSelector::WireTeam() {
  CTeamSelectPage_TeamItem* row = Team.Get();
  if (!row || wired_) return;
  wired_ = true;
  engine::Ref<CTeamSelectPage_OverlayUnitSelector> self(this);
  row->SetUnitEditCallback([self](CTeamSelectPage_TeamItem*, CTeamSelectPage_UnitItem*, std::shared_ptr<TeamUnit> unit) {
    CTeamSelectPage_OverlayUnitSelector* overlay = self.Get();
    if (overlay && overlay->OnSelect && unit) overlay->OnSelect(std::move(unit));
  });
  // The overlay's cards only name a place: their decks are not edited from here.
  row->SetWeaponEditCallback(nullptr);
}

void CTeamSelectPage_OverlayUnitSelector::SetTeam(CTeamSelectPage_TeamItem* teamItem) {
  _originTeam = engine::Ref<CTeamSelectPage_TeamItem>(teamItem);
  if (!teamItem) return;
  if (!Team) {
    // The copy lands where the list's row stands: the overlay spans the row's parent.
    if (CTeamSelectPage_TeamItem* copy = engine::Object::Instantiate(teamItem, transform())) {
      copy->gameObject()->name("Team");
      Team = engine::Ref<CTeamSelectPage_TeamItem>(copy);
    }
  }
  Fill();
}

void CTeamSelectPage_OverlayUnitSelector::Fill() {
  CTeamSelectPage_TeamItem* origin = _originTeam.Get();
  CTeamSelectPage_TeamItem* row = Team.Get();
  if (!origin || !row) return;
  WireTeam();
  std::shared_ptr<CPlayerInfo::CTeamFormation::Team> team;
  // Without a manager, player info or formation the team stays null, and SetTeam then empties
  // every card.
  if (CGlobalManager::IsInstanceExist())
    if (CPlayerInfo* info = CGlobalManager::PlayerInfo())
      if (const auto& formation = info->TeamFormation()) team = formation->GetTeam(origin->TeamIndex());
  row->SetTeam(team, true);
  // The page comes before Show, which picks the face to make opaque from each card's current page.
  row->SetPage(CTeamSelectPage_TeamItem::Page::UNIT, false);
  row->Show(true, false);
  row->ShowCanvas(true);
}

void CTeamSelectPage_OverlayUnitSelector::Show(bool show, bool) {
  if (CTeamSelectPage_TeamItem* origin = _originTeam.Get())
    if (engine::CanvasGroup* group = origin->CanvasGroup.Get()) group->alpha(show ? 0.0f : 1.0f);
  gameObject()->SetActive(show);
  Showing = show;
  // The cards of a row made while the overlay was hidden come awake only now: bind them again.
  if (show) Fill();
}

// Null only clears the reference: a card placed earlier stays under this transform.
void CTeamSelectPage_OverlayUnitSelectorItem::SetTeamUnit(CTeamSelectPage_UnitItem* unitItem) {
  _unitItem = engine::Ref<CTeamSelectPage_UnitItem>(unitItem);
  if (!unitItem) return;
  engine::Transform* t = unitItem->transform();
  t->SetParent(transform(), false);
  CTransformExtension::Reset(t);
  t->SetAsLastSibling();
}
