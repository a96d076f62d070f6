#pragma once
// Plays the forge's weapon reveal for a list of weapons set in the scene, without forge jobs:
// each reveal runs until its end starts the next, with a random quality and sample experience,
// so the reveal and its overlays can be watched and tuned on their own. Space stops it.
#include <string>
#include <vector>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"

class QvWeaponCreateAnimationPlayer;

class QvWeaponCreateAnimationPlayerDummyTrigger : public engine::MonoBehaviour {
 public:
  // The weapons' ids in the action table; the last is revealed first.
  std::vector<std::string> weaponIDList;
  // The reveal player; where the scene sets none, the one on this object or below it.
  engine::Ref<QvWeaponCreateAnimationPlayer> playerScript;
  std::vector<std::string> weaponIDListClone;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(QvWeaponCreateAnimationPlayerDummyTrigger, weaponIDList)};
  }

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnDestroy() override;

  void StartOneAnimation();
  void exitNow();

 private:
  void Unsubscribe();
  engine::Ref<QvWeaponCreateAnimationPlayer> subscribedTo_;
  int finishedHandler_ = 0;
};
