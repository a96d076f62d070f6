#include "lobby/stages/CL_StageSelect_StagePanel_ChapterBanner.h"

#include "core/cson/CSON.h"

CL_StageSelect_StagePanel_ChapterBanner::TimeLimitType CL_StageSelect_StagePanel_ChapterBanner::TimeLimitOf(
    const CB_ChapterData& chapter, std::string* eventId) {
  const std::string event = chapter.m_param()->GetString("Event", "");
  if (eventId) *eventId = event;
  if (!event.empty()) return TimeLimitType::EndOfEvent;
  return chapter.m_type == CB_ChapterData::TYPE_EVENT ? TimeLimitType::EndOfToday : TimeLimitType::NoLimit;
}
