/*
 * Fills the level pass page from the sale's product and keeps the buy button and the reward row in
 * step with what has been bought. SetUp looks up the pass and its price, turns the product's
 * LevelPass array into reward data, clones enough reward items, lays them out and calls
 * CheckButtonState, which derives _index from the flag's quantity. That order matters:
 * CheckButtonState works on the filled ButtonList, and the scroll at the end of SetUp uses _index.
 * Pressing a reward runs the callback built in SetUp, which passes the purchase to the controller.
 */
#include "lobby/store/bundle/BundleStore_LevelPass.h"

#include <algorithm>

#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "core/cson/CSON.h"
#include "core/text/CompositeFormat.h"
#include "engine/anim/Animator.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/ScrollRect.h"
#include "lobby/store/CPurchaseManager.h"
#include "lobby/store/bundle/DefaultBundleStoreController.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CInventory.h"
#include "data/CLocalizationManager.h"
#include "ui/widgets/CUI_Transition.h"
#include "ui/widgets/IUI_Button.h"

CLIENT_REGISTER_COMPONENT(BundleStore_LevelPass);
CLIENT_REGISTER_COMPONENT(BundleStore_LevelPassItem);

namespace {

constexpr const char* kCategory = "BundleStore_LevelPass";

void Activate(const engine::Ref<engine::GameObject>& go, bool on) {
  if (go) go->SetActive(on);
}

void SetText(const engine::Ref<engine::Text>& t, const std::string& text) {
  if (t) t->text(text);
}

std::string PassText(const char* key) {
  return CLocalizationManager::GetString(std::vector<std::string>{"BundleSale", "LevelPass", key});
}

// Gives null when the global manager or its purchase manager is absent, so one null test is enough
// for callers.
std::shared_ptr<const CPurchaseManager::ProductInfo> Product(const std::string& id) {
  CPurchaseManager* manager = CGlobalManager::IsInstanceExist() ? CGlobalManager::IAPManager() : nullptr;
  return manager ? manager->GetProductInfo(id) : nullptr;
}

}  // namespace

// Setup calls this too, so an item filled before the engine wakes it still has its press handler.
// bound_ keeps a second call from adding the handler twice; without a button it stays false, so a
// later call can still bind.
void BundleStore_LevelPassItem::Awake() {
  if (bound_ || !button) return;
  bound_ = true;
  // The handler holds a Ref and resolves it at each press, so a press that arrives after the item
  // is gone does nothing.
  engine::Ref<BundleStore_LevelPassItem> self(this);
  button->OnPressed.Add([self](IUI_Button* b) {
    // A disabled button takes no press.
    if (BundleStore_LevelPassItem* item = self.Get(); item && item->_callback && (!b || b->IsEnabled())) item->_callback();
  });
}

// The fallback is a fixed string, so 0 or -5 gives "x1000" with no separator, while a real 1000
// goes through N0 and gets one.
std::string BundleStore_LevelPassItem::AmountText(int32_t amount) {
  if (amount < 1) {
    CLog::Debug(CompositeFormat::Format("Magicbar Amount in Level pass is: {0}, force to 1000!", amount), kCategory);
    return "x1000";
  }
  return "x" + CompositeFormat::Format("{0:N0}", amount);
}

void BundleStore_LevelPassItem::Setup(RewardData reward, bool passOwned) {
  Awake();
  _rewardData = std::move(reward);
  const std::string amount = AmountText(_rewardData.magicbarAmount);
  for (const auto* t : {&magicbarAmountOn, &magicbarAmountCanGetOn, &magicbarAmountOff, &magicbarAmountCanGetOff}) SetText(*t, amount);
  const std::string level = CLocalizationManager::GetFormattedString("BundleSale.LevelPass.LevelRequire", {_rewardData.level});
  SetText(LevelRequireOn, level);
  SetText(LevelRequireOff, level);
  // This label lasts only for rewards beyond the next one; for claimed rewards and the next one
  // CheckButtonState overwrites it through SetState once the pass is owned.
  const std::string label = PassText(passOwned ? "NotReachRequirement" : "NotBoughtPass");
  SetText(LabelOn, label);
  SetText(LabelOff, label);
  if (_rewardData.callback) _callback = _rewardData.callback;
  // The press handler tests IsEnabled, so this decides whether a press claims anything. SetState
  // leaves the button alone, so a changed availability reaches it at the next Setup.
  if (IUI_Button* b = button.Get()) b->SetEnable(CheckState());
}

