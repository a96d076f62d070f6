/*
 * Points the inherited deck editing at the support teams, where a slot has one usable place, so
 * the unit index asked for is ignored.
 */
#include "lobby/social/friends/CL_FriendSupport_WeaponSelect.h"

#include "core/app/CGlobalManager.h"
#include "engine/assets/ComponentRegistry.h"
#include "lobby/social/friends/CL_FriendSupport_UnitSelect.h"
#include "player/CPlayerInfo.h"

CLIENT_REGISTER_COMPONENT(CL_FriendSupport_WeaponSelect);

std::shared_ptr<CL_FriendSupport_WeaponSelect::Team> CL_FriendSupport_WeaponSelect::GetTeam(int32_t teamIndex) {
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  return info ? info->TeamFormation()->GetSupportTeam(teamIndex) : nullptr;
}

std::shared_ptr<CL_FriendSupport_WeaponSelect::TeamUnit> CL_FriendSupport_WeaponSelect::GetTeamUnit(
    int32_t, const std::shared_ptr<Team>& team) {
  return team && !team->Units.empty() ? team->Units[0] : nullptr;
}

void CL_FriendSupport_WeaponSelect::SetTeam(Team& team) {
  if (CPlayerInfo* info = CGlobalManager::PlayerInfo()) info->TeamFormation()->SetSupportTeam(team);
}

void CL_FriendSupport_WeaponSelect::OnPageChanged(const std::string& url, const std::shared_ptr<CSON>& cson) {
  // This test has to come first: "Lobby/Friend/FriendSupport/EditWeapon" also contains
  // "FriendSupport", so without it a move within the weapon step would call OnSave and run the
  // base's save and unwatch too early.
  if (url.find("EditWeapon") != std::string::npos) return;
  if (url.find("FriendSupport") != std::string::npos && OnSave) OnSave(CL_FriendSupport_UnitSelect::CurrentTeamIndex);
  // Saves the file and stops watching.
  CL_TeamFormation_WeaponSelect::OnPageChanged(url, cson);
}
