/*
 * Clears the lobby's page history and walks the lobby to the chapter 1 stage page in three moves,
 * the last one carrying the chapter and level as options.
 */
#include "story/tutorial/QvTutorialChapterActions.h"

#include "core/cson/CSON.h"
#include "lobby/CUI_URL.h"
#include "lobby/shell/CLobbyManager.h"
#include "story/tutorial/QvTutorialChapterLogic.h"

namespace qv_tutorial_actions {

void EmptyHistory() {
  if (auto* history = CLobbyManager::History()) history->Clear();
}

void ChapterOneStagePage() {
  EmptyHistory();
  QvTutorialChapterLogic::goToURL("Lobby/StageSelect");
  QvTutorialChapterLogic::goToURL("Lobby/StageSelect/Stage");
  CSON::CSONPtr options = CSON::New();
  options->SetBoolean("Animated", true);
  options->SetString("Chapter", "_Chapter_1");
  options->SetString("StageLevel", "NORMAL");
  // Called directly because goToURL builds its own options holding only "Animated", which would
  // leave out the chapter and level.
  CUI_URL::Go("Lobby/StageSelect/Main/Stage", options);
}

}  // namespace qv_tutorial_actions
