#pragma once
// The base of the stage select sub pages whose event chapter is shown on the 3D island map: it
// names the chapter whose stages are the islands and keeps availability records, data objects
// of stage id to whether the stage was available, so that a page can find the stages that opened
// since it last looked and show the islands as a record says.
#include <memory>
#include <string>

#include "core/cson/CSON.h"
#include "data/CB_ChapterData.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "lobby/stages/IL_StageSelect_3DMapController.h"
#include "lobby/stages/IL_StageSelect_SubPageBase.h"

class IL_StageSelect_3DMapEventPage : public IL_StageSelect_SubPageBase {
 public:
  engine::Ref<IL_StageSelect_3DMapController> MapController;

  virtual std::string HostChapterId() const = 0;
  // The host chapter from the chapter table, or null.
  std::shared_ptr<CB_ChapterData> HostChapterData() const;

  // Each stage of the chapter: whether it is available now.
  static void FillChapterRecord(const CB_ChapterData& chData, CSON& chapterRecord);
  // Each stage of every chapter a gate stage of chData leads to: whether it is available now.
  static void FillChapterStageRecord(const CB_ChapterData& chData, CSON& chapterStageRecord);
  // Shows each island of the chapter as the record says (hidden when the record has no boolean).
  void ShowIslandByChapterRecord(const CB_ChapterData& chData, const CSON& chapterRecord);
};
