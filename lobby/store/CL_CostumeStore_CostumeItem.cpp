/*
 * Turns a store product into the data of a list row and shows that data on the row. The data
 * object copies texts, category, availability and price out of the product. OnSetData fills the
 * widgets, starts the icon loads and takes over the data's click action, which Press later calls
 * with the same data. A row may be given new data many times, so loads and fades of the earlier
 * costume have to be ended before the next one is shown.
 */
#include "lobby/store/CL_CostumeStore_CostumeItem.h"

#include <stdexcept>

#include "core/app/CGlobalManager.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenShortcuts.h"

CLIENT_REGISTER_COMPONENT(CL_CostumeStore_CostumeItem);
CLIENT_REGISTER_COMPONENT(CL_CostumeStore_ScrollView);

namespace {

// The running fade is killed first; otherwise it would go on raising the alpha of an icon that has
// just been emptied.
void CostumeIconClear(engine::Image* icon) {
  if (!icon) return;
  engine::TweenManager::Kill(icon);
  icon->sprite(nullptr);
  icon->color(engine::Color(1, 1, 1, 0));
}

void CostumeShow(const engine::Ref<engine::GameObject>& go, bool show) {
  if (engine::GameObject* g = go.Get()) g->SetActive(show);
}

}  // namespace

CL_CostumeStore_CostumeItemData::CL_CostumeStore_CostumeItemData(std::shared_ptr<const CPurchaseManager::ProductInfo> productInfo)
    : ProductInfo(std::move(productInfo)) {
  if (!ProductInfo) throw std::invalid_argument("productInfo");
  RefreshData();
}

void CL_CostumeStore_CostumeItemData::RefreshData() {
  costumeName = ProductInfo->ProductName();
  costumeDesc = ProductInfo->ProductDescription();
  category = ProductInfo->Category;
  isAvailable = ProductInfo->IsAvailable();
  // Optional fields are cleared before they are read again, so a second call cannot keep a record
  // or price that the product no longer has.
  costumeStoreDisplayData.reset();
  if (ProductInfo->Param && ProductInfo->Param->ContainsKey("costumeStoreDisplay"))
    if (CSON::CSONPtr display = ProductInfo->Param->GetObject("costumeStoreDisplay")) {
      CostumeStoreDisplay record;
      CSON::ToObject(*display, record);
      costumeStoreDisplayData = record;
    }
  priceAmount.reset();
  priceItemId.reset();
  const auto price = ProductInfo->Price();
  if (price.empty()) return;
  // Just the first price entry is shown on the row, even if the product lists more.
  const CPurchaseManager::PriceItem& first = price.front();
  if (first.isIAP()) {
    CPurchaseManager* manager = CGlobalManager::IAPManager();
    // The platform's text is used as it is. Without a manager or a listing the amount stays unset
    // and the label is empty.
    if (const IIAPPlatform::IAPItem* iap = manager ? manager->GetIAPInfo(first.IAP) : nullptr) priceAmount = iap->Price;
  } else {
    priceAmount = std::to_string(first.Quantity);
    priceItemId = first.ItemId;
  }
}

void CL_CostumeStore_CostumeItem::Start() {
  if (IUI_Button* b = buyButton.Get()) {
    pressSubscription_ = b->OnPressed.Add([this](IUI_Button*) { Press(); });
    subscribed_ = true;
  }
}

void CL_CostumeStore_CostumeItem::OnDestroy() {
  // The flag tells whether Start has subscribed, which the id's starting value of 0 could not.
  if (subscribed_)
    if (IUI_Button* b = buyButton.Get()) b->OnPressed.Remove(pressSubscription_);
  ReleaseLoaders();
}

void CL_CostumeStore_CostumeItem::ReleaseLoaders() {
  for (auto* loader : {&loader2d, &loader3d, &loaderPrice}) {
    if (*loader) (*loader)->Unload();
    loader->reset();
  }
}

void CL_CostumeStore_CostumeItem::Press() {
  // The action is shared and may be missing or empty, and a row without data has nothing to pass
  // on; in these cases a press does nothing.
  if (OnClicked && *OnClicked && _costumeItemData) (*OnClicked)(_costumeItemData);
}