bool BundleStore_LevelPassItem::CheckState() const {
  auto info = Product(_rewardData.productId);
  return info && info->IsAvailable();
}

// Three looks come out of two inputs: out of reach gives NotReachRequirement and the highlight; in
// reach with the product available gives ReachRequirement with the lights on; in reach with the
// product unavailable gives RewardGot with the lights off.
void BundleStore_LevelPassItem::SetState(bool outOfReach) {
  const bool available = CheckState();
  Activate(EnableSetOn, !outOfReach);
  Activate(EnableSetOff, !outOfReach);
  const std::string label = PassText(outOfReach ? "NotReachRequirement" : available ? "ReachRequirement" : "RewardGot");
  SetText(LabelOn, label);
  SetText(LabelOff, label);
  Activate(LightOn, available);
  Activate(LightOff, available);
  Activate(Highlight, outOfReach);
  if (engine::Animator* a = anim.Get()) a->enabled(available);
}

void BundleStore_LevelPass::Awake() {
  // The reward row scrolls sideways inside its viewport.
  if (!scrollRect && Content)
    if (engine::Transform* viewport = Content->parent()) {
      // A ScrollRect already on the viewport is reused and one is added only when none is found.
      // Storing it in scrollRect makes later calls skip this block and lets SetUp stop a movement
      // under way.
      engine::ScrollRect* scroll = viewport->gameObject()->GetComponent<engine::ScrollRect>();
      if (!scroll) scroll = viewport->gameObject()->AddComponent<engine::ScrollRect>();
      scroll->content(Content.Get());
      scroll->horizontal(true);
      scroll->vertical(false);
      scrollRect = scroll;
    }
  if (bound_ || !BuyPassButton) return;
  bound_ = true;
  engine::Ref<BundleStore_LevelPass> self(this);
  BuyPassButton->OnPressed.Add([self](IUI_Button*) {
    BundleStore_LevelPass* page = self.Get();
    if (!page) return;
    // _productData stays null until a SetUp gets past its price check, so a press before that is
    // logged and dropped.
    if (!page->_productData || !page->_productData->item) {
      CLog::Error("_productData?.item == null", kCategory);
      return;
    }
    CLog::Debug("OnPurchase: " + page->_productData->item->ProductId, kCategory);
    if (page->_bundleStoreController && page->_sale) page->_bundleStoreController->OnPurchase(*page->_productData, *page->_sale);
    // Availability is read again after the purchase call: if the pass already counts as bought,
    // the button hides and the rewards update at once; otherwise the button simply stays.
    page->CheckButtonState(page->_productData->item->IsAvailable());
  });
}

// A new page starts hidden without animation; CBundleStoreView shows it once its SetUp has ended.
void BundleStore_LevelPass::Init(std::shared_ptr<DefaultBundleStoreController>, std::shared_ptr<BundleSale>) {
  if (CUI_Transition* t = transition.Get()) t->Show(false, false);
}

// The caller's animate argument is ignored: show is passed for both, so showing is animated and
// hiding is immediate.
void BundleStore_LevelPass::Show(bool show, bool) {
  if (CUI_Transition* t = transition.Get()) t->Show(show, show);
}

// None also covers a missing manager, player or inventory. A flag that is held with quantity 0
// comes back as 0, which is not the same as none.
std::optional<int32_t> BundleStore_LevelPass::FlagQuantity() {
  CPlayerInfo* info = CGlobalManager::IsInstanceExist() ? CGlobalManager::PlayerInfo() : nullptr;
  if (!info || !info->Inventory()) return std::nullopt;
  using Inv = CPlayerInfo::CInventory;
  auto item = info->Inventory()->GetAItemByItemId(kFlag, Inv::EItemType::flag, Inv::EInventoryType::REGULAR);
  if (!item) return std::nullopt;
  return item->Quantity;
}

