/*
 * Fills the sticker panel with the player's unlocked stickers and sends one when it is pressed.
 * SetData stores the catalogue, and RefreshStickerOwnership filters it, copies the template as
 * often as needed, and places and binds the items. Each item loads its own sprite, at once if it
 * is visible and otherwise when it is enabled. Items are kept and reused between refreshes;
 * surplus ones are only switched off.
 */
#include "lobby/social/chat/CL_StickerPanel.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "lobby/social/chat/CChatPage.h"
#include "ui/widgets/CUI_Transition.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(CL_StickerItem);
CLIENT_REGISTER_COMPONENT(CL_StickerPanel);

void CL_StickerItem::Awake() { Bind(); }

void CL_StickerItem::Bind() {
  // An object without children is not marked as bound, so a later call can still find the images
  // once they exist.
  if (bound_ || transform()->childCount() == 0) return;
  bound_ = true;
  if (engine::Transform* t = transform()->Find("Image")) image_ = engine::Ref<engine::Image>(t->gameObject()->GetComponent<engine::Image>());
  if (engine::Transform* t = transform()->Find("Pressed"))
    pressedImage_ = engine::Ref<engine::Image>(t->gameObject()->GetComponent<engine::Image>());
  button_ = engine::Ref<CUI_UGUIButton>(gameObject()->GetComponent<CUI_UGUIButton>());
  engine::Ref<CL_StickerItem> self(this);
  if (CUI_UGUIButton* b = button_.Get())
    press_ = b->OnPressed.Add([self](IUI_Button*) {
      if (CL_StickerItem* item = self.Get()) item->OnPressed();
    });
}

// Catches up on an image id that was set while the item was inactive.
void CL_StickerItem::OnEnable() {
  Bind();
  LoadImage();
}

void CL_StickerItem::OnDestroy() {
  if (CUI_UGUIButton* b = button_.Get(); b && press_) b->OnPressed.Remove(press_);
  press_ = 0;
  // The loader is released with the item, so its sprite is not held longer than it is needed here.
  if (loader_) loader_->Unload();
  loader_.reset();
}

void CL_StickerItem::OnSetData(const StickerModel& model) {
  Bind();
  stickerId_ = model.StickerId;
  imageId_ = model.ImageAssetId;
  // An item out of sight only remembers its ids; OnEnable starts the load, so a hidden panel loads
  // no pictures.
  if (gameObject()->activeInHierarchy()) LoadImage();
}

void CL_StickerItem::OnPressed() {
  // The template and items not yet bound have an empty id and send nothing.
  if (!stickerId_.empty() && CChatPage::IsInstanceExist()) CChatPage::Instance()->SubmitSticker(stickerId_);
}

void CL_StickerItem::LoadImage() {
  if (imageId_.empty() || imageId_ == loadedImageId_) return;
  // Recorded when the load starts and not when it ends, so binding the same image again during the
  // load does not start a second one.
  loadedImageId_ = imageId_;
  if (loader_) loader_->Unload();
  // Both images stay transparent until the new sprite arrives; otherwise a reused item would show
  // its former sticker meanwhile. After a failed load they remain transparent.
  if (engine::Image* i = image_.Get()) i->color(engine::Color::clear());
  if (engine::Image* i = pressedImage_.Get()) i->color(engine::Color::clear());
  ++loads_;
  engine::Ref<engine::Image> image = image_, pressed = pressedImage_;
  loader_ = std::make_shared<CLoadHelper<engine::SpriteAsset>>(imageId_, [image, pressed](std::shared_ptr<engine::SpriteAsset> s) {
    if (!s || !s->sprite()) return;
    if (engine::Image* i = image.Get()) {
      i->sprite(s->sprite());
      i->color(engine::Color::white());
    }
    if (engine::Image* i = pressed.Get()) {
      i->sprite(s->sprite());
      // The pressed image is the same sprite tinted half-transparent black, which darkens the
      // sticker's own shape.
      i->color(engine::Color(0.0f, 0.0f, 0.0f, 0.5f));
    }
  });
  loader_->Load();
}

