#pragma once
// The player's battle teams and friend-support teams. The record lives in the team save file and
// is the server's to change through the "_teamFormation" sections; pages read detached, validated
// views of single teams (a place holds a unit at most once, its weapons are ones the unit may
// carry, within each action's limit per team) and write edited views back.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "player/CB_TeamData.h"
#include "core/math/CGridVector.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CUnitInventory.h"
#include "player/CPlayerInfo_CWeaponInventory.h"
#include "player/CPlayerInfo_LocalSaveClass.h"
#include "player/CSaveManager.h"

class CB_ActionData;
class CB_Database_UnitData;

class CPlayerInfo::CTeamFormation : public CPlayerInfo::LocalSaveClass<CSaveManager::TeamFormation_SaveFile> {
 public:
  using Record = CSaveManager::TeamFormation_SaveFile;
  using TeamFormationInfo = Record::TeamFormationInfo;
  using UnitFormationInfo = Record::UnitFormationInfo;

  static constexpr int32_t BaseTeamCount = 3;
  static constexpr int32_t kSupportTeamCount = 5;
  static constexpr int32_t kUnitSlots = 4;

  class Team;
  class TeamUnit : public CPlayerInfo::CSelfAssetOwnership {
   public:
    std::string UnitInvId;
    std::vector<std::string> WeaponInvIds;
    CGridVector PosOffset;
    virtual const Team* GetTeam() const = 0;
    virtual int32_t IndexInTeam() const = 0;
    virtual void IndexInTeam(int32_t index) = 0;
    // The place's own weapons, or, when it names none, those its unit carries.
    virtual std::vector<std::string> GetWeaponsAsInvId() const;
    // The place's weapon cards: its weapons that the player holds and that are valid, in order.
    virtual std::vector<CB_TeamUnit_CardData> GetWeaponsData() const;
    virtual std::shared_ptr<CUnitInventory::Unit> GetInvUnit() const;
    // The place as a battle unit; an empty place gives a unit without id, levels at their start.
    virtual CB_TeamUnitData ToTeamUnitData() const;
  };
  class TeamUnitConcrete : public TeamUnit {
   public:
    int32_t _IndexInTeam = 0;
    const Team* _Team = nullptr;
    const Team* GetTeam() const override { return _Team; }
    int32_t IndexInTeam() const override { return _IndexInTeam; }
    void IndexInTeam(int32_t index) override { _IndexInTeam = index; }
  };

  class Team : public CPlayerInfo::CSelfAssetOwnership {
   public:
    std::vector<std::shared_ptr<TeamUnit>> Units;
    virtual std::vector<std::string> GetUnitInvIds() const;
    virtual int32_t Index() const = 0;
    virtual std::string TeamName() const = 0;
    virtual void TeamName(std::string name) = 0;
    // Repairs the view in place: duplicate units, place order, weapons the unit may not carry.
    void Validate();
    // The validated team as the first player's battle team, one battle unit per place.
    CB_TeamData ToTeamData();
    int32_t GetTeamMemberCount() const;
  };
  class TeamConcrete : public Team {
   public:
    int32_t _Index = 0;
    std::string _TeamName;
    int32_t Index() const override { return _Index; }
    // An unnamed team reads as its number, counting from 1, in the player's language ("Team 1",
    // "第1队").
    std::string TeamName() const override;
    void TeamName(std::string name) override { _TeamName = std::move(name); }
    static std::shared_ptr<TeamConcrete> FromSavedTeam(const TeamFormationInfo& saved, int32_t position);
    void ToSavedTeam(TeamFormationInfo& saved);
  };

  explicit CTeamFormation(CPlayerInfo* owner = nullptr) : LocalSaveClass(owner) {}

  std::shared_ptr<Record> Init() override;
  int32_t GetTeamCount();
  std::shared_ptr<Team> GetTeam(int32_t index);
  std::vector<std::shared_ptr<Team>> GetAllTeam();
  void SetTeam(Team& team);
  int32_t GetSuppotTeamCount() const { return kSupportTeamCount; }
  std::shared_ptr<Team> GetSupportTeam(int32_t index);
  std::vector<std::shared_ptr<Team>> GetAllSupportTeam();
  void SetSupportTeam(Team& team);

  // Brings a list to its wanted length: empty teams numbered by position, or the tail cut.
  static void FitTeams(std::vector<TeamFormationInfo>& teams, int32_t count);

  // The weapon rule of a team: whether a unit of that design row may carry the weapon action,
  // given how often each limited action ("TeamLimit") already stands in the team. It fails for a
  // unit without a row, a class the unit lacks, an action at its team limit (40 when the action
  // names none) and another unit's exclusive weapon. The game server checks uploads by it too.
  static constexpr int32_t kDefaultTeamLimit = 40;
  static bool WeaponFits(CB_ActionData& action, const std::shared_ptr<CB_Database_UnitData>& unitRow,
                         const std::map<std::string, int32_t>& counter);
  // Whether the action counts towards its team limit (only actions that name one do).
  static bool CountsTowardsTeamLimit(CB_ActionData& action);

 private:
  // The record, loaded; Init's default while no file was read.
  Record& TheRecord();
  std::shared_ptr<Record> fallback_;
};
