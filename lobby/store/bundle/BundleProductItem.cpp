/*
 * Fills and drives the cards of a sale page and the item slots inside them. SetData stores the
 * product, sale and handler, works out whether the product can be bought, and lets that one result
 * steer the price, icon, buy button and sold-out look before it fills the slots. A press on the
 * buy button goes through Buy, which checks the catalogue again and calls the handler. Slots open
 * a preview handed down by the card. Widgets a layout leaves out are skipped.
 */
#include "lobby/store/bundle/BundleProductItem.h"

#include <algorithm>

#include "data/CUnitLevel.h"
#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "core/cson/CSON.h"
#include "core/text/CompositeFormat.h"
#include "data/CDatabase.h"
#include "engine/ui/Image.h"
#include "lobby/store/CL_StorePage_PackItem.h"
#include "lobby/store/IProductPurchaseHandler.h"
#include "data/AccessoryData.h"
#include "data/AccessoryDataCache.h"
#include "lobby/weapons/accessories/CAccessoryPreview.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CInventory.h"
#include "data/CLocalizationManager.h"
#include "ui/widgets/CLocalization_UIText.h"
#include "ui/views/CItemView.h"
#include "ui/widgets/IUI_Button.h"

CLIENT_REGISTER_COMPONENT(BundleItemView);
CLIENT_REGISTER_COMPONENT(BundleProductItem);

namespace {

using Inventory = CPlayerInfo::CInventory;

void CardShow(const engine::Ref<engine::GameObject>& go, bool show) {
  if (engine::GameObject* g = go.Get()) g->SetActive(show);
}

}  // namespace

void BundleItemView::Awake() {
  // Each copy subscribes to its own button and takes its own graphics' colours.
  previewSubscription_ = 0;
  _madeColours.clear();
  // The callback holds a Ref instead of a bare pointer and reads the ids at the press, so it uses
  // whatever data the slot was given last.
  engine::Ref<BundleItemView> self(this);
  if (IUI_Button* b = _previewButton.Get())
    previewSubscription_ = b->OnPressed.Add([self](IUI_Button*) {
      if (BundleItemView* v = self.Get()) v->ShowAccessoryPreview(v->_accessoryId, v->_previewUnitId);
    });
}

void BundleItemView::OnDestroy() {
  // Zero means Awake found no button and nothing was subscribed.
  if (previewSubscription_)
    if (IUI_Button* b = _previewButton.Get()) b->OnPressed.Remove(previewSubscription_);
}

// Stores the permission and shows or hides the button at once, whatever the id.
// SetAccessoryPreviewData reads the permission to narrow this to known accessories, so it has to
// be called afterwards.
void BundleItemView::SetAccessoryPreviewActive(bool enable) {
  _enable = enable;
  if (IUI_Button* b = _previewButton.Get()) b->gameObject()->SetActive(enable);
}

void BundleItemView::SetAccessoryPreviewData(const std::string& accessoryId, const std::string& previewUnitId) {
  if (IUI_Button* b = _previewButton.Get()) {
    _accessoryId = accessoryId;
    AccessoryDataCache* cache = CGlobalManager::AccessoryDataCache();
    b->gameObject()->SetActive(_enable && cache && cache->GetData(accessoryId));
  }
  _previewUnitId = previewUnitId;
}

// Needs both a known accessory and a unit record; if either is missing it logs a warning and
// leaves the preview as it was.
void BundleItemView::ShowAccessoryPreview(const std::string& accessoryId, const std::string& unitId) {
  AccessoryDataCache* cache = CGlobalManager::AccessoryDataCache();
  std::shared_ptr<AccessoryData> accessory = cache ? cache->GetData(accessoryId) : nullptr;
  if (!accessory) {
    CLog::Warn("No accessory " + accessoryId + " to preview", "BundleItemView");
    return;
  }
  std::string unit = unitId;
  // A look made for its own units is previewed on the first of them; a look that names none
  // falls back to the unit the card names.
  if (accessory->Type == "Skin3D" && !accessory->UnitWhitelist.empty()) unit = accessory->UnitWhitelist.front();
  CUnitLevel level;
  level.m_UnitLevel = level.m_SkillLevel = level.m_Passive1Level = level.m_Passive2Level = 1;
  level.m_DefenseLevel = level.m_FavorabilityLevel = 1;
  auto record = CPlayerInfo::CUnitInventory::CreateFakeUnitRecord(unit, level, CPlayerInfo::EOwnership::SELF, nullptr);
  if (!record) {
    CLog::Warn("No unit " + unit + " to preview the accessory " + accessoryId + " on", "BundleItemView");
    return;
  }
  record->AccessoryIds.clear();
  if (CAccessoryPreview* preview = _accessoryPreview.Get()) {
    preview->Setup(record, accessory, true);
    preview->Show(true, true);
  }
}

