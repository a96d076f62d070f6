#pragma once
// The "UserGacha" API module: draws from a lottery pool, the list of pools, the player's per-pool
// draw times and the shared history of notable draws. The server alone decides what a draw
// gives; its sections carry the new units, weapons and spent items into the player state.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "core/crypto/CTime.h"
#include "engine/base/RecordFields.h"
#include "net/CGameServer.h"
#include "net/GachaData.h"

class CGameServer::CGacha : public CGameServer::IGameServerModule {
 public:
  class CAPI_Gacha : public ServerRespond {
   public:
    struct UnitData {
      std::string unitId;
      int32_t fromBreakLevel = 0;
      int32_t toBreakLevel = 0;
      bool isNew = false;
      int32_t maxBreakItem = 0;
      static constexpr auto Fields() {
        return record::FieldList{CLIENT_FIELD(UnitData, unitId), CLIENT_FIELD(UnitData, fromBreakLevel),
                          CLIENT_FIELD(UnitData, toBreakLevel), CLIENT_FIELD(UnitData, isNew),
                          CLIENT_FIELD(UnitData, maxBreakItem)};
      }
    };
    struct APIRespond {
      std::vector<std::string> itemGet;  // weapon action ids of a weapon draw
      std::vector<UnitData> units;       // units of a unit draw
      static constexpr auto Fields() {
        return record::FieldList{CLIENT_FIELD(APIRespond, itemGet), CLIENT_FIELD(APIRespond, units)};
      }
    };
    std::optional<APIRespond> Respond;
    engine::IEnumerator Request(std::string gachaId, int32_t count);
  };

  class CAPI_GachaInfo : public ServerRespond {
   public:
    struct APIRespond {
      int32_t maxDailyGacha = 35;
      std::vector<GachaData> gachaList;
      static constexpr auto Fields() {
        return record::FieldList{CLIENT_FIELD(APIRespond, maxDailyGacha), CLIENT_FIELD(APIRespond, gachaList)};
      }
    };
    std::optional<APIRespond> Respond;
    engine::IEnumerator Request();
    // Reads a pool-list mess: the records, each pool's parameters and its open interval. A mess
    // it cannot read (no object, a pool time beyond the calendar) is refused whole: none, with the
    // reason in error when one is asked for.
    static std::optional<APIRespond> ReadReply(const std::string& mess, std::string* error = nullptr);
  };

  class CAPI_GachaUserInfo : public ServerRespond {
   public:
    // An instant with the server zone's offset at that instant.
    struct DateTimeOffset {
      Instant UtcDateTime{};
      std::chrono::milliseconds Offset{0};
      std::chrono::local_time<std::chrono::milliseconds> DateTime() const {
        return std::chrono::local_time<std::chrono::milliseconds>(UtcDateTime.time_since_epoch() + Offset);
      }
    };
    // The last draw time of each pool by pool id.
    std::unordered_map<std::string, DateTimeOffset> gachaUserInfo;
    engine::IEnumerator Request();
    // Fills gachaUserInfo from a mess; the error text when it is no object of numbers (what was
    // read before the bad member stays).
    std::optional<std::string> ReadReply(const std::string& mess);
  };

  class CAPI_GachaHistory : public ServerRespond {
   public:
    struct CUser {
      std::string id, name;
      static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(CUser, id), CLIENT_FIELD(CUser, name)}; }
    };
    struct CRecord {
      std::string unitId;
      int64_t time = 0;  // milliseconds since 1970 UTC
      CUser user;
      static constexpr auto Fields() {
        return record::FieldList{CLIENT_FIELD(CRecord, unitId), CLIENT_FIELD(CRecord, time), CLIENT_FIELD(CRecord, user)};
      }
    };
    struct CRespond {
      std::vector<CRecord> gachaHistory;
      static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(CRespond, gachaHistory)}; }
    };
    // Who drew, as the history names them: the player's id and name.
    class CHistoryUser {
     public:
      std::string PlayerId;
      // The name, or the localised default name while none is known, as an account's reads.
      std::string PlayerName() const;
      void PlayerName(std::string name) { _playerName = std::move(name); }

     private:
      std::string _playerName;
    };
    struct APIRespond_Record {
      std::string UnitId;
      CTime::LocalDateTime Time{};
      std::shared_ptr<CHistoryUser> User;
    };
    struct APIRespond {
      std::vector<APIRespond_Record> GachaHistory;
    };
    std::optional<APIRespond> Respond;
    engine::IEnumerator Request();
    static std::optional<APIRespond> ReadReply(const std::string& mess);
  };

  explicit CGacha(CGameServer* gameServer) : IGameServerModule(gameServer) {}

  std::shared_ptr<CAPI_Gacha> API_Gacha();
  std::shared_ptr<CAPI_GachaInfo> API_GachaInfo();
  std::shared_ptr<CAPI_GachaUserInfo> API_GachaUserInfo();
  std::shared_ptr<CAPI_GachaHistory> API_GachaHistory();
};
