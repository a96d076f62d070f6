/*
 * Shows exchange entries in a list that grows by copying its first entry, and asks for a count in
 * a confirm dialog with a slider. SetList stores the items, the two handlers and the disable rule,
 * then RefreshList gives each item a view from GetItem. A press travels from the button to the
 * entry, which picks one of two events by its disabled flag, and the list forwards that event to
 * the handlers given to SetList. The dialog works apart from the list: SetData fills it and sets
 * the slider's range, and confirming hides it and reports the count.
 */
#include "lobby/store/CL_FriendPoint_List.h"

#include <algorithm>
#include <stdexcept>

#include "core/text/CompositeFormat.h"
#include "data/CDatabase.h"
#include "engine/object/Object.h"
#include "lobby/store/CL_FriendPoint_RewardItem.h"
#include "data/CLocalizationManager.h"
#include "ui/views/CItemView.h"

CLIENT_REGISTER_COMPONENT(CL_FriendPoint_Item);
CLIENT_REGISTER_COMPONENT(CL_FriendPoint_List);
CLIENT_REGISTER_COMPONENT(CL_FriendPoint_ConfirmDialog);

namespace {

// Text fields are optional in a layout, so a missing one is skipped.
void FixedListText(const engine::Ref<engine::Text>& text, const std::string& value) {
  if (engine::Text* t = text.Get()) t->text(value);
}

}  // namespace

FriendPointItem::FriendPointItem(std::shared_ptr<const CPurchaseManager::ProductInfo> productInfo)
    : ProductInfo(std::move(productInfo)) {
  // Checked before RefreshData, which builds its values from the product.
  if (!ProductInfo) throw std::invalid_argument("productInfo");
  RefreshData();
}

void FriendPointItem::RefreshData() {
  // The same derivation as the shop's own entries.
  const CL_FriendPoint_RewardItemData derived(ProductInfo);
  // The values are copies taken at this moment. After the product changes they stay as they were
  // until this runs again.
  ItemId = derived.ItemId;
  QuantityPerItem = derived.QuantityPerItem;
  Price = derived.Price;
  RemainingCount = derived.RemainingCount;
  TotalCount = derived.TotalCount;
}

// ---- one entry ----

void CL_FriendPoint_Item::Start() {
  if (IUI_Button* b = _buyButton.Get()) {
    // The handler holds a bare this, so OnDestroy has to remove it before the entry goes away.
    pressSubscription_ = b->OnPressed.Add([this](IUI_Button*) { Press(); });
    subscribed_ = true;
  }
}

void CL_FriendPoint_Item::OnDestroy() {
  // An entry destroyed before Start has no subscription id to remove, which is what the flag
  // records.
  if (subscribed_)
    if (IUI_Button* b = _buyButton.Get()) b->OnPressed.Remove(pressSubscription_);
}

void CL_FriendPoint_Item::SetData(std::shared_ptr<FriendPointItem> item) {
  _friendPointItem = std::move(item);
  if (!_friendPointItem) return;
  // The item row is kept because Press passes it on with the item. It can be null when the
  // database has no such id.
  _itemData = CDatabase::Item().GetData(_friendPointItem->ItemId);
  if (_itemData) {
    FixedListText(_nameText, _itemData->m_name());
    if (CItemView* view = _itemView.Get()) view->Set(_itemData);
  }
  // Only a remaining count of exactly 0 replaces the price with the sold-out text. A negative
  // count means no limit and shows the price.
  FixedListText(_priceText, _friendPointItem->RemainingCount == 0
                                ? CLocalizationManager::GetString(std::string_view("Lobby.FriendPoint.SoldOut"))
                                : std::to_string(_friendPointItem->Price));
  if (CItemView* view = _itemView.Get()) view->SetText(std::to_string(_friendPointItem->QuantityPerItem));
}

void CL_FriendPoint_Item::DisableButton(bool disable) {
  // The flag does not block presses. It sends them to the refusal event, so a covered entry can
  // still explain itself.
  _disabled = disable;
  if (engine::GameObject* cover = _disabledButton.Get()) cover->SetActive(disable);
}

void CL_FriendPoint_Item::Press() {
  if (!_friendPointItem) return;
  (_disabled ? OnClickedDisabled : OnClicked).Invoke(_friendPointItem, _itemData);
}

// ---- the list ----

void CL_FriendPoint_List::Awake() {
  // GetItem and SetResetDate call this too, so the format text is present even if they run first.
  // The flags keep repeated calls from loading it twice or forwarding the template twice.
  if (!awoken_) _localizedResetDateString = CLocalizationManager::GetString(std::string_view("Lobby.FriendPoint.Reset"));
  awoken_ = true;
  // The template's presses are forwarded once it is known (a list made in code gets it later).
  if (!templateForwarded_ && !_friendPointItems.empty() && _friendPointItems.front()) {
    Forward(_friendPointItems.front().Get());
    templateForwarded_ = true;
  }
}

