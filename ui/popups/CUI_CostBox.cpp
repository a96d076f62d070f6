/*
 * Runs a confirmation for a trade whose amount is chosen with a slider. Set stores the cost and
 * gain lines, derives the affordable maximum, builds the rows and then opens the box, which
 * accepts YES, NO and back only after a short delay. The step buttons write to the slider, and its
 * change event refreshes the texts and rows in one place. YES compares the slider with the
 * affordable maximum and either reports the answer through the callback or starts the purchase
 * offer, whose success refreshes the rows. Dismiss blocks further presses and destroys the object
 * after its closing animation.
 */
#include "ui/popups/CUI_CostBox.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "assets/loading/CLoadHelper.h"
#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "core/math/CTransformExtension.h"
#include "core/text/CompositeFormat.h"
#include "data/CDatabase.h"
#include "data/CItemData.h"
#include "engine/anim/Animator.h"
#include "engine/base/Debug.h"
#include "engine/base/ResetRegistry.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "player/CPlayerInfo.h"
#include "data/CLocalizationManager.h"
#include "ui/popups/CUI_CostBox_Cost.h"
#include "ui/popups/CUI_BuiltinBoxes.h"
#include "ui/popups/CUI_OverlayManager.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/widgets/IUI_Button.h"

namespace {

void Show(engine::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}

// Lines whose item the database lacks are skipped both in the affordable limit and in the rows, so
// an unknown id neither blocks the trade nor shows.
bool KnownItem(const std::string& itemId) { return static_cast<bool>(CDatabase::Item().GetData(itemId)); }

std::string Localized(const std::vector<std::string>& path, const CompositeFormat::Value& arg) {
  const std::array<CompositeFormat::Value, 1> args{arg};
  return CompositeFormat::FormatLenient(CLocalizationManager::GetString(path), args);
}

// A function-local static is built on first use, so the task can be installed from other start-up
// code whatever the order of static initialisation.
CUI_CostBox::PurchaseOfferTask& Offer() {
  static CUI_CostBox::PurchaseOfferTask offer;
  return offer;
}
const engine::ResetRegistry::Registration kReset_CUI_CostBox_Offer{"CUI_CostBox.PurchaseOffer", [] { Offer() = nullptr; }};

// A coroutine that ends at once, so PurchaseOffer has something valid to hand to StartCoroutine
// when no task is installed.
engine::IEnumerator NoOffer() { co_return; }

}  // namespace

void CUI_CostBox::SetPurchaseOffer(PurchaseOfferTask offer) { Offer() = std::move(offer); }

CUI_CostBox::ItemConsume CUI_CostBox::ItemConsume::FromInvItem(const CPlayerInfo::CInventory::Item* item, int32_t usage,
                                                               const std::string& itemId) {
  // A null item still gives a usable line: the given id with possession 0. With an item, the
  // itemId argument is ignored.
  return ItemConsume{item ? item->ItemId : itemId, item ? item->Quantity : 0, usage};
}

int32_t CUI_CostBox::Amount() const {
  if (!TradeAmountSlider) return 0;
  // The comparison is negated so that NaN, which fails every comparison, also returns 0. The bound
  // 2.0e9 lies below the int32 maximum of 2147483647, which keeps the cast defined.
  const float v = TradeAmountSlider->value();
  // NaN or out-of-range values (never set through the box) read as nothing chosen.
  if (!(std::fabs(v) < 2.0e9f)) return 0;
  return static_cast<int32_t>(v);
}

