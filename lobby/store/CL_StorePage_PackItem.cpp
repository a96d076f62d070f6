#include "lobby/store/CL_StorePage_PackItem.h"

#include <algorithm>
#include <chrono>

#include "core/app/CPerSceneCacheQueueHelper.h"
#include "core/cson/CSON.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/tween/TweenShortcuts.h"
#include "lobby/pages/TemplateViews.h"
#include "lobby/store/IProductPurchaseHandler.h"
#include "lobby/store/bundle/BundleProductItem.h"
#include "lobby/weapons/accessories/CAccessoryPreview.h"
#include "services/CLocalizationManager.h"
#include "story/CSpriteAsset.h"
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

std::string PackCardSaleParam(const std::shared_ptr<const BundleSale>& sale, std::string_view key) {
  return sale && sale->param ? sale->param->GetString(key, "") : std::string();
}

}  // namespace

void CL_StorePage_PackItem::Awake() {
  engine::Transform* root = transform();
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
      if (handler_ && sale_) handler_->OnPurchase(product_, *sale_);
    });
}

void CL_StorePage_PackItem::OnDestroy() {
  if (IUI_Button* buy = _buyButton.Get(); buy && buySubscription_) buy->OnPressed.Remove(buySubscription_);
  ReleaseLoaders();
}

void CL_StorePage_PackItem::ReleaseLoaders() {
  if (_bgSpLoader) _bgSpLoader->Unload();
  _bgSpLoader.reset();
  if (_spLoaderAlive) *_spLoaderAlive = false;
  _spLoaderAlive.reset();
}

std::string CL_StorePage_PackItem::ExpireDateText(std::chrono::sys_time<std::chrono::milliseconds> end) {
  const std::chrono::year_month_day date{std::chrono::floor<std::chrono::days>(end)};
  const std::string format = CLocalizationManager::GetString("Lobby.PackPromoBox.ExpireDateFormat");
  return CUI_Utility::FormatText(format, {std::to_string(static_cast<int>(date.year())),
                                          std::to_string(static_cast<unsigned>(date.month())),
                                          std::to_string(static_cast<unsigned>(date.day()))});
}

void CL_StorePage_PackItem::SetData(const ProductData& product, std::shared_ptr<const BundleSale> sale,
                                    IProductPurchaseHandler* handler, engine::Ref<CAccessoryPreview> accessoryPreview) {
  product_ = product;
  sale_ = std::move(sale);
  handler_ = handler;
  if (BundleProductItem* view = _bundleProductItem.Get()) {
    relay_ = std::make_shared<PackCardHandlerRelay>(handler);
    view->SetData(std::make_shared<const ProductData>(product), sale_, relay_, accessoryPreview,
                  PackCardSaleParam(sale_, "PreviewUnitId"));
  } else {
    if (engine::Text* name = _productName.Get()) name->text(product.name);
    if (engine::Text* price = _productPrice.Get()) price->text(product.priceAmount.value_or(""));
  }
  SetBackgroundSprite(PackCardSaleParam(sale_, "BackgroundSpriteId"));
  SetUnitSetSprite(PackCardSaleParam(sale_, "BackgroundUnitSpiteId"));
  const std::string expiry = sale_ ? ExpireDateText(sale_->EndDate) : std::string();
  for (const auto& date : _expireDates)
    if (engine::Text* t = date.Get()) t->text(expiry);
}

void CL_StorePage_PackItem::SetBackgroundSprite(const std::string& spriteId) {
  if (_bgSpLoader) _bgSpLoader->Unload();
  _bgSpLoader.reset();
  engine::Image* image = _backgroundImage.Get();
  if (spriteId.empty() || !image) return;
  image->color(engine::Color(1, 1, 1, 0));
  engine::Ref<engine::Image> target = _backgroundImage;
  _bgSpLoader = std::make_shared<CLoadHelper<engine::SpriteAsset>>(spriteId, [target](std::shared_ptr<engine::SpriteAsset> asset) {
    engine::Image* shown = target.Get();
    if (!shown || !asset) return;
    shown->sprite(asset->sprite());
    engine::DOFade(shown, 1.0f, 0.3f);
  });
  _bgSpLoader->Load();
}

void CL_StorePage_PackItem::SetUnitSetSprite(const std::string& assetId) {
  if (_spLoaderAlive) *_spLoaderAlive = false;
  _spLoaderAlive.reset();
  engine::Image* image = _unitImage.Get();
  if (assetId.empty() || !image) return;
  image->color(engine::Color(1, 1, 1, 0));
  auto alive = std::make_shared<bool>(true);
  _spLoaderAlive = alive;
  engine::Ref<CL_StorePage_PackItem> self(this);
  engine::Ref<engine::Image> target = _unitImage;
  CPerSceneCacheQueueHelper<CSpriteAsset> request(assetId, [alive, self, target](std::shared_ptr<CSpriteAsset> asset) {
    CL_StorePage_PackItem* card = self.Get();
    engine::Image* shown = target.Get();
    if (!*alive || !card || !shown || !asset) return;
    card->_spriteAsset = asset;
    shown->sprite(asset->Image);
    engine::DOFade(shown, 1.0f, 0.3f);
    // A picture without the store's placement keeps the card's own layout.
    const bool placed = std::any_of(asset->Points.begin(), asset->Points.end(), [](const CSpriteAsset::PointData& p) {
      return p.Key == CSpriteAsset::STORE_PACK_TRANSFORM;
    });
    if (placed) {
      const CSpriteAsset::PointData& point = asset->GetPointTransform(CSpriteAsset::STORE_PACK_TRANSFORM);
      shown->transform()->localPosition(point.Position);
      shown->transform()->localScale(point.Scale);
      shown->transform()->localEulerAngles(point.Rotation);
    }
    shown->enabled(true);
  });
  request.Load();
}