void CL_FriendPoint_List::Forward(CL_FriendPoint_Item* view) {
  if (!view) return;
  // The entry's handlers hold a Ref to the list, so a press that outlives the list is dropped.
  engine::Ref<CL_FriendPoint_List> self(this);
  view->OnClicked.Add([self](std::shared_ptr<FriendPointItem> item, std::shared_ptr<CItemData> row) {
    if (self) self->OnSelected.Invoke(item, row);
  });
  view->OnClickedDisabled.Add([self](std::shared_ptr<FriendPointItem> item, std::shared_ptr<CItemData> row) {
    if (self) self->OnSelectedDisabled.Invoke(item, row);
  });
}

CL_FriendPoint_Item* CL_FriendPoint_List::GetItem(size_t index) {
  // Makes sure the template is forwarded before any copy is made from it.
  Awake();
  if (_friendPointItems.empty() || !_friendPointItems.front()) return nullptr;
  CL_FriendPoint_Item* original = _friendPointItems.front().Get();
  // Grows the list up to the wanted index: with only the template present, index 2 makes two
  // copies. Copies join the template's parent and are reused by later calls.
  while (_friendPointItems.size() <= index) {
    engine::GameObject* copy = engine::Object::Instantiate(original->gameObject(), original->transform()->parent());
    CL_FriendPoint_Item* view = copy ? copy->GetComponent<CL_FriendPoint_Item>() : nullptr;
    if (!view) return nullptr;
    // A copy carries no handlers of its own: it is forwarded like the template.
    view->OnClicked.Clear();
    // Without clearing, handlers copied from the template would run beside the forwarded ones and
    // one press would be reported twice.
    view->OnClickedDisabled.Clear();
    Forward(view);
    _friendPointItems.emplace_back(view);
  }
  return _friendPointItems[index].Get();
}

void CL_FriendPoint_List::SetList(std::vector<std::shared_ptr<FriendPointItem>> items, Handler onSelected,
                                  Predicate shouldDisable, Handler onSelectedDisabled) {
  _itemList = std::move(items);
  // The previous call's handlers are removed first, otherwise each new SetList would leave the old
  // ones running as well.
  if (subscribed_) {
    OnSelected.Remove(selectedSubscription_);
    OnSelectedDisabled.Remove(disabledSubscription_);
  }
  selectedSubscription_ = OnSelected.Add([onSelected](std::shared_ptr<FriendPointItem> item, std::shared_ptr<CItemData> row) {
    if (onSelected) onSelected(item, row);
  });
  disabledSubscription_ =
      OnSelectedDisabled.Add([onSelectedDisabled](std::shared_ptr<FriendPointItem> item, std::shared_ptr<CItemData> row) {
        if (onSelectedDisabled) onSelectedDisabled(item, row);
      });
  subscribed_ = true;
  // Kept rather than applied once, so RefreshList can judge each entry again after stock or
  // currency changes.
  _shouldDisableFunc = std::move(shouldDisable);
  RefreshList();
}

void CL_FriendPoint_List::RefreshList() {
  for (size_t i = 0; i < _itemList.size(); ++i) {
    CL_FriendPoint_Item* view = GetItem(i);
    // A null item is passed over and its view keeps what it showed before.
    if (!view || !_itemList[i]) continue;
    view->SetData(_itemList[i]);
    view->DisableButton(_shouldDisableFunc ? _shouldDisableFunc(*_itemList[i]) : false);
  }
}

void CL_FriendPoint_List::SetResetDate(CTime::LocalDateTime date) {
  Awake();
  // The time of day is dropped by rounding down to whole days, as the calendar type takes only
  // days.
  const std::chrono::year_month_day ymd(std::chrono::floor<std::chrono::days>(date));
  // The same text as the shop page's, with its year, month and day.
  FixedListText(RefreshTime, CompositeFormat::Format(_localizedResetDateString, static_cast<int32_t>(ymd.year()),
                                                     static_cast<int32_t>(static_cast<unsigned>(ymd.month())),
                                                     static_cast<int32_t>(static_cast<unsigned>(ymd.day()))));
}

void CL_FriendPoint_List::Show(bool show) {
  // Hiding works through the canvas group, so the list's object stays active while it is invisible
  // and takes no input.
  if (engine::Mask* mask = _mask2D.Get()) mask->enabled(true);
  if (engine::CanvasGroup* group = _canvasGroup.Get()) {
    group->alpha(show ? 1.0f : 0.0f);
    group->blocksRaycasts(show);
    group->interactable(show);
  }
}

// ---- the confirm dialog ----

std::string CL_FriendPoint_ConfirmDialog::RemainingText(const FriendPointItem& item) {
  // Negative counts all become the one no-limit value, which is printed as a dash: 2 of 5 gives
  // "2/5", and no limit gives "-/-".
  const int32_t r = item.RemainingCount < 0 ? kNoLimit : item.RemainingCount;
  const int32_t t = item.TotalCount < 0 ? kNoLimit : item.TotalCount;
  auto part = [](int32_t v) { return v == kNoLimit ? std::string("-") : std::to_string(v); };
  return part(r) + "/" + part(t);
}

