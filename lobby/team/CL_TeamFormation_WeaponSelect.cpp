/*
 * Lets the player edit the weapon deck of one place of a team through the shared weapon select
 * page. Entering the step reads the place from the CSON, builds a set-up from the team, its unit
 * and the weapon inventory, and hands it to the page in a coroutine. The page answers through
 * callbacks; an accepted edit changes the place's weapon ids, stores the team and builds the
 * set-up again, so the page follows the stored team. A page change callback, registered on entry,
 * refreshes the team view and saves the formation once the URL leaves the step, then removes
 * itself.
 */
#include "lobby/team/CL_TeamFormation_WeaponSelect.h"

#include <algorithm>
#include <unordered_set>

#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "core/text/CompositeFormat.h"
#include "data/CActionReader.h"
#include "data/CDatabase.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/YieldInstruction.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/shell/CL_TopMenu.h"
#include "lobby/team/CTeamSelectPage.h"
#include "player/CPlayerInfo.h"
#include "data/CLocalizationManager.h"
#include "ui/popups/CUI_MessageBox.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/tutorial/QvTutorialStringMessageCollector.h"

CLIENT_REGISTER_COMPONENT(CL_TeamFormation_WeaponSelect);

namespace {

// Runs the task on the lobby manager, or on the global manager when there is no lobby, so that it
// does not hang on this step's own object. With neither present the task is dropped unstarted.
void StartOnLobby(engine::IEnumerator task) {
  if (CLobbyManager* lobby = CLobbyManager::Instance()) {
    lobby->StartCoroutine(std::move(task));
    return;
  }
  if (CGlobalManager* global = CGlobalManager::Instance()) global->StartCoroutine(std::move(task));
}

// The limit is the one argument formatted into the localized text.
void LimitBox(const char* textId, int32_t limit) {
  CUI_Utility* ui = CGlobalManager::UIUtility();
  if (!ui) return;
  ui->MessageBox(CompositeFormat::Format(CLocalizationManager::GetString(std::string_view(textId)), limit),
                 CUI_MessageBox::MessageBoxType::OK, [](CUI_MessageBox* box, CUI_MessageBox::Result) {
                   if (box) box->Dismiss();
                 });
}

}  // namespace

void CL_TeamFormation_WeaponSelect::Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) {
  // An empty CSON stands in for a null one, because the parameters are read through the pointer
  // below.
  if (!cson) cson = std::make_shared<CSON>();
  CLobbyPageBase::Go(parent, url, cson);
  // Starting from defaults keeps values of an earlier visit from carrying over into this one.
  _param = URLParam{};
  CSON::ToObject(*cson, _param);
  if (CLobbyManager* lobby = CLobbyManager::Instance())
    if (CL_TopMenu* top = lobby->TopMenu.Get()) {
      top->Show(false, true);
      top->SetTitle(std::vector<std::string>{"Lobby.TeamSelect.WeaponEdit"});
    }
  if (CWeaponSelectPage* page = CWeaponSelectPage::Instance()) page->ClearSearchInput();
  SetWeaponSelectPage(_param.TeamIndex, _param.UnitIndex);
  // On the first visit the weapon page may not exist yet, so this call finds nothing to show; the
  // set-up coroutine then shows the page itself at its end.
  Show(true, _param.Animated);
  // A handle of zero or more means a watcher is already registered, so entering again does not add
  // a second one.
  if (_pageChangeHandle < 0)
    if (CLobbyManager* lobby = CLobbyManager::Instance()) {
      // The callback can outlive this step, so it holds a Ref and checks it before each use.
      engine::Ref<CL_TeamFormation_WeaponSelect> self(this);
      _pageChangeHandle = lobby->AddPostPageChangeCallback([self](const std::string& u, const std::shared_ptr<CSON>& c) {
        if (CL_TeamFormation_WeaponSelect* step = self.Get()) step->OnPageChanged(u, c);
      });
    }
}

