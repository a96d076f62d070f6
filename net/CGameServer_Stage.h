#pragma once
// The "UserStage" API module: entering a stage (the server answers the attempt's stage pass),
// reporting its result, clearing it without a battle, paying for a revival, asking whether the
// attempt behind a saved battle is still open, and sending battle status samples of stage modes.
// It decodes the replies and keeps no state; the reply's save-data sections are merged by the
// request cycle before a request reads its record.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/cson/CSON.h"
#include "engine/base/EnumNames.h"
#include "net/CGameServer.h"

class CGameServer::CStage : public CGameServer::IGameServerModule {
 public:
  enum class ESkipType : int32_t { FREE = 0, TICKET = 1, STAMINA = 2, TICKET_WITH_STAMINA = 3 };
  enum class EStageState : int32_t { NONE = 0, ACTIVE = 1, INACTIVE = 2, INVALID = 3 };
  // The levels of a unit a friend lends, sent as one JSON object in this member order.
  struct CFriendUnitData {
    std::string unitId;
    int32_t totalExp = 0, skillLevel = 0, passive1Level = 0, passive2Level = 0, defenseLevel = 0, breakLevel = 0,
            extraStarLevel = 0;
    std::vector<std::string> accessoryIds;
  };

  struct Item {
    std::string itemId, type;
    int32_t quantity = 0;
  };
  struct FieldBuffResult {
    struct CWantedBoss {
      int32_t newScore = -1, oldScore = -1;
      bool isHighScore = false;
      std::string mess;
    };
    struct CArenaPvP {
      int32_t oldScore = 0, newScore = 0, attackWinStreak = 0;
      std::string selfPvpData;  // the player's PvP record as JSON text, read by the arena
    };
    std::optional<CWantedBoss> WantedBoss;
    std::optional<CArenaPvP> ArenaPVP;
  };

  class CAPI_Enter : public ServerRespond {
   public:
    struct RequestParam {
      std::string ChapterStageId, LevelId, TeamId, FriendId;
      int32_t FriendReplaceIndex = 0;
      CSON::CSONPtr Param;
      std::optional<CFriendUnitData> FriendUnitData;
    };
    struct TeamStatus {
      std::string unitId;
      int32_t stamina = 0;
    };
    struct ItemDrops {
      std::string unitId;
      std::vector<Item> items;
    };
    struct APIRespond {
      std::string stagePass;
      std::vector<TeamStatus> teamStatus;
      std::vector<ItemDrops> itemDrops;
      CSON::CSONPtr param;
    };
    engine::IEnumerator Request(RequestParam param);
    static Form MakeForm(const RequestParam& param);
    std::optional<APIRespond> Respond;
  };

  class CAPI_Result : public ServerRespond {
   public:
    struct RewardItem {
      std::string itemId, invId;
      int32_t quantity = 0;
      std::string type, rewardType;
      bool newItem = false;
    };
    struct Unit {
      std::string unitId;
      int32_t fromBreakLevel = 0, toBreakLevel = 0;
      std::string rewardType;
    };
    struct APIRespond {
      int32_t exp = 0, favorability = 0;
      std::vector<RewardItem> items;
      std::vector<Unit> units;
      FieldBuffResult fieldBuffResult;
    };
    engine::IEnumerator Request(std::string chapterStageId, std::string levelId, std::string stagePass,
                                std::vector<bool> star, bool gameClear, CSON::CSONPtr battleStatus);
    static Form MakeForm(const std::string& chapterStageId, const std::string& levelId, const std::string& stagePass,
                         const std::vector<bool>& star, bool gameClear, const CSON::CSONPtr& battleStatus);
    static bool ReadReply(const std::string& mess, APIRespond& out);
    std::optional<APIRespond> Respond;
  };

  class CAPI_SkipStage2 : public ServerRespond {
   public:
    struct RequestParam {
      std::string LevelId, ChapterStageId;
      ESkipType SkipType = ESkipType::FREE;
      int32_t Count = 1;
      CSON::CSONPtr Param;
    };
    struct RewardItem {
      std::string itemId, invId;
      int32_t quantity = 0;
      std::string type;
    };
    struct Unit {
      std::string unitId;
      int32_t fromBreakLevel = 0, toBreakLevel = 0;
    };
    struct APIRespond {
      int32_t exp = 0;
      std::vector<RewardItem> items;
      std::vector<Unit> units;
      std::vector<FieldBuffResult> fieldBuffResult;
    };
    engine::IEnumerator Request(RequestParam param);
    static Form MakeForm(const RequestParam& param);
    static bool ReadReply(const std::string& mess, APIRespond& out);
    std::optional<APIRespond> Respond;
  };

  class CAPI_Revival : public ServerRespond {
   public:
    engine::IEnumerator Request(std::string stagePass);
  };

  class CAPI_StageState : public ServerRespond {
   public:
    struct APIRespond {
      EStageState state = EStageState::NONE;
    };
    engine::IEnumerator Request(std::string levelid, std::string stagepass);
    std::optional<APIRespond> Respond;
  };

  class CAPI_BattleStatus : public ServerRespond {
   public:
    engine::IEnumerator Request(std::string fieldBuffName, CSON::CSONPtr param);
  };

  explicit CStage(CGameServer* gameServer) : IGameServerModule(gameServer) {}

  std::shared_ptr<CAPI_Enter> API_Enter();
  std::shared_ptr<CAPI_Result> API_Result();
  std::shared_ptr<CAPI_SkipStage2> API_SkipStage2();
  std::shared_ptr<CAPI_Revival> API_Revival();
  std::shared_ptr<CAPI_StageState> API_StageState();
  std::shared_ptr<CAPI_BattleStatus> API_BattleStatus();
};

CLIENT_ENUM(CGameServer::CStage::ESkipType, FREE, TICKET, STAMINA, TICKET_WITH_STAMINA);
CLIENT_ENUM(CGameServer::CStage::EStageState, NONE, ACTIVE, INACTIVE, INVALID);