void CL_CostumeStore_CostumeItem::OnSetData(const std::shared_ptr<CostumeItemData>& model, int32_t) {
  _costumeItemData = model;
  if (!model) return;
  CostumeIconClear(itemIcon2D.Get());
  CostumeIconClear(itemIcon3D.Get());
  // Ends the earlier load before starting the next. The icon id is the skin id with a prefix:
  // "_Skin2D_Bram_Knight" loads "_Item_Skin2D_Bram_Knight". The callback holds a Ref, so an answer
  // that comes after the image is gone is dropped.
  auto load = [](std::shared_ptr<CLoadHelper<engine::SpriteAsset>>& loader, const std::string& skin,
                 const engine::Ref<engine::Image>& target) {
    if (loader) loader->Unload();
    loader.reset();
    if (skin.empty()) return;
    engine::Ref<engine::Image> icon = target;
    loader = std::make_shared<CLoadHelper<engine::SpriteAsset>>("_Item" + skin, [icon](std::shared_ptr<engine::SpriteAsset> asset) {
      engine::Image* image = icon.Get();
      if (!image || !asset) return;
      image->sprite(asset->sprite());
      engine::DOFade(image, 1.0f, 0.3f);
    });
    loader->Load();
  };
  if (model->costumeStoreDisplayData) {
    load(loader2d, model->costumeStoreDisplayData->skin2D, itemIcon2D);
    load(loader3d, model->costumeStoreDisplayData->skin3D, itemIcon3D);
  }
  if (engine::Text* t = nameText.Get()) t->text(model->costumeName);
  CostumeShow(boughtTag, !model->isAvailable);
  const bool both = model->category == CPurchaseManager::PRODUCT_CATEGORY_SKIN3D2D;
  const bool only3D = model->category == CPurchaseManager::PRODUCT_CATEGORY_SKIN3DONLY;
  CostumeShow(tag2D, both);
  CostumeShow(tag3D, both || only3D);
  if (engine::Image* icon = itemIcon2D.Get()) icon->gameObject()->SetActive(both);
  if (engine::Image* icon = itemIcon3D.Get()) {
    icon->gameObject()->SetActive(both || only3D);
    // The 3D icon moves to the anchor of its kind: beside the portrait icon when there are two, or
    // to its own place when it stands alone.
    if (engine::Transform* anchor = (both ? skin3D2DTrs : skin3DOnlyTrs).Get(); anchor && (both || only3D))
      icon->transform()->position(anchor->position());
  }
  ShowPrice(*model);
  OnClicked = model->OnClicked;
}

// The row's price tag, where its layout has one: the price as the costume is sold, with the
// currency's icon for an in-game price, in place of the bought tag while the costume is for sale.
void CL_CostumeStore_CostumeItem::ShowPrice(const CostumeItemData& model) {
  engine::Transform* tag = transform()->Find("Buy");
  if (!tag) return;
  tag->gameObject()->SetActive(model.isAvailable);
  if (engine::Transform* price = tag->Find("Price"))
    if (auto* text = price->gameObject()->GetComponent<engine::Text>()) text->text(model.priceAmount.value_or(std::string()));
  engine::Transform* iconTrs = tag->Find("PriceIcon");
  engine::Image* icon = iconTrs ? iconTrs->gameObject()->GetComponent<engine::Image>() : nullptr;
  if (loaderPrice) loaderPrice->Unload();
  loaderPrice.reset();
  if (!icon) return;
  CostumeIconClear(icon);
  // A platform price carries no item id, so the currency icon is hidden for it.
  const bool inGame = model.priceItemId && !model.priceItemId->empty();
  icon->gameObject()->SetActive(inGame);
  if (!inGame) return;
  engine::Ref<engine::Image> target(icon);
  loaderPrice = std::make_shared<CLoadHelper<engine::SpriteAsset>>(*model.priceItemId, [target](std::shared_ptr<engine::SpriteAsset> asset) {
    engine::Image* image = target.Get();
    if (!image || !asset) return;
    image->sprite(asset->sprite());
    image->color(engine::Color(1.0f, 1.0f, 1.0f, 1.0f));
  });
  loaderPrice->Load();
}
