#pragma once
// The "UserTeamFormation" API module (uploading the battle and friend-support teams) and the
// writer of the "_teamFormation" section of every reply: it reads the section and hands it to the
// player's state, whose merge stores the server's teams in the team save record and writes the
// file at most once every 150 s.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "net/CGameServer.h"
#include "net/TeamFormationInfo.h"

class CGameServer::CTeamFormation : public CGameServer::IGameServerModule, public CGameServer::IGameServerSaveDataModule {
 public:
  static constexpr float kSaveInterval = 150.0f;
  using TeamFormationInfo = ::TeamFormationInfo;

  struct TeamUnit {
    std::string unitInvId;
    std::vector<std::string> weaponInvIds;
    int32_t posOffsetX = 0, posOffsetY = 0;
  };
  struct Team {
    int32_t teamIndex = 0;
    std::string teamName;
    std::vector<TeamUnit> units;
    static Team FromSaveData(const TeamFormationInfo& saved);
    void SetSaveData(TeamFormationInfo& saved) const;
  };
  struct ModifiedSave {
    int32_t additionalTeamSlot = -1;
    std::vector<Team> teamFormations, supportTeams;
    bool clear = false;
  };

  class CAPI_Fetch : public ServerRespond {
   public:
    engine::IEnumerator Request();
  };
  class CAPI_Update : public ServerRespond {
   public:
    engine::IEnumerator Request(std::vector<TeamFormationInfo> teams);
  };
  class CAPI_UpdateSup : public ServerRespond {
   public:
    engine::IEnumerator Request(std::vector<TeamFormationInfo> teams);
  };

  explicit CTeamFormation(CGameServer* gameServer);
  ~CTeamFormation() override;

  std::shared_ptr<CAPI_Fetch> API_Fetch();
  std::shared_ptr<CAPI_Update> API_Update();
  std::shared_ptr<CAPI_UpdateSup> API_UpdateSup();

  std::string ModifiedKey() const override { return "_teamFormation"; }
  engine::IEnumerator OnSaveModified(std::string section) override;

  // The "team" form value: a JSON array of team objects.
  static std::string TeamField(const std::vector<TeamFormationInfo>& teams);
  // False (logged) when the text is no JSON object; members of the wrong type read as defaults.
  static bool ReadSection(const std::string& json, ModifiedSave& out);

  // The merge of a read section into the player's state, which installs it; without one a read
  // section goes nowhere. It runs inside the writer's step task.
  using Merge = std::function<engine::IEnumerator(CTeamFormation& writer, ModifiedSave section)>;
  static void SetMerge(Merge merge);

  float cacheTime = -99999.0f;
};
