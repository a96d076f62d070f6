#pragma once
// The step of team formation in which the player edits the weapon deck of one place of a team, the
// sub page "EditWeapon" of the team formation page. It draws nothing of its own: it hides the team
// view and drives the shared weapon select page in deck-edit form, offering the weapons the place's
// unit may carry with their free copies, and applies each edit to the team under the per-deck and
// per-team limits of the weapon. The formation's save file is written when the player leaves.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/RecordFields.h"
#include "lobby/shell/CLobbyPageBase.h"
#include "lobby/weapons/CWeaponSelectPage.h"
#include "player/CPlayerInfo_CTeamFormation.h"

class CL_TeamFormation_WeaponSelect : public CLobbyPageBase {
 public:
  static constexpr const char* URL = "EditWeapon";
  using Team = CPlayerInfo::CTeamFormation::Team;
  using TeamUnit = CPlayerInfo::CTeamFormation::TeamUnit;
  using SetUpParam = CWeaponSelectPage::SetUpParam;
  using WeaponData = CWeaponSelectPage::WeaponData;

  struct URLParam {
    bool Animated = false;
    int32_t TeamIndex = 0;
    int32_t UnitIndex = 0;
    std::string PageType;
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(URLParam, Animated), CLIENT_FIELD(URLParam, TeamIndex),
                        CLIENT_FIELD(URLParam, UnitIndex), CLIENT_FIELD(URLParam, PageType)};
    }
  };

  void Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) override;
  engine::IEnumerator SetUp() override { co_return; }
  void Show(bool show, bool anim) override;

  // Builds the deck-edit set-up of the place and sets the weapon select page up with it.
  virtual void SetWeaponSelectPage(int32_t teamIndex, int32_t unitIndex);
  // The set-up alone (none when the place holds no unit).
  std::optional<SetUpParam> BuildSetUp(int32_t teamIndex, int32_t unitIndex);
  engine::IEnumerator SetUpWeaponSelectPage(SetUpParam param);
  virtual std::shared_ptr<TeamUnit> GetTeamUnit(int32_t unitIndex, const std::shared_ptr<Team>& team);
  virtual std::shared_ptr<Team> GetTeam(int32_t teamIndex);
  virtual void OnDeckEdit(const SetUpParam& param, const std::optional<WeaponData>& weaponData, int32_t index);
  virtual void OnDeckSwapCard(const SetUpParam& param, int32_t srcIndex, int32_t targetIndex);
  virtual void OnDeckSet(const SetUpParam& param, const std::vector<std::string>& ids);
  virtual void SetTeam(Team& team);
  virtual void OnPageChanged(const std::string& url, const std::shared_ptr<CSON>& cson);

  bool WatchingPageChanges() const { return _pageChangeHandle >= 0; }

 protected:
  void OnDestroy() override;

 private:
  void StopWatching();
  int32_t _teamIndex = 0;
  int32_t _unitIndex = 0;
  std::shared_ptr<CPlayerInfo::CUnitInventory::Unit> _invUnit;
  int32_t _pageChangeHandle = -1;
  URLParam _param;
};
