/*
 * Shows a chest icon that loads asynchronously and opens a tooltip on press; destruction undoes
 * the subscription and the load.
 */
#include "lobby/pages/CChestView.h"
#include "engine/assets/Asset.h"
#include "engine/object/GameObject.h"

void CChestView::Start() {
  if (IUI_Button* b = _button.Get())
    pressSubscription_ = b->OnPressed.Add([this](IUI_Button*) {
      tooltipShown_ = true;
      if (CUI_TooltipHolder* holder = _tooltipHolder.Get()) holder->ShowTooltip(Title, Description);
    });
  iconId_ = kIconId;
  if (!Icon) Icon = engine::Ref<engine::Image>(GetComponent<engine::Image>());
  if (engine::Image* image = Icon.Get()) {
    // Fully transparent until the sprite arrives, so no blank block shows; a failed load leaves it
    // so.
    image->color(engine::Color(1, 1, 1, 0));
    // The callback holds this reference rather than the view, and checks it because the image may
    // be gone by then.
    engine::Ref<engine::Image> target = Icon;
    iconLoader_ = std::make_shared<CLoadHelper<engine::SpriteAsset>>(iconId_, [target](std::shared_ptr<engine::SpriteAsset> asset) {
      engine::Image* i = target.Get();
      if (!i || !asset || !asset->sprite()) return;
      i->sprite(asset->sprite());
      i->color(engine::Color::white());
    });
    iconLoader_->Load();
  }
}

void CChestView::OnDestroy() {
  if (IUI_Button* b = _button.Get()) b->OnPressed.Remove(pressSubscription_);
  iconId_.clear();
  if (iconLoader_) iconLoader_->Unload();
  iconLoader_.reset();
}
