/*
 * Runs an event shop's trades one at a time and keeps its product rows and currency icons current.
 * Work goes through StartExclusive, which raises busy_ and hands the task to RunExclusive, which
 * lowers the flag when the task ends. A row press starts BuyProduct this way, and the list is then
 * reloaded through _SetProductList and SetProductModels. Tasks and load callbacks can outlast the
 * page, so they hold a Ref to it and check it before touching members.
 */
#include "lobby/events/eventpages/CL_StageSelect_EventShopPageGeneral.h"

#include "engine/tween/Tween.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/Image.h"
#include "lobby/events/eventpages/EventShopCost.h"
#include "lobby/events/eventpages/EventShopTrades.h"
#include "lobby/shell/CLobbyManager.h"

// Static and given a Ref because the lobby manager may still be running it after the page has
// gone; busy_ is then left alone.
engine::IEnumerator CL_StageSelect_EventShopPageGeneral::RunExclusive(engine::Ref<CL_StageSelect_EventShopPageGeneral> self,
                                                                      engine::IEnumerator task) {
  co_yield std::move(task);
  if (CL_StageSelect_EventShopPageGeneral* page = self.Get()) page->busy_ = false;
}

void CL_StageSelect_EventShopPageGeneral::StartExclusive(engine::IEnumerator task) {
  // A second press while a draw or trade still runs would open a second cost box over the
  // first and pay twice for one intent.
  if (busy_) return;
  // Raised before the start: if the task ended inside StartCoroutine, raising the flag afterwards
  // would leave the page busy for good.
  busy_ = true;
  engine::Ref<CL_StageSelect_EventShopPageGeneral> self(this);
  if (CLobbyManager* lobby = CLobbyManager::Instance())
    lobby->StartCoroutine(RunExclusive(self, std::move(task)));
  else
    StartCoroutine(RunExclusive(self, std::move(task)));
}

void CL_StageSelect_EventShopPageGeneral::FadeOutIcons(const Icons& icons) {
  for (const auto& ref : icons)
    if (CUI_UGUIAtlasSpriteAssigner* icon = ref.Get())
      if (engine::Image* image = icon->Target()) engine::DOFade(image, 0.0f, 0.3f)->SetUpdate(true);
}

void CL_StageSelect_EventShopPageGeneral::LoadCurrencyIcons(const std::string& iconId, Icons icons) {
  if (itemIconLoader) itemIconLoader->Unload();
  engine::Ref<CL_StageSelect_EventShopPageGeneral> self(this);
  // The icon refs are captured by value and checked again on arrival, since widgets may go while
  // the sprite loads.
  itemIconLoader = std::make_shared<CLoadHelper<engine::SpriteAsset>>(iconId, [self, icons](std::shared_ptr<engine::SpriteAsset> sprite) {
    if (!self || !sprite || !sprite->sprite()) return;
    for (const auto& ref : icons) {
      CUI_UGUIAtlasSpriteAssigner* icon = ref.Get();
      engine::Image* image = icon ? icon->Target() : nullptr;
      if (!image) continue;
      icon->SetSprite(sprite->sprite());
      engine::DOFade(image, 1.0f, 0.3f)->SetUpdate(true);
    }
  });
  // The loader is stored before it starts, so OnDestroy or a later call can reach it to unload it.
  itemIconLoader->Load();
}

void CL_StageSelect_EventShopPageGeneral::OnDestroy() {
  for (auto& [ref, handle] : subscriptions_)
    if (IUI_Button* b = ref.Get()) b->OnPressed.Remove(handle);
  subscriptions_.clear();
  if (itemIconLoader) itemIconLoader->Unload();
  itemIconLoader.reset();
}

void CL_StageSelect_EventShopPageGeneral::SetProductModels() {
  engine::Ref<CL_StageSelect_EventShopPageGeneral> self(this);
  auto models = eventshop::ProductModels(PageProducts(), [self](const std::shared_ptr<CL_StageSelect_EventShopListItemModel>& m) {
    CL_StageSelect_EventShopPageGeneral* page = self.Get();
    // Checked here first so that a press during a running task doesn't even build a trade;
    // StartExclusive checks again.
    if (page && !page->busy_) page->StartExclusive(page->BuyProduct(m));
  });
  // Kept apart from the list widget, so ProductModels() answers even on a page without one.
  models_ = models;
  if (CL_StageSelect_EventShopList* list = ProductList()) list->SetData(models);
}

engine::IEnumerator CL_StageSelect_EventShopPageGeneral::_SetProductList() {
  engine::Ref<CL_StageSelect_EventShopPageGeneral> self(this);
  return eventshop::LoadEventProducts([self]() {
    if (CL_StageSelect_EventShopPageGeneral* page = self.Get()) page->SetProductModels();
  });
}

engine::IEnumerator CL_StageSelect_EventShopPageGeneral::BuyProduct(std::shared_ptr<CL_StageSelect_EventShopListItemModel> model) {
  engine::Ref<CL_StageSelect_EventShopPageGeneral> self(this);
  // Every event shop asks with the first event's trade question.
  return eventshop::TradeProduct(std::move(model), eventshop::L({"Stage", "_Chapter_evRelic01_01", "Shop", "Gacha", "ConfirmTrade"}),
                                 maxCount_, [self]() {
                                   CL_StageSelect_EventShopPageGeneral* page = self.Get();
                                   return page ? page->_SetProductList() : engine::IEnumerator();
                                 });
}
