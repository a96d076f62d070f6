#pragma once
// One entry of the event schedule: an event chapter's banner, name, opening times (a text per
// chapter, never computed) and the items it drops.
#include <memory>
#include <string>
#include <vector>

#include "assets/loading/CLoadHelper.h"
#include "data/CB_ChapterData.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/views/CItemView.h"
#include "ui/widgets/BaseItemModel.h"
#include "ui/widgets/BaseScrollViewItem.h"
#include "ui/widgets/CUI_Transition.h"

class CL_StageSelect_EventTimeList_ChapterInfo_ItemModel : public BaseItemModel {
 public:
  explicit CL_StageSelect_EventTimeList_ChapterInfo_ItemModel(std::shared_ptr<CB_ChapterData> chapter)
      : ChapterData(std::move(chapter)) {}
  std::shared_ptr<CB_ChapterData> ChapterData;
};

class CL_StageSelect_EventTimeList_ChapterInfo
    : public engine::Cloneable<CL_StageSelect_EventTimeList_ChapterInfo,
                               BaseScrollViewItem<CL_StageSelect_EventTimeList_ChapterInfo_ItemModel>> {
 public:
  using BannerLoader = CLoadHelper<engine::SpriteAsset>;
  static constexpr float kBannerFade = 0.3f;

  // The banner's image (the sprite assigner's target).
  engine::Ref<engine::Image> Banner;
  engine::Ref<engine::Text> ChapterName;
  engine::Ref<engine::Text> ChapterTime;
  std::vector<engine::Ref<CItemView>> itemViews;
  engine::Ref<CUI_Transition> transition;
  static constexpr auto Fields() {
    using I = CL_StageSelect_EventTimeList_ChapterInfo;
    return record::FieldList{CLIENT_FIELD(I, Banner), CLIENT_FIELD(I, ChapterName), CLIENT_FIELD(I, ChapterTime),
                             CLIENT_FIELD(I, itemViews), CLIENT_FIELD(I, transition)};
  }

  void OnSetData(const std::shared_ptr<CL_StageSelect_EventTimeList_ChapterInfo_ItemModel>& model,
                 int32_t slotId) override;

  // The opening-time text of a chapter: the text "Stage.<chapter id>.EventTime".
  static std::string EventTimeText(const std::string& chapterId);
  // The item ids of a chapter's "Drops", in order (none without the parameter).
  static std::vector<std::string> Drops(const CB_ChapterData& chapter);

  const std::string& ChapterRowId() const { return _chapterRowId; }
  const std::string& BannerId() const { return bannerId_.value; }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  // A copy (an instantiated template) starts without the original's load and subscription.
  template <class T>
  struct NotCopied {
    NotCopied() = default;
    NotCopied(const NotCopied&) {}
    NotCopied& operator=(const NotCopied&) { return *this; }
    T value{};
  };
  void ReleaseBanner();

  std::string _chapterRowId;
  NotCopied<std::shared_ptr<BannerLoader>> bannerLoader;
  NotCopied<std::string> bannerId_;
  NotCopied<int> languageHandle_;
};
