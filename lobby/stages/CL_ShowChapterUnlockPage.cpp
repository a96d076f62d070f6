/*
 * Fills the new-chapter announcement from localized texts and the player's unit inventory, then
 * hands it to the inherited PlayRecord with the caller's callback. CreateInstance has to run to
 * its end first, since Play works on the page's own ChapterUnlock reference.
 */
#include "lobby/stages/CL_ShowChapterUnlockPage.h"

#include "core/app/CGlobalManager.h"
#include "engine/assets/ComponentRegistry.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CUnitInventory.h"
#include "data/CLocalizationManager.h"
#include "ui/presentations/QvAnnouncementPages.h"

CLIENT_REGISTER_COMPONENT(CL_ShowChapterUnlockPage);

namespace {
bool OwnsValidUnit(const char* unitId) {
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  const auto& units = info ? info->UnitInventory() : nullptr;
  // Missing player info or a missing inventory counts as not owned, so Play still gets a usable
  // false for that companion.
  return units && units->GetUnitByUnitId(unitId, true) != nullptr;
}
}  // namespace

engine::IEnumerator CL_ShowChapterUnlockPage::CreateInstance() {
  return QvAnnouncementPages::CreateInstance<CL_ShowChapterUnlockPage>(kTemplateId, false, false);
}

void CL_ShowChapterUnlockPage::Play(const std::string& chapterId, std::function<void()> callback) {
  QvNewChapterUnlockedPrefab::Data data{CLocalizationManager::GetString({"Stage", chapterId, "Number"}),
                                        CLocalizationManager::GetString({"Stage", chapterId, "Name"}),
                                        OwnsValidUnit(kFirstCompanion), OwnsValidUnit(kSecondCompanion)};
  PlayRecord(ChapterUnlock.Get(), data, std::move(callback), "The chapter unlock of " + chapterId);
}
