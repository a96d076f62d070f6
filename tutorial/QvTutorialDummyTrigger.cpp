/*
 * Starts the chapter selected by playIndex each time it is enabled and logs its finish, holding at
 * most one subscription to the manager.
 */
#include "tutorial/QvTutorialDummyTrigger.h"

#include "core/base/CLog.h"
#include "engine/base/Ref.h"
#include "tutorial/QvTutorialMasterManager.h"

CLIENT_REGISTER_COMPONENT(QvTutorialDummyTrigger);

void QvTutorialDummyTrigger::Unsubscribe() {
  // An id of 0 means no subscription, so repeated calls do nothing; the manager may already be
  // gone when this runs.
  if (subscription_)
    if (QvTutorialMasterManager* manager = QvTutorialMasterManager::Instance()) manager->OnChapterFinish.Remove(subscription_);
  subscription_ = 0;
}

void QvTutorialDummyTrigger::OnEnable() {
  QvTutorialMasterManager* manager = QvTutorialMasterManager::Instance();
  if (!manager) {
    CLog::Error("QvTutorialMasterManager.Instance == null, tutorial trigger ignored");
    return;
  }
  // The sign is tested before the cast, which would turn -1 into a huge index.
  if (playIndex < 0 || static_cast<size_t>(playIndex) >= chapterID.size()) {
    CLog::Error("Tutorial trigger: play index " + std::to_string(playIndex) + " is outside its chapter list");
    return;
  }
  const std::string id = chapterID[static_cast<size_t>(playIndex)];
  // Dropping the earlier subscription keeps a re-enabled trigger from logging twice. The new one
  // is added before the start, so even an immediate finish is logged.
  Unsubscribe();
  subscription_ = manager->OnChapterFinish.Add([id] { CLog::Debug(id + " - tutorial finished"); });
  manager->StartPlayChapterNow(id);
}

void QvTutorialDummyTrigger::OnDestroy() { Unsubscribe(); }
