#include "lobby/lottery/scene/QvWeaponLotteryUser.h"

#include <random>

#include "core/base/CLog.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"

CLIENT_REGISTER_COMPONENT(QvWeaponLotteryUser);

std::vector<QvWeaponLotteryMasterController::SingleLotteryResultInfo> QvWeaponLotteryUser::ShuffleList(
    std::vector<QvWeaponLotteryMasterController::SingleLotteryResultInfo> input) {
  std::mt19937 random(std::random_device{}());
  std::vector<QvWeaponLotteryMasterController::SingleLotteryResultInfo> out;
  out.reserve(input.size());
  while (!input.empty()) {
    std::uniform_int_distribution<size_t> pick(0, input.size() - 1);
    const size_t i = pick(random);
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
