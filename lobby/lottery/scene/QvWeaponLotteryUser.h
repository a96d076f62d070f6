#pragma once
// Plays the weapon show on a list of weapons set in the scene, without a draw: lets the show be
// watched and tuned on its own, with the weapons in a new order each time.
#include <string>
#include <vector>

#include "engine/base/RecordFields.h"
#include "engine/object/MonoBehaviour.h"
#include "lobby/lottery/scene/QvWeaponLotteryMasterController.h"

class QvWeaponLotteryUser : public engine::MonoBehaviour {
 public:
  // The weapons' ids in the action table.
  std::vector<std::string> allDummyResult;
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(QvWeaponLotteryUser, allDummyResult)}; }

  // A new list holding the entries in a uniformly random order, from a fresh generator.
  static std::vector<QvWeaponLotteryMasterController::SingleLotteryResultInfo> ShuffleList(
      std::vector<QvWeaponLotteryMasterController::SingleLotteryResultInfo> input);

  void Start() override;
  void OnDestroy() override;

 private:
  void ActionOnLotteryFullyFinished();
  engine::Ref<QvWeaponLotteryMasterController> subscribedTo_;
  int finishedHandler_ = 0;
};
