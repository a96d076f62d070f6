#pragma once
// The "UserLoginEvent" API module (fetching the login-bonus events, claiming the day's rewards)
// and the writer of the "_loginEvent" section, whose events replace the player's login-event
// cache.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/crypto/CTime.h"
#include "core/cson/CSON.h"
#include "net/CGameServer.h"

class CGameServer::CLoginEvent : public CGameServer::IGameServerModule, public CGameServer::IGameServerSaveDataModule {
 public:
  // A login-bonus event as the section brings it and the player's login-event cache keeps it
  // (CPlayerInfo::CLoginEvent names these as its own): its reward steps, each of items.
  struct Item {
    std::string ItemId, Type;
    int32_t Quantity = 0;
    bool IsImportant = false;
  };
  struct Reward {
    std::vector<Item> items;
  };
  struct LoginEventInfo {
    CTime::LocalDateTime TimeStart{}, TimeEnd{};
    std::string EventId, EventType, BannerId;
    int32_t Ordering = 0;
    std::vector<Reward> Rewards;
    std::optional<Reward> BonusRewards;
    CSON::CSONPtr Param;
  };

  class CAPI_Fetch : public ServerRespond {
   public:
    engine::IEnumerator Request();
  };
  class CAPI_Submit : public ServerRespond {
   public:
    struct LoginEvent {
      std::string eventId;
      CSON::CSONPtr mess;
    };
    struct APIRespond {
      std::vector<LoginEvent> loginEvent;
    };
    engine::IEnumerator Request();
    std::optional<APIRespond> Respond;
  };

  explicit CLoginEvent(CGameServer* gameServer);
  ~CLoginEvent() override;

  std::shared_ptr<CAPI_Fetch> API_Fetch();
  std::shared_ptr<CAPI_Submit> API_Submit();

  std::string ModifiedKey() const override { return "_loginEvent"; }
  engine::IEnumerator OnSaveModified(std::string section) override;

  // The section's events; none (logged) when it is malformed anywhere: no object, "loginEvent"
  // no list, an event or an item that is no object, a member of the wrong type.
  static std::optional<std::vector<LoginEventInfo>> ReadSection(const std::string& json);

  // Puts a read section's events in place of the player's cached ones; the player's state
  // installs it, and without one the events go nowhere.
  using Merge = std::function<void(std::vector<LoginEventInfo> events)>;
  static void SetMerge(Merge merge);
};
