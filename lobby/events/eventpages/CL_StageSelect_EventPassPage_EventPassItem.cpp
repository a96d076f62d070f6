/*
 * Turns the parameters of a chapter entry into a working offer. Setup reads the weapon ids and
 * reward items, picks the locked or open view and then lets the overlay draw the rest.
 * SetProductData is a separate step that needs the entry stored by Setup and fills in prices from
 * the store. Start wires the buttons, and a purchase that succeeds comes back through Buy to
 * refresh the view. Presses and purchase results arrive later, so their closures hold a Ref and
 * check it before touching the offer.
 */
#include "lobby/events/eventpages/CL_StageSelect_EventPassPage_EventPassItem.h"

#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "engine/assets/ComponentRegistry.h"
#include "lobby/store/CPurchaseManager.h"
#include "lobby/store/ProductData.h"

CLIENT_REGISTER_COMPONENT(CL_StageSelect_EventPassPage_EventPassItem);

using Item = CL_StageSelect_EventPassPage_EventPassItem;

engine::IEnumerator Item::Setup(std::shared_ptr<CB_ChapterStageData> chapterStage, std::function<void()> startCallback,
                                std::function<void(const std::string&)> weaponCallback,
                                CL_StageSelect_EventPassPage_EventPassOverlay::ItemCallback itemCallback) {
  engine::Ref<Item> self(this);
  _startCallback = std::move(startCallback);
  _chapterStageData = std::move(chapterStage);
  const std::shared_ptr<CSON> param = _chapterStageData ? _chapterStageData->m_param.Object() : nullptr;
  // Elements that are not strings, and empty strings, are passed over: a list of "_Action_Slash",
  // "" and 5 yields one id.
  if (param && param->ContainsKey("WeaponList"))
    if (auto list = param->GetArray("WeaponList"))
      for (const auto& e : list->Elements())
        if (e && e->ElementType() == CSON::Element::EElementType::STRING)
          if (std::string id = e->String().value_or(""); !id.empty()) _WeaponId.push_back(id);
  if (param && param->ContainsKey("ItemList"))
    if (auto list = param->GetArray("ItemList"))
      for (int32_t i = 0; i < list->Count(); ++i) {
        // An element that is no object or has no ItemId is skipped, so _ItemId can be shorter than
        // the array. A missing Quantity becomes 0, which the reward row shows without a count.
        auto element = list->Item(i) ? list->Item(i)->Object() : nullptr;
        if (!element || !element->ContainsKey("ItemId")) continue;
        _ItemId.push_back(ItemData{element->GetString("ItemId", ""), element->GetInt("Quantity", 0)});
      }
  // Comes before the overlay's setup, which can wait many frames for banners; the offer shows its
  // right state meanwhile.
  UpdateUI();
  if (CL_StageSelect_EventPassPage_EventPassOverlay* overlay = eventPassOverlay.Get()) {
    // The overlay reads the weapon ids and items back from this offer, so both lists have to be
    // filled by now.
    auto setup = overlay->Setup(this, std::move(weaponCallback), std::move(itemCallback));
    co_yield std::move(setup);
  }
}

// An offer without an entry counts as locked. The entry is asked on each call and nothing is
// cached here, so a purchase shows at the next UpdateUI.
bool Item::IsUnlocked() const { return _chapterStageData && _chapterStageData->Available(); }

void Item::UpdateUI() {
  const bool open = IsUnlocked();
  if (engine::GameObject* go = startGO.Get()) go->SetActive(open);
  if (engine::GameObject* go = purchaseGO.Get()) go->SetActive(!open);
}

