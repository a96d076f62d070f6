#pragma once
// The banner of an event chapter in the older lists: its name and the time left until its limit
// (the event's end, the end of the game day, or nothing), redrawn every 50 frames.
#include <memory>
#include <string>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/ui/Text.h"
#include "lobby/stages/CL_StageSelect_StagePanel_ChapterBanner.h"

class CL_StageSelect_StagePanel_ChapterBanner_Event
    : public engine::Cloneable<CL_StageSelect_StagePanel_ChapterBanner_Event, CL_StageSelect_StagePanel_ChapterBanner> {
 public:
  engine::Ref<engine::Image> Banner;
  engine::Ref<engine::Text> ChapterName;
  engine::Ref<engine::Text> TimeLeft;
  static constexpr auto Fields() {
    using B = CL_StageSelect_StagePanel_ChapterBanner_Event;
    return record::FieldList{CLIENT_FIELD(B, Banner), CLIENT_FIELD(B, ChapterName), CLIENT_FIELD(B, TimeLeft)};
  }

  void SetUp(const std::shared_ptr<CB_ChapterData>& chapter, TimeLimitType timeLimitType, const std::string& eventId) override;
  TimeLimitType timeLimitType() const { return _timeLimitType; }
  // The seconds left until the limit (never below zero).
  int64_t SecondsLeft() const;
  void UpdateTimeLeft();

 protected:
  void Update() override;

 private:
  TimeLimitType _timeLimitType = TimeLimitType::EndOfToday;
  std::string _eventId;
  bool setUp_ = false;
};
