#pragma once
// A timed game event as the server lists it: its kinds, its time range and the parameters of its
// kinds (shops, store packs, event-hub pages, referral campaigns, stamina discounts on stages).
// Two records of the same event id are the same event.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "data/CB_ChapterData.h"
#include "engine/base/EnumNames.h"
#include "engine/base/RecordFields.h"
#include "net/Referral.h"

class CSON;

// How a page's or sale's time range is counted.
enum class EEventDurationType : int32_t { FixedDate = 0, DaysFromAccountCreation = 1, ServerFixedDate = 2 };
CLIENT_ENUM(EEventDurationType, FixedDate, DaysFromAccountCreation, ServerFixedDate);
enum class EBundleType : int32_t { BundleSale = 0, StorePack = 1 };
CLIENT_ENUM(EBundleType, BundleSale, StorePack);

// The stamina rule of a "StageStaminaBonus" event: empty lists match every stage.
struct StageStaminaBonus {
  std::vector<std::string> StageTag;
  std::vector<EStageLevelName> LevelName;
  float Bonus = 1.0f;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(StageStaminaBonus, StageTag).Key("stageTag"),
                      CLIENT_FIELD(StageStaminaBonus, LevelName).Key("levelName"),
                      CLIENT_FIELD(StageStaminaBonus, Bonus).Key("bonus")};
  }
};

// The event hub's page of an "EventPage" event.
struct EventPageEvent {
  std::string id, notificationSource, prefabId, spriteId;
  int64_t start = 0, end = 0;  // milliseconds since 1970 UTC
  EEventDurationType durationType = EEventDurationType::FixedDate;
  int32_t priority = 0;
  std::shared_ptr<CSON> param;
  // The page's window as its provider reads start, end and durationType; not sent by the server.
  std::chrono::sys_time<std::chrono::milliseconds> StartDate{}, EndDate{};

  // Open at the server's current time, both ends excluded.
  bool IsActive() const;
  bool IsActiveAt(std::chrono::sys_time<std::chrono::milliseconds> now) const { return StartDate < now && EndDate > now; }
  // A fixed-date page without an end.
  bool IsNeverEnd() const {
    return end == 0 && (durationType == EEventDurationType::FixedDate || durationType == EEventDurationType::ServerFixedDate);
  }
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(EventPageEvent, id),       CLIENT_FIELD(EventPageEvent, notificationSource),
                      CLIENT_FIELD(EventPageEvent, prefabId), CLIENT_FIELD(EventPageEvent, spriteId),
                      CLIENT_FIELD(EventPageEvent, start),    CLIENT_FIELD(EventPageEvent, end),
                      CLIENT_FIELD(EventPageEvent, durationType), CLIENT_FIELD(EventPageEvent, priority),
                      CLIENT_FIELD(EventPageEvent, param)};
  }
};

// The bundle store's sale of a "StorePack" event.
struct BundleSale {
  std::string id, prefabId, spriteId;
  int64_t start = 0, end = 0;  // milliseconds since 1970 UTC
  std::vector<std::string> productIds;
  double priority = 0;
  EEventDurationType durationType = EEventDurationType::FixedDate;
  EBundleType bundleType = EBundleType::BundleSale;
  std::shared_ptr<CSON> param;
  // The sale's window as its provider works it out; not sent by the server.
  std::chrono::sys_time<std::chrono::milliseconds> StartDate{}, EndDate{};
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(BundleSale, id),         CLIENT_FIELD(BundleSale, prefabId),
                      CLIENT_FIELD(BundleSale, spriteId),   CLIENT_FIELD(BundleSale, start),
                      CLIENT_FIELD(BundleSale, end),        CLIENT_FIELD(BundleSale, productIds),
                      CLIENT_FIELD(BundleSale, priority),   CLIENT_FIELD(BundleSale, durationType),
                      CLIENT_FIELD(BundleSale, bundleType), CLIENT_FIELD(BundleSale, param)};
  }
};

struct GameEventParam {
  double ExpBonus = 0;        // carried
  double ResourcesBonus = 0;  // carried
  std::string ProductCategory;
  ::Referral::ReferralEventParam Referral;
  EventPageEvent EventPage;
  ::BundleSale BundleSale;
  ::StageStaminaBonus StageStaminaBonus;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(GameEventParam, ExpBonus),
                      CLIENT_FIELD(GameEventParam, ResourcesBonus),
                      CLIENT_FIELD(GameEventParam, ProductCategory).Key("productCategory"),
                      CLIENT_FIELD(GameEventParam, Referral).Key("referral"),
                      CLIENT_FIELD(GameEventParam, EventPage).Key("eventPage"),
                      CLIENT_FIELD(GameEventParam, BundleSale).Key("bundleSale"),
                      CLIENT_FIELD(GameEventParam, StageStaminaBonus).Key("stageStaminaBonus")};
  }
};

struct GameEvent {
  using Instant = std::chrono::sys_time<std::chrono::milliseconds>;

  std::string EventId;
  Instant TimeStart{};
  Instant TimeEnd{};
  // The event's kinds ("EventShop", "ArenaPVEShop", "StorePack", "EventPage", "StageStaminaBonus").
  std::vector<std::string> Type;
  GameEventParam Param;
  bool Availability = false;  // carried

  const std::string& GetCacheId() const { return EventId; }
  Instant GetTimeStart() const { return TimeStart; }
  Instant GetTimeEnd() const { return TimeEnd; }
  bool HasType(std::string_view type) const;

  bool Equals(const GameEvent* other) const { return other && (other == this || other->EventId == EventId); }
  friend bool operator==(const GameEvent& a, const GameEvent& b) { return a.EventId == b.EventId; }

  // The events of a JSON array text; none (with the reason in error) when the text is no array or
  // a member has the wrong kind (a time that is no whole number, for one). JSON null is no events.
  static std::optional<std::vector<GameEvent>> FromJson(std::string_view json, std::string* error = nullptr);

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(GameEvent, EventId).Key("eventId"), CLIENT_FIELD(GameEvent, TimeStart).Key("timeStart"),
                      CLIENT_FIELD(GameEvent, TimeEnd).Key("timeEnd"),   CLIENT_FIELD(GameEvent, Type).Key("type"),
                      CLIENT_FIELD(GameEvent, Param).Key("param"),       CLIENT_FIELD(GameEvent, Availability).Key("availability")};
  }
};

template <>
struct std::hash<GameEvent> {
  size_t operator()(const GameEvent& e) const noexcept { return std::hash<std::string>()(e.EventId); }
};
