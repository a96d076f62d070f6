#pragma once
// The announcement of a newly opened difficulty of a chapter: the chapter's name, in the Nightmare
// look for LUNATIC and the Hard look otherwise.
#include <functional>
#include <string>
#include <tuple>

#include "data/CB_ChapterData.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "lobby/stages/UnlockAnnouncementPage.h"
#include "ui/presentations/QvChapterDifficultyUnlockedPrefab.h"

class CL_ShowDiffUnlockPage : public UnlockAnnouncementPage<CL_ShowDiffUnlockPage, QvChapterDifficultyUnlockedPrefab> {
 public:
  static constexpr const char* kTemplateId = "_LobbyPrefab_ShowDiffUnlock";

  engine::Ref<QvChapterDifficultyUnlockedPrefab> ChapterDifficultyUnlock;

  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(CL_ShowDiffUnlockPage, ChapterDifficultyUnlock)}; }

  // Makes the page from its built-in template unless one lives; ends with no page when the
  // template is missing.
  static engine::IEnumerator CreateInstance();
  // Plays the difficulty announcement of the chapter; the callback is raised when it has finished.
  void Play(const std::string& chapterId, EStageLevelName levelName, std::function<void()> callback);
  static QvChapterDifficultyUnlockedPrefab::Data::Difficulty LookOf(EStageLevelName levelName);
};
