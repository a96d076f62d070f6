// The purchase flow as the selling pages run it: the age gate, the count in the cost box, the
// loading box around the purchase and the received items; and the redeem of an accumulation
// reward.
#include <memory>

#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "core/text/CompositeFormat.h"
#include "data/CB_Database_Unit.h"
#include "engine/loop/YieldInstruction.h"
#include "lobby/store/CPurchaseManager.h"
#include "lobby/store/CUI_StoreBoxes.h"
#include "lobby/store/ProductData.h"
#include "player/CPlayerInfo.h"
#include "publish/kits/CPublishManager.h"
#include "data/CLocalizationManager.h"
#include "ui/popups/CUI_Utility.h"

namespace {

// Runs store purchases and reward claims as coroutines that talk to their boxes and to Purchase
// through callbacks. Each wait follows one pattern: a small shared state object is captured by the
// callback, and the coroutine yields frame by frame until that state says an answer has come.
// OnItemPurchase takes its steps in a fixed order, and an answer of no from the gate or a count
// below 1 ends it before anything is bought. Claims skip the gate and the count, check progress
// instead and buy exactly one. Both paths end in the manager's Purchase and share the same outcome
// record.
constexpr const char* kStoreFlow = "CPurchaseManager";

// What a purchase answered, kept outside the step task's frame.
struct StoreFlowOutcome {
  // answered ends the wait and ok tells how it ended: a failure sets answered alone, a success
  // sets both.
  bool answered = false, ok = false;
  std::vector<CPurchaseManager::CPurchasedItem> items;
};

// Looks the item up as a regular inventory item, so it fits only lines of that kind. The id is
// handed over separately from the inventory entry found for it.
CUI_CostBox::ItemConsume StoreFlowLine(const std::string& itemId, int32_t quantity) {
  const auto& inventory = CPlayerInfo::CurrentInventory();
  auto held = inventory.GetAItemByItemId(itemId, CPurchaseManager::EItemType::item, CPurchaseManager::EInventoryType::REGULAR);
  return CUI_CostBox::ItemConsume::FromInvItem(held.get(), quantity, itemId);
}

}  // namespace

void CPurchaseManager::PurchaseWithUI(std::shared_ptr<const ProductData> data, PurchaseResultCallback callback,
                                      std::optional<PurchaseUIData> options) {
  CLog::Debug("100001");
  if (!callback) callback = [](bool, const std::vector<CPurchasedItem>*) {};
  CGlobalManager* global = CGlobalManager::Instance();
  // Without a global manager there is nothing to run the coroutine on, so the callback hears false
  // before this call returns.
  if (!global) {
    callback(false, nullptr);
    return;
  }
  global->StartCoroutine(OnItemPurchase(std::move(data), std::move(callback), options.value_or(PurchaseUIData{})));
}

