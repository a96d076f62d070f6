/*
 * Turns a catalogue product into the figures of one exchange entry, draws the entry and routes its
 * press. The data's constructor runs RefreshData, so a view always receives computed figures.
 * OnSetData then writes the texts from Describe, starts loading the currency icon and settles the
 * disabled state from the currency held. A later press reads that stored state to choose between
 * the two shared actions. The scroll view adds the reset date and shows or hides the list as a
 * whole.
 */
#include "lobby/store/CL_FriendPoint_RewardItem.h"

#include <algorithm>
#include <stdexcept>

#include "core/text/CompositeFormat.h"
#include "data/CDatabase.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Mask.h"
#include "player/CPlayerInfo.h"
#include "data/CLocalizationManager.h"
#include "ui/views/CItemView.h"

CLIENT_REGISTER_COMPONENT(CL_FriendPoint_RewardItem);
CLIENT_REGISTER_COMPONENT(CL_FriendPoint_ScrollView);

namespace {

std::string ExchangeText(std::initializer_list<const char*> path) {
  return CLocalizationManager::GetString(std::vector<std::string>(path.begin(), path.end()));
}

// Counts the regular inventory only, so units held in another inventory type do not make an entry
// affordable.
int64_t ExchangeHeld(const std::string& itemId) {
  return CPlayerInfo::CurrentInventory().ItemCount(itemId, CPurchaseManager::EItemType::item,
                                                   CPurchaseManager::EInventoryType::REGULAR);
}

}  // namespace

CL_FriendPoint_RewardItemData::CL_FriendPoint_RewardItemData(std::shared_ptr<const CPurchaseManager::ProductInfo> productInfo)
    : ProductInfo(std::move(productInfo)) {
  // Tests the member, because the parameter has already been moved from and is empty here.
  if (!ProductInfo) throw std::invalid_argument("productInfo");
  RefreshData();
}

// Only the first reward and the first price line count; a missing one leaves an empty id and zero.
void CL_FriendPoint_RewardItemData::RefreshData() {
  const auto price = ProductInfo->Price();
  const auto& product = ProductInfo->Product;
  ItemId = product.empty() ? std::string() : product.front().ItemId;
  QuantityPerItem = !product.empty() && !price.empty() ? product.front().Quantity : 0;
  Price = price.empty() ? 0 : price.front().Quantity;
  PriceItemId = price.empty() ? std::string() : price.front().ItemId;
  TotalCount = ProductInfo->TotalStockCount();
  // With a total of 10 and 7 bought, 3 are left. A negative total means no limit and becomes -1.
  RemainingCount = TotalCount >= 0 ? TotalCount - ProductInfo->BoughtCount() : -1;
}

// With 250 held, a price of 100 and 5 left, the result is min(2, 5) = 2. The price test also
// prevents a division by zero, and the outer maximum keeps the result from going below 0.
int32_t CL_FriendPoint_RewardItemData::LargestExchangeCount(int64_t owned) const {
  const int64_t affordable = Price > 0 ? std::max<int64_t>(owned, 0) / Price : 0;
  const int64_t left = RemainingCount == -1 ? CPurchaseManager::UnlimitedStockSliderMax : RemainingCount;
  return static_cast<int32_t>(std::max<int64_t>(0, std::min(affordable, left)));
}

// Nothing left gives the sold-out text and a count of 0; one or more gives the price and the
// count; no limit (-1) gives the price and an empty count.
CL_FriendPoint_RewardItem::Shown CL_FriendPoint_RewardItem::Describe(const RewardItemData& data) {
  Shown s;
  const std::string remaining = ExchangeText({"Lobby", "FriendPoint", "RemainingCount"});
  if (data.RemainingCount != 0) {
    s.price = std::to_string(data.Price);
    if (data.RemainingCount >= 1) s.count = CompositeFormat::Format(remaining, data.RemainingCount);
  } else {
    s.price = ExchangeText({"Lobby", "FriendPoint", "SoldOut"});
    s.count = CompositeFormat::Format(remaining, 0);
  }
  s.quantity = std::to_string(data.QuantityPerItem);
  return s;
}

void CL_FriendPoint_RewardItem::Start() {
  if (IUI_Button* b = _buyButton.Get()) {
    // The handler looks up the current item at each press, so an entry given new data needs no new
    // subscription.
    pressSubscription_ = b->OnPressed.Add([this](IUI_Button*) { Press(); });
    subscribed_ = true;
  }
}

