/*
 * Titles a main chapter's banner with its formatted number, a space and its name, then loads its
 * image; the time limit and event id play no part here.
 */
#include "lobby/stages/CL_StageSelect_StagePanel_ChapterBanner_Main.h"

#include "engine/assets/ComponentRegistry.h"
#include "data/CLocalizationManager.h"

CLIENT_REGISTER_COMPONENT(CL_StageSelect_StagePanel_ChapterBanner_Main);

void CL_StageSelect_StagePanel_ChapterBanner_Main::SetUp(const std::shared_ptr<CB_ChapterData>& chapter,
                                                         TimeLimitType /*timeLimitType*/, const std::string& /*eventId*/) {
  // Without a chapter the text and image keep what they showed before.
  if (!chapter) return;
  if (engine::Text* t = ChapterName.Get())
    t->text(CLocalizationManager::GetFormattedString("Lobby.StageSelect.ChapterNumber", {chapter->ChapterNumber()}) + " " +
            chapter->ChapterName());
  LoadBanner(Banner.Get(), *chapter);
}
