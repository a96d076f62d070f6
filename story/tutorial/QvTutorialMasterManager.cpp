/*
 * Keeps the id of the chapter that plays, accepting only ids listed in chapterIds, and raises
 * OnChapterFinish when it ends.
 */
#include "story/tutorial/QvTutorialMasterManager.h"

#include <algorithm>

#include "core/base/CLog.h"
#include "engine/assets/ComponentRegistry.h"

CLIENT_REGISTER_COMPONENT(QvTutorialMasterManager);

void QvTutorialMasterManager::StartPlayChapterNow(const std::string& chapterId) {
  if (std::find(chapterIds.begin(), chapterIds.end(), chapterId) == chapterIds.end()) {
    CLog::Error("Tutorial chapter not found: " + chapterId + ", abort");
    return;
  }
  playing_ = chapterId;
}

void QvTutorialMasterManager::FinishChapter() {
  // A second call for the same chapter raises no second event.
  if (!playing_) return;
  // Cleared before the event, so a handler sees no chapter playing and can start the next one
  // without it being wiped here.
  playing_.reset();
  OnChapterFinish.Invoke();
}
