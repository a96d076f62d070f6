#pragma once
// The "User" API module: login and logout, the full fetch, profile changes, stamina refill, other
// players' public data, gift codes, the time ping and the asset id list; and the writer of the
// "_user" section of every reply into the signed-in player's account.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/crypto/CTime.h"
#include "engine/object/GameObject.h"
#include "net/CGameServer.h"
#include "net/ChatChannelInfo.h"

class CSON;

class CGameServer::CUser : public CGameServer::IGameServerModule, public CGameServer::IGameServerSaveDataModule {
 public:
  // An entry of a public flag list, as the replies carry it.
  struct FlagItem {
    std::string invId;
    std::string itemId;
    int32_t quantity = 0;
    std::optional<int64_t> timeEnd;
  };

  // The "_user" section.
  struct ModifiedSave {
    struct GuildRequest {
      int64_t guildId = 0;
      std::string requestDate;
      std::string status;
    };
    struct UserStatus {
      std::string type;
      int64_t expire = 0;
    };
    struct Param {
      bool lifeCard = false;
      std::string monthCard;
      std::string monthBattleCard;
    };
    std::string id, name, title, message;
    int32_t exp = -1;
    int32_t stamina = -1;
    int64_t staminaSetTime = -1;
    std::string favUnit;
    std::optional<std::vector<std::string>> favUnitAccessoryIds;
    std::string lastLoginTime, lastLogoutTime, createdAt;
    int32_t guild = -1;
    std::optional<std::vector<GuildRequest>> guildRequestList;
    std::optional<Param> param;
    bool clear = false;
    std::optional<std::vector<UserStatus>> status;
  };

  class CAPI_Fetch : public CGameServer::ServerRespond {
   public:
    engine::IEnumerator Request();
  };
  class CAPI_Logout : public CGameServer::ServerRespond {
   public:
    engine::IEnumerator Request();
  };
  class CAPI_Modify : public CGameServer::ServerRespond {
   public:
    // Empty texts are not sent (they stay unchanged).
    engine::IEnumerator Request(std::string name, std::string message, std::string title, std::string favUnit);
  };
  class CAPI_StaminaRefill : public CGameServer::ServerRespond {
   public:
    engine::IEnumerator Request(int32_t count);
  };
  // A chat token with the chat's address and rooms ("/Chat/API_authToken"); the login reply
  // carries the same members.
  class CAPI_ChatToken : public CGameServer::ServerRespond {
   public:
    struct ChatTokenAPIRespond {
      std::optional<std::vector<std::string>> chatRoomIds, eventRoomIds;
      std::string chatUrl, chatToken;
      std::optional<int64_t> expireTime;
      std::optional<int32_t> maxChannelCount;
      // Every entry's Type is "global".
      std::optional<std::vector<ChatChannelInfo>> defaultChannelList;
      std::optional<int32_t> roomNumber;
    };
    std::optional<ChatTokenAPIRespond> Respond;
    // With reconnect the chat logs in again with the new token; without it the chat leaves its
    // default rooms for the reply's.
    engine::IEnumerator Request(std::optional<int32_t> roomNumber, bool reconnect);
    // The chat members of a reply's "mess" object.
    static void ReadChatMembers(const std::string& messJson, ChatTokenAPIRespond& out);
  };
  class CAPI_Login : public CGameServer::ServerRespond {
   public:
    struct APIRespond : CAPI_ChatToken::ChatTokenAPIRespond {
      bool debug = false, isTest = false, isNewPlayer = false;
      std::string recommendedAppVersion = "0";
    };
    std::optional<APIRespond> Respond;
    engine::IEnumerator Request(std::string userId, std::string loginPass, bool fetchAllSave);
  };
  class CAPI_GetUser : public CGameServer::ServerRespond {
   public:
    struct UnitInfo {
      std::string unitId;
      int32_t totalExp = 0, skillLevel = 1, passive1Level = 1, passive2Level = 1, breakLevel = 0, defenseLevel = 1,
              extraStarLevel = 0;
      std::vector<std::string> accessoryIds;
      int32_t favorability = 0;
    };
    struct Weapon {
      std::string actionId;
      int32_t quality = 0;
    };
    struct Unit {
      UnitInfo unit;
      std::vector<Weapon> weapon;
    };
    struct UnitWrapper {
      UnitInfo unit;
      std::vector<Weapon> weapon;
      std::vector<std::optional<Unit>> supportUnits;
    };
    struct User {
      std::string id, name, title;
      std::vector<ModifiedSave::UserStatus> status;
      std::string message;
      int32_t exp = 0;
      std::string lastLoginTime, lastLogoutTime, createdAt, favUnit;
      std::vector<std::string> favUnitAccessoryIds;
      int32_t guild = 0;
      std::optional<UnitWrapper> unit;
      int32_t unitLen = 0;
      std::vector<FlagItem> flag;
    };
    struct APIRespond {
      std::vector<User> users;
    };
    APIRespond Respond;
    engine::IEnumerator Request(std::vector<std::string> userIds);
    // Reads a reply's users: the plain ones first, then those of "usersTbl".
    static bool ReadReply(const std::string& mess, APIRespond& out);
  };
  class CAPI_RedeemSerial : public CGameServer::ServerRespond {
   public:
    struct APIRespond {
      std::string result, message;
    };
    APIRespond Respond;
    engine::IEnumerator Request(std::string code);
  };
  class CAPI_Time : public CGameServer::ServerRespond {
   public:
    engine::IEnumerator Request();
    // Pings the server every timeForEachSync seconds until the scene object is gone.
    engine::IEnumerator Sync(engine::Ref<engine::GameObject> go, float timeForEachSync);
  };
  // Whether an account exists on the server at a given address: a plain form post outside the
  // game-server protocol (no envelope, queue or sections).
  class CAPI_Exist : public CGameServer::ServerRespond {
   public:
    struct APIRespond {
      bool exist = false;
    };
    std::optional<APIRespond> Respond;
    engine::IEnumerator Request(std::string serverBase, std::string userId);
  };
  // The load figure of the server at a given address: a plain GET; -1 when it is unknown.
  class CAPI_ServerStatus : public CGameServer::ServerRespond {
   public:
    struct APIRespond {
      int32_t status = -1;
    };
    APIRespond Respond;
    engine::IEnumerator Request(std::string serverBase);
  };
  class CAPI_AssetIdList : public CGameServer::ServerRespond {
   public:
    struct APIRespond {
      std::vector<std::string> assetIdList;
    };
    std::optional<APIRespond> Respond;
    engine::IEnumerator Request();
  };
  class CAPI_Log : public CGameServer::ServerRespond {
   public:
    // Nothing is sent.
    engine::IEnumerator Request(std::string category, std::shared_ptr<CSON> parameters);
  };

