/*
 * Feeds the scene's configured ids, shuffled, to the weapon show and logs when the show reports
 * its end. Start hands over the list and then subscribes, keeping the handler id and the show
 * together so that OnDestroy can unsubscribe. Without a show in the scene it only logs a warning.
 */
#include "lobby/lottery/scene/QvWeaponLotteryUser.h"

#include "core/base/CLog.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"
#include "engine/base/Random.h"

CLIENT_REGISTER_COMPONENT(QvWeaponLotteryUser);

std::vector<QvWeaponLotteryMasterController::SingleLotteryResultInfo> QvWeaponLotteryUser::ShuffleList(
    std::vector<QvWeaponLotteryMasterController::SingleLotteryResultInfo> input) {
  // The shared generator: a fast run seeds it, so its order repeats.
  std::vector<QvWeaponLotteryMasterController::SingleLotteryResultInfo> out;
  out.reserve(input.size());
  while (!input.empty()) {
    // The upper bound is exclusive: with three entries left, i is 0, 1 or 2, each equally likely.
    const auto i = static_cast<size_t>(engine::Random::Range(0, static_cast<int32_t>(input.size())));
    out.push_back(std::move(input[i]));
    input.erase(input.begin() + static_cast<std::ptrdiff_t>(i));
  }
  return out;
}

void QvWeaponLotteryUser::Start() {
  QvWeaponLotteryMasterController* show = QvWeaponLotteryMasterController::Instance();
  if (!show) {
    engine::Debug::LogWarning("QvWeaponLotteryUser: the scene has no weapon show to play");
    return;
  }
  std::vector<QvWeaponLotteryMasterController::SingleLotteryResultInfo> results;
  for (const auto& id : allDummyResult) results.push_back({id});
  show->StartAnimationNow(ShuffleList(std::move(results)));
  engine::Debug::Log("Start WeaponLottery animation now");
  // Subscribed once, whatever ran before.
  if (subscribedTo_) subscribedTo_->OnFullyFinished.Remove(finishedHandler_);
  // The handler holds a bare this, so it must be removed before this object goes away; OnDestroy
  // does that.
  finishedHandler_ = show->OnFullyFinished.Add([this] { ActionOnLotteryFullyFinished(); });
  subscribedTo_ = engine::Ref<QvWeaponLotteryMasterController>(show);
}

void QvWeaponLotteryUser::OnDestroy() {
  if (subscribedTo_) subscribedTo_->OnFullyFinished.Remove(finishedHandler_);
  subscribedTo_ = {};
}

void QvWeaponLotteryUser::ActionOnLotteryFullyFinished() {
  CLog::Debug("lottery animation finished! show all results & an exit button!");
}
