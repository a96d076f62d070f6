#pragma once
// The announcement of a newly opened exploration location: its full name.
#include <functional>
#include <string>
#include <tuple>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "lobby/stages/UnlockAnnouncementPage.h"
#include "ui/presentations/QvExpeditionNewLocationUnlockedPrefab.h"

class CL_ShowExploreUnlockPage : public UnlockAnnouncementPage<CL_ShowExploreUnlockPage, QvExpeditionNewLocationUnlockedPrefab> {
 public:
  static constexpr const char* kTemplateId = "_LobbyPrefab_ShowExploreUnlock";

  engine::Ref<QvExpeditionNewLocationUnlockedPrefab> ExploreUnlock;

  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(CL_ShowExploreUnlockPage, ExploreUnlock)}; }

  // Makes the page from its built-in template unless one lives; ends with no page when the
  // template is missing.
  static engine::IEnumerator CreateInstance();
  // Plays the new-location announcement of the branch (its name is "Branch" / id / "FullName");
  // the callback is raised when it has finished.
  void Play(const std::string& branchId, std::function<void()> callback);
};
