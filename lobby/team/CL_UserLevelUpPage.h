#pragma once
// The player's account level-up announcement, made once from its template and played any number
// of times: the old and new level, what the new level does to the stamina maximum, and how much
// stamina the level-ups restored. The callback of a play runs once the announcement has ended.
#include <cstdint>
#include <functional>

#include "core/base/CSingleton.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "ui/presentations/QvPlayerAcLevelUpPrefab.h"

class CL_UserLevelUpPage : public CSingleton<CL_UserLevelUpPage> {
 public:
  static constexpr const char* kTemplateId = "_LobbyPrefab_UserLevelUp";

  engine::Ref<QvPlayerAcLevelUpPrefab> prefab;
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(CL_UserLevelUpPage, prefab)}; }

  // Makes the instance when none exists; ends quietly when the template does not load.
  static engine::IEnumerator CreateInstance();
  void Play(int32_t levelBefore, int32_t levelAfter, std::function<void()> callback);
  // The record a play from one level to another announces.
  static QvPlayerAcLevelUpPrefab::Data BuildData(int32_t levelBefore, int32_t levelAfter);

  void Awake() override;
  void OnDestroy() override;

 private:
  void Unsubscribe();
  std::function<void()> _callback;
  int handle_ = -1;
};