  explicit CUser(CGameServer* gameServer);
  ~CUser() override;

  std::shared_ptr<CAPI_Fetch> API_Fetch();
  std::shared_ptr<CAPI_Logout> API_Logout();
  std::shared_ptr<CAPI_Modify> API_Modify();
  std::shared_ptr<CAPI_StaminaRefill> API_StaminaRefill();
  std::shared_ptr<CAPI_Login> API_Login();
  std::shared_ptr<CAPI_ChatToken> API_ChatToken();
  std::shared_ptr<CAPI_GetUser> API_GetUser();
  std::shared_ptr<CAPI_RedeemSerial> API_RedeemSerial();
  std::shared_ptr<CAPI_Time> TimeRequest();
  std::shared_ptr<CAPI_Exist> API_Exist();
  std::shared_ptr<CAPI_ServerStatus> API_ServerStatus();
  std::shared_ptr<CAPI_AssetIdList> API_AssetIdList();
  std::shared_ptr<CAPI_Log> API_Log();

  std::string ModifiedKey() const override { return "_user"; }
  engine::IEnumerator OnSaveModified(std::string section) override;

  // Reads the section; false when it is no JSON object.
  static bool ReadSection(const std::string& json, ModifiedSave& out);
  // Applies a read section to the signed-in account, through the merge below.
  void Apply(const ModifiedSave& ms);
  // The merge of a read section into the signed-in player's account (and this client's user id),
  // which the player's state installs; without one a read section goes nowhere.
  using Merge = std::function<void(CUser& writer, const ModifiedSave& section)>;
  static void SetMerge(Merge merge);

  // The chat's side of the sign-in and of a new chat token, which the chat installs: the login
  // starts the chat on the token's address and rooms as that user; the move leaves the chat's
  // default rooms for the token's. Without them there is no chat.
  using ChatLogin = std::function<engine::IEnumerator(CAPI_ChatToken::ChatTokenAPIRespond reply, std::string userId)>;
  using ChatRoomsMove = std::function<void(const CAPI_ChatToken::ChatTokenAPIRespond& reply)>;
  static void SetChat(ChatLogin login, ChatRoomsMove move);

  // A date-time in the standard text form ("2024-05-01T12:00:00Z", "2024-05-01 12:00:00",
  // with an optional fraction and offset) as a device-local date-time; none when it does not parse.
  static std::optional<CTime::LocalDateTime> ParseDateTimeText(const std::string& text);
};
