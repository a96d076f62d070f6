#pragma once
// The player's forge: the running forge requests, how often each recipe and product was forged
// (all time, this game day, this game week), the forge experience with the level and slot count
// that follow from it, and the forge operations. The requests and summaries live in memory and come
// only from the "_forge" sections of the server's replies; the save record keeps the experience,
// the bought extra slots and the local request counter. The server decides every outcome: this
// part mirrors it and checks preconditions before a request is sent.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/crypto/CTime.h"
#include "engine/base/EnumNames.h"
#include "engine/base/Event.h"
#include "engine/loop/IEnumerator.h"
#include "core/base/COperationResult.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CInventory.h"
#include "player/CPlayerInfo_LocalSaveClass.h"
#include "player/CSaveManager.h"

class CRecipeData;

class CPlayerInfo::CForge : public CPlayerInfo::LocalSaveClass<CSaveManager::Forge_SaveFile> {
 public:
  using SavedRequest = CSaveManager::Forge_SaveFile::ForgeRequest;

  enum class EForgeType : int32_t { NORMAL = 0, PREMIUM = 1, TOP = 2 };
  // Weapon qualities; the last name is spelled as the saved data and the tables spell it.
  enum class EWeaponQuality : int32_t { POOR = 0, NORMAL = 1, GOOD = 2, GREAT = 3, PREFECT = 4, NONE = 5 };

  static constexpr const char* FORGE_NORMAL = "normal";
  static constexpr const char* FORGE_PREMIUM = "prem";
  static constexpr const char* FORGE_TOP = "top";
  // The wire text of a forge type ("normal" for anything but the two others).
  static const char* WireText(EForgeType type);
  // The type of a wire text; none for an unknown text.
  static std::optional<EForgeType> ParseWireText(std::string_view text);

  class ForgeRequest {
   public:
    virtual ~ForgeRequest() = default;
    virtual std::string ForgeRequestId() const = 0;

    EForgeType ForgeType = EForgeType::NORMAL;
    std::string RecipeId;
    CTime::LocalDateTime TimeStart = CTime::MinValue;
    CTime::TimeSpan TimeNeed = CTime::TimeSpan::min();
    EWeaponQuality WeaponQuality = EWeaponQuality::NONE;
    std::string WeaponInvId;
    bool FirstTimeExp = false;
    bool FirstTimePerfectExp = false;

    CTime::LocalDateTime TimeEnd() const { return TimeStart + TimeNeed; }
    // True while the request is still RUNNING (its end at or after the server time), false once
    // the server time has passed the end. The name reads the other way round, but the redeem
    // checks and the forge pages are written against this sense, so it stays.
    bool IsEnded() const;
    // Magic bars that finish the request now: 3 a minute of remaining time, rounded up; zero or
    // less once the request is past its end.
    int32_t SkipMagicBarCount() const;
  };
  class ForgeRequestConcrete : public ForgeRequest {
   public:
    std::string _ForgeRequestId;
    std::string ForgeRequestId() const override { return _ForgeRequestId; }
    static std::shared_ptr<ForgeRequestConcrete> FromSavedItem(const SavedRequest& saved);
    SavedRequest ToSavedItem() const;
  };

  struct ForgeSummary {
    std::string RecipeId, Product;
    int32_t Count = 0;
    int32_t Quality0 = 0, Quality1 = 0, Quality2 = 0, Quality3 = 0, Quality4 = 0;
    // Quality1..Quality4 for the qualities 1 to 4, Quality0 for any other value.
    int32_t GetWeaponQualityCount(EWeaponQuality quality) const;
  };
  using SummaryPtr = std::shared_ptr<ForgeSummary>;
  using RequestPtr = std::shared_ptr<ForgeRequest>;

  // ---- operations: made by the part, run (their Request-like task) and read by the caller, who
  // keeps the object alive until the task has ended ----
  class COperation_Forge : public COperationResult {
   public:
    static constexpr const char* ERROR_MATERIAL_NOT_ENOUGH = "ERROR_MATERIAL_NOT_ENOUGH";
    static constexpr const char* ERROR_FORGE_NOT_AVAILABLE = "ERROR_FORGE_NOT_AVAILABLE";
    static constexpr const char* ERROR_FORGE_COLLECTED = "ERROR_FORGE_COLLECTED";
    static constexpr const char* ERROR_FORGE_NOT_COMPLETE = "ERROR_FORGE_NOT_COMPLETE";
    static constexpr const char* ERROR_COIN_NOT_ENOUGH = "ERROR_COIN_NOT_ENOUGH";
    static constexpr const char* ERROR_FORGE_LEVEL_NOT_AVAILABLE = "ERROR_FORGE_LEVEL_NOT_AVAILABLE";
    struct RespondType {
      std::vector<std::string> requestIds;
    };
    // Refuses a recipe above the forge level without asking the server; the slot, coin and
    // material checks are ForgeRequestable's, made by the caller first.
    engine::IEnumerator Forge(std::shared_ptr<CRecipeData> recipe, int32_t count, EForgeType type);
    std::optional<RespondType> Result;
    CPlayerInfo* PlayerInfo = nullptr;
  };
  struct RedeemRespond {
    struct ForgeExpEvent {
      std::string eventName;
      int32_t exp = 0;
    };
    std::vector<ForgeExpEvent> gainForgeExp;
    std::string weaponInvId;
  };
  class COperation_RedeemForge : public COperationResult {
   public:
    static constexpr const char* ERROR_MATERIAL_NOT_ENOUGH = "ERROR_MATERIAL_NOT_ENOUGH";
    static constexpr const char* ERROR_FORGE_NOT_AVAILABLE = "ERROR_FORGE_NOT_AVAILABLE";
    static constexpr const char* ERROR_FORGE_COLLECTED = "ERROR_FORGE_COLLECTED";
    static constexpr const char* ERROR_FORGE_NOT_COMPLETE = "ERROR_FORGE_NOT_COMPLETE";
    // Unknown request: collected; still running: not complete; neither reaches the server.
    engine::IEnumerator RedeemForge(std::string requestId);
    std::optional<RedeemRespond> Result;
    CPlayerInfo* PlayerInfo = nullptr;
  };
  class COperation_RedeemForgeMultiple : public COperationResult {
   public:
    static constexpr const char* ERROR_MATERIAL_NOT_ENOUGH = "ERROR_MATERIAL_NOT_ENOUGH";
    static constexpr const char* ERROR_FORGE_NOT_AVAILABLE = "ERROR_FORGE_NOT_AVAILABLE";
    static constexpr const char* ERROR_FORGE_COLLECTED = "ERROR_FORGE_COLLECTED";
    static constexpr const char* ERROR_FORGE_NOT_COMPLETE = "ERROR_FORGE_NOT_COMPLETE";
    // Sends only the ids of cached requests that have finished, in the caller's order (the
    // request goes out even when none is left).
    engine::IEnumerator RedeemForgeMultiple(std::vector<std::string> requestIds);
    // The ids that were sent.
    std::vector<std::string> Sent;
    std::optional<std::vector<RedeemRespond>> Result;
    CPlayerInfo* PlayerInfo = nullptr;
  };

