/*
 * Plays the announcement of a recipe's blueprint and answers the caller when it ends. Play queues
 * the callback and starts the prefab, whose OnAllFinished leads through OnFinish to the oldest
 * callback, so plays and callbacks must stay in step.
 */
#include "ui/presentations/CL_GetNewBlueprintPage.h"

#include <utility>

#include "engine/base/Debug.h"
#include "ui/presentations/QvAnnouncementPages.h"

CLIENT_REGISTER_COMPONENT(CL_GetNewBlueprintPage);

engine::IEnumerator CL_GetNewBlueprintPage::CreateInstance() {
  return QvAnnouncementPages::CreateInstance<CL_GetNewBlueprintPage>(kTemplateId, false, true);
}

void CL_GetNewBlueprintPage::Play(const std::string& recipeId, std::function<void()> callback) {
  QvNewBluePrintUnlockedPrefab* prefab = GetNewBlueprint.Get();
  if (prefab == nullptr) {
    engine::Debug::LogError("CL_GetNewBlueprintPage has no announcement; recipe " + recipeId + " is not shown");
    if (callback) callback();
    return;
  }
  if (subscribed_.Get() != prefab) {
    if (QvNewBluePrintUnlockedPrefab* old = subscribed_.Get()) old->OnAllFinished.Remove(finishHandler_);
    subscribed_ = prefab;
    finishHandler_ = prefab->OnAllFinished.Add([this] { OnFinish(); });
  }
  // Queued first, so an end raised inside PlayNow would still find its callback.
  callbacks_.Push(std::move(callback));
  prefab->PlayNow({recipeId});
}

void CL_GetNewBlueprintPage::OnFinish() {
  callbacks_.CallOldest();
}

void CL_GetNewBlueprintPage::OnDestroy() {
  // The handler holds a raw pointer to this page, so it must leave the event before the page is
  // gone.
  if (QvNewBluePrintUnlockedPrefab* prefab = subscribed_.Get()) prefab->OnAllFinished.Remove(finishHandler_);
  subscribed_.Reset();
  // A page that goes mid-play still answers its callers.
  callbacks_.CallAll();
  CSingleton::OnDestroy();
}