void BundleItemView::Set(const std::string& itemId) {
  _itemId = itemId;
  if (CItemView* view = _itemView.Get()) view->Set(itemId);
}

void BundleItemView::SetText(const std::string& text) {
  if (CItemView* view = _itemView.Get()) view->SetText(text);
}

void BundleItemView::SetItemExist(bool owned) {
  _owned = owned;
  if (engine::Text* got = _gotMessage.Get()) got->gameObject()->SetActive(owned);
  CItemView* view = _itemView.Get();
  if (!view) return;
  // Taken once, while the colours are still undimmed. Reading them again at a later call would dim
  // twice: 0.8 would become 0.4, then 0.2.
  if (_madeColours.empty())
    for (engine::Graphic* g : view->gameObject()->GetComponentsInChildren<engine::Graphic>(true))
      _madeColours.emplace_back(engine::Ref<engine::Graphic>(g), g->color());
  // Scaling starts from the saved colours, so the mark can be switched back and forth: a red of
  // 0.8 shows as 0.4 when owned and returns to exactly 0.8 when not.
  const float s = owned ? 0.5f : 1.0f;
  for (const auto& [ref, made] : _madeColours)
    if (engine::Graphic* g = ref.Get()) {
      // The alpha is the view's own (an icon fades in as it loads).
      const engine::Color now = g->color();
      g->color(engine::Color(made.r * s, made.g * s, made.b * s, now.a));
    }
}

void BundleProductItem::Awake() {
  // Each copy subscribes to its own button.
  buySubscription_ = 0;
  // The callback captures a bare this, so OnDestroy has to remove it before the card is gone.
  if (IUI_Button* b = _buyButton.Get()) buySubscription_ = b->OnPressed.Add([this](IUI_Button*) { Buy(); });
}

void BundleProductItem::OnDestroy() {
  if (buySubscription_)
    if (IUI_Button* b = _buyButton.Get()) b->OnPressed.Remove(buySubscription_);
}

void BundleProductItem::Buy() {
  // Asked again at the press: the catalogue may have changed since the card was filled.
  if (!_productData || !_productData->item || !_productData->item->IsAvailable() || !_sale) return;
  // The handler is held weakly: once its owner has released it, a press does nothing.
  if (auto controller = _controller.lock()) controller->OnPurchase(*_productData, *_sale);
}

// Takes the first entry that fits, so the table must be sorted by rising ItemCount. With entries
// for 2, 4 and 6, three items get the 4 entry and nine get the 6 entry. An empty table yields a
// template with zero width and height.
BundleProductItem::LayoutTemplate BundleProductItem::PickLayout(const std::vector<LayoutTemplate>& mapping, int32_t n) {
  for (const LayoutTemplate& t : mapping)
    if (t.ItemCount >= n) return t;
  return mapping.empty() ? LayoutTemplate{} : mapping.back();
}

void BundleProductItem::Clear() {
  _productData.reset();
  _sale.reset();
  _controller.reset();
  _available = false;
  gameObject()->SetActive(false);
}

