#pragma once
// The game-server client: the request cycle every API request goes through (set-up, the
// enveloped POST, the reply, the reactions to error codes, retries and re-login, the merge of
// the save-data sections), and the server's clock and game day.
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/crypto/CTime.h"
#include "engine/base/Ref.h"
#include "engine/loop/FrameBudget.h"
#include "net/CWebBase.h"

class CGameServer : public CWebBase {
 public:
  using Instant = std::chrono::sys_time<std::chrono::milliseconds>;

  // ---- the request cycle ----

  class CUserGameSession;
  class CInventory;
  class CUnitInventory;
  class CWeaponInventory;
  class CTeamFormation;
  class CUser;
  class CFriendList;
  class CGameProgress;
  class CStage;
  class CMailbox;
  class CLoginEvent;
  class CGeneralServerItem;
  class CGacha;
  class CPurchase;
  class CGameEvent;
  class CBattlePass;
  class CUserReferralCode;
  class CGuild;
  class CForge;
  class CBranch;
  class CTreasureBox;
  class CMission;
  class CPromotionEvent;
  class CPVPSeason;
  class CWantedBoss;

  CGameServer();
  ~CGameServer() override;

  // The API modules, each made on first use; those that write a save-data section are made with
  // the client, so that every reply's sections find their writer.
  CUserGameSession* UserSession();
  CInventory* Inventory();
  CUnitInventory* UnitInventory();
  CWeaponInventory* WeaponInventory();
  CTeamFormation* TeamFormation();
  CUser* User();
  CFriendList* FriendList();
  CGameProgress* GameProgress();
  CStage* Stage();
  CMailbox* Mailbox();
  CLoginEvent* LoginEvent();
  CForge* Forge();
  CBranch* Branch();
  CTreasureBox* TreasureBox();
  // Modules without a save-data section, made on first use.
  CGacha* Gacha();
  CPurchase* Purchase();
  CGameEvent* GameEvent();
  CBattlePass* BattlePass();
  CUserReferralCode* UserReferralCode();
  CGuild* Guild();
  CMission* Mission();
  CPromotionEvent* PromotionEvent();
  CPVPSeason* PVPSeason();
  CWantedBoss* WantedBoss();

  // The base of every request object.
  class ServerRespond : public WebRespond, public std::enable_shared_from_this<ServerRespond> {
   public:
    engine::Ref<CGameServer> GameServer;
    // The JSON text of the reply's "mess"; none when the reply has none.
    std::optional<std::string> mess;
    void Reset() override {
      WebRespond::Reset();
      mess.reset();
    }
  };

  // An API module: its requests go through the owning client.
  class IGameServerModule {
   public:
    explicit IGameServerModule(CGameServer* gameServer) : GameServer(gameServer) {}
    virtual ~IGameServerModule() = default;
    engine::Ref<CGameServer> GameServer;
  };

  // A module that owns a save-data section of the replies.
  class IGameServerSaveDataModule {
   public:
    virtual ~IGameServerSaveDataModule() = default;
    virtual std::string ModifiedKey() const = 0;
    // Applies the section's JSON object text to the player state.
    virtual engine::IEnumerator OnSaveModified(std::string section) = 0;
  };

  // The detail of a "Banned" reply.
  struct BannedDetail {
    std::string Type;
    std::optional<Instant> Expire;
  };

  // The save-data sections, in the order they are merged.
  static constexpr std::array<const char*, 11> kSaveDataKeys = {
      "_user", "_inventory", "_weapon", "_unit", "_forge", "_teamFormation",
      "_friendList", "_branch", "_loginEvent", "_mailbox", "_treasureBox"};
  // The share of a frame that merging a reply's sections takes before the writers' pauses wait
  // for the next frame: small sections of one reply then merge in one frame, in their order.
  // Large sections keep their own per-frame budgets on top of it.
  static constexpr std::chrono::microseconds kSectionMergeShare{4000};
  static engine::FrameBudget& SectionMergeBudget();

  // Seconds during which a request that meets a network error is sent again, and the pause
  // between attempts.
  static constexpr float kNetworkRetrySeconds = 10.0f;
  static constexpr float kRetryPauseSeconds = 0.5f;

  std::string UserId = "100100122";
  std::string RecommendedAppVersion = "0";
  bool _debugAccount = false;
  bool isTest = false;
  bool isNewPlayer = false;
  bool IsSetUp() const { return _init; }
  const std::string& LastServerUrl() const { return lastServerUrl; }

  // The writer of a section key (a module registers itself; an unknown key is refused).
  bool RegisterSaveDataModule(IGameServerSaveDataModule* module);
  void UnregisterSaveDataModule(IGameServerSaveDataModule* module);

  engine::IEnumerator Setup(std::shared_ptr<ServerRespond> respond);
  engine::IEnumerator ReSetup(std::shared_ptr<ServerRespond> respond);
  // The request cycle; on return respond holds err, text and mess.
  engine::IEnumerator Post(std::shared_ptr<ServerRespond> respond, std::string path, Form form, bool silent);
  engine::IEnumerator PreProcessServerResult(const Form& form, bool silent);
  engine::IEnumerator PostProcessServerResult(std::shared_ptr<ServerRespond> respond, bool silent);
  // The account login and then the game-server login through the publish kit; parallel callers
  // wait for the one that is running. False when the account login failed.
  engine::IEnumerator ReLogin(std::shared_ptr<bool> loggedIn);
  int32_t ReLoginCount() const { return reLoginCount_; }