  using LocalSaveClass::LocalSaveClass;

  // ---- the cache, filled by the "_forge" section writer ----
  void ClearCache();
  void CacheForgeTime();
  void CacheForgeSummary(const ForgeSummary& summary);
  void CacheForgeSummaryDaily(const ForgeSummary& summary);
  void CacheForgeSummaryWeekly(const ForgeSummary& summary);
  void ClearForgeSummaryDailyCache();
  void ClearForgeSummaryWeeklyCache();
  void CacheForgeRequest(const SavedRequest& saved);
  void RemoveCachedForgeRequest(std::string_view requestId);

  // ---- queries ----
  RequestPtr GetForgeRequest(std::string_view requestId) const;
  std::vector<RequestPtr> GetAllForgeRequest() const;
  // The period's summaries by recipe; the daily and weekly ones read empty once the game day or
  // week that was current at the server's last clear has passed.
  std::vector<SummaryPtr> GetAllHistory(CInventory::EInventoryType period) const;
  bool ProductHistoryExist(std::string_view productId) const;
  bool RecipeHistoryExist(std::string_view recipeId) const;
  bool RecipeForgingExist(std::string_view recipeId) const;
  bool RecipeHistoryExistQuality(std::string_view recipeId, EWeaponQuality quality) const;
  // Forge level, a free slot for each of count, the coins and every material for count requests.
  bool ForgeRequestable(const CRecipeData& recipe, int32_t count) const;
  int32_t ForgeLevel() const;
  int32_t MaxForgeRequest() const;
  int32_t AddableForgeSlot() const;
  int32_t ForgeExp() const;

  engine::Event<int32_t, int32_t, int32_t, int32_t> OnForgeLevelUp;
  void InvokeOnForgeLevelUp(int32_t prevLevel, int32_t newLevel, int32_t prevSlots, int32_t newSlots);

  std::shared_ptr<COperation_Forge> Forge();
  std::shared_ptr<COperation_RedeemForge> RedeemForge();
  std::shared_ptr<COperation_RedeemForgeMultiple> RedeemForgeMultiple();

  // A local draw of a weapon quality by the forge type's odds (the server's draw is what counts).
  // r is drawn uniformly from 1 to 100; QualityForRoll gives the quality of one roll.
  static EWeaponQuality GetRandomQuality(EForgeType type);
  static EWeaponQuality QualityForRoll(EForgeType type, int32_t roll);

  // A local request outside the server's flow: gets the next local id and is appended to the
  // save record (not to the running requests).
  std::shared_ptr<ForgeRequestConcrete> AddRequest(std::shared_ptr<ForgeRequestConcrete> request);

  CTime::LocalDateTime inventoryCacheTime = kTimeMax;
  CTime::LocalDateTime inventoryNextDayTime = kTimeMax;
  CTime::LocalDateTime inventoryNextWeekTime = kTimeMax;
  static constexpr CTime::LocalDateTime kTimeMax =
      CTime::LocalDateTime(std::chrono::milliseconds(253402300799999LL));

 protected:
  // Another player's files were dropped: their requests and summaries go with them.
  void OnReset() override;

 private:
  struct SummaryMaps {
    std::map<std::string, SummaryPtr, std::less<>> byRecipe, byProduct;
    void Put(const ForgeSummary& s);
    void Clear() {
      byRecipe.clear();
      byProduct.clear();
    }
  };
  std::map<std::string, RequestPtr, std::less<>> _forgeRequestCache;
  SummaryMaps _all, _daily, _weekly;
};

CLIENT_ENUM(CPlayerInfo::CForge::EForgeType, NORMAL, PREMIUM, TOP);
CLIENT_ENUM(CPlayerInfo::CForge::EWeaponQuality, POOR, NORMAL, GOOD, GREAT, PREFECT, NONE);
