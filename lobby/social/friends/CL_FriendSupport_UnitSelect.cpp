/*
 * Decides which units a support slot may lend and stores the choice in the player's support teams.
 * The list is cut to the slot's class, units lent elsewhere are disabled, and the save step tests
 * for duplicates once more before it writes. All of this reads the static CurrentTeamIndex, so it
 * must name the edited slot before a list is built or a unit is picked.
 */
#include "lobby/social/friends/CL_FriendSupport_UnitSelect.h"

#include <algorithm>

#include "core/app/CGlobalManager.h"
#include "data/CDatabase.h"
#include "engine/assets/ComponentRegistry.h"
#include "lobby/weapons/CWeaponSelectPage.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CUnitInventory.h"
#include "data/CLocalizationManager.h"
#include "ui/popups/CUI_Utility.h"

CLIENT_REGISTER_COMPONENT(CL_FriendSupport_UnitSelect);

int32_t CL_FriendSupport_UnitSelect::CurrentTeamIndex = 0;

std::optional<std::string> CL_FriendSupport_UnitSelect::AcceptableClass(int32_t teamIndex) {
  switch (teamIndex) {
    case 1: return "Sword";
    case 2: return "Bow";
    case 3: return "Wand";
    case 4: return "Book";
    default: return std::nullopt;
  }
}

// An empty id never matches, since slots that lend nothing hold an empty id too and would count as
// duplicates of one another. The edited slot is skipped, so its present unit may be picked again:
// with slot 1 current, a unit in slot 1 gives false and one in slot 0 gives true.
bool CL_FriendSupport_UnitSelect::IsInOtherSupportTeam(const std::string& invId) {
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  if (!info || invId.empty()) return false;
  for (const auto& team : info->TeamFormation()->GetAllSupportTeam()) {
    if (!team || team->Index() == CurrentTeamIndex) continue;
    for (const auto& place : team->Units)
      if (place && place->UnitInvId == invId) return true;
  }
  return false;
}

CUnitSelectPage::DataTest CL_FriendSupport_UnitSelect::UnitEnableFunc() const {
  return [](const CUnitSelectPage::UnitInventoryData& data) { return !IsInOtherSupportTeam(data.InvId()); };
}

std::vector<CUnitSelectPage::DataPtr> CL_FriendSupport_UnitSelect::UnitSourceFunc() {
  std::vector<CUnitSelectPage::DataPtr> list = CL_TeamFormation_UnitSelect::UnitSourceFunc();
  const std::optional<std::string> wanted = AcceptableClass();
  if (!wanted) return list;
  // Entries without unit data are dropped as well, because their class cannot be tested; for Any
  // the list was already returned whole.
  list.erase(std::remove_if(list.begin(), list.end(),
                            [&wanted](const CUnitSelectPage::DataPtr& d) {
                              return !d || !d->DbUnitData() || !d->DbUnitData()->ContainClass(*wanted);
                            }),
             list.end());
  return list;
}

std::shared_ptr<CL_FriendSupport_UnitSelect::Team> CL_FriendSupport_UnitSelect::GetTeam(int32_t index) {
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  return info ? info->TeamFormation()->GetSupportTeam(index) : nullptr;
}

std::shared_ptr<CL_FriendSupport_UnitSelect::TeamUnit> CL_FriendSupport_UnitSelect::GetTeamUnit(int32_t teamIndex, int32_t) {
  // A slot lends one unit: its first place, whatever place was asked for.
  auto team = GetTeam(teamIndex);
  return team && !team->Units.empty() ? team->Units[0] : nullptr;
}

bool CL_FriendSupport_UnitSelect::ValidateAndSaveSelectedUnit(const std::shared_ptr<CB_UnitData>& selected,
                                                              const std::shared_ptr<TeamUnit>&) {
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  if (!info) return false;
  const int32_t slot = CurrentTeamIndex;
  // The player state hands out copies: edit a fresh copy of the slot and write it back.
  auto team = GetTeam(slot);
  if (!team || team->Units.empty() || !team->Units[0]) return false;
  std::shared_ptr<TeamUnit> place = team->Units[0];
  if (selected) {
    auto unit = info->UnitInventory()->GetUnitByUnitId(selected->m_id, true);
    const std::string invId = unit ? unit->InvId() : std::string();
    // Refused before anything is changed, so the slot keeps its unit and no callback or save runs.
    if (IsInOtherSupportTeam(invId)) {
      if (CUI_Utility* ui = CGlobalManager::UIUtility())
        ui->MessageBox(CLocalizationManager::GetString(
                           std::string_view("Lobby.Friend.FriendSupport.AlreadyInAnotherTeamSelectErrorMessage")),
                       CUI_MessageBox::MessageBoxType::OK, [](CUI_MessageBox* box, CUI_MessageBox::Result) {
                         if (box) box->Dismiss();
                       });
      return false;
    }
    place->UnitInvId = invId;
    // The weapons are worked out anew for this unit and place, so the previous unit's deck does
    // not stay with the new one.
    place->WeaponInvIds = unit ? CWeaponSelectPage::GetValidateWeaponInvIds(unit->UnitId, slot, place->IndexInTeam())
                               : std::vector<std::string>{};
  } else {
    place->UnitInvId.clear();
    place->WeaponInvIds.clear();
  }
  team->Validate();
  // Stored before the callbacks, so a listener that reads the slot finds the new state.
  // OnUnitSelected hears of picks only, OnSave of clearing as well. The result is true once the
  // player state is updated; the save coroutine may still be running.
  info->TeamFormation()->SetSupportTeam(*team);
  if (selected && OnUnitSelected) OnUnitSelected(place, selected);
  if (OnSave) OnSave(team->Index());
  if (CGlobalManager* global = CGlobalManager::Instance()) global->StartCoroutine(info->TeamFormation()->Save());
  return true;
}
