#pragma once
// The step of team formation in which the player chooses the unit of one place of a team, the sub
// page "EditUnit" of the team formation page. It draws nothing of its own: it hides the team view,
// borrows the shared unit select page with the team's members on top, writes the pick into the
// team (swapping places, keeping or rebuilding the weapon deck), saves the formation locally and
// goes back. Its operations are virtual so that other team pages can reuse it with other rules.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/base/RecordFields.h"
#include "lobby/shell/CLobbyPageBase.h"
#include "lobby/team/CUnitSelectPage.h"
#include "lobby/team/TeamStageGameMode.h"
#include "player/CPlayerInfo_CTeamFormation.h"

class CL_TeamFormation_UnitSelect : public CLobbyPageBase {
 public:
  static constexpr const char* URL = "EditUnit";
  using Team = CPlayerInfo::CTeamFormation::Team;
  using TeamUnit = CPlayerInfo::CTeamFormation::TeamUnit;

  struct URLParam {
    bool Animated = false;
    int32_t TeamIndex = 0;
    int32_t UnitIndex = 0;
    std::string PageType;
    int32_t Page = 0;
    ETeamStageGameMode GameMode = ETeamStageGameMode::Standard;
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(URLParam, Animated), CLIENT_FIELD(URLParam, TeamIndex),
                        CLIENT_FIELD(URLParam, UnitIndex), CLIENT_FIELD(URLParam, PageType),
                        CLIENT_FIELD(URLParam, Page),      CLIENT_FIELD(URLParam, GameMode)};
    }
  };

  // Told after a unit was written into a place.
  std::function<void(std::shared_ptr<TeamUnit>, std::shared_ptr<CB_UnitData>)> OnUnitSelected;

  void Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) override;
  engine::IEnumerator SetUp() override { co_return; }
  void Show(bool show, bool anim) override;

  virtual bool ShouldCheckExploreFlag() const { return true; }
  virtual CUnitSelectPage::DataTest UnitEnableFunc() const { return nullptr; }
  virtual bool ShowEmpty() const { return true; }
  virtual std::vector<CUnitSelectPage::DataPtr> UnitSourceFunc();
  virtual std::shared_ptr<IUnitSelectTeam> OverrideGetTeamFunc(int32_t index);
  virtual bool ShouldShowInTeamFlagFunc(int32_t index, const CUnitSelectPage::UnitInventoryData& data);
  virtual std::shared_ptr<Team> GetTeam(int32_t index);
  // Writes the pick (none: the empty slot) into the place; true when it was taken.
  virtual bool ValidateAndSaveSelectedUnit(const std::shared_ptr<CB_UnitData>& selected, const std::shared_ptr<TeamUnit>& teamUnit);
  virtual std::shared_ptr<TeamUnit> GetTeamUnit(int32_t teamIndex, int32_t unitIndex);

  engine::IEnumerator SetUnitSelectPage(int32_t teamIndex, int32_t unitIndex, int32_t pageNum, ETeamStageGameMode gameMode);
  void OnPageChanged(int32_t page);
  // The pick handler bound to a place.
  void OnPicked(const std::shared_ptr<TeamUnit>& place, const std::shared_ptr<CB_UnitData>& picked);

  int32_t TeamIndex() const { return _teamIndex; }
  int32_t UnitIndex() const { return _unitIndex; }

 private:
  int32_t _teamIndex = 0;
  int32_t _unitIndex = 0;
  URLParam _param;
};