void CUI_CostBox::Set(const std::string& text, const std::vector<ItemConsume>& itemConsumeList, Callback callback,
                      int32_t maxTradeAmount, const std::string& title, bool showSummary,
                      const std::optional<std::vector<ItemConsume>>& itemGainList, bool showGain,
                      const std::optional<std::string>& productToBuyIfInsufficient,
                      const std::optional<std::string>& itemToBuy) {
  Show(costListWrap.Get(), !itemConsumeList.empty() || showGain);
  ClearRows();
  Show(Ribbon.Get(), !title.empty());
  if (Title) Title->text(title);
  // With a title the ribbon is showing, so the panel moves down by 25.
  if (Base) Base->anchoredPosition(title.empty() ? engine::Vector2(0.0f, 0.0f) : engine::Vector2(0.0f, -25.0f));
  if (Message) Message->text(text);

  _itemConsumeList = itemConsumeList;
  _itemGainList = itemGainList;
  _productToBuyIfInsufficient = productToBuyIfInsufficient;
  _itemToBuy = itemToBuy;
  _maxTradeAmount = maxTradeAmount;
  // The limit must be known before the slider gets its range below; it also reads _maxTradeAmount,
  // stored just above.
  RefreshMaxAffordTradeAmount(_itemConsumeList);
  FillCostList(_itemConsumeList, _itemGainList);

  float value = 1.0f;
  if (engine::Slider* slider = TradeAmountSlider.Get()) {
    slider->SetValueWithoutNotify(1.0f);
    slider->minValue(0.0f);
    // The top of the range never falls below 1, so the slider can rest at 1 even when nothing is
    // affordable. OnYes relies on this: 1 is then greater than an affordable 0.
    slider->maxValue(maxAffordableTradeAmount < 2 ? 1.0f : static_cast<float>(maxAffordableTradeAmount));
    // Written again now that the new bounds are in place. No change event is raised, so the
    // markers, fraction and summary are filled by hand below.
    slider->SetValueWithoutNotify(1.0f);
    value = slider->value();
  }
  Show(MinusDisabled.Get(), value <= 1.0f);
  if (TradeAmountSlider) Show(PlusDisabled.Get(), value >= TradeAmountSlider->maxValue());
  SetFraction(value);

  Show(Summary.Get(), showSummary);
  if (showSummary && !_itemConsumeList.empty()) {
    const ItemConsume& first = _itemConsumeList.front();
    // Widened to 64 bits before multiplying, so a large usage cannot overflow the total.
    if (SumValue) SumValue->text(std::to_string(static_cast<int64_t>(value) * first.usage));
    if (PossessionValue) PossessionValue->text(std::to_string(first.possession));
    SetSummarySprite(first.itemId);
  }
  // With at most one trade possible there is no amount to choose.
  if (maxAffordableTradeAmount <= 1) Show(TradeAmount.Get(), false);

  _callback = std::move(callback);
  CUI_BuiltinBoxes::Caption(Yes.Get(), "YES");
  CUI_BuiltinBoxes::Caption(No.Get(), "NO");
  canPress_ = false;
  if (anim) anim->Play("CostBoxIn");
  StartCoroutine(Opening());
}

engine::IEnumerator CUI_CostBox::Opening() {
  // Presses during the first 0.3 seconds are ignored, so a tap meant for the screen beneath does
  // not answer the box.
  co_yield engine::WaitForSeconds(0.3f);
  // A box dismissed while it opened stays shut: it answers nobody.
  if (dismissed) co_return;
  canPress_ = true;
}

void CUI_CostBox::RefreshMaxAffordTradeAmount(const std::vector<ItemConsume>& itemConsumeList) {
  int32_t most = _maxTradeAmount;
  for (const ItemConsume& line : itemConsumeList) {
    if (!KnownItem(line.itemId)) continue;
    // Whole trades only: possession 17 with usage 5 gives 3, and a limit of 10 then drops to 3.
    // The scarcest item decides. A usage of 0 gives 0 and avoids the division.
    const int32_t affordable = line.usage == 0 ? 0 : line.possession / line.usage;
    most = std::min(most, affordable);
  }
  maxAffordableTradeAmount = most;
}

void CUI_CostBox::FillCostList(const std::vector<ItemConsume>& itemConsumeList,
                               const std::optional<std::vector<ItemConsume>>& itemGainList) {
  // A gain list, even an empty one, replaces the cost lines in the rows. Gain rows are not checked
  // against the possession, hence !gains below.
  const bool gains = itemGainList.has_value();
  const std::vector<ItemConsume>& lines = gains ? *itemGainList : itemConsumeList;
  if (!costListItemPrefab) return;
  engine::Ref<CUI_CostBox> self(this);
  for (const ItemConsume& line : lines) {
    if (!KnownItem(line.itemId)) continue;
    CUI_CostBox_Cost* row = costListItemPrefab(costListItemParent.Get());
    if (!row) continue;
    // The template builds the row inactive.
    row->gameObject()->SetActive(true);
    // The row keeps this handler, so it looks the box up through a Ref at the time of the press
    // and does nothing if the box is gone.
    row->Set(line.itemId, line.usage, line.possession, !gains, [self] {
      if (CUI_CostBox* box = self.Get()) box->OnGoToStage();
    });
    if (costListItemParent) row->transform()->SetParent(costListItemParent.Get(), false);
    CTransformExtension::Reset(row->transform());
    costList.emplace_back(row);
  }
}

