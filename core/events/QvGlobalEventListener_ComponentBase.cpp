/*
 * Adds the component to the current bus or takes it off. Without a bus it logs and does not retry,
 * so a listener enabled too early must be added again later.
 */
#include "core/events/QvGlobalEventListener_ComponentBase.h"

#include "core/base/CLog.h"

void QvGlobalEventListener_ComponentBase::AddToGlobalListenerList() {
  QvGlobalEventManager* manager = QvGlobalEventManager::Instance();
  if (!manager) {
    CLog::Error("QvGlobalEventManager.Instance is null, abort");
    return;
  }
  manager->AddNewListener(this);
}

void QvGlobalEventListener_ComponentBase::RemoveFromGlobalListenerList() {
  QvGlobalEventManager* manager = QvGlobalEventManager::Instance();
  if (!manager) {
    CLog::Error("QvGlobalEventManager.Instance is null, abort");
    return;
  }
  manager->RemoveListener(this);
}