void CL_FriendPoint_RewardItem::OnDestroy() {
  // The flag tells whether a subscription exists, as the id alone starts at 0. The button is
  // looked up again since it may already be gone.
  if (subscribed_)
    if (IUI_Button* b = _buyButton.Get()) b->OnPressed.Remove(pressSubscription_);
  ReleaseLoader();
}

void CL_FriendPoint_RewardItem::ReleaseLoader() {
  if (loader) loader->Unload();
  loader = nullptr;
}

// Uses the disabled state stored by the last OnSetData and does not count the currency again.
void CL_FriendPoint_RewardItem::Press() {
  if (!_friendPointItem) return;
  const std::shared_ptr<RewardItemData::Action>& action = _disabled ? OnClickedDisabled : OnClicked;
  if (action && *action) (*action)(_friendPointItem, _itemData);
}

void CL_FriendPoint_RewardItem::OnSetData(const std::shared_ptr<RewardItemData>& model, int32_t) {
  _friendPointItem = model;
  // A null model leaves the old texts standing, but Press does nothing from then on.
  if (!model) return;
  _itemData = CDatabase::Item().GetData(model->ItemId);
  if (_itemData) {
    if (engine::Text* t = _nameText.Get()) t->text(_itemData->m_name());
    if (CItemView* view = _itemView.Get()) view->Set(_itemData);
  }
  const Shown s = Describe(*model);
  if (engine::Text* t = _priceText.Get()) t->text(s.price);
  if (engine::Text* t = _countText.Get()) t->text(s.count);
  if (CItemView* view = _itemView.Get()) view->SetText(s.quantity);

  ReleaseLoader();
  if (engine::Image* icon = _priceItemIcon.Get()) {
    // A fade still running for the former icon would raise the alpha again, so it is ended before
    // the icon is made transparent.
    engine::TweenManager::Kill(icon);
    icon->sprite(nullptr);
    icon->color(engine::Color(1, 1, 1, 0));
  }
  if (auto priceRow = CDatabase::Item().GetData(model->PriceItemId)) {
    // The callback holds a reference to the image, not to the entry, and checks it, since the
    // image may be gone when the load ends.
    engine::Ref<engine::Image> icon = _priceItemIcon;
    loader = std::make_shared<CLoadHelper<engine::SpriteAsset>>(priceRow->m_iconId(), [icon](std::shared_ptr<engine::SpriteAsset> asset) {
      engine::Image* image = icon.Get();
      if (!image || !asset) return;
      image->sprite(asset->sprite());
      engine::DOFade(image, 1.0f, 0.3f);
    });
    loader->Load();
  }
  // The list shares its two actions among all entries: an entry keeps one copy of each.
  OnClicked = model->OnClicked;
  OnClickedDisabled = model->OnClickedDisabled;
  // At a price of 100, holding 99 disables the entry and holding 100 does not, unless nothing is
  // left.
  _disabled = model->Disabled(ExchangeHeld(model->PriceItemId));
  if (engine::GameObject* cover = _disabledButton.Get()) cover->SetActive(_disabled);
}

void CL_FriendPoint_ScrollView::SetResetDate(std::optional<CTime::LocalDateTime> date) {
  engine::Text* text = RefreshTime.Get();
  if (!text) return;
  text->gameObject()->SetActive(date.has_value());
  if (!date) return;
  // Rounding down to whole days drops the time, so 23:59 still shows the same day.
  const std::chrono::year_month_day ymd(std::chrono::floor<std::chrono::days>(*date));
  text->text(CompositeFormat::Format(ExchangeText({"Lobby", "FriendPoint", "Reset"}), static_cast<int32_t>(ymd.year()),
                                     static_cast<int32_t>(static_cast<unsigned>(ymd.month())),
                                     static_cast<int32_t>(static_cast<unsigned>(ymd.day()))));
}

// Hides through the canvas group and leaves the object active. Raycasts are switched off too, or
// the invisible list would still take presses.
void CL_FriendPoint_ScrollView::Show(bool show) {
  engine::GameObject* root = ListRoot.Get();
  if (!root) return;
  if (engine::Mask* mask = root->GetComponent<engine::Mask>()) mask->enabled(true);
  if (engine::CanvasGroup* group = root->GetComponent<engine::CanvasGroup>()) {
    group->alpha(show ? 1.0f : 0.0f);
    group->blocksRaycasts(show);
    group->interactable(show);
  }
}