void CUI_CostBox::ClearRows() {
  for (const auto& row : costList)
    if (CUI_CostBox_Cost* r = row.Get()) engine::Object::Destroy(r->gameObject());
  costList.clear();
}

void CUI_CostBox::SetSummarySprite(const std::string& spriteId) {
  // The previous icon is released before a new one is requested, and both images stay transparent
  // until the new sprite arrives.
  if (spLoader_Summary) spLoader_Summary->Unload();
  const engine::Color clear(0.0f, 0.0f, 0.0f, 0.0f);
  if (SumIcon) SumIcon->color(clear);
  if (PossessionIcon) PossessionIcon->color(clear);
  engine::Ref<CUI_CostBox> self(this);
  auto loader = std::make_shared<CLoadHelper<engine::SpriteAsset>>(
      spriteId, [self](std::shared_ptr<engine::SpriteAsset> asset) {
        CUI_CostBox* box = self.Get();
        // Loading may finish after the box or its images are gone.
        if (!box || !box->SumIcon || !box->PossessionIcon) return;
        auto sprite = asset ? asset->sprite() : nullptr;
        for (engine::Image* icon : {box->SumIcon.Get(), box->PossessionIcon.Get()}) {
          icon->sprite(sprite);
          icon->color(engine::Color(1.0f, 1.0f, 1.0f, 1.0f));
        }
      });
  // The loader is stored before Load starts, so OnDestroy or a later call can unload it.
  spLoader_Summary = loader;
  loader->Load();
}

void CUI_CostBox::SetFraction(float v) {
  if (TradeAmountFraction) TradeAmountFraction->text(Localized({"Lobby", "CostBox", "TradeFraction"}, v));
}

void CUI_CostBox::Start() {
  // Guards against adding the handlers twice, which would answer each press twice.
  if (subscribed_) return;
  subscribed_ = true;
  CUI_OverlayManager* overlay = CGlobalManager::UIOverlay();
  // A box dismissed in the frame it opened does not come back onto the overlay.
  if (overlay && !dismissed && !overlay->IsItemInManage(this)) overlay->AddOverlayItem(this);
  if (IUI_Button* b = Yes.Get()) b->OnPressed.Add([this](IUI_Button*) { OnYes(); });
  if (IUI_Button* b = No.Get()) b->OnPressed.Add([this](IUI_Button*) { Answer(Result::NO, true); });
  if (IUI_Button* b = Minus.Get()) b->OnPressed.Add([this](IUI_Button*) { StepAmount(-1.0f); });
  if (IUI_Button* b = Plus.Get()) b->OnPressed.Add([this](IUI_Button*) { StepAmount(1.0f); });
  if (IUI_Button* b = Max.Get()) b->OnPressed.Add([this](IUI_Button*) {
    // Uses the notifying setter, so OnAmountChanged updates everything that depends on the amount.
    if (engine::Slider* s = TradeAmountSlider.Get()) s->value(s->maxValue());
  });
  if (engine::Slider* s = TradeAmountSlider.Get()) s->onValueChanged.Add([this](float v) { OnAmountChanged(v); });
}

void CUI_CostBox::StepAmount(float by) {
  engine::Slider* s = TradeAmountSlider.Get();
  if (!s) return;
  // The range starts at 0, so minus at 1 writes 0, and OnAmountChanged puts it back to 1.
  s->value(std::clamp(s->value() + by, s->minValue(), s->maxValue()));
}

void CUI_CostBox::OnYes() {
  if (!canPress_) return;
  if (!_callback) {
    Answer(Result::YES, true);
    return;
  }
  // With possession 3 and usage 5 the maximum is 0 while the slider stands at 1, so YES goes to
  // the error or the offer instead of the callback.
  if (!ignoreAmountCheck && TradeAmountSlider && TradeAmountSlider->value() > static_cast<float>(maxAffordableTradeAmount)) {
    if (!_productToBuyIfInsufficient) {
      if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->MessageBoxErrorCode("ERROR_MATERIAL_NOT_ENOUGH");
      return;
    }
    // The purchase can take many frames, so its success handler checks that the box still exists.
    engine::Ref<CUI_CostBox> self(this);
    StartCoroutine(PurchaseOffer(*_productToBuyIfInsufficient, _itemToBuy, [self] {
      if (CUI_CostBox* box = self.Get()) box->RefreshCostList();
    }));
    return;
  }
  Answer(Result::YES, true);
}