// A rerun reuses the reward items of the run before. The early exits come before the price text,
// _productData and the row are touched, so these keep what an earlier run gave them.
engine::IEnumerator BundleStore_LevelPass::SetUp(std::shared_ptr<DefaultBundleStoreController> controller, std::shared_ptr<BundleSale> sale) {
  Awake();
  _bundleStoreController = std::move(controller);
  _sale = std::move(sale);
  if (!_sale) {
    CLog::Error("_sale is null during setup!", kCategory);
    co_return;
  }
  const std::string passId = _sale->param ? _sale->param->GetString("ProductId", "") : std::string();
  CLog::Debug("ProductID Loaded in LevelPass: " + passId, kCategory);
  auto pass = Product(passId);
  if (!pass) {
    CLog::Error("product is null during setup!", kCategory);
    co_return;
  }
  CPurchaseManager* manager = CGlobalManager::IAPManager();
  const std::vector<CPurchaseManager::PriceItem> price = pass->Price();
  // Only the first price entry counts and it must be an IAP one; an empty list or another kind of
  // price leaves iap null and ends the set-up.
  const IIAPPlatform::IAPItem* iap =
      manager && !price.empty() && price.front().isIAP() ? manager->GetIAPInfo(price.front().IAP) : nullptr;
  if (!iap) {
    CLog::Error("iapInfo is null during setup!", kCategory);
    co_return;
  }
  // CheckButtonState replaces this text with BoughtPass when the pass is no longer available, so
  // it has to run after this line.
  SetText(BuyPassText, iap->Price);
  _productData = std::make_shared<ProductData>(pass);

  std::vector<BundleStore_LevelPassItem::RewardData> rewards;
  if (pass->Param)
    if (auto list = pass->Param->GetArray("LevelPass"))
      for (const auto& element : list->Elements()) {
        // A skipped entry takes no place in the row. An array of object, number, object gives
        // rewards 0 and 1, and CheckButtonState counts claims by these row positions.
        if (!element || element->ElementType() != CSON::Element::EElementType::OBJECT) continue;
        CSON::CSONPtr o = element->Object();
        if (!o) continue;
        BundleStore_LevelPassItem::RewardData r;
        r.level = o->GetInt("UserLevel", 0);
        r.magicbarAmount = o->GetInt("MagicbarAmount", 0);
        r.productId = o->GetString("ProductId", "");
        // The reward's product as the catalogue has it now; the claim runs the sale's purchase.
        auto rewardInfo = Product(r.productId);
        // The callback is stored in the reward item, so it refers to the controller weakly and
        // adds no owner. The product info and the sale are held strongly, and a claim uses the
        // info found here without a new lookup.
        std::weak_ptr<DefaultBundleStoreController> weak = _bundleStoreController;
        std::shared_ptr<BundleSale> forSale = _sale;
        // A copy of its own for the callback, as r is moved into rewards below.
        const std::string id = r.productId;
        r.callback = [rewardInfo, weak, forSale, id] {
          auto c = weak.lock();
          if (!c || !rewardInfo || !forSale) return;
          c->OnPurchase(ProductData(rewardInfo), *forSale);
          CLog::Debug("OnPurchase: " + id, kCategory);
        };
        rewards.push_back(std::move(r));
      }

  // Empty references go first: the first entry serves as the template for copies, and later code,
  // CheckButtonState included, uses entries without a null test.
  std::erase_if(ButtonList, [](const auto& r) { return !r; });
  // With 1 item in the list and 5 rewards, 4 copies are made. An empty list has no template and
  // stays empty, and a failed copy ends the loop early, which is why the filling loop below checks
  // both sizes.
  while (!ButtonList.empty() && ButtonList.size() < rewards.size()) {
    engine::Transform* parent = parentTransform ? parentTransform->transform() : ButtonList.front()->transform()->parent();
    engine::GameObject* copy = engine::Object::Instantiate(ButtonList.front()->gameObject(), parent);
    auto* item = copy ? copy->GetComponent<BundleStore_LevelPassItem>() : nullptr;
    if (!item) break;
    ButtonList.emplace_back(item);
  }
  // Surplus items are hidden and kept for a later run with more rewards; LayOutRow gives hidden
  // items no room.
  for (size_t i = rewards.size(); i < ButtonList.size(); ++i) ButtonList[i]->gameObject()->SetActive(false);
  const std::optional<int32_t> flag = FlagQuantity();
  // The same limit as in CheckButtonState: 99 is not owned, 100 is owned with no reward claimed.
  const bool owned = flag && *flag > 99;
  for (size_t i = 0; i < rewards.size() && i < ButtonList.size(); ++i) {
    ButtonList[i]->Setup(rewards[i], owned);
    ButtonList[i]->gameObject()->SetActive(true);
  }
  // Needs the SetActive calls above to be done, as it places only active items.
  LayOutRow();
  // The row shows once it holds every reward: what lays its rewards out along it (a curve they
  // ride) takes them as they are when it first shows.
  if (Content && !Content->gameObject()->activeSelf()) Content->gameObject()->SetActive(true);
  CheckButtonState(pass->IsAvailable());
  if (PaidTokenGameObject) {
    const int32_t tokens = pass->PaidTokenCount();
    PaidTokenGameObject->SetActive(tokens > 0);
    if (tokens > 0) SetText(PaidTokenAmount, std::to_string(tokens));
  }
  // The page can be destroyed during the wait, so self is tested before a member is used again.
  engine::Ref<BundleStore_LevelPass> self(this);
  co_yield engine::WaitForSeconds(0.1f);
  if (!self) co_return;
  // The next reward is brought into view once it lies past the row's first half.
  const int32_t half = static_cast<int32_t>(ButtonList.size()) / 2;
  // With 10 rewards half is 5, so an _index of 7 is cut to 5 and the row stops there. The second
  // test fails only for an empty list, where half is 0, and so guards the indexing below.
  if (_index >= half && half < static_cast<int32_t>(ButtonList.size()) && Content) {
    _index = half;
    // A drag or glide under way would carry the row off the place it is moved to: the drag ends
    // here and the glide stops.
    if (engine::ScrollRect* scroll = scrollRect.Get()) {
      if (scroll->isDragging()) {
        engine::PointerEventData ended;
        scroll->OnEndDrag(ended);
      }
      scroll->StopMovement();
    }
    auto* item = dynamic_cast<engine::RectTransform*>(ButtonList[static_cast<size_t>(half)]->transform());
    const float p = item ? item->anchoredPosition().x : 0.0f;
    const auto [l, r, s] = RowSpacing();
    // With 10 rewards 100 wide and margins and spacing of 20, reward 5 stands at 20 + 5 * 120 =
    // 620, so x is -(620 - 20 - 20 - 20 * 4) = -500.
    const float x = -(p - l - r - s * static_cast<float>(half - 1));
    Content->anchoredPosition(engine::Vector2(x, Content->anchoredPosition().y));
  }
}

