/*
 * Binds the rows of the trade list to their products. Awake subscribes to the two buttons once,
 * and each OnSetData rebinds the row to another model: it stores the model, works out what the
 * product gives and whether it is complete, starts the price icon's load and sets the lock cover.
 * The button handlers read the stored model at the time of the press, so they need no renewal when
 * a row is reused. OnDestroy drops the subscriptions and the load.
 */
#include "lobby/events/pages/CL_StageSelect_EventShopList.h"

#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "data/CDatabase.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CUnitInventory.h"
#include "data/CLocalizationManager.h"
#include "ui/popups/CUI_Utility.h"

CLIENT_REGISTER_COMPONENT(CL_StageSelect_EventShopListItem);
CLIENT_REGISTER_COMPONENT(CL_StageSelect_EventShopList);

engine::RectTransform* CL_StageSelect_EventShopListItem::RectOf(engine::Component* c) {
  return c ? dynamic_cast<engine::RectTransform*>(c->transform()) : nullptr;
}

void CL_StageSelect_EventShopListItem::EnsureController() {
  // Both Awake and OnSetData come through here, whichever is first. The elements have to be saved
  // before the first Show moves one of them, and the flag keeps a later call from saving them
  // again.
  if (controllerReady_) return;
  controllerReady_ = true;
  TrsActiveController.SaveTrs(RectOf(UnitThumb.Get()));
  TrsActiveController.SaveTrs(RectOf(ItemView.Get()));
  TrsActiveController.SaveTrs(LockedIcon.Get());
  TrsActiveController.SaveTrs(CompleteIcon.Get());
}

void CL_StageSelect_EventShopListItem::Awake() {
  EnsureController();
  engine::Ref<CL_StageSelect_EventShopListItem> self(this);
  if (IUI_Button* button = Button.Get())
    subscriptions_.emplace_back(Button, button->OnPressed.Add([self](IUI_Button*) {
      CL_StageSelect_EventShopListItem* row = self.Get();
      if (row && row->_data && row->_data->OnClick) row->_data->OnClick(row->_data);
    }));
  if (IUI_Button* locked = LockedBtn.Get())
    subscriptions_.emplace_back(LockedBtn, locked->OnPressed.Add([self](IUI_Button*) {
      CL_StageSelect_EventShopListItem* row = self.Get();
      if (!row || !row->_data || !row->_data->ProductInfo) return;
      if (CUI_Utility* ui = CGlobalManager::UIUtility())
        ui->MessageBox(row->_data->ProductInfo->GetLockedText(), CUI_MessageBox::MessageBoxType::OK,
                       [](CUI_MessageBox* box, CUI_MessageBox::Result) {
                         if (box) box->Dismiss();
                       });
    }));
}

void CL_StageSelect_EventShopListItem::OnDestroy() {
  // A button may be gone before its row, hence the check of each Ref before its handle is removed.
  for (auto& [ref, handle] : subscriptions_)
    if (IUI_Button* b = ref.Get()) b->OnPressed.Remove(handle);
  subscriptions_.clear();
  if (priceSpLoader) priceSpLoader->Unload();
  priceSpLoader.reset();
}

void CL_StageSelect_EventShopListItem::OnSetData(const std::shared_ptr<CL_StageSelect_EventShopListItemModel>& model, int32_t) {
  // Stored before the check, so with a null model the row's buttons do nothing.
  _data = model;
  if (!model || !model->ProductInfo) return;
  EnsureController();
  const CPurchaseManager::ProductInfo& product = *model->ProductInfo;
  if (engine::Text* t = TitleText.Get()) t->text(product.ProductName());
  if (engine::Text* t = DescriptionText.Get()) t->text(product.ProductDescription());

  // What the product gives: a unit shows its thumbnail and whether the player has it complete; an
  // item its icon and quantity; anything else neither. A product without entries shows as the last.
  using EItemType = CPurchaseManager::EItemType;
  // The first entry alone decides: a product giving a unit and then an item is shown as a unit.
  const CPurchaseManager::Item* gives = product.Product.empty() ? nullptr : &product.Product.front();
  if (!gives) CLog::Warn("Event shop: product " + product.ProductId + " gives nothing");
  unitShown_ = gives && gives->Type == EItemType::unit;
  itemShown_ = gives && gives->Type == EItemType::item;
  completeShown_ = false;
  if (unitShown_) {
    std::shared_ptr<CPlayerInfo::CUnitInventory::Unit> owned;
    if (CPlayerInfo* player = CGlobalManager::PlayerInfo())
      if (const auto& units = player->UnitInventory()) owned = units->GetUnitByUnitId(gives->ItemId, true);
    // Equality, not a minimum: a unit at break level 4 or one the player lacks stays incomplete,
    // one at 10 is complete.
    completeShown_ = owned && owned->BreakLevel() == kCompleteBreakLevel;
    if (CUnitThumbView* thumb = UnitThumb.Get())
      thumb->SetUnitData(CDatabase::Unit().GetUnitDataWithLevel(gives->ItemId, nullptr), nullptr,
                         CUnitThumbView::EFrameSize::SMALL);
  }
  // Follows completeness, not the product's lock: an item product, which is never marked complete,
  // shows this icon too. The lock itself is the cover set at the end.
  lockedIconShown_ = !completeShown_;
  Show(RectOf(UnitThumb.Get()), unitShown_);
  Show(CompleteIcon.Get(), completeShown_);
  Show(LockedIcon.Get(), lockedIconShown_);
  if (CItemView* view = ItemView.Get()) {
    if (itemShown_) {
      view->Set(gives->ItemId);
      view->SetText(std::to_string(gives->Quantity));
    }
  }
  Show(RectOf(ItemView.Get()), itemShown_);

  // The price: the icon of the first price line's item and its quantity.
  if (priceSpLoader) priceSpLoader->Unload();
  priceSpLoader.reset();
  // Kept in a local because cost points into it until the quantity is written.
  const std::vector<CPurchaseManager::PriceItem> price = product.Price();
  const CPurchaseManager::PriceItem* cost = price.empty() ? nullptr : &price.front();
  if (!cost) CLog::Warn("Event shop: product " + product.ProductId + " has no price");
  const std::shared_ptr<CItemData> costItem = cost ? CDatabase::Item().GetData(cost->ItemId) : nullptr;
  if (costItem) {
    engine::Ref<CL_StageSelect_EventShopListItem> self(this);
    priceSpLoader = std::make_shared<CLoadHelper<engine::SpriteAsset>>(
        costItem->m_iconId(), [self](std::shared_ptr<engine::SpriteAsset> sprite) {
          CL_StageSelect_EventShopListItem* row = self.Get();
          if (!row || !sprite) return;
          for (const auto& icon : row->PriceIcon)
            if (CUI_UGUIAtlasSpriteAssigner* a = icon.Get()) a->SetSprite(sprite->sprite());
        });
    priceSpLoader->Load();
  }
  // Without a price the text is emptied, so a reused row does not keep the last product's number.
  const std::string quantity = cost ? std::to_string(cost->Quantity) : std::string();
  for (const auto& text : PriceText)
    if (engine::Text* t = text.Get()) t->text(quantity);

  lockedCoverShown_ = !product.IsAvailable();
  if (IUI_Button* locked = LockedBtn.Get()) locked->gameObject()->SetActive(lockedCoverShown_);
}