void CL_TeamFormation_WeaponSelect::OnDestroy() { StopWatching(); }

// The handle goes back to -1 even when the lobby is already gone, so a later call does nothing and
// the next entry can register again.
void CL_TeamFormation_WeaponSelect::StopWatching() {
  if (_pageChangeHandle >= 0)
    if (CLobbyManager* lobby = CLobbyManager::Instance()) lobby->RemovePostPageChangeCallback(_pageChangeHandle);
  _pageChangeHandle = -1;
}

// The team view is only hidden here. Hiding the step does not bring it back; that side of leaving
// is handled by OnPageChanged.
void CL_TeamFormation_WeaponSelect::Show(bool show, bool anim) {
  if (engine::GameObject* go = gameObject()) go->SetActive(show);
  if (show)
    if (CTeamSelectPage* view = CTeamSelectPage::Instance()) view->Show(false, anim);
  if (CWeaponSelectPage* page = CWeaponSelectPage::Instance()) page->Show(show, anim, false);
}

std::shared_ptr<CL_TeamFormation_WeaponSelect::Team> CL_TeamFormation_WeaponSelect::GetTeam(int32_t teamIndex) {
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  return info ? info->TeamFormation()->GetTeam(teamIndex) : nullptr;
}

// Gives null for a missing team and for an index outside its places. The place itself can be null
// too, so callers need just one test.
std::shared_ptr<CL_TeamFormation_WeaponSelect::TeamUnit> CL_TeamFormation_WeaponSelect::GetTeamUnit(
    int32_t unitIndex, const std::shared_ptr<Team>& team) {
  if (!team || unitIndex < 0 || unitIndex >= static_cast<int32_t>(team->Units.size())) return nullptr;
  return team->Units[static_cast<size_t>(unitIndex)];
}

void CL_TeamFormation_WeaponSelect::SetTeam(Team& team) {
  if (CPlayerInfo* info = CGlobalManager::PlayerInfo()) info->TeamFormation()->SetTeam(team);
}

