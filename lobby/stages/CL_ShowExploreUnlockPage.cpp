/*
 * Looks up the location's localized full name and plays it through the inherited PlayRecord, which
 * also receives the callback.
 */
#include "lobby/stages/CL_ShowExploreUnlockPage.h"

#include "engine/assets/ComponentRegistry.h"
#include "data/CLocalizationManager.h"
#include "ui/presentations/QvAnnouncementPages.h"

CLIENT_REGISTER_COMPONENT(CL_ShowExploreUnlockPage);

engine::IEnumerator CL_ShowExploreUnlockPage::CreateInstance() {
  return QvAnnouncementPages::CreateInstance<CL_ShowExploreUnlockPage>(kTemplateId, false, true);
}

void CL_ShowExploreUnlockPage::Play(const std::string& branchId, std::function<void()> callback) {
  // In the sample texts the path Branch, _Branch_01, FullName gives "The Coast Base of Saltmere".
  QvExpeditionNewLocationUnlockedPrefab::Data data{CLocalizationManager::GetString({"Branch", branchId, "FullName"})};
  PlayRecord(ExploreUnlock.Get(), data, std::move(callback), "The explore unlock of " + branchId);
}
