#pragma once
// The event pages of the game settings ("Event" / "Events"). Their priority is 0, and a page with
// neither start nor end on fixed dates is always open. Server-dated pages have no server event to
// take their window from here, so they are left out with an error line.
#include "lobby/events/IEventPageEventProvider.h"

class GameSettingEventProvider : public IEventPageEventProvider {
 public:
  void Init() override {}
  engine::IEnumerator SetUp() override;
  const std::vector<std::shared_ptr<EventPageEvent>>& GetAllEventInfos() override;

  using Instant = std::chrono::sys_time<std::chrono::milliseconds>;
  static constexpr Instant kMinInstant = Instant(std::chrono::sys_days{std::chrono::year{1} / 1 / 1}.time_since_epoch());
  // The last millisecond of year 9999.
  static constexpr Instant kMaxInstant = Instant(std::chrono::sys_days{std::chrono::year{9999} / 12 / 31}.time_since_epoch()) +
                                         std::chrono::hours(24) - std::chrono::milliseconds(1);
  // The window of a page counted on fixed dates (both 0: always open) or in days from the
  // account's creation; any other kind gives a window that is never open.
  static void SetDates(EventPageEvent& page, EEventDurationType type, int64_t start, int64_t end);
  // The same rule for any dated record (the store packs read their windows alike).
  static void SetDates(Instant& startDate, Instant& endDate, EEventDurationType type, int64_t start, int64_t end);

 private:
  std::vector<std::shared_ptr<EventPageEvent>> _events;
};