void CUI_CostBox::Answer(Result result, bool needsPress) {
  // Only answers from YES, NO and back wait for the opening delay; GO_TO_STAGE passes false and
  // goes through at once.
  if (needsPress && !canPress_) return;
  // Without a callback the box closes itself: otherwise no press or back would take it away.
  if (!_callback) {
    Dismiss();
    return;
  }
  // A copy: the callback may dismiss the box.
  Callback c = _callback;
  c(this, result, Amount());
}

void CUI_CostBox::OnBackBtn() {
  CUI_OverlayItem::OnBackBtn();
  Answer(Result::NO, true);
}

void CUI_CostBox::OnGoToStage() { Answer(Result::GO_TO_STAGE, false); }

void CUI_CostBox::OnAmountChanged(float v) {
  engine::Slider* s = TradeAmountSlider.Get();
  if (!s) return;
  // Not-a-number and amounts below one are taken as one.
  if (!(s->value() >= 1.0f)) {
    // Corrected without a notification, which would otherwise call this method again from within
    // itself.
    s->SetValueWithoutNotify(1.0f);
    v = 1.0f;
  }
  Show(MinusDisabled.Get(), s->value() <= 1.0f);
  Show(PlusDisabled.Get(), s->value() >= s->maxValue());
  SetFraction(v);
  const int32_t firstUsage = _itemConsumeList.empty() ? 1 : _itemConsumeList.front().usage;
  if (SumValue) SumValue->text(std::to_string(static_cast<int64_t>(firstUsage * s->value())));
  const std::vector<ItemConsume>& lines = _itemGainList ? *_itemGainList : _itemConsumeList;
  const int32_t amount = static_cast<int32_t>(v);
  for (const auto& ref : costList) {
    CUI_CostBox_Cost* row = ref.Get();
    if (!row) continue;
    // Rows show the total for the chosen amount: amount 3 with usage 5 sets 15, and the row
    // recolours its possession to match.
    for (const ItemConsume& line : lines)
      if (line.itemId == row->GetItemId()) row->SetUsage(amount * line.usage);
  }
}

void CUI_CostBox::RefreshCostList() {
  std::vector<ItemConsume>& lines = _itemGainList ? *_itemGainList : _itemConsumeList;
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  const auto* inventory = player ? player->Inventory().get() : nullptr;
  for (ItemConsume& line : lines) {
    if (!inventory) break;
    auto held = inventory->GetAItemByItemId(line.itemId, CPlayerInfo::CInventory::EItemType::item,
                                            CPlayerInfo::CInventory::EInventoryType::REGULAR);
    // An item not found in the inventory keeps its earlier possession.
    if (held) line.possession = held->Quantity;
  }
  RefreshMaxAffordTradeAmount(_itemConsumeList);
  ClearRows();
  FillCostList(_itemConsumeList, _itemGainList);
}

engine::IEnumerator CUI_CostBox::PurchaseOffer(std::string productId, std::optional<std::string> itemToBuy,
                                               std::function<void()> onSuccess) {
  // This is a plain function, not a coroutine: it returns the installed task's own enumerator. The
  // strings are passed by value so the task can keep them across its steps.
  if (const PurchaseOfferTask& offer = Offer())
    return offer(*this, std::move(productId), std::move(itemToBuy), std::move(onSuccess));
  return NoOffer();
}

void CUI_CostBox::Dismiss() {
  // A second call returns here, so the closing animation and the delayed destruction start only
  // once.
  if (dismissed || IsPendingDestroy() || !gameObject() || gameObject()->IsPendingDestroy()) return;
  canPress_ = false;
  // Opening and Start both read this flag: the first then leaves presses disabled, the second does
  // not register the box again.
  dismissed = true;
  if (CUI_OverlayManager* m = UIOverlayManager.Get()) m->RemoveOverlayItem(this);
  if (anim) anim->Play("CostBoxOut");
  // The one-second delay leaves time for the closing animation.
  engine::Object::Destroy(gameObject(), 1.0f);
}

void CUI_CostBox::OnDestroy() {
  CUI_OverlayItem::OnDestroy();
  if (spLoader_Summary) spLoader_Summary->Unload();
  spLoader_Summary.reset();
}
