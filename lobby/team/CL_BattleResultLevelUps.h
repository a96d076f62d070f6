#pragma once
// The lobby's level-up popups as the battle result plays them: the player's level-up announcement
// (CL_UserLevelUpPage), the unit level-up popup (CL_UnitLevelUp) and the favourability level-up
// popup (CL_UnitFavorabilityLevelUp), each made from its template on the result's canvas. The one
// instance is installed as the result's hook when the program starts.
#include "battle/result/IBR_LevelUpPopups.h"

class CL_BattleResultLevelUps : public IBR_LevelUpPopups {
 public:
  static constexpr const char* kFavorabilityTemplateId = "_LobbyPrefab_UnitFavorabilityLevelUp";

  engine::IEnumerator PreparePlayerLevelUp() override;
  void PlayPlayerLevelUp(int32_t levelBefore, int32_t levelAfter, engine::Ref<engine::Transform> parent,
                         std::function<void()> dismissed) override;
  engine::IEnumerator Prepare(Kind kind, std::string unitId, int32_t before, int32_t after, engine::Ref<engine::Transform> parent,
                              Slot slot) override;
};
