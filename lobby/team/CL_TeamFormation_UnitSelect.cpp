/*
 * Lets the player choose the unit for one place of a team and writes the choice into the player's
 * formation. Go starts the SetUnitSelectPage coroutine, which creates the shared unit page if
 * needed, gives it this step's callbacks and shows it. A pick returns through OnPicked to
 * ValidateAndSaveSelectedUnit, which edits a copy of the team, stores it and starts the save; only
 * then does the page close and the lobby go back. The callbacks reach the step through a Ref,
 * since it may be gone when they run.
 */
#include "lobby/team/CL_TeamFormation_UnitSelect.h"

#include <algorithm>
#include <exception>

#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "data/CDatabase.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/YieldInstruction.h"
#include "lobby/arena/CPVPSeasonManager.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/shell/CL_TopMenu.h"
#include "lobby/team/CTeamSelectPage.h"
#include "lobby/weapons/CWeaponSelectPage.h"
#include "player/CPlayerInfo.h"
#include "data/CLocalizationManager.h"
#include "ui/popups/CUI_Utility.h"

CLIENT_REGISTER_COMPONENT(CL_TeamFormation_UnitSelect);

namespace {

// Presents a formation team to the unit page as a plain list of inventory ids. The team is read
// without a null check, so it must exist, which OverrideGetTeamFunc makes sure of.
class TeamOfFormation : public IUnitSelectTeam {
 public:
  explicit TeamOfFormation(std::shared_ptr<CPlayerInfo::CTeamFormation::Team> team) : team_(std::move(team)) {}
  std::vector<std::string> GetUnitInvIds() const override {
    std::vector<std::string> ids;
    // An empty place adds an empty string instead of being skipped, so an entry's position stays
    // the place's index: a unit, a gap and a unit give three entries.
    for (const auto& place : team_->Units) ids.push_back(place ? place->UnitInvId : std::string());
    return ids;
  }

 private:
  std::shared_ptr<CPlayerInfo::CTeamFormation::Team> team_;
};

// The result has to be kept and given to CloseLoadingBox on every way out of the coroutine. It is
// empty when there is no UI.
std::optional<int32_t> OpenLoadingBox() {
  CUI_Utility* ui = CGlobalManager::UIUtility();
  return ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed) : std::nullopt;
}
void CloseLoadingBox(std::optional<int32_t> box) {
  if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->DismissLoadingBox(box);
}

}  // namespace

void CL_TeamFormation_UnitSelect::Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) {
  if (!cson) cson = std::make_shared<CSON>();
  CLobbyPageBase::Go(parent, url, cson);
  _param = URLParam{};
  CSON::ToObject(*cson, _param);
  if (CLobbyManager* lobby = CLobbyManager::Instance())
    if (CL_TopMenu* top = lobby->TopMenu.Get()) {
      top->SetTitle(std::vector<std::string>{"Lobby.TeamSelect.UnitEdit"});
      top->Show(false, true);
    }
  // A unit page that already exists appears at once, still with its earlier set-up; the coroutine
  // started below then fits it to this place.
  Show(true, _param.Animated);
  if (CLobbyManager* lobby = CLobbyManager::Instance())
    lobby->StartCoroutine(SetUnitSelectPage(_param.TeamIndex, _param.UnitIndex, _param.Page, _param.GameMode));
}

void CL_TeamFormation_UnitSelect::Show(bool show, bool anim) {
  engine::GameObject* go = gameObject();
  if (!go) return;
  // A standard exception is logged and goes no further, so Go still reaches the coroutine that
  // sets the page up.
  try {
    go->SetActive(show);
    // Only showing touches the team view. Hiding this step does not bring it back; that is left to
    // the step that follows.
    if (show)
      if (CTeamSelectPage* view = CTeamSelectPage::Instance()) view->Show(false, anim);
    if (CUnitSelectPage* page = CUnitSelectPage::Instance()) page->Show(show, anim);
  } catch (const std::exception& e) {
    CLog::Error("Error during: CL_TeamFormation_UnitSelect.Show");
    CLog::Error(e.what());
    CLog::Exception(e);
  }
}

