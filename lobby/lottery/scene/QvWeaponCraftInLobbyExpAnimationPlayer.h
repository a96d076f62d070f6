#pragma once
// The forge experience a forged weapon earned, shown as up to two boxes beside its reveal.
#include <vector>

#include "core/base/CSingleton.h"
#include "engine/base/Ref.h"
#include "lobby/weapons/forge/CL_ForgeRequest.h"

namespace engine {
class Transform;
}  // namespace engine
class QvWeaponCraftInLobbySingleExpBox;

class QvWeaponCraftInLobbyExpAnimationPlayer : public CSingleton<QvWeaponCraftInLobbyExpAnimationPlayer> {
 public:
  engine::Ref<engine::Transform> canvaus;
  engine::Ref<QvWeaponCraftInLobbySingleExpBox> expBox;
  engine::Ref<engine::Transform> firstCraftSpawnPos, highestQualitySpawnPos;
  std::vector<engine::Ref<QvWeaponCraftInLobbySingleExpBox>> expBoxes;

  // The text of one box: the gain's name, "+" and the amount.
  static std::string BoxText(const CL_ForgeRequest::ForgeCompleteInfo::ExpInfo& e);

  void Awake() override;
  void StartNow(const std::vector<CL_ForgeRequest::ForgeCompleteInfo::ExpInfo>& exps);
  void ExitNow() { CleanUp(); }

 private:
  void CleanUp();
};
