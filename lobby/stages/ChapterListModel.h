#pragma once
// The item model of the older chapter and group lists: an entry is either a chapter, pressed with
// its chapter callback, or a group of chapters, pressed with its group callback.
#include <functional>
#include <memory>
#include <string>

#include "data/CB_ChapterData.h"
#include "ui/widgets/BaseItemModel.h"

class ChapterListModel : public BaseItemModel {
 public:
  using ChapterCallback = std::function<void(const std::shared_ptr<CB_ChapterData>&)>;
  using GroupCallback = std::function<void(const std::string&)>;

  ChapterListModel(std::shared_ptr<CB_ChapterData> chapter, ChapterCallback callback)
      : ChapterButtonCallback(std::move(callback)), ChapterData(std::move(chapter)) {}
  ChapterListModel(std::string groupId, GroupCallback callback)
      : GroupButtonCallback(std::move(callback)), GroupId(std::move(groupId)) {}

  ChapterCallback ChapterButtonCallback;
  GroupCallback GroupButtonCallback;
  std::shared_ptr<CB_ChapterData> ChapterData;
  std::string GroupId;

  bool IsGroup() const { return !GroupId.empty(); }
};
