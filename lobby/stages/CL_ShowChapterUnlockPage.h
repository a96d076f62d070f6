#pragma once
// The announcement of a newly opened chapter: its number and name, and the two companions on the
// road when the player owns them.
#include <functional>
#include <string>
#include <tuple>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "lobby/stages/UnlockAnnouncementPage.h"
#include "ui/presentations/QvNewChapterUnlockedPrefab.h"

class CL_ShowChapterUnlockPage : public UnlockAnnouncementPage<CL_ShowChapterUnlockPage, QvNewChapterUnlockedPrefab> {
 public:
  static constexpr const char* kTemplateId = "_LobbyPrefab_ShowChapterUnlock";

  engine::Ref<QvNewChapterUnlockedPrefab> ChapterUnlock;

  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(CL_ShowChapterUnlockPage, ChapterUnlock)}; }

  // Makes the page from its built-in template unless one lives; ends with no page when the
  // template is missing.
  static engine::IEnumerator CreateInstance();
  // Plays the new-chapter announcement of the chapter (its texts are "Stage" / id / "Number" and
  // "Name"); the callback is raised when it has finished.
  void Play(const std::string& chapterId, std::function<void()> callback);
  // The companions the presentation shows when the player owns a valid unit of theirs.
  static constexpr const char* kFirstCompanion = "_Unit_c0002";
  static constexpr const char* kSecondCompanion = "_Unit_c0006";
};