std::vector<CUnitSelectPage::DataPtr> CL_TeamFormation_UnitSelect::UnitSourceFunc() {
  std::vector<CUnitSelectPage::DataPtr> list;
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  if (!info) return list;
  for (const auto& unit : info->UnitInventory()->GetAllUnit(true)) {
    // A unit without a row in the unit data is left out, because each entry pairs the row with the
    // inventory unit.
    auto row = unit ? CDatabase::Unit().GetData(unit->UnitId) : nullptr;
    if (row) list.push_back(std::make_shared<CUnitSelectPage::UnitInventoryData>(row, unit));
  }
  return list;
}

std::shared_ptr<CL_TeamFormation_UnitSelect::Team> CL_TeamFormation_UnitSelect::GetTeam(int32_t index) {
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  return info ? info->TeamFormation()->GetTeam(index) : nullptr;
}

std::shared_ptr<IUnitSelectTeam> CL_TeamFormation_UnitSelect::OverrideGetTeamFunc(int32_t index) {
  auto team = GetTeam(index);
  return team ? std::make_shared<TeamOfFormation>(std::move(team)) : nullptr;
}

bool CL_TeamFormation_UnitSelect::ShouldShowInTeamFlagFunc(int32_t index, const CUnitSelectPage::UnitInventoryData& data) {
  // An index of -1 names no team, so no unit is flagged and the player state is not asked.
  if (index == -1) return false;
  auto team = GetTeam(index);
  if (!team) return false;
  const std::string id = data.InvId();
  return std::any_of(team->Units.begin(), team->Units.end(), [&id](const auto& p) { return p && p->UnitInvId == id; });
}

// Gives null for a missing team or an index outside it: with four places, 0 to 3 pass while -1 and
// 4 do not. The place belongs to a copy of the team, so changing it alone does not alter the
// player's formation.
std::shared_ptr<CL_TeamFormation_UnitSelect::TeamUnit> CL_TeamFormation_UnitSelect::GetTeamUnit(int32_t teamIndex,
                                                                                                int32_t unitIndex) {
  auto team = GetTeam(teamIndex);
  if (!team || unitIndex < 0 || unitIndex >= static_cast<int32_t>(team->Units.size())) return nullptr;
  return team->Units[static_cast<size_t>(unitIndex)];
}