// Finds the template on the first successful call and keeps it. The scroll view is set up on the
// way, so scroll_ is empty until this has run.
CL_StickerItem* CL_StickerPanel::Template() {
  if (template_) return template_.Get();
  engine::Transform* list = transform()->Find("Viewport/List");
  if (!list) list = transform()->Find("List");
  if (!list) return nullptr;
  // Under a viewport the list scrolls up and down: it grows with its rows.
  if (auto* viewport = dynamic_cast<engine::RectTransform*>(list->parent()); viewport && viewport != transform()) {
    engine::ScrollRect* scroll = viewport->gameObject()->GetComponent<engine::ScrollRect>();
    if (!scroll) scroll = viewport->gameObject()->AddComponent<engine::ScrollRect>();
    scroll->content(dynamic_cast<engine::RectTransform*>(list));
    scroll->viewport(viewport);
    scroll->horizontal(false);
    scroll->vertical(true);
    scroll_ = engine::Ref<engine::ScrollRect>(scroll);
  }
  for (int i = 0; i < list->childCount(); ++i)
    if (auto* item = list->GetChild(i)->gameObject()->GetComponent<CL_StickerItem>()) {
      template_ = engine::Ref<CL_StickerItem>(item);
      // The template serves only as the source of copies and is never shown as a sticker itself.
      item->gameObject()->SetActive(false);
      break;
    }
  return template_.Get();
}

void CL_StickerPanel::SetData(std::vector<StickerModel> models) {
  models_ = std::move(models);
  RefreshStickerOwnership();
}

void CL_StickerPanel::RefreshStickerOwnership() {
  unlocked_.clear();
  for (const auto& m : models_)
    if (m.IsUnlocked()) unlocked_.push_back(m);
  CL_StickerItem* tmpl = Template();
  // Without a template no items are made, though Unlocked() is already up to date.
  if (!tmpl) return;
  engine::Transform* list = tmpl->transform()->parent();
  auto* listRect = dynamic_cast<engine::RectTransform*>(list);
  const float width = listRect ? listRect->rect().width : 1000.0f;
  // The added spacing makes up for the last item having no gap after it. A width of 1000 gives
  // 1020 / 200, so 5 per row; a list narrower than one item still gets 1.
  const int perRow = std::max(1, static_cast<int>((width + kSpacing) / (kItemSize + kSpacing)));
  while (items_.size() < unlocked_.size()) {
    auto* item = engine::Object::Instantiate(tmpl, list);
    item->gameObject()->name("Sticker" + std::to_string(items_.size()));
    items_.emplace_back(item);
  }
  for (size_t i = 0; i < items_.size(); ++i) {
    CL_StickerItem* item = items_[i].Get();
    if (!item) continue;
    const bool used = i < unlocked_.size();
    // Switched on before OnSetData, which loads the image at once only for an active item.
    item->gameObject()->SetActive(used);
    if (!used) continue;
    if (auto* rt = dynamic_cast<engine::RectTransform*>(item->transform())) {
      const int col = static_cast<int>(i) % perRow, row = static_cast<int>(i) / perRow;
      // Y runs downwards from the top, hence the minus signs. With 5 per row, item 7 is in column
      // 2 of row 1, at (420, -220).
      rt->anchoredPosition({kSpacing + col * (kItemSize + kSpacing), -kSpacing - row * (kItemSize + kSpacing)});
    }
    item->OnSetData(unlocked_[i]);
  }
  // The scrolled list is as tall as its rows, so that the last row can be scrolled to.
  if (scroll_ && listRect) {
    // Rounds up to whole rows: 12 stickers at 5 per row make 3 rows and a height of 20 + 3 * 200 =
    // 620.
    const int rows = (static_cast<int>(unlocked_.size()) + perRow - 1) / perRow;
    listRect->sizeDelta({listRect->sizeDelta().x, kSpacing + rows * (kItemSize + kSpacing)});
  }
}

void CL_StickerPanel::Show(bool show, bool anim) {
  shown_ = show;
  // The panel must be active before the refresh, or its items would count as inactive and put off
  // their images.
  if (show) gameObject()->SetActive(true);
  if (show) RefreshStickerOwnership();
  // The panel's transition fades it and switches it off at the end of a hide; a panel without
  // one is switched at once.
  if (CUI_Transition* transition = gameObject()->GetComponent<CUI_Transition>())
    transition->Show(show, anim);
  else
    gameObject()->SetActive(show);
}

engine::ScrollRect* CL_StickerPanel::Scroll() const { return scroll_.Get(); }

std::vector<CL_StickerItem*> CL_StickerPanel::Items() const {
  std::vector<CL_StickerItem*> out;
  // Items past the unlocked count are switched-off leftovers of a longer list and are left out.
  for (size_t i = 0; i < items_.size() && i < unlocked_.size(); ++i)
    if (CL_StickerItem* item = items_[i].Get()) out.push_back(item);
  return out;
}