int32_t CL_FriendPoint_ConfirmDialog::LargestCount(const FriendPointItem& item, int32_t owned) {
  // Rounded down: 250 owned at a price of 100 gives 2. A price of 0 or less gives 0 instead of a
  // division by zero, and a negative balance counts as 0.
  const int32_t affordable = item.Price > 0 ? std::max(owned, 0) / item.Price : 0;
  // Replaced before taking the smaller value, or a no-limit count of -1 would win and be returned.
  const int32_t r = item.RemainingCount < 0 ? kNoLimit : item.RemainingCount;
  return std::min(affordable, r);
}

void CL_FriendPoint_ConfirmDialog::Start() { Bind(); }

void CL_FriendPoint_ConfirmDialog::Bind() {
  // Start and SetData both call this, whichever comes first. A second pass would make one press
  // confirm twice.
  if (bound_) return;
  bound_ = true;
  engine::Ref<CL_FriendPoint_ConfirmDialog> self(this);
  auto close = [self](IUI_Button*) {
    if (self) self->Show(false, true);
  };
  // Pressing the background closes the dialog just as cancel does, without calling the confirm
  // handler.
  for (const engine::Ref<IUI_Button>* b : {&_black, &_cancelBtn})
    if (IUI_Button* button = b->Get()) pressSubscriptions_.emplace_back(*b, button->OnPressed.Add(close));
  if (IUI_Button* button = _confirmBtn.Get())
    pressSubscriptions_.emplace_back(_confirmBtn, button->OnPressed.Add([self](IUI_Button* pressed) {
      CL_FriendPoint_ConfirmDialog* dialog = self.Get();
      // Nothing can be paid while the slider cannot reach one unit.
      if (!dialog || (pressed && !pressed->IsEnabled())) return;
      dialog->Show(false, true);
      // Without a slider the count is 0, so the receiver has to cope with that.
      const int32_t count = dialog->_sliderControl ? dialog->_sliderControl->Value() : 0;
      if (dialog->_onConfirmed) dialog->_onConfirmed(count);
    }));
  if (CUI_SliderControl* slider = _sliderControl.Get())
    sliderSubscription_ = slider->OnValueChanged.Add([self](CUI_SliderControl*, int32_t value) {
      CL_FriendPoint_ConfirmDialog* dialog = self.Get();
      if (dialog && dialog->_friendPointItem)
        FixedListText(dialog->_priceTotal, std::to_string(int64_t{value} * dialog->_friendPointItem->Price));
    });
}

void CL_FriendPoint_ConfirmDialog::OnDestroy() {
  // Each button is stored with its own subscription id, because an id only has meaning for the
  // button that gave it.
  for (auto& [button, id] : pressSubscriptions_)
    if (IUI_Button* b = button.Get()) b->OnPressed.Remove(id);
  if (CUI_SliderControl* slider = _sliderControl.Get()) slider->OnValueChanged.Remove(sliderSubscription_);
}

void CL_FriendPoint_ConfirmDialog::SetData(std::shared_ptr<FriendPointItem> item, std::shared_ptr<CItemData> itemData,
                                           int32_t owned, std::function<void(int32_t)> onConfirmed) {
  // The handlers must be in place before the slider is set below, and SetData may run before
  // Start.
  Bind();
  _friendPointItem = std::move(item);
  _itemData = std::move(itemData);
  _pointOwnedCount = owned;
  _onConfirmed = std::move(onConfirmed);
  FixedListText(_pointOwned, std::to_string(owned));
  if (!_friendPointItem) return;
  if (_itemData) {
    FixedListText(_itemName, _itemData->m_name());
    if (CItemView* view = _itemView.Get()) view->Set(_itemData);
  }
  if (CItemView* view = _itemView.Get()) view->SetText(std::to_string(_friendPointItem->QuantityPerItem));
  FixedListText(_remainingCount, RemainingText(*_friendPointItem));
  const int32_t largest = LargestCount(*_friendPointItem, owned);
  if (CUI_SliderControl* slider = _sliderControl.Get()) {
    slider->SliderDisplayMax(largest);
    slider->MaxValue(largest);
    slider->MinValue(1);
    slider->SliderDisplayMin(0);
    slider->Value(1);
  }
  // With 50 points at a price of 100 the largest count is 0 and confirming is switched off. The
  // press handler checks the same state.
  if (IUI_Button* confirm = _confirmBtn.Get()) confirm->SetEnable(largest >= 1);
  // The total for one unit is written directly, so it is right even if the slider reports no
  // change or is absent.
  FixedListText(_priceTotal, std::to_string(_friendPointItem->Price));
}

void CL_FriendPoint_ConfirmDialog::Show(bool show, bool anim) {
  // Activated for hiding as well, and the transition then does the visible change in either
  // direction.
  gameObject()->SetActive(true);
  if (CUI_Transition* transition = _transition.Get()) transition->Show(show, anim);
}