void BundleProductItem::SetData(std::shared_ptr<const ProductData> productData, std::shared_ptr<const BundleSale> sale,
                                std::weak_ptr<IProductPurchaseHandler> controller, engine::Ref<CAccessoryPreview> accessoryPreview,
                                const std::string& previewUnitId) {
  gameObject()->SetActive(true);
  _productData = std::move(productData);
  _sale = std::move(sale);
  _controller = std::move(controller);
  _accessoryPreview = std::move(accessoryPreview);
  // The replacement stays on the card, so a later call with an empty id keeps the last one given.
  if (!previewUnitId.empty()) _previewUnitId = previewUnitId;
  if (!_productData) return;
  const auto& info = _productData->item;

  _itemExistedCheckList.clear();
  if (_sale && _sale->param)
    if (CSON::CSONPtr list = _sale->param->GetArray("ItemsExistedCheckList"))
      for (const auto& e : list->Elements())
        if (e) _itemExistedCheckList.push_back(e->String().value_or(""));
  // The sale's own list wins; the product's list is used only when the sale names no items.
  if (_itemExistedCheckList.empty() && info) _itemExistedCheckList = info->ItemsExistedCheckList;

  if (CLocalization_UIText* backer = ExpireDateBacker.Get()) {
    // The localizing component is turned off so that it and the date do not both drive the Text on
    // the same object.
    backer->enabled(false);
    if (engine::Text* text = backer->gameObject()->GetComponent<engine::Text>())
      text->text(_sale ? CL_StorePage_PackItem::ExpireDateText(_sale->EndDate) : std::string());
  }
  if (engine::Text* name = _name.Get()) name->text(_productData->name);

  // Tests for non-zero instead of positive because -1 means unlimited stock. The catalogue must
  // agree as well, since stock alone does not make a product available.
  _available = _productData->stockRemaining != 0 && info && info->IsAvailable();
  if (engine::GameObject* badge = PaidTokenGameObject.Get(); badge && info) {
    const int32_t n = info->PaidTokenCount();
    badge->SetActive(n > 0 && _available);
    if (n > 0)
      if (engine::Text* amount = PaidTokenAmount.Get()) amount->text(std::to_string(n));
  }
  // A sold-out card shows the sold-out text unless the layout asks to keep the price. A store
  // product without a listed price shows an empty text.
  const bool priceShown = _available || _showPriceAfterSoldOut;
  if (engine::Text* price = _price.Get())
    price->text(priceShown ? _productData->priceAmount.value_or("") : CLocalizationManager::GetString("Lobby.Store.SoldOut"));
  if (CUI_UGUINamedAtlasSpriteAssigner* icon = _priceIcon.Get()) {
    // An empty name stands for no icon, which covers both a hidden price and a price in money.
    const std::string sprite = priceShown ? PriceIconSpriteName(_productData->priceCurrency) : std::string();
    if (!sprite.empty()) icon->SetSpriteByName(sprite);
    icon->gameObject()->SetActive(!sprite.empty());
  }
  if (IUI_Button* b = _buyButton.Get()) b->SetEnable(_available);
  CardShow(_disabledButton, !_available);
  CardShow(_soldOutMarker, !_available);

  if (engine::Text* counter = _productCount.Get()) {
    // An unlimited stock has nothing to count: "-1/-1" would read as a fault, in any format.
    const bool plain = _remainingCountFormatLocalizationId.empty();
    const std::string format = plain ? "{0}/{1}" : CLocalizationManager::GetString(_remainingCountFormatLocalizationId);
    // A localized format can use {0} for remaining, {1} for total and {2} for bought. With a total
    // of 5 and 2 bought, the plain format gives "3/5".
    const CompositeFormat::Value args[] = {_productData->stockRemaining, _productData->stockTotal, _productData->boughtCount};
    counter->text(CompositeFormat::FormatLenient(format, args));
    counter->gameObject()->SetActive(_productData->stockRemaining >= 0);
  }

  // Contents of other types are left out first, so they take no slot and do not count towards the
  // layout size.
  std::vector<CPurchaseManager::Item> contents;
  if (info)
    for (const auto& c : info->Product)
      if (c.Type == Inventory::EItemType::item) contents.push_back(c);
  const int32_t n = static_cast<int32_t>(contents.size());
  if (_enableDynamicLayout)
    if (engine::RectTransform* rect = _layoutRect.Get()) {
      const LayoutTemplate t = PickLayout(_layoutMapping, n);
      rect->sizeDelta({t.Width, t.Height});
      rect->localScale(t.Scale);
    }
  const Inventory& inventory = CPlayerInfo::CurrentInventory();
  for (size_t i = 0; i < _itemViews.size(); ++i) {
    BundleItemView* slot = _itemViews[i].Get();
    if (!slot) continue;
    // An item the database does not know still uses up its index: if the second of three is
    // unknown, slots 0 and 2 show and slot 1 is hidden. Contents beyond the last slot are not
    // shown.
    if (i >= contents.size() || !CDatabase::Item().GetData(contents[i].ItemId)) {
      slot->gameObject()->SetActive(false);
      continue;
    }
    const CPurchaseManager::Item& c = contents[i];
    slot->gameObject()->SetActive(true);
    slot->Set(c.ItemId);
    slot->SetText(CompositeFormat::Format("x {0}", c.Quantity));
    // These three calls depend on their order: the data call decides on the button from the
    // permission set just before it.
    slot->SetAccessoryPreview(_accessoryPreview);
    slot->SetAccessoryPreviewActive(_enableAccessoryPreview);
    slot->SetAccessoryPreviewData(c.ItemId, _previewUnitId);
    const bool checked = std::find(_itemExistedCheckList.begin(), _itemExistedCheckList.end(), c.ItemId) != _itemExistedCheckList.end();
    // Owning an item is not enough for the mark; its id must also be on the check list. Passing
    // false matters too, as it restores a slot dimmed by an earlier product.
    slot->SetItemExist(checked && inventory.ItemExist(c.ItemId, Inventory::EItemType::item, Inventory::EInventoryType::REGULAR));
  }
}

// Both kinds of magic bar share one icon. PAYMENT leaves the switch and returns an empty name,
// which SetData takes as a request to hide the icon.
std::string BundleProductItem::PriceIconSpriteName(ProductData::ECurrency currency) {
  switch (currency) {
    case ProductData::ECurrency::COIN: return "icon_gold";
    case ProductData::ECurrency::ZCOIN: return "icon_zcoin";
    case ProductData::ECurrency::MAGICBAR:
    case ProductData::ECurrency::MAGICBAR_PAID: return "icon_gem";
    case ProductData::ECurrency::PAYMENT: break;
  }
  return std::string();
}
