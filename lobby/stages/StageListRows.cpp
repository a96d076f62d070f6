/*
 * Routes a chosen stage by its type, either into the story or to the detail sub page.
 */
#include "lobby/stages/StageListRows.h"

#include "core/cson/CSON.h"
#include "lobby/shell/CLobbyPageBase.h"
#include "lobby/stages/CL_StageSelectPage.h"
#include "lobby/stages/IL_StageSelect_SubPageBase.h"

namespace stagerows {

void OpenStage(CLobbyPageBase& page, const std::shared_ptr<CB_ChapterStageData>& stage) {
  if (!stage) return;
  if (stage->m_type.view() == CB_ChapterStageData::TYPE_STORY) {
    IL_StageSelect_SubPageBase::EnterStory(*stage);
    return;
  }
  // The parameters carry the stage's id, not its record; null and story stages have already
  // returned.
  auto cson = std::make_shared<CSON>();
  cson->SetBoolean("Animated", true);
  cson->SetString("ChapterStageId", stage->m_id);
  page.GoToSubPage("StageDetail", cson);
}

}  // namespace stagerows