engine::IEnumerator CPurchaseManager::OnItemPurchase(std::shared_ptr<const ProductData> data, PurchaseResultCallback callback,
                                                     PurchaseUIData options) {
  // Repeated from PurchaseWithUI because this coroutine is public and can be started directly; the
  // exits below call the callback unchecked.
  if (!callback) callback = [](bool, const std::vector<CPurchasedItem>*) {};
  CPurchaseManager* manager = CGlobalManager::IAPManager();
  if (!data || !data->item || !manager) {
    CLog::Error("A purchase without a product or a purchase manager", kStoreFlow);
    callback(false, nullptr);
    co_return;
  }
  // Empty means the gate gave no answer, which counts as a refusal below. The value is shared so
  // that it stays valid for as long as the callback holding it exists.
  auto birthday = std::make_shared<std::optional<bool>>();
  // The step tasks are made before they are waited on: no temporary lives across a wait.
  std::function<void(bool)> onBirthday = [birthday](bool ok) { *birthday = ok; };
  engine::IEnumerator gate = _SetBirthdayIfNeeded(data, std::move(onBirthday));
  co_yield std::move(gate);
  if (!birthday->value_or(false)) {
    callback(false, nullptr);
    co_return;
  }
  auto count = std::make_shared<int32_t>(0);
  std::function<void(int32_t)> onCount = [count](int32_t n) { *count = n; };
  engine::IEnumerator reading = _ReadPurchaseCount(data, std::move(onCount), options);
  co_yield std::move(reading);
  // Covers a declined cost box, which answers 0, as well as a step that never set the count.
  if (*count < 1) {
    callback(false, nullptr);
    co_return;
  }
  CUI_Utility* ui = CGlobalManager::UIUtility();
  // Opened only after the count is known, so it is not up while the player is still choosing in
  // the cost box.
  std::optional<int32_t> loading = ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed) : std::nullopt;
  auto outcome = std::make_shared<StoreFlowOutcome>();
  SuccessAction onSuccess = [outcome](std::vector<CPurchasedItem> items) {
    CLog::Debug("itemGets  " + std::to_string(items.size()));
    outcome->items = std::move(items);
    outcome->ok = outcome->answered = true;
  };
  // The error code is dropped here; the caller learns only that the purchase failed.
  FailedAction onFailed = [outcome](std::string) { outcome->answered = true; };
  engine::IEnumerator purchase = manager->Purchase(data->item, *count, std::move(onSuccess), std::move(onFailed));
  co_yield std::move(purchase);
  while (!outcome->answered) co_yield nullptr;
  // Dismissed before the outcome is looked at, so success and failure both take the box down.
  if (ui) ui->DismissLoadingBox(loading);
  if (!outcome->ok) {
    callback(false, nullptr);
    co_return;
  }
  if (options.ShowItemDisplayAfterPurchase && ui) {
    auto shownAny = std::make_shared<std::optional<bool>>();
    ui->ShowItemGetDisplay(outcome->items, false, [shownAny](bool any) { *shownAny = any; });
    while (!shownAny->has_value()) co_yield nullptr;
    // When the display reports that it showed nothing, a plain success message takes its place and
    // is waited for. If that box could not be created, the loop ends at once.
    if (!**shownAny) {
      auto closed = std::make_shared<bool>(false);
      CUI_MessageBox* box = ui->MessageBoxOk(CLocalizationManager::GetString(std::vector<std::string>{"Lobby", "Store", "PurchaseSucceed"}),
                                             std::nullopt, [closed](CUI_MessageBox*, CUI_MessageBox::Result) { *closed = true; });
      while (box && !*closed) co_yield nullptr;
    }
  }
  // The pointer refers to the outcome record held by this coroutine, so a callback that needs the
  // items later must copy them.
  callback(true, &outcome->items);
}

engine::IEnumerator CPurchaseManager::_SetBirthdayIfNeeded(std::shared_ptr<const ProductData> data, std::function<void(bool)> onAnswer) {
  CPurchaseManager* manager = CGlobalManager::IAPManager();
  CPublishManager* publish = CGlobalManager::Publish();
  // The gate applies only when all of these hold: a store-paid price, the one publisher that asks
  // for it, and no birthday in the manager's purchase meta yet. Once a confirmed meta with a
  // birthday is stored, later purchases pass without the box.
  const bool needsBirthday = data && data->item && data->item->IsIAP() && publish &&
                             publish->CurrentPublisher() == CPublisher::BrevaneJP && manager && !manager->BirthdaySet();
  CUI_Utility* ui = CGlobalManager::UIUtility();
  if (!needsBirthday || !ui) {
    if (onAnswer) onAnswer(true);
    co_return;
  }
  struct Answer {
    bool closed = false, confirmed = false;
  };
  auto answer = std::make_shared<Answer>();
  CUI_StoreBoxes::AgeConfirmBox(*ui, [answer](bool confirmed, const std::optional<UserPurchaseMeta>& meta, CUI_StorePage_AgeConfirmBox*) {
    // The manager is fetched again because the answer arrives after a wait. The meta is stored
    // before closed is set, so it is in place when the purchase goes on.
    if (confirmed)
      if (CPurchaseManager* m = CGlobalManager::IAPManager()) m->SetUserPurchaseMeta(meta);
    answer->confirmed = confirmed;
    answer->closed = true;
  });
  while (!answer->closed) co_yield nullptr;
  if (onAnswer) onAnswer(answer->confirmed);
}