  // The detail of a "Banned" reply's mess; none when it holds none.
  static std::optional<BannedDetail> ReadBannedDetail(const std::optional<std::string>& mess);

  // ---- the server's clock ----

  // The server's zone: an ICU zone by id (Windows or IANA), else a fixed offset ("VT").
  class TimeZone {
   public:
    TimeZone() = default;
    TimeZone(std::string id, std::chrono::minutes fallbackOffset);
    const std::string& Id() const { return id_; }
    // Whether the id named a zone ICU knows (otherwise the fixed offset is used).
    bool Resolved() const { return resolved_; }
    // The zone's offset from UTC at the instant, daylight saving included.
    std::chrono::milliseconds OffsetAt(Instant instant) const;
    // The zone's offset from UTC at a wall-clock time of the zone.
    std::chrono::milliseconds OffsetAtLocal(std::chrono::local_time<std::chrono::milliseconds> local) const;
    // The wall-clock time of the zone at the instant.
    std::chrono::local_time<std::chrono::milliseconds> ToLocal(Instant instant) const {
      return std::chrono::local_time<std::chrono::milliseconds>(instant.time_since_epoch() + OffsetAt(instant));
    }

   private:
    std::string id_;
    std::string icuId_;
    bool resolved_ = false;
    std::chrono::minutes fallback_{0};
  };

  // The reply member "_time".
  struct CTimeModified {
    static constexpr int64_t kNoTime = INT64_MIN;
    int64_t time = kNoTime;  // milliseconds since 1970-01-01 UTC
    std::string timezone;
  };

  // The server's time zone, resolved when the zone id last changed.
  static const TimeZone& GetServerTimeZone();
  // The zone id the sign-in reports, with the offset to fall back on when ICU does not know it.
  static void SetServerTimeZone(std::string id, std::chrono::minutes fallbackOffset);

  // The server's difference from the device clock, as the replies' "_time" report it.
  static void SetServerTimeOffset(std::chrono::milliseconds offset);
  static std::chrono::milliseconds ServerTimeOffset();
  // The server's current instant: the device clock plus the server offset.
  static Instant ServerNow();
  // The server's time as a device-local date-time, one second behind ServerNow; the same value
  // for every reader within one frame.
  static CTime::LocalDateTime ServerTime();
  // The next 04:00 and the next Sunday 04:00 of the server zone, as device-local date-times.
  static CTime::LocalDateTime ServerNextGameDay();
  static CTime::LocalDateTime ServerNextGameWeek();
  // The same answers as instants, without the per-frame cache.
  static Instant NextGameDayAfter(Instant serverNow, const TimeZone& zone);
  static Instant NextGameWeekAfter(Instant serverNow, const TimeZone& zone);

  // Applies a reply's "_time": a new zone id re-resolves the zone; a time sets the difference.
  static void ApplyTimeModified(const CTimeModified& modified);
  // The same from the member's JSON text; false (logged, nothing changed) when it is no object
  // or its members have the wrong types.
  static bool ApplyTimeModified(std::string_view json);

  // The device clock (tests replace it; an empty function restores the system clock).
  static void SetDeviceClock(std::function<Instant()> clock);
  static Instant DeviceNow();

 private:
  // The reply's members: mess, the clock and, for a reply without error, the sections; false
  // when a section is not an object (nothing is merged then).
  bool ReadSections(ServerRespond& respond, std::vector<std::pair<IGameServerSaveDataModule*, std::string>>& out);
  engine::IEnumerator WaitForBox(std::string text, std::function<void()> onPress);
  void ReturnToPrepare(bool isLogout);

  bool _init = false;
  std::string lastServerUrl;
  std::unique_ptr<CUserGameSession> userSession_;
  std::unique_ptr<CInventory> inventory_;
  std::unique_ptr<CUnitInventory> unitInventory_;
  std::unique_ptr<CWeaponInventory> weaponInventory_;
  std::unique_ptr<CTeamFormation> teamFormation_;
  std::unique_ptr<CUser> user_;
  std::unique_ptr<CFriendList> friendList_;
  std::unique_ptr<CGameProgress> gameProgress_;
  std::unique_ptr<CStage> stage_;
  std::unique_ptr<CMailbox> mailbox_;
  std::unique_ptr<CLoginEvent> loginEvent_;
  std::shared_ptr<CGacha> gacha_;
  std::shared_ptr<CPurchase> purchase_;
  std::shared_ptr<CGameEvent> gameEvent_;
  std::shared_ptr<CBattlePass> battlePass_;
  std::shared_ptr<CUserReferralCode> userReferralCode_;
  std::shared_ptr<CGuild> guild_;
  std::shared_ptr<CForge> forge_;
  std::shared_ptr<CBranch> branch_;
  std::shared_ptr<CTreasureBox> treasureBox_;
  std::shared_ptr<CMission> mission_;
  std::shared_ptr<CPromotionEvent> promotionEvent_;
  std::shared_ptr<CPVPSeason> pvpSeason_;
  std::shared_ptr<CWantedBoss> wantedBoss_;
  std::unordered_map<std::string, IGameServerSaveDataModule*> saveDataModules_;
  bool reLoginRunning_ = false;
  bool reLoginResult_ = false;
  int32_t reLoginCount_ = 0;
};
