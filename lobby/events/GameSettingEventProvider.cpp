/*
 * Turns the "Events" array of the game settings into event page records, and holds the rule that
 * turns a duration kind and two numbers into a window, which the server provider uses too.
 * GetAllEventInfos clears and refills one list, so a reference kept from an earlier call shows the
 * new content. Windows counted in days follow the account signed in at the time of the call.
 */
#include "lobby/events/GameSettingEventProvider.h"

#include <algorithm>
#include <charconv>

#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "core/cson/CSON.h"
#include "data/CGameSetting.h"
#include "player/CPlayerInfo.h"

namespace {

using Instant = GameSettingEventProvider::Instant;

// The account's creation as an instant; the earliest instant when nobody is signed in.
Instant AccountCreated() {
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  if (!info || !info->AccountInfo()) return GameSettingEventProvider::kMinInstant;
  // CreatedAt is a local clock reading, so the offset is taken off to get an instant: 09:00 at
  // UTC+9 becomes 00:00 UTC.
  const auto local = info->AccountInfo()->CreatedAt.time_since_epoch();
  return Instant(local - CTime::LocalOffsetAt(local.count()));
}

int64_t LongOf(CSON& object, std::string_view key) {
  // A missing key and a null element both read as 0, which on fixed dates means an open window
  // when Start and End are both absent.
  if (!object.ContainsKey(key)) return 0;
  auto e = object.Item(key);
  return e ? e->Long() : 0;
}

}  // namespace

void GameSettingEventProvider::SetDates(EventPageEvent& page, EEventDurationType type, int64_t start, int64_t end) {
  SetDates(page.StartDate, page.EndDate, type, start, end);
}

void GameSettingEventProvider::SetDates(Instant& startDate, Instant& endDate, EEventDurationType type, int64_t start,
                                        int64_t end) {
  using std::chrono::milliseconds;
  switch (type) {
    case EEventDurationType::FixedDate:
      // Both must be 0. A start of 0 with an end of 86400000 is an ordinary window, from 1 to 2
      // January 1970.
      if (start == 0 && end == 0) {
        startDate = kMinInstant;
        endDate = kMaxInstant;
      } else {
        startDate = Instant(milliseconds(start));
        endDate = Instant(milliseconds(end));
      }
      return;
    case EEventDurationType::DaysFromAccountCreation: {
      // Days far beyond any calendar are held to its ends rather than overflowing.
      constexpr int64_t kMaxDays = 3'000'000;
      // An account created on 1 March at 10:00 with start 0 and end 7 gives 1 March 10:00 to 8
      // March 10:00. With nobody signed in, the same numbers give the first week of year 1.
      const Instant created = AccountCreated();
      startDate = created + std::chrono::days(std::clamp<int64_t>(start, -kMaxDays, kMaxDays));
      endDate = created + std::chrono::days(std::clamp<int64_t>(end, -kMaxDays, kMaxDays));
      return;
    }
    default:
      startDate = endDate = kMinInstant;
  }
}

engine::IEnumerator GameSettingEventProvider::SetUp() { co_return; }

const std::vector<std::shared_ptr<EventPageEvent>>& GameSettingEventProvider::GetAllEventInfos() {
  _events.clear();
  auto setting = CGameSetting::Get();
  // The list is already empty here, so settings that lack any level of the path give no pages
  // rather than those of the last call.
  if (!setting || !setting->GameConstant || !setting->GameConstant->ContainsKey("Event")) return _events;
  auto event = setting->GameConstant->GetObject("Event");
  if (!event || !event->ContainsKey("Events")) return _events;
  auto list = event->GetArray("Events");
  if (!list) return _events;
  for (const auto& element : list->Elements()) {
    if (!element || element->ElementType() != CSON::Element::EElementType::OBJECT) continue;
    std::shared_ptr<CSON> e = element->Object();
    // A kind given by name or by number; anything else counts on fixed dates.
    EEventDurationType type = EEventDurationType::FixedDate;
    const std::string typeText = e->GetString("DurationType", "");
    if (auto named = enumnames::Parse<EEventDurationType>(typeText)) {
      type = *named;
    } else {
      int32_t number = 0;
      const char* end = typeText.data() + typeText.size();
      auto [at, ec] = std::from_chars(typeText.data(), end, number);
      // The whole text must be the number: "2x" stays on fixed dates. A number that matches no
      // kind is still cast, and SetDates then gives it the closed window.
      if (ec == std::errc() && at == end && !typeText.empty()) type = static_cast<EEventDurationType>(number);
    }
    if (type == EEventDurationType::ServerFixedDate) {
      CLog::L(CLog::LogLevel::Error, "Invalid duration type for this provider: ServerFixedDate, skipping this event", "GameEvent");
      continue;
    }
    auto page = std::make_shared<EventPageEvent>();
    // Start and End are milliseconds since 1970 for fixed dates but whole days for account-based
    // pages.
    SetDates(*page, type, LongOf(*e, "Start"), LongOf(*e, "End"));
    page->id = e->GetString("Id", "");
    page->notificationSource = e->GetString("NotificationSource", "");
    page->param = e->ContainsKey("Param") ? e->GetObject("Param") : nullptr;
    page->spriteId = e->GetString("SpriteId", "");
    page->prefabId = e->GetString("PrefabId", "");
    _events.push_back(std::move(page));
  }
  return _events;
}