// Puts the offer into its "nothing for sale" state first and then switches on each product the
// store knows. Because of that reset it can run again when the store's data has changed.
void Item::SetProductData() {
  auto show = [](const engine::Ref<engine::GameObject>& go, bool on) {
    if (engine::GameObject* g = go.Get()) g->SetActive(on);
  };
  auto showButton = [](const engine::Ref<IUI_Button>& b, bool on) {
    if (IUI_Button* button = b.Get()) button->gameObject()->SetActive(on);
  };
  // This state remains if the store, the entry or a product is missing: the disabled look shows,
  // the real button is hidden and the product is null, which Buy ignores.
  show(magicBarPurchaseBtnDisable, true);
  show(IAPPurchaseBtnDisable, true);
  showButton(magicBarPurchaseBtn, false);
  showButton(IAPPurchaseBtn, false);
  _MagicBarProductData.reset();
  _IAPProductData.reset();
  CPurchaseManager* store = CGlobalManager::IAPManager();
  const std::shared_ptr<CSON> param = _chapterStageData ? _chapterStageData->m_param.Object() : nullptr;
  if (!store || !param) return;
  // The two products are looked up independently, so a pass may sell for magic bars, for money,
  // for both or for neither.
  if (param->ContainsKey("MagicBarProductId"))
    if (auto info = store->GetProductInfo(param->GetString("MagicBarProductId", ""))) {
      _MagicBarProductData = std::make_shared<const ProductData>(info);
      // Only the first price is shown: a first quantity of 680 gives the label "680". An empty
      // price list must not reach front(), hence the check.
      const auto price = info->Price();
      if (engine::Text* label = magicBarLabel.Get()) {
        if (!price.empty())
          label->text(std::to_string(price.front().Quantity));
        else
          CLog::Warn("[EventPass] Magic-bar offer without a price: " + info->ProductId);
      }
      show(magicBarPurchaseBtnDisable, false);
      showButton(magicBarPurchaseBtn, true);
    }
  if (param->ContainsKey("IAPProductId"))
    if (auto info = store->GetProductInfo(param->GetString("IAPProductId", ""))) {
      auto data = std::make_shared<const ProductData>(info);
      _IAPProductData = data;
      // The amount is optional; without one the label is emptied rather than keeping an old price.
      if (engine::Text* label = priceLabel.Get()) label->text(data->priceAmount.value_or(""));
      show(IAPPurchaseBtnDisable, false);
      showButton(IAPPurchaseBtn, true);
      if (engine::GameObject* token = paidToken.Get()) {
        // The token badge shows only for a positive count: 60 shows it with "60", 0 hides it.
        const int32_t count = info->PaidTokenCount();
        token->SetActive(count > 0);
        if (count > 0)
          if (engine::Text* label = paidTokenLabel.Get()) label->text(std::to_string(count));
      }
    }
}

// Both products share buying_, so a purchase with magic bars also blocks one with money. The flag
// is cleared only in the callback, on success and failure alike, which lets a failed purchase be
// tried again but relies on the flow reporting every outcome.
void Item::Buy(const std::shared_ptr<const ProductData>& product) {
  // One purchase at a time: a second press while the first is asked or paid would buy twice.
  if (!product || buying_) return;
  // Set before the flow starts: if the callback ran during the call, setting it afterwards would
  // leave the offer blocked.
  buying_ = true;
  engine::Ref<Item> self(this);
  CPurchaseManager::PurchaseWithUI(product, [self](bool success, const std::vector<CPurchaseManager::CPurchasedItem>*) {
    // The offer may have been destroyed while the player was deciding or paying.
    Item* item = self.Get();
    if (!item) return;
    item->buying_ = false;
    if (success) item->UpdateUI();
  });
}

void Item::Start() {
  engine::Ref<Item> self(this);
  auto on = [&](const engine::Ref<IUI_Button>& ref, std::function<void(Item&)> act) {
    IUI_Button* button = ref.Get();
    if (!button) return;
    const int32_t handle = button->OnPressed.Add([self, act](IUI_Button*) {
      if (Item* item = self.Get()) act(*item);
    });
    subscriptions_.emplace_back(ref, handle);
  };
  // The callback is read at the press, not when wired, so Start may run before Setup; until then a
  // press does nothing.
  on(startBtn, [](Item& item) {
    if (item._startCallback) item._startCallback();
  });
  // The product is also read at the press, so the button sells what the latest SetProductData
  // found.
  on(magicBarPurchaseBtn, [](Item& item) { item.Buy(item._MagicBarProductData); });
  on(IAPPurchaseBtn, [](Item& item) { item.Buy(item._IAPProductData); });
}

void Item::OnDestroy() {
  // The buttons are separate objects and may be gone already, so each is looked up through its Ref
  // before its listener is removed.
  for (auto& [ref, handle] : subscriptions_)
    if (IUI_Button* b = ref.Get()) b->OnPressed.Remove(handle);
  subscriptions_.clear();
}
