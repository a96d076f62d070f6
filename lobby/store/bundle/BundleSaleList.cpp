/*
 * Runs the entries of the sale list: localized name, banner, selected look and the press that
 * opens a page. OnSetData fills an entry and starts its banner load, which fades in when it
 * arrives; a press marks the entry and calls the model's callback.
 */
#include "lobby/store/bundle/BundleSaleList.h"

#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/Image.h"
#include "data/CLocalizationManager.h"

CLIENT_REGISTER_COMPONENT(BundleSaleListItem);
CLIENT_REGISTER_COMPONENT(BundleSaleList);

void BundleSaleListItem::Start() {
  if (IUI_Button* b = _button.Get()) {
    pressSubscription_ = b->OnPressed.Add([this](IUI_Button*) { Press(); });
    subscribed_ = true;
  }
}

void BundleSaleListItem::OnDestroy() {
  // The callback holds a bare this, so it must not outlast the entry.
  if (subscribed_)
    if (IUI_Button* b = _button.Get()) b->OnPressed.Remove(pressSubscription_);
  if (bannerLoader) bannerLoader->Unload();
  bannerLoader.reset();
}

void BundleSaleListItem::Press() {
  // Changes this entry's look alone; other entries are not touched here.
  SetButtonActive(true);
  if (_data && _data->OnSelectedPage) _data->OnSelectedPage();
}

void BundleSaleListItem::SetButtonActive(bool active) {
  _active = active;
  if (engine::GameObject* on = _on.Get()) on->SetActive(active);
  if (engine::GameObject* off = _off.Get()) off->SetActive(!active);
}

void BundleSaleListItem::OnSetData(const std::shared_ptr<BundleSaleListItemModel>& model, int32_t) {
  if (!model) return;
  const std::string name = CLocalizationManager::GetString("BundleSale." + model->Id + ".Name");
  for (const auto& text : _names)
    if (engine::Text* t = text.Get()) t->text(name);
  // An entry can be filled again with another model, so the former banner is released first.
  if (bannerLoader) bannerLoader->Unload();
  for (const auto& assigner : _spriteAssigners)
    if (CUI_UGUIAtlasSpriteAssigner* a = assigner.Get())
      if (engine::Image* image = a->Target()) {
        // A fade-in still running from the former banner would raise the alpha again, so it is
        // stopped before the image is cleared.
        engine::TweenManager::Kill(image);
        engine::DOFade(image, 0.0f, 0.0f);
      }
  engine::Ref<BundleSaleListItem> self(this);
  bannerLoader = std::make_shared<CLoadHelper<engine::SpriteAsset>>(model->SpriteId, [self](std::shared_ptr<engine::SpriteAsset> asset) {
    BundleSaleListItem* item = self.Get();
    // Without a usable sprite the images stay clear.
    if (!item || !asset || !asset->sprite()) return;
    for (const auto& assigner : item->_spriteAssigners)
      if (CUI_UGUIAtlasSpriteAssigner* a = assigner.Get()) {
        a->SetSprite(asset->sprite());
        if (engine::Image* image = a->Target()) engine::DOFade(image, 1.0f, 0.3f);
      }
  });
  bannerLoader->Load();
  SetButtonActive(model->Selected);
  _data = model;
}
