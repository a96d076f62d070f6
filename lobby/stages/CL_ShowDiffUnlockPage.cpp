/*
 * Builds the difficulty announcement from the chapter's localized name and a look derived from the
 * level, then passes both with the callback to the inherited PlayRecord.
 */
#include "lobby/stages/CL_ShowDiffUnlockPage.h"

#include "engine/assets/ComponentRegistry.h"
#include "data/CLocalizationManager.h"
#include "ui/presentations/QvAnnouncementPages.h"

CLIENT_REGISTER_COMPONENT(CL_ShowDiffUnlockPage);

engine::IEnumerator CL_ShowDiffUnlockPage::CreateInstance() {
  return QvAnnouncementPages::CreateInstance<CL_ShowDiffUnlockPage>(kTemplateId, false, true);
}

QvChapterDifficultyUnlockedPrefab::Data::Difficulty CL_ShowDiffUnlockPage::LookOf(EStageLevelName levelName) {
  // NORMAL and SIDE_QUEST end up as Hard too, so a level added to the enum gets the Hard look
  // unless it is handled here.
  return levelName == EStageLevelName::LUNATIC ? QvChapterDifficultyUnlockedPrefab::Data::Difficulty::Nightmare
                                               : QvChapterDifficultyUnlockedPrefab::Data::Difficulty::Hard;
}

void CL_ShowDiffUnlockPage::Play(const std::string& chapterId, EStageLevelName levelName, std::function<void()> callback) {
  QvChapterDifficultyUnlockedPrefab::Data data{CLocalizationManager::GetString({"Stage", chapterId, "Name"}), LookOf(levelName)};
  PlayRecord(ChapterDifficultyUnlock.Get(), data, std::move(callback), "The difficulty unlock of " + chapterId);
}
