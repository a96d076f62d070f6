/*
 * Fills an item view from a reward record and gives it the received or not received look. Setting
 * the record comes first and shading last, so the shade covers whatever the view has just set up.
 */
#include "lobby/presentations/Qv_DailyLoginSingleItemRenderer.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/ui/Text.h"

CLIENT_REGISTER_COMPONENT(Qv_DailyLoginSingleItemRenderer);

void Qv_DailyLoginSingleItemRenderer::Set(const Qv_DailyLoginPrefabMasterController::SingleItemRewardData& reward) {
  if (CItemView* view = itemViewPrefab.Get()) {
    view->UseSelfCanvas(false);
    view->SetText(std::to_string(reward.itemCount));
    view->showDropPanelIfAvailable = false;
    view->Set(reward.itemID);
  }
  SetReceived(reward.isReceivedAlready);
}

// The explicit flag is applied second and wins over the one in the record, which stays unchanged.
void Qv_DailyLoginSingleItemRenderer::Set(const Qv_DailyLoginPrefabMasterController::SingleItemRewardData& reward,
                                          bool received) {
  Set(reward);
  SetReceived(received);
}

void Qv_DailyLoginSingleItemRenderer::SetReceived(bool received) {
  Qv_DailyLoginSingleObjectRenderer::SetReceived(received);
  CItemView* view = itemViewPrefab.Get();
  if (!view) return;
  const float shade = received ? 0.5f : 1.0f;
  // Inactive children are included. Images keep their alpha, while texts are set fully opaque.
  for (engine::Image* image : view->gameObject()->GetComponentsInChildren<engine::Image>(true))
    image->color(engine::Color(shade, shade, shade, image->color().a));
  for (engine::Text* text : view->gameObject()->GetComponentsInChildren<engine::Text>(true))
    text->color(engine::Color(shade, shade, shade, 1.0f));
}