std::tuple<float, float, float> BundleStore_LevelPass::RowSpacing() const {
  if (engine::RectTransform* content = Content.Get())
    if (auto* group = content->gameObject()->GetComponent<engine::HorizontalLayoutGroup>())
      return {static_cast<float>(group->padding().left), static_cast<float>(group->padding().right), group->spacing()};
  return {kPaddingLeft, kPaddingRight, kSpacing};
}

void BundleStore_LevelPass::LayOutRow() {
  // The row stands left to right from the content's left margin, as a horizontal layout would.
  const auto [l, r, s] = RowSpacing();
  float x = l;
  for (const auto& ref : ButtonList) {
    auto* rect = ref ? dynamic_cast<engine::RectTransform*>(ref->transform()) : nullptr;
    if (!rect || !ref->gameObject()->activeSelf()) continue;
    rect->anchoredPosition(engine::Vector2(x, rect->anchoredPosition().y));
    x += rect->sizeDelta().x + s;
  }
  // The loop adds a spacing after the last reward too, which is taken off here. Two rewards 100
  // wide with margins and spacing of 20 stand at 20 and 140, x ends at 260, and the width is 260 -
  // 20 + 20 = 260.
  if (Content) Content->sizeDelta(engine::Vector2(x - s + r, Content->sizeDelta().y));
}

void BundleStore_LevelPass::CheckButtonState(bool passAvailable) {
  if (BuyPassButton) BuyPassButton->gameObject()->SetActive(passAvailable);
  // While the pass is still for sale the rewards keep the look Setup gave them, and _index is not
  // changed.
  if (passAvailable) return;
  SetText(BuyPassText, PassText("BoughtPass"));
  const std::optional<int32_t> flag = FlagQuantity();
  // Without the pass's flag no reward's look changes.
  if (!flag || *flag < 100) return;
  // A quantity of 103 gives 3: rewards 0 to 2 are claimed, reward 3 is next, and those from 4 on
  // keep their look from Setup.
  _index = *flag - 100;
  const int32_t n = static_cast<int32_t>(ButtonList.size());
  // The next reward is out of reach exactly when its product is unavailable, so it never shows
  // RewardGot. Once _index reaches the row's length there is no next reward, and the loop below
  // stops at the row's end.
  if (_index < n) ButtonList[static_cast<size_t>(_index)]->SetState(!ButtonList[static_cast<size_t>(_index)]->CheckState());
  for (int32_t i = 0; i < std::min(_index, n); ++i) ButtonList[static_cast<size_t>(i)]->SetState(false);
}
