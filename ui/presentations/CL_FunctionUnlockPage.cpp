/*
 * Shows the announcement of an opened function and answers the caller when it ends. Play checks
 * the shown set, which successive pages share, then queues the callback and starts the prefab;
 * OnAllFinished leads through OnFinish to the oldest callback, so plays and callbacks must keep
 * the same order.
 */
#include "ui/presentations/CL_FunctionUnlockPage.h"

#include <utility>

#include "engine/base/Debug.h"
#include "engine/base/ResetRegistry.h"
#include "data/CLocalizationManager.h"
#include "ui/presentations/QvAnnouncementPages.h"

CLIENT_REGISTER_COMPONENT(CL_FunctionUnlockPage);

namespace {
const engine::ResetRegistry::Registration kReset_CL_FunctionUnlockPage{"CL_FunctionUnlockPage", &CL_FunctionUnlockPage::ResetShown};
}

std::unordered_set<std::string>& CL_FunctionUnlockPage::Shown() {
  static std::unordered_set<std::string> shown;
  return shown;
}

engine::IEnumerator CL_FunctionUnlockPage::CreateInstance() {
  return QvAnnouncementPages::CreateInstance<CL_FunctionUnlockPage>(kTemplateId, true, false);
}

void CL_FunctionUnlockPage::Play(const std::string& functionTextId, std::shared_ptr<const engine::Sprite> sprite,
                                 std::function<void()> callback) {
  QvFunctionUnlockPrefab* prefab = Prefab.Get();
  if (Shown().contains(functionTextId) || prefab == nullptr) {
    if (prefab == nullptr) engine::Debug::LogError("CL_FunctionUnlockPage has no announcement; " + functionTextId + " is not shown");
    if (callback) callback();
    return;
  }
  // Recorded before the play starts, so a second call for the same id during the play is answered
  // at once instead of queued.
  Shown().insert(functionTextId);
  // One handler per prefab: adding it on each Play would run OnFinish several times for one end
  // and answer later callers too early.
  if (subscribed_.Get() != prefab) {
    if (QvFunctionUnlockPrefab* old = subscribed_.Get()) old->OnAllFinished.Remove(finishHandler_);
    subscribed_ = prefab;
    finishHandler_ = prefab->OnAllFinished.Add([this] { OnFinish(); });
  }
  callbacks_.Push(std::move(callback));
  prefab->PlayNow({CLocalizationManager::GetString({"Lobby", "FunctionUnlock", functionTextId}),
                   CLocalizationManager::GetString({"Lobby", "FunctionUnlock", "Title"}), std::move(sprite)});
}

void CL_FunctionUnlockPage::OnFinish() {
  callbacks_.CallOldest();
}

void CL_FunctionUnlockPage::OnDestroy() {
  if (QvFunctionUnlockPrefab* prefab = subscribed_.Get()) prefab->OnAllFinished.Remove(finishHandler_);
  subscribed_.Reset();
  // A page that goes mid-play still answers its callers.
  callbacks_.CallAll();
  CSingleton::OnDestroy();
}
