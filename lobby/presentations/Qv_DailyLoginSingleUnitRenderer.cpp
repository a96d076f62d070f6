/*
 * Fills a unit slot of the daily login page: Set shows the thumbnail, applies the received marks
 * and wires the slot's press, which passes the unit's item id to ShowItemDetail. That handler is
 * one static function shared by the slots, so a press does nothing until it has been installed.
 */
#include "lobby/presentations/Qv_DailyLoginSingleUnitRenderer.h"

#include "data/CDatabase.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/ResetRegistry.h"

CLIENT_REGISTER_COMPONENT(Qv_DailyLoginSingleUnitRenderer);

namespace {
const engine::ResetRegistry::Registration kReset_Qv_DailyLoginSingleUnitRenderer{"Qv_DailyLoginSingleUnitRenderer",
                                                 [] { Qv_DailyLoginSingleUnitRenderer::ShowItemDetail() = nullptr; }};
}

std::function<void(const std::string&)>& Qv_DailyLoginSingleUnitRenderer::ShowItemDetail() {
  static std::function<void(const std::string&)> show;
  return show;
}

void Qv_DailyLoginSingleUnitRenderer::Set(const Qv_DailyLoginPrefabMasterController::SingleUnitRewardData& reward) {
  if (CUnitThumbView* view = unitViewPrefab.Get())
    view->SetUnitData(CDatabase::Unit().GetUnitDataWithLevel(reward.unitID, nullptr), nullptr,
                      CUnitThumbView::EFrameSize::SMALL);
  SetReceived(reward.isReceivedAlready);
  if (IUI_Button* button = invisibleButton.Get()) {
    // One handler at most: the slot is set again for every page.
    button->OnPressed.Remove(pressHandle_);
    // The id is copied into the handler, because the press can come long after the reward is gone.
    // ShowItemDetail is looked up at the press, so a handler installed later still works.
    const std::string itemId = reward.unitItemID;
    pressHandle_ = button->OnPressed.Add([itemId](IUI_Button*) {
      if (auto& show = ShowItemDetail()) show(itemId);
    });
  }
}

void Qv_DailyLoginSingleUnitRenderer::Set(const Qv_DailyLoginPrefabMasterController::SingleUnitRewardData& reward,
                                          bool received) {
  // This call marks the slot from the reward's own flag, so the explicit value must be applied
  // after it to win.
  Set(reward);
  SetReceived(received);
}

void Qv_DailyLoginSingleUnitRenderer::SetReceived(bool received) {
  Qv_DailyLoginSingleObjectRenderer::SetReceived(received);
  if (auto* darken = DarkenImageRenderer.Get()) darken->gameObject()->SetActive(received);
}

void Qv_DailyLoginSingleUnitRenderer::OnDestroy() {
  if (IUI_Button* button = invisibleButton.Get()) button->OnPressed.Remove(pressHandle_);
}
