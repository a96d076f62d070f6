#pragma once
// The unit step of the support page (Lobby/Friend/FriendSupport/EditUnit): the team formation's
// unit step with the support slots' rules. A slot lists only units of its class (every unit for
// Any); a unit lent in another slot shows disabled and is refused when picked anyway; only the
// slot's first place is used; an empty choice clears the slot.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "lobby/team/CL_TeamFormation_UnitSelect.h"

class CL_FriendSupport_UnitSelect : public CL_TeamFormation_UnitSelect {
 public:
  // The slot being edited; the support page writes it whenever it shows a slot.
  static int32_t CurrentTeamIndex;

  // Told with the slot after a pick was stored.
  std::function<void(int32_t)> OnSave;

  bool ShouldCheckExploreFlag() const override { return false; }
  bool ShowEmpty() const override { return true; }
  CUnitSelectPage::DataTest UnitEnableFunc() const override;
  std::vector<CUnitSelectPage::DataPtr> UnitSourceFunc() override;
  std::shared_ptr<Team> GetTeam(int32_t index) override;
  std::shared_ptr<TeamUnit> GetTeamUnit(int32_t teamIndex, int32_t unitIndex) override;
  bool ValidateAndSaveSelectedUnit(const std::shared_ptr<CB_UnitData>& selected, const std::shared_ptr<TeamUnit>& teamUnit) override;
  engine::IEnumerator SetUp() override { co_return; }

  // The class a slot lends; none for Any (and any index out of the slots).
  static std::optional<std::string> AcceptableClass(int32_t teamIndex = CurrentTeamIndex);
  // Whether a support slot other than the current one lends the unit.
  static bool IsInOtherSupportTeam(const std::string& invId);
};