// Takes the smaller of stock and per-purchase limit: stock 30 with a limit of 5 gives 5, while
// stock -1 (unlimited) with no limit gives 100. A product whose first received line is a unit is
// sold one at a time.
int32_t CPurchaseManager::LargestPurchaseCount(const ProductData& data) {
  if (!data.item) return 0;
  if (!data.item->Product.empty() && data.item->Product.front().Type == EItemType::unit) return 1;
  int32_t largest = data.stockRemaining == -1 ? UnlimitedStockSliderMax : data.stockRemaining;
  const int32_t once = data.item->Max1TimeBoughtCount();
  if (once > 0) largest = std::min(largest, once);
  return largest;
}

engine::IEnumerator CPurchaseManager::_ReadPurchaseCount(std::shared_ptr<const ProductData> data, std::function<void(int32_t)> onCount,
                                                         PurchaseUIData options) {
  // Every exit below answers through this exactly once. The reference is to the coroutine's own
  // parameter, which lives as long as the coroutine does.
  auto answer = [&onCount](int32_t n) {
    if (onCount) onCount(n);
  };
  if (!data || !data->item) {
    answer(0);
    co_return;
  }
  const auto price = data->item->Price();
  const PriceItem* p = nullptr;
  if (data->item->IsItemPrice()) {
    // There is no break, so with several matching lines the last one is kept; its quantity and
    // name feed the texts below.
    for (const auto& line : price)
      if (line.Type == "item") p = &line;
    if (!p) {
      answer(1);
      co_return;
    }
  }
  if (!p) {
    answer(1);
    co_return;
  }
  if (options.PurchaseCount >= 1) {
    // A preset count is taken without asking only when the player can pay all of it.
    const auto& inventory = CPlayerInfo::CurrentInventory();
    const int64_t held = inventory.ItemCount(p->ItemId, EItemType::item, EInventoryType::REGULAR);
    // Multiplied in 64 bits because the product can exceed 32: 100000 units at 30000 each is
    // 3000000000.
    if (held >= int64_t{options.PurchaseCount} * p->Quantity) {
      answer(options.PurchaseCount);
      co_return;
    }
  }
  const int32_t q = p->Quantity;
  const std::string itemName = CLocalizationManager::GetString(std::vector<std::string>{"Item", p->ItemId, "Name"});
  const Item* r = data->item->Product.empty() ? nullptr : &data->item->Product.front();
  std::string text;
  // The three texts take different arguments. The product's own text and the unit text get the
  // price quantity first, the general one gets the name of the paying item, so their localized
  // strings are not interchangeable.
  if (!data->onPurchaseLzId.empty()) {
    text = CompositeFormat::Format(CLocalizationManager::GetString(data->onPurchaseLzId), q, data->name);
  } else if (r && r->Type == EItemType::unit) {
    // The id stands in for the name when the unit table or its entry is missing.
    std::string unitName = r->ItemId;
    if (auto units = CB_Database_Unit::Get())
      if (auto unit = units->Item(r->ItemId)) unitName = unit->m_name();
    text = CompositeFormat::Format(CLocalizationManager::GetString(std::vector<std::string>{"Lobby", "Store", "ConfirmPurchaseCharacter"}),
                                   q, unitName);
  } else {
    text = CompositeFormat::Format(CLocalizationManager::GetString(std::vector<std::string>{"Lobby", "Store", "ConfirmPurchase"}),
                                   itemName, data->name);
  }
  std::vector<CUI_CostBox::ItemConsume> costs;
  for (const auto& line : price) costs.push_back(StoreFlowLine(line.ItemId, line.Quantity));
  std::optional<std::vector<CUI_CostBox::ItemConsume>> gains;
  // Gains are passed only if every received line is a plain item, since StoreFlowLine looks up
  // nothing else. One unit among the lines leaves gains empty and turns the box's gains flag off.
  bool allItems = true;
  for (const auto& line : data->item->Product) allItems = allItems && line.Type == EItemType::item;
  if (allItems) {
    gains.emplace();
    for (const auto& line : data->item->Product) gains->push_back(StoreFlowLine(line.ItemId, line.Quantity));
  }
  CUI_Utility* ui = CGlobalManager::UIUtility();
  if (!ui) {
    answer(0);
    co_return;
  }
  struct Choice {
    bool answered = false, accepted = false;
    int32_t amount = 0;
  };
  auto choice = std::make_shared<Choice>();
  CUI_CostBox* box = ui->CostBox(text, costs,
                                 [choice](CUI_CostBox* b, CUI_CostBox::Result result, int32_t amount) {
                                   // Only YES counts as acceptance; any other result becomes 0
                                   // below, whatever amount the box reports.
                                   choice->accepted = result == CUI_CostBox::Result::YES;
                                   choice->amount = amount;
                                   choice->answered = true;
                                   if (b) b->Dismiss();
                                 },
                                 LargestPurchaseCount(*data), "", gains.has_value(), gains);
  if (!box) {
    answer(0);
    co_return;
  }
  while (!choice->answered) co_yield nullptr;
  answer(choice->accepted ? choice->amount : 0);
}