engine::IEnumerator CL_TeamFormation_UnitSelect::SetUnitSelectPage(int32_t teamIndex, int32_t unitIndex, int32_t pageNum,
                                                                   ETeamStageGameMode gameMode) {
  engine::Ref<CL_TeamFormation_UnitSelect> self(this);
  // Kept in the step because OnPicked and the save read the team index when a pick comes in, long
  // after this coroutine's start.
  _teamIndex = teamIndex;
  _unitIndex = unitIndex;
  const auto box = OpenLoadingBox();
  // The pick callback captures this place, and the save uses its index to find the same place in a
  // fresh team. If it is null, every pick is refused.
  std::shared_ptr<TeamUnit> place = GetTeamUnit(teamIndex, unitIndex);
  CUnitSelectPage::SetUpParam param;
  param.showEmpty = ShowEmpty();
  param.teamIndex = teamIndex;
  param.UnitEnableFunc = UnitEnableFunc();
  param.onUnitSelectItemSelected = [self, place](CUnitSelectPage*, std::shared_ptr<CB_UnitData> picked) {
    if (CL_TeamFormation_UnitSelect* step = self.Get()) step->OnPicked(place, picked);
  };
  param.UnitShouldShowInTeamFlagFunc = [self](int32_t index, const CUnitSelectPage::UnitInventoryData& data) {
    CL_TeamFormation_UnitSelect* step = self.Get();
    return step && step->ShouldShowInTeamFlagFunc(index, data);
  };
  param.pageNum = pageNum;
  param.onPageChanged = [self](int32_t page) {
    if (CL_TeamFormation_UnitSelect* step = self.Get()) step->OnPageChanged(page);
  };
  param.OverrideGetTeamFunc = [self](int32_t index) -> std::shared_ptr<IUnitSelectTeam> {
    CL_TeamFormation_UnitSelect* step = self.Get();
    return step ? step->OverrideGetTeamFunc(index) : nullptr;
  };
  param.ShouldCheckExploreFlag = ShouldCheckExploreFlag();
  param.UnitSourceFunc = [self]() {
    CL_TeamFormation_UnitSelect* step = self.Get();
    return step ? step->UnitSourceFunc() : std::vector<CUnitSelectPage::DataPtr>{};
  };
  // Only a missing page has to be created. The second box closes once that is done, while the
  // first stays up until the page is set up.
  if (!CUnitSelectPage::IsInstanceExist()) {
    const auto second = OpenLoadingBox();
    co_yield engine::WaitForSeconds(0.15f);
    co_yield CUnitSelectPage::CreateInstance();
    co_yield engine::WaitForSeconds(0.15f);
    CloseLoadingBox(second);
  }
  // In PVP the season's ban list replaces the enable function set above. Without a manager, a
  // season id or the season's data, the earlier function stays in force.
  if (gameMode == ETeamStageGameMode::PVP)
    if (CPVPSeasonManager* pvp = CGlobalManager::PVPManager())
      if (pvp->LatestSeasonId())
        if (auto season = pvp->SeasonCache.Get(*pvp->LatestSeasonId(), true)) {
          const std::vector<std::string> banned = season->GetAttackBanList();
          // The list is captured by value, since the page calls these functions after the local
          // list is gone.
          auto isBanned = [banned](const CUnitSelectPage::UnitInventoryData& d) {
            return std::find(banned.begin(), banned.end(), d.UnitId()) != banned.end();
          };
          // With a ban list of A and B, unit A is disabled and gets the message, while unit C is
          // enabled and gets an empty one.
          param.UnitEnableFunc = [isBanned](const CUnitSelectPage::UnitInventoryData& d) { return !isBanned(d); };
          param.OverrideSortingByType = CUnitSelectPage::SortingByType::Usable;
          param.UnitDisabledMessageFunc = [isBanned](const CUnitSelectPage::UnitInventoryData& d) {
            return isBanned(d) ? CLocalizationManager::GetString(std::string_view("Lobby.UnitSelect.UnitBannedInPVPSeason"))
                               : std::string();
          };
        }
  CUnitSelectPage* page = CUnitSelectPage::Instance();
  if (!page || !self) {
    CloseLoadingBox(box);
    co_return;
  }
  co_yield page->SetUp(std::move(param));
  co_yield nullptr;
  // Both pointers are fetched again, because either object can be destroyed while the coroutine is
  // suspended. The loading box is closed whether or not they are still there.
  page = CUnitSelectPage::Instance();
  CL_TeamFormation_UnitSelect* step = self.Get();
  if (page && step) {
    page->transform()->position(step->transform()->position());
    page->Show(true, true);
  }
  CloseLoadingBox(box);
}

// A refused pick leaves the page open and the url unchanged, so the player can choose again. After
// an accepted one the team view is refreshed before the lobby goes back.
void CL_TeamFormation_UnitSelect::OnPicked(const std::shared_ptr<TeamUnit>& place, const std::shared_ptr<CB_UnitData>& picked) {
  if (!ValidateAndSaveSelectedUnit(picked, place)) return;
  if (CTeamSelectPage* view = CTeamSelectPage::Instance())
    view->RefreshTeamDisplay(_teamIndex, CTeamSelectPage::Page::WEAPON);
  if (CUnitSelectPage* page = CUnitSelectPage::Instance()) page->Show(false, true);
  if (CLobbyManager* lobby = CLobbyManager::Instance()) lobby->UrlBack();
}

