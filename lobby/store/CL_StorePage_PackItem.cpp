/*
 * Fills the card of one store pack and routes its buy button to the purchase handler. Awake looks
 * up the views and decides between two ways of working: a card with a product view leaves name,
 * price and buying to it, while a card without one does these itself. SetData then pushes a
 * product and its sale into whichever way applies and starts the two picture loads, which a later
 * SetData replaces and OnDestroy ends.
 */
#include "lobby/store/CL_StorePage_PackItem.h"

#include <algorithm>
#include <chrono>

#include "assets/loading/CPerSceneCacheQueueHelper.h"
#include "core/cson/CSON.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/tween/TweenShortcuts.h"
#include "lobby/pages/TemplateViews.h"
#include "lobby/store/IProductPurchaseHandler.h"
#include "lobby/store/StorePictures.h"
#include "lobby/store/bundle/BundleProductItem.h"
#include "lobby/weapons/accessories/CAccessoryPreview.h"
#include "data/CLocalizationManager.h"
#include "assets/loading/CSpriteAsset.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(CL_StorePage_PackItem);

namespace {

// Passes the product view's purchase on to the card's handler while the card names one.
class PackCardHandlerRelay final : public IProductPurchaseHandler {
 public:
  explicit PackCardHandlerRelay(IProductPurchaseHandler* to) : to_(to) {}
  void OnPurchase(const ProductData& product, const BundleSale& sale) override {
    if (to_) to_->OnPurchase(product, sale);
  }

 private:
  IProductPurchaseHandler* to_;
};

// A missing sale or parameter block reads as empty text, which spares SetData a null check for
// each key.
std::string PackCardSaleParam(const std::shared_ptr<const BundleSale>& sale, std::string_view key) {
  return sale && sale->param ? sale->param->GetString(key, "") : std::string();
}

}  // namespace

void CL_StorePage_PackItem::Awake() {
  engine::Transform* root = transform();
  // References already set are kept; a lookup fills only those still empty. The background and the
  // unit picture are optional, so their paths are tested before they are bound.
  if (!_bundleProductItem)
    if (BundleProductItem* view = gameObject()->GetComponent<BundleProductItem>()) _bundleProductItem = engine::Ref<BundleProductItem>(view);
  if (!_backgroundImage)
    if (root->Find("Background")) TemplateViews::Bind(_backgroundImage, root, "Background");
  if (!_unitImage)
    if (root->Find("UnitArea/Unit")) TemplateViews::Bind(_unitImage, root, "UnitArea/Unit");
  if (_expireDates.empty())
    if (engine::Text* date = TemplateViews::On<engine::Text>(root, "ExpireDate")) _expireDates.emplace_back(date);
  // The product view draws the name and price and owns the buy button: wiring it here as well
  // would buy twice.
  if (_bundleProductItem) return;
  TemplateViews::Bind(_productName, root, "Name");
  TemplateViews::Bind(_productPrice, root, "Price");
  if (!_buyButton) _buyButton = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(root, "Buy"));
  if (IUI_Button* buy = _buyButton.Get())
    buySubscription_ = buy->OnPressed.Add([this](IUI_Button*) {
      // Product and sale are read at the press, so this one subscription serves every later
      // SetData. Before a sale is set a press does nothing.
      if (handler_ && sale_) handler_->OnPurchase(product_, *sale_);
    });
}

void CL_StorePage_PackItem::OnDestroy() {
  // The subscription stays 0 on a card whose product view owns the button, and then there is
  // nothing to remove.
  if (IUI_Button* buy = _buyButton.Get(); buy && buySubscription_) buy->OnPressed.Remove(buySubscription_);
  ReleaseLoaders();
}

void CL_StorePage_PackItem::ReleaseLoaders() {
  if (_bgSpLoader) _bgSpLoader->Unload();
  _bgSpLoader.reset();
  // The flag is shared with the running picture load, so it must be set to false before the card
  // lets go of it; a reset alone would not tell the load to stop.
  if (_spLoaderAlive) *_spLoaderAlive = false;
  _spLoaderAlive.reset();
}

std::string CL_StorePage_PackItem::ExpireDateText(std::chrono::sys_time<std::chrono::milliseconds> end) {
  // Flooring to whole days yields the calendar day the instant falls in: an end at 23:59 shows
  // that day, an end at 00:00 the day just begun. The parts are plain numbers, so March is "3",
  // not "03".
  const std::chrono::year_month_day date{std::chrono::floor<std::chrono::days>(end)};
  const std::string format = CLocalizationManager::GetString("Lobby.PackPromoBox.ExpireDateFormat");
  return CUI_Utility::FormatText(format, {std::to_string(static_cast<int>(date.year())),
                                          std::to_string(static_cast<unsigned>(date.month())),
                                          std::to_string(static_cast<unsigned>(date.day()))});
}

void CL_StorePage_PackItem::SetData(const ProductData& product, std::shared_ptr<const BundleSale> sale,
                                    IProductPurchaseHandler* handler, engine::Ref<CAccessoryPreview> accessoryPreview) {
  product_ = product;
  // The parameter is moved from here, so everything below reads sale_ instead.
  sale_ = std::move(sale);
  handler_ = handler;
  if (BundleProductItem* view = _bundleProductItem.Get()) {
    // The view takes a shared handler but the card has only a raw pointer, so each call wraps the
    // current handler in a new relay.
    relay_ = std::make_shared<PackCardHandlerRelay>(handler);
    view->SetData(std::make_shared<const ProductData>(product), sale_, relay_, accessoryPreview,
                  PackCardSaleParam(sale_, "PreviewUnitId"));
  } else {
    if (engine::Text* name = _productName.Get()) name->text(product.name);
    // A product without a price clears the text, so no price of an earlier product remains.
    if (engine::Text* price = _productPrice.Get()) price->text(product.priceAmount.value_or(""));
  }
  SetBackgroundSprite(PackCardSaleParam(sale_, "BackgroundSpriteId"));
  SetUnitSetSprite(PackCardSaleParam(sale_, "BackgroundUnitSpiteId"));
  // Without a sale the dates are blanked for the same reason.
  const std::string expiry = sale_ ? ExpireDateText(sale_->EndDate) : std::string();
  for (const auto& date : _expireDates)
    if (engine::Text* t = date.Get()) t->text(expiry);
}

void CL_StorePage_PackItem::SetBackgroundSprite(const std::string& spriteId) {
  // The former background is given back before its loader is replaced, since the card keeps no
  // other handle to it.
  if (_bgSpLoader) _bgSpLoader->Unload();
  _bgSpLoader = storepictures::LoadBackground(_backgroundImage, spriteId);
}

void CL_StorePage_PackItem::SetUnitSetSprite(const std::string& assetId) {
  // Ends the interest in the previous picture first; otherwise a slow earlier load could overwrite
  // the one requested now.
  if (_spLoaderAlive) *_spLoaderAlive = false;
  // A picture without the store's placement keeps the card's own layout.
  engine::Ref<CL_StorePage_PackItem> self(this);
  _spLoaderAlive = storepictures::ShowPlacedPicture(_unitImage, assetId, CSpriteAsset::STORE_PACK_TRANSFORM,
                                                    [self](const std::shared_ptr<CSpriteAsset>& asset) {
                                                      // The reference yields null once the card is gone,
                                                      // so a late asset is then ignored. Storing it here
                                                      // also keeps the asset alive for UnitSpriteAsset.
                                                      if (CL_StorePage_PackItem* card = self.Get()) card->_spriteAsset = asset;
                                                    });
}