void CPurchaseManager::Redeem(std::shared_ptr<const AccumulationData> data, std::function<void()> callback) {
  CGlobalManager* global = CGlobalManager::Instance();
  if (!global) {
    if (callback) callback();
    return;
  }
  global->StartCoroutine(CoDoRedeemItem(std::move(data), std::move(callback)));
}

// Wraps OnRedeemItem so that its early exits, such as missing data or too little progress, still
// lead to the callback.
engine::IEnumerator CPurchaseManager::CoDoRedeemItem(std::shared_ptr<const AccumulationData> data, std::function<void()> callback) {
  engine::IEnumerator redeem = OnRedeemItem(std::move(data));
  co_yield std::move(redeem);
  if (callback) callback();
}

engine::IEnumerator CPurchaseManager::OnRedeemItem(std::shared_ptr<const AccumulationData> data) {
  CUI_Utility* ui = CGlobalManager::UIUtility();
  CPurchaseManager* manager = CGlobalManager::IAPManager();
  if (!data || !data->item || !manager) co_return;
  // Reaching the requirement exactly is enough: 50 of 50 passes, while 40 of 50 shows the error
  // and sends no purchase.
  if (data->currentProgress < data->requiredProgress) {
    if (ui) ui->MessageBoxErrorCode("ERROR_ACCUMULATION_NOT_ENOUGH");
    co_return;
  }
  std::optional<int32_t> loading = ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Instant) : std::nullopt;
  // The loading box is requested before this pause, so half a second passes between it and the
  // start of the purchase.
  co_yield engine::WaitForSeconds(0.5f);
  auto outcome = std::make_shared<StoreFlowOutcome>();
  SuccessAction onSuccess = [outcome](std::vector<CPurchasedItem> items) {
    outcome->items = std::move(items);
    outcome->ok = outcome->answered = true;
  };
  FailedAction onFailed = [outcome](std::string) { outcome->answered = true; };
  engine::IEnumerator purchase = manager->Purchase(data->item, 1, std::move(onSuccess), std::move(onFailed));
  co_yield std::move(purchase);
  while (!outcome->answered) co_yield nullptr;
  if (ui) {
    ui->DismissLoadingBox(loading);
    // The display is not waited for, so the callback given to Redeem can run while it is still
    // open. A failed claim only removes the loading box here.
    if (outcome->ok) ui->ShowItemGetDisplay(outcome->items, false);
  }
}
