#pragma once
// The chapter banner of the older stage lists and chapter entries. A chapter's time limit: the end
// of its event when its parameter "Event" names one, the end of the game day for an event
// chapter, none for the others. The looks of main and event chapters derive from it.
#include <memory>
#include <string>

#include "data/CB_ChapterData.h"
#include "engine/base/EnumNames.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/ui/Image.h"

class CL_StageSelect_StagePanel_ChapterBanner : public engine::MonoBehaviour {
 public:
  enum class TimeLimitType : int32_t { NoLimit = 0, EndOfToday = 1, EndOfEvent = 2 };

  // The chapter's time limit, and the event id when the limit is the event's end.
  static TimeLimitType TimeLimitOf(const CB_ChapterData& chapter, std::string* eventId);

  virtual void SetUp(const std::shared_ptr<CB_ChapterData>& chapter, TimeLimitType timeLimitType, const std::string& eventId) {}
  virtual void SetMode(bool active) {}

  // The id of the sprite shown now (empty: none asked for).
  const std::string& BannerSpriteId() const { return bannerId_; }

 protected:
  // Clears the image and, when the chapter names a "Banner", loads that sprite (its id as it
  // stands, with no language code); the image is transparent until the sprite is set, and the
  // sprite is held until another is asked for or the banner goes.
  void LoadBanner(engine::Image* image, const CB_ChapterData& chapter);
  void OnDestroy() override { heldBanner_.reset(); }

 private:
  static engine::IEnumerator LoadBannerTask(engine::Ref<CL_StageSelect_StagePanel_ChapterBanner> self,
                                            engine::Ref<engine::Image> image, std::string id);
  std::string bannerId_;
  std::shared_ptr<void> heldBanner_;
};
CLIENT_ENUM(CL_StageSelect_StagePanel_ChapterBanner::TimeLimitType, NoLimit, EndOfToday, EndOfEvent);
