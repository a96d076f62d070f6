/*
 * Holds the list that references join and leave as they are enabled and disabled; it is created on
 * first use and dropped on destruction.
 */
#include "ui/tutorial/QvTutorialRefCollector.h"

#include <algorithm>

#include "core/base/CLog.h"

CLIENT_REGISTER_COMPONENT(QvTutorialRefCollector);

std::vector<engine::Ref<QvTutorialGORef>>& QvTutorialRefCollector::AllRefList() {
  if (!allRefList_) {
    CLog::Debug("Create list");
    allRefList_.emplace();
  }
  return *allRefList_;
}

void QvTutorialRefCollector::AddToList(QvTutorialGORef* newGORef) {
  if (!newGORef) return;
  auto& list = AllRefList();
  // A reference already listed keeps its place, which matters because GetRef returns the earliest
  // match.
  for (const auto& ref : list)
    if (ref.Get() == newGORef) return;
  list.emplace_back(newGORef);
}

void QvTutorialRefCollector::RemoveFromList(QvTutorialGORef* ref) {
  auto& list = AllRefList();
  auto it = std::find_if(list.begin(), list.end(), [ref](const engine::Ref<QvTutorialGORef>& r) { return r.Get() == ref; });
  // Removing a reference that is not listed only logs a warning and leaves the list as it was.
  if (it == list.end()) {
    CLog::Warn("Remove not Successful - " + (ref ? ref->name() : std::string("null")));
    return;
  }
  list.erase(it);
}

void QvTutorialRefCollector::OnDestroy() {
  if (allRefList_) allRefList_->clear();
  allRefList_.reset();
  CSingleton::OnDestroy();
}
