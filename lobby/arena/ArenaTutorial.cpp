/*
 * Builds tutorial pages from the game constants and shows them until the player's preference
 * records them as seen. Pages yields an empty list when the setting, the object or its array is
 * absent, and ShowOnce takes that as nothing to show.
 */
#include "lobby/arena/ArenaTutorial.h"

#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "core/cson/CSON.h"
#include "core/device/CPlayerPrefs.h"
#include "data/CGameSetting.h"
#include "data/CLocalizationManager.h"
#include "ui/popups/CUI_Utility.h"

namespace arenatutorial {

std::vector<CUI_TutorialBox::TutorialPageData> Pages(const char* key) {
  std::vector<CUI_TutorialBox::TutorialPageData> pages;
  auto setting = CGameSetting::Get();
  auto tutorial = setting && setting->GameConstant ? setting->GameConstant->GetObject(key) : nullptr;
  auto list = tutorial ? tutorial->GetArray(key) : nullptr;
  if (!list) return pages;
  for (const auto& e : list->Elements()) {
    // Entries that aren't objects are skipped, and the remaining pages keep their order.
    if (!e || e->ElementType() != CSON::Element::EElementType::OBJECT) continue;
    auto o = e->Object();
    CUI_TutorialBox::TutorialPageData page;
    page.title = CLocalizationManager::GetString(o->GetString("TitleLzId", ""));
    page.message = CLocalizationManager::GetString(o->GetString("ContentLzId", ""));
    // The picture's id names the language in {0}; the box fills it in.
    page.displayImageId = o->GetString("SpriteId", "");
    page.fullPage = o->GetBoolean("FullPage", true);
    pages.push_back(std::move(page));
  }
  return pages;
}

void ShowOnce(std::vector<CUI_TutorialBox::TutorialPageData> pages, const char* group, const char* shownKey,
              const std::string& failure) {
  if (CPlayerPrefs::GetPlayerPrefs(group, shownKey, false)) return;
  CUI_Utility* ui = CGlobalManager::IsInstanceExist() ? CGlobalManager::UIUtility() : nullptr;
  // Leaves without marking anything as seen, so a later call can still show the tutorial.
  if (pages.empty() || !ui) return;
  // The callback runs when the box closes, possibly after this call has returned, so it holds its
  // own strings rather than the caller's pointers.
  const std::string g = group, k = shownKey;
  // However it is closed, it counts as seen.
  if (!ui->TutorialBox(std::move(pages), [g, k](CUI_TutorialBox*) { CPlayerPrefs::SetPlayerPrefs(g, k, true); }))
    CLog::Warn(failure, "Arena");
}

}  // namespace arenatutorial
