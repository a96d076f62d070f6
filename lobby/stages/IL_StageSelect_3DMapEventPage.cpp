/*
 * Carries stage availability between the chapter table and a record keyed by stage id: the fill
 * methods write it, and ShowIslandByChapterRecord reads the same ids to set the islands.
 */
#include "lobby/stages/IL_StageSelect_3DMapEventPage.h"

#include "data/CDatabase.h"
#include "lobby/stages/CL_StageSelectPage.h"

std::shared_ptr<CB_ChapterData> IL_StageSelect_3DMapEventPage::HostChapterData() const {
  const std::string id = HostChapterId();
  return id.empty() ? nullptr : CDatabase::Chapter().GetData(id);
}

void IL_StageSelect_3DMapEventPage::FillChapterRecord(const CB_ChapterData& chData, CSON& chapterRecord) {
  for (const auto& stage : chData.m_stage)
    if (stage) chapterRecord.SetBoolean(stage->m_id, stage->Available());
}

void IL_StageSelect_3DMapEventPage::FillChapterStageRecord(const CB_ChapterData& chData, CSON& chapterStageRecord) {
  // Only gate stages count, and their level id is the id of the chapter they lead to. All those
  // chapters write into one flat record.
  for (const auto& gate : chData.m_stage) {
    if (!gate || gate->m_type != CB_ChapterStageData::TYPE_CHAPTER) continue;
    std::shared_ptr<CB_ChapterData> target = CDatabase::Chapter().GetData(gate->m_levelId.str());
    if (!target) continue;
    FillChapterRecord(*target, chapterStageRecord);
  }
}

void IL_StageSelect_3DMapEventPage::ShowIslandByChapterRecord(const CB_ChapterData& chData, const CSON& chapterRecord) {
  IL_StageSelect_3DMapController* controller = MapController.Get();
  if (!controller) return;
  // Without animation each island changes at once, so a connector appears when the last island on
  // its line is shown.
  for (const auto& stage : chData.m_stage)
    if (stage) controller->ShowIsland(stage->m_id, chapterRecord.GetBoolean(stage->m_id, false), false);
}
