#pragma once
// The weapon step of the support page (Lobby/Friend/FriendSupport/EditWeapon): the team
// formation's deck editing on the slot's first place, stored as a support slot. Leaving it for
// the support page tells the page which slot was edited.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "lobby/team/CL_TeamFormation_WeaponSelect.h"

class CL_FriendSupport_WeaponSelect : public CL_TeamFormation_WeaponSelect {
 public:
  std::function<void(int32_t)> OnSave;

  std::shared_ptr<Team> GetTeam(int32_t teamIndex) override;
  std::shared_ptr<TeamUnit> GetTeamUnit(int32_t unitIndex, const std::shared_ptr<Team>& team) override;
  void SetTeam(Team& team) override;
  void OnPageChanged(const std::string& url, const std::shared_ptr<CSON>& cson) override;
};