// The place is remembered even when no set-up results. Nothing is returned without player info, a
// unit in the place or data for that unit.
std::optional<CL_TeamFormation_WeaponSelect::SetUpParam> CL_TeamFormation_WeaponSelect::BuildSetUp(int32_t teamIndex,
                                                                                                   int32_t unitIndex) {
  _teamIndex = teamIndex;
  _unitIndex = unitIndex;
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  auto team = GetTeam(teamIndex);
  auto place = GetTeamUnit(unitIndex, team);
  _invUnit = place ? place->GetInvUnit() : nullptr;
  if (!info || !_invUnit) {
    CLog::Error("The weapon step's place holds no unit: team " + std::to_string(teamIndex) + ", place " +
                std::to_string(unitIndex));
    return std::nullopt;
  }
  const CUnitLevel level = _invUnit->GetLevel();
  auto unitData = CDatabase::Unit().GetUnitDataWithLevelAndInvUnit(_invUnit->UnitId, _invUnit.get(), &level, false, false);
  if (!unitData) return std::nullopt;
  // Collects the weapon ids of all the team's places, including the one being edited, so a weapon
  // already in this deck also counts as taken.
  std::unordered_set<std::string> inUse;
  for (const auto& p : team->Units)
    if (p)
      for (const auto& id : p->GetWeaponsAsInvId()) inUse.insert(id);
  SetUpParam param;
  const auto& weapons = *info->WeaponInventory();
  for (const auto& row : CDatabase::Action().GetAllData()) {
    if (!row || !row->m_desc) continue;
    const auto& classes = row->m_desc->m_unitClass;
    // A weapon that names no unit class is left out, not offered to everyone.
    if (classes.empty() || !unitData->ContainClass(classes)) continue;
    const bool unlimited = CActionReader::ReadWeaponData(*row).UnlimitedStock;
    for (const auto& w : weapons.GetWeaponByActionId(row->m_desc->m_id)) {
      if (!w) continue;
      // Each inventory entry is its own row. If the team carries one of two copies of a weapon,
      // the carried copy gets 0 and the other 1, while an unlimited weapon gets kUnlimitedCount
      // for both. OnDeckEdit reads 0 as no pick.
      const int32_t count = unlimited ? CWeaponSelectPage::kUnlimitedCount : (inUse.contains(w->InvId()) ? 0 : 1);
      param.Weapons.push_back(WeaponData{w->InvId(), row, w->WeaponQuality, count});
    }
  }
  for (const auto& id : place->GetWeaponsAsInvId()) {
    auto w = weapons.GetWeaponByInvId(id, true);
    auto row = w ? CDatabase::Action().GetData(w->ActionId) : nullptr;
    if (w) param.WeaponDeck.push_back(WeaponData{id, row, w->WeaponQuality, 1});
  }
  param.StatUnitData = unitData;
  param.UnitLevel = level;
  // The team and place travel inside the set-up, and the edit handlers read them from there and
  // not from the members.
  param.WeaponDeckEditMode = true;
  param.WeaponDeckUnitTeam = teamIndex;
  param.WeaponDeckUnitTeamIndex = unitIndex;
  engine::Ref<CL_TeamFormation_WeaponSelect> self(this);
  param.OnDeckEditCallback = [self](const SetUpParam& p, const std::optional<WeaponData>& w, int32_t index) {
    if (CL_TeamFormation_WeaponSelect* step = self.Get()) step->OnDeckEdit(p, w, index);
  };
  param.OnDeckSwapCardCallback = [self](const SetUpParam& p, int32_t src, int32_t target) {
    if (CL_TeamFormation_WeaponSelect* step = self.Get()) step->OnDeckSwapCard(p, src, target);
  };
  param.OnDeckSetCallback = [self](const SetUpParam& p, const std::vector<std::string>& ids) {
    if (CL_TeamFormation_WeaponSelect* step = self.Get()) step->OnDeckSet(p, ids);
  };
  return param;
}

void CL_TeamFormation_WeaponSelect::SetWeaponSelectPage(int32_t teamIndex, int32_t unitIndex) {
  if (auto param = BuildSetUp(teamIndex, unitIndex)) StartOnLobby(SetUpWeaponSelectPage(std::move(*param)));
}

// The set-up is taken by value because the coroutine goes on after its caller has returned; a
// reference could dangle at the first yield.
engine::IEnumerator CL_TeamFormation_WeaponSelect::SetUpWeaponSelectPage(SetUpParam param) {
  engine::Ref<CL_TeamFormation_WeaponSelect> self(this);
  // Only the first use has to create the page, which happens behind a delayed loading box.
  if (!CWeaponSelectPage::IsInstanceExist()) {
    CUI_Utility* ui = CGlobalManager::UIUtility();
    const auto box = ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed) : std::nullopt;
    co_yield engine::WaitForSeconds(0.15f);
    co_yield CWeaponSelectPage::CreateInstance();
    co_yield engine::WaitForSeconds(0.15f);
    if ((ui = CGlobalManager::UIUtility())) ui->DismissLoadingBox(box);
  }
  // Both pointers are fetched after the waits, since the page or this step may have gone
  // meanwhile.
  CWeaponSelectPage* page = CWeaponSelectPage::Instance();
  CL_TeamFormation_WeaponSelect* step = self.Get();
  if (!page || !step) co_return;
  page->transform()->position(step->transform()->position());
  co_yield page->SetUp(std::move(param));
  co_yield nullptr;
  // Looked up again after the set-up has yielded. An inactive step means the player has left, and
  // then the page must not appear.
  if ((page = CWeaponSelectPage::Instance()) && (step = self.Get()) && step->gameObject()->activeSelf())
    page->Show(true, false, true);
}