// A null selection empties the place and counts as success. Each return of false comes before the
// first edit, so a refusal changes nothing. True means that the edit was made, not that the save
// has finished.
bool CL_TeamFormation_UnitSelect::ValidateAndSaveSelectedUnit(const std::shared_ptr<CB_UnitData>& selected,
                                                             const std::shared_ptr<TeamUnit>& teamUnit) {
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  if (!info || !teamUnit) return false;
  auto formation = info->TeamFormation();
  // The player state hands out copies of its teams: the edit works on one fresh copy of the
  // place's team, so a swap changes both places of the team that is written back.
  const int32_t placeIndex = teamUnit->IndexInTeam();
  // (The place's own team pointer may name a copy that is gone: the step's team index counts.)
  const int32_t teamIndex = _teamIndex;
  auto team = GetTeam(teamIndex);
  std::shared_ptr<TeamUnit> place = team && placeIndex >= 0 && placeIndex < static_cast<int32_t>(team->Units.size())
                                        ? team->Units[static_cast<size_t>(placeIndex)]
                                        : teamUnit;
  if (!place) return false;
  if (!selected) {
    place->UnitInvId.clear();
    place->WeaponInvIds.clear();
  } else {
    // The pick names a unit id, while a place stores an inventory id, so a unit that is not in the
    // inventory is refused.
    auto unit = info->UnitInventory()->GetUnitByUnitId(selected->m_id, true);
    if (!unit) return false;
    const std::string invId = unit->InvId();
    std::shared_ptr<TeamUnit> other;
    if (team)
      for (const auto& p : team->Units)
        if (p && p != place && p->UnitInvId == invId) other = p;
    // A unit already in the team trades places, so it never stands there twice, and the weapons
    // move with their units. If place 0 holds A and place 2 holds B, picking B for place 0 leaves
    // B there and A in place 2. If place 0 was empty, place 2 ends up empty.
    if (other) {
      std::swap(other->UnitInvId, place->UnitInvId);
      std::swap(other->WeaponInvIds, place->WeaponInvIds);
    } else {
      // An empty place, or the same unit picked again, counts as having no old unit, so the
      // weapons are chosen anew below.
      auto oldUnit = place->UnitInvId.empty() || place->UnitInvId == invId
                         ? nullptr
                         : info->UnitInventory()->GetUnitByInvId(place->UnitInvId);
      auto oldRow = oldUnit ? CDatabase::Unit().GetData(oldUnit->UnitId) : nullptr;
      auto newRow = CDatabase::Unit().GetData(unit->UnitId);
      const std::vector<std::string> oldClasses =
          oldRow ? std::vector<std::string>(oldRow->m_class.begin(), oldRow->m_class.end()) : std::vector<std::string>{};
      const bool shareClass = oldRow && newRow && newRow->ContainClass(oldClasses);
      place->UnitInvId = invId;
      // The weapons stay only when the new unit's row accepts the old unit's classes. The check
      // has to use the old row, read before the id was overwritten.
      if (!shareClass) place->WeaponInvIds = CWeaponSelectPage::GetValidateWeaponInvIds(unit->UnitId, teamIndex, placeIndex);
    }
  }
  if (team) {
    // Validation comes before SetTeam, so the checked team is the one stored. Until that call the
    // player's formation is untouched.
    team->Validate();
    formation->SetTeam(*team);
  }
  // Emptying a place does not raise this callback. It comes after SetTeam, so a listener that
  // reads the formation finds the new team.
  if (selected && OnUnitSelected) OnUnitSelected(place, selected);
  if (CGlobalManager* global = CGlobalManager::Instance()) global->StartCoroutine(formation->Save());
  return true;
}

// Writes the page number into this step's own parameters, so they keep the page the player last
// looked at.
void CL_TeamFormation_UnitSelect::OnPageChanged(int32_t page) {
  if (const auto& cson = PageCson()) cson->SetInt("Page", page);
}
