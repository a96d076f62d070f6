#pragma once
// The chapter banner of the older stage lists and chapter entries. A chapter's time limit: the end
// of its event when its parameter "Event" names one, the end of the game day for an event
// chapter, none for the others. The looks of main and event chapters derive from it.
#include <memory>
#include <string>

#include "data/CB_ChapterData.h"
#include "engine/base/EnumNames.h"
#include "engine/object/MonoBehaviour.h"

class CL_StageSelect_StagePanel_ChapterBanner : public engine::MonoBehaviour {
 public:
  enum class TimeLimitType : int32_t { NoLimit = 0, EndOfToday = 1, EndOfEvent = 2 };

  // The chapter's time limit, and the event id when the limit is the event's end.
  static TimeLimitType TimeLimitOf(const CB_ChapterData& chapter, std::string* eventId);

  virtual void SetUp(const std::shared_ptr<CB_ChapterData>& chapter, TimeLimitType timeLimitType, const std::string& eventId) {}
  virtual void SetMode(bool active) {}
};
CLIENT_ENUM(CL_StageSelect_StagePanel_ChapterBanner::TimeLimitType, NoLimit, EndOfToday, EndOfEvent);