// Puts a weapon into one deck slot. The change is made on a copy of the ids and reaches the place
// only after both limits have passed.
void CL_TeamFormation_WeaponSelect::OnDeckEdit(const SetUpParam& param, const std::optional<WeaponData>& weaponData,
                                               int32_t index) {
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  auto team = GetTeam(param.WeaponDeckUnitTeam);
  auto place = GetTeamUnit(param.WeaponDeckUnitTeamIndex, team);
  if (!info || !place) return;
  std::vector<std::string> deck = place->GetWeaponsAsInvId();
  // The deck keeps its stored length: a slot past its end is the next one to fill.
  if (index < 0 || index > static_cast<int32_t>(deck.size()) || index >= CWeaponSelectPage::kDeckSlots) {
    CLog::Error("The deck has no slot " + std::to_string(index));
    return;
  }
  // The deck limit is counted over this place's cards, the team limit over the cards of all
  // places, this one included.
  const auto cards = place->GetWeaponsData();
  std::vector<CB_TeamUnit_CardData> teamCards;
  for (const auto& p : team->Units)
    if (p)
      for (const auto& c : p->GetWeaponsData()) teamCards.push_back(c);

  bool isDefault = false;
  std::optional<WeaponData> chosen;
  // No weapon, or one without a free copy, means the slot falls back to its default.
  if (weaponData && weaponData->Count > 0) {
    chosen = weaponData;
  } else {
    // The slot's default weapon, counted in the order the unit names its default weapons.
    isDefault = true;
    const std::string unitId = param.StatUnitData ? param.StatUnitData->m_id : std::string();
    const auto defaults = CWeaponSelectPage::GetDefaultWeaponInvIds(unitId);
    // A slot beyond the unit's defaults gives an empty id, which matches nothing and ends the edit
    // with the deck unchanged.
    const std::string id = index < static_cast<int32_t>(defaults.size()) ? defaults[static_cast<size_t>(index)] : std::string();
    for (const auto& w : param.Weapons)
      if (!id.empty() && w.InvId == id) chosen = w;
    if (!chosen) {
      CLog::Error("Failed to find default weapon data: " + id);
      return;
    }
  }
  auto owned = info->WeaponInventory()->GetWeaponByInvId(chosen->InvId, true);
  auto row = owned ? CDatabase::Action().GetData(owned->ActionId) : nullptr;
  const auto limits = row ? CActionReader::ReadWeaponData(*row) : CActionReader::WeaponData{};
  const std::string actionId = chosen->ActionData && chosen->ActionData->m_desc ? chosen->ActionData->m_desc->m_id : std::string();
  // Counting goes by action id, so separate copies of the same weapon add up.
  const auto count = [&actionId](const std::vector<CB_TeamUnit_CardData>& list) {
    return static_cast<int32_t>(std::count_if(list.begin(), list.end(), [&](const auto& c) { return c.ActionId == actionId; }));
  };
  // Replacing a card by one of the same action leaves the count as it was, so the limits do not
  // apply. With a deck limit of 2 and two such cards in the deck, a third is refused in a slot
  // holding something else but accepted in a slot that already holds one.
  const bool slotHoldsOther = index >= static_cast<int32_t>(cards.size()) || cards[static_cast<size_t>(index)].ActionId != actionId;
  const bool deckFull = count(cards) >= limits.DeckLimit && slotHoldsOther;
  const bool teamFull = count(teamCards) >= limits.TeamLimit && slotHoldsOther;
  if (deckFull) LimitBox("WeaponSelect.DeckLimitExceed", limits.DeckLimit);
  // The set-up is rebuilt here for a full team and in the last branch for a full deck alone, so
  // each refusal resets the page once even if both boxes appear.
  if (teamFull) {
    LimitBox("WeaponSelect.TeamLimitExceed", limits.TeamLimit);
    SetWeaponSelectPage(param.WeaponDeckUnitTeam, param.WeaponDeckUnitTeamIndex);
  }
  if (!deckFull && !teamFull) {
    // With two ids stored, index 2 appends a third, while 0 or 1 replaces.
    if (index == static_cast<int32_t>(deck.size()))
      deck.push_back(chosen->InvId);
    else
      deck[static_cast<size_t>(index)] = chosen->InvId;
    // The place is shared with the team object, so this write is already part of what SetTeam
    // receives.
    place->WeaponInvIds = deck;
    SetTeam(*team);
    SetWeaponSelectPage(param.WeaponDeckUnitTeam, param.WeaponDeckUnitTeamIndex);
    // The install effect plays only for a weapon the player picked, not for a default filling the
    // slot.
    if (!isDefault)
      if (CWeaponSelectPage* page = CWeaponSelectPage::Instance())
        if (auto* item = page->GetDeckItem(index)) item->VFX_OnCardInstall();
  } else if (deckFull && !teamFull) {
    SetWeaponSelectPage(param.WeaponDeckUnitTeam, param.WeaponDeckUnitTeamIndex);
  }
  // The forging tutorial waits for a weapon other than the starting sword to be put in a deck.
  if (actionId != "_Card_sw001v1" && !deckFull && !teamFull) {
    CLog::Debug("Send - CraftedSwordWeaponInstalled - message to tutorial");
    if (QvTutorialStringMessageCollector* messages = QvTutorialStringMessageCollector::Instance())
      messages->AddMessage("CraftedSwordWeaponInstalled");
  }
}

// Both indices must lie within the stored deck. The limits need no check, as a swap leaves the
// deck's contents the same.
void CL_TeamFormation_WeaponSelect::OnDeckSwapCard(const SetUpParam& param, int32_t srcIndex, int32_t targetIndex) {
  auto team = GetTeam(param.WeaponDeckUnitTeam);
  auto place = GetTeamUnit(param.WeaponDeckUnitTeamIndex, team);
  if (!place) return;
  std::vector<std::string> deck = place->GetWeaponsAsInvId();
  const auto size = static_cast<int32_t>(deck.size());
  if (srcIndex < 0 || targetIndex < 0 || srcIndex >= size || targetIndex >= size) return;
  std::swap(deck[static_cast<size_t>(srcIndex)], deck[static_cast<size_t>(targetIndex)]);
  place->WeaponInvIds = deck;
  SetTeam(*team);
  SetWeaponSelectPage(param.WeaponDeckUnitTeam, param.WeaponDeckUnitTeamIndex);
  if (CWeaponSelectPage* page = CWeaponSelectPage::Instance())
    for (int32_t i : {srcIndex, targetIndex})
      if (auto* item = page->GetDeckItem(i)) item->VFX_OnCardSwapped();
}

// Replaces the whole deck at once, keeping the ids in the order given.
void CL_TeamFormation_WeaponSelect::OnDeckSet(const SetUpParam& param, const std::vector<std::string>& ids) {
  auto team = GetTeam(param.WeaponDeckUnitTeam);
  auto place = GetTeamUnit(param.WeaponDeckUnitTeamIndex, team);
  if (!place) return;
  place->WeaponInvIds = ids;
  SetTeam(*team);
  SetWeaponSelectPage(param.WeaponDeckUnitTeam, param.WeaponDeckUnitTeamIndex);
}

// Moves within a URL that still contains the step's name are ignored. On leaving, the save runs as
// a lobby coroutine, and the watcher is removed last, so this happens once per visit until Go
// registers again.
void CL_TeamFormation_WeaponSelect::OnPageChanged(const std::string& url, const std::shared_ptr<CSON>&) {
  if (url.find("EditWeapon") != std::string::npos) return;
  if (CTeamSelectPage* view = CTeamSelectPage::Instance()) view->RefreshTeamDisplay(_teamIndex, CTeamSelectPage::Page::WEAPON);
  if (CPlayerInfo* info = CGlobalManager::PlayerInfo()) StartOnLobby(info->TeamFormation()->Save());
  StopWatching();
}
