/*
 * Fills the store page's tabs from the purchase manager's catalogue and runs the purchases and
 * redemptions started from its rows. Go binds the views, shows the page and picks the tab; Show
 * starts SetUp unless one has been called since the page was last hidden. SetUp is a coroutine
 * that fetches the bundle sales, sorts the products and fills the lists over several frames, so it
 * checks after its waits that the page still exists. Buying and redeeming run on the global
 * manager and end in another SetUp, which brings stock and ownership up to date.
 */
#include "lobby/store/CL_StorePage.h"

#include <algorithm>
#include <cstdlib>

#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/ui/ScrollRect.h"
#include "data/CLocalizationManager.h"
#include "graphics/blur/QvCameraPauseBlurManager.h"
#include "lobby/pages/ScrollListBinding.h"
#include "lobby/pages/TemplateViews.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/shell/CL_ResourcesBar.h"
#include "lobby/shell/CL_TopMenu.h"
#include "lobby/store/GameServerStorePackBundleSaleProvider.h"
#include "lobby/weapons/accessories/CAccessoryPreview.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CUnitInventory.h"
#include "publish/kits/CPublishManager.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/widgets/CUI_TabButton.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(CL_StorePage);

namespace {

// The tab buttons under the menu, in tab order.
constexpr std::array<const char*, 6> kStoreTabNames = {"Recommendation", "MagicBar", "Package", "Item", "Character", "Accumulation"};

// A remaining stock of 0 means sold out; other values, negative ones included, count as in stock.
// Packs that fail this test stay in the list and are moved behind the rest by StorePacks.
bool StorePackAvailable(const CL_StorePage_StorePackItemData& pack) {
  return pack.productData && pack.productData->stockRemaining != 0 && pack.productData->item &&
         pack.productData->item->IsAvailable();
}

}  // namespace

// PreSetUp hands these names to the purchase manager's Init. Being listed here does not give a
// product a tab: SortProducts drops Skin3DOnly, Skin3D2D and Event.
const std::vector<std::string>& CL_StorePage::Categories() {
  static const std::vector<std::string> categories = {"Item",      "IAP",       "Accu",       "Unit",     "LifeCard",
                                                      "MonthCard", "MonthBattleCard", "Skin3DOnly", "Skin3D2D", "Event"};
  return categories;
}

engine::IEnumerator CL_StorePage::PreSetUp() {
  CPurchaseManager* manager = CGlobalManager::IAPManager();
  if (!manager) co_return;
  // Made before it is waited on: no temporary lives across the wait.
  engine::IEnumerator init = manager->Init(Categories());
  co_yield std::move(init);
}

// Products keep the catalogue's order within each list. The two callbacks may be empty: without
// knownSku, products priced in a platform item are dropped, and without ownsUnit no character is
// marked as owned.
CL_StorePage::Lists CL_StorePage::SortProducts(const std::vector<std::shared_ptr<const CPurchaseManager::ProductInfo>>& products,
                                               const std::function<bool(const std::string&)>& knownSku,
                                               const std::function<bool(const std::string&)>& ownsUnit) {
  Lists lists;
  for (const auto& info : products) {
    if (!info) continue;
    // Judged by the first price entry alone; a product with no price at all passes.
    const auto price = info->Price();
    // A product priced in a store item the platform does not list cannot be bought here.
    if (!price.empty() && price.front().isIAP() && !(knownSku && knownSku(price.front().IAP))) continue;
    const std::string& c = info->Category;
    // Accumulation rewards have their own row type and leave the loop here, so they never reach
    // the recommended list.
    if (c == "Accu") {
      lists.accumulation.push_back(std::make_shared<AccumulationData>(info));
      continue;
    }
    // The last else below relies on this filter: after it, what is neither IAP, Item nor Unit can
    // only be a pack, a card or a life card, and goes to the package tab.
    if (c != "IAP" && c != "Item" && c != "Pack" && c != "MonthCard" && c != "MonthBattleCard" && c != "LifeCard" && c != "Unit")
      continue;
    auto data = std::make_shared<ProductData>(info);
    if (c == "IAP") lists.currency.push_back(data);
    else if (c == "Item") lists.item.push_back(data);
    else if (c == "Unit") {
      // An owned character stays listed but shows as out of stock. Ownership is judged by the
      // first item of the product.
      if (!info->Product.empty() && ownsUnit && ownsUnit(info->Product.front().ItemId)) data->stockRemaining = 0;
      lists.character.push_back(data);
    } else lists.package.push_back(data);
  }
  // Recommended entries share their ProductData with the tab they come from, so an owned character
  // has stock 0 in both places. The order is currency, package, item, character, whatever the
  // order in the catalogue.
  for (const auto* list : {&lists.currency, &lists.package, &lists.item, &lists.character})
    for (const auto& d : *list)
      if (d->recommended) lists.recommended.push_back(d);
  return lists;
}

// A sale is represented by its first product id; sales of another bundle type, without products or
// with a product the catalogue does not know are skipped. SetUp passes the page itself as the
// handler, so a pack's purchase arrives in OnPurchase.
std::vector<std::shared_ptr<CL_StorePage_StorePackItemData>> CL_StorePage::StorePacks(
    const std::vector<std::shared_ptr<BundleSale>>& sales, const CPurchaseManager& catalogue, IProductPurchaseHandler* handler,
    engine::Ref<CAccessoryPreview> accessoryPreview) {
  std::vector<std::shared_ptr<CL_StorePage_StorePackItemData>> packs;
  for (const auto& sale : sales) {
    if (!sale || sale->bundleType != EBundleType::StorePack || sale->productIds.empty()) continue;
    auto info = catalogue.GetProductInfo(sale->productIds.front());
    if (!info) continue;
    auto pack = std::make_shared<CL_StorePage_StorePackItemData>();
    pack->bundleSale = sale;
    pack->productData = std::make_shared<ProductData>(info);
    pack->ProductPurchaseHandler = handler;
    pack->AccessoryPreview = accessoryPreview;
    packs.push_back(std::move(pack));
  }
  // Available packs come first and the stable sort keeps the order inside both groups: sold-out A,
  // available B, available C becomes B, C, A.
  std::stable_sort(packs.begin(), packs.end(), [](const auto& a, const auto& b) {
    return StorePackAvailable(*a) && !StorePackAvailable(*b);
  });
  return packs;
}

// Called from Start, Go and SetUp, since any of them may be the first to need the views. The menu
// is looked up and its tabs are built only while they are still missing.
void CL_StorePage::BindViews() {
  engine::Transform* root = transform();
  if (!StoreMenu) TemplateViews::Bind(StoreMenu, root, "Frame/StoreMenu");
  // The order of kStoreTabNames gives the index that MenuIndex selects: with all six buttons
  // present, 3 is Item and 5 is Accumulation.
  if (CUI_Tab* tab = StoreMenu.Get(); tab && tab->Tabs.empty()) {
    for (size_t i = 0; i < kStoreTabNames.size(); ++i) {
      const std::string path = std::string("Frame/StoreMenu/") + kStoreTabNames[i];
      engine::Ref<engine::GameObject> content;
      TemplateViews::BindObject(content, root, std::string("Frame/Contents/") + kStoreTabNames[i]);
      tab->Contents.push_back(content);
      CUI_TabButton* button = TemplateViews::On<CUI_TabButton>(root, path);
      if (!button) continue;
      TemplateViews::BindObject(button->OnState, root, path + "/On");
      TemplateViews::BindObject(button->OffState, root, path + "/Off");
      if (!button->OffStateButton)
        button->OffStateButton = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(root, path + "/Off"));
      tab->Tabs.emplace_back(button);
    }
    // The tabs were added behind the widget's back, so it is initialised again, on the index it
    // already had.
    tab->ReInit(tab->GetCurrentIndex());
  }
  for (CL_StorePage_ProductScrollView* list :
       {RecommendationList.Get(), MagicBarList.Get(), PackageList.Get(), ItemList.Get(), CharacterList.Get()})
    if (list) BindToParentViewport<CL_StorePage_ProductItem>(*list);
  if (CL_StorePage_AccumulationScrollView* list = AccumulationList.Get()) BindToParentViewport<CL_StorePage_AccumulationItem>(*list);
  if (CL_StorePage_StorePackScrollView* list = StorePackList.Get()) BindToParentViewport<CL_StorePage_StorePackItem>(*list);
}

void CL_StorePage::Start() {
  BindViews();
  // The handler captures the bare page pointer, so it is stored with its button for OnDestroy to
  // remove. The address is read at the press, so a later change of SpecialSaleURL takes effect.
  if (IUI_Button* b = SpecialSaleButton.Get())
    pressSubscriptions_.emplace_back(engine::Ref<IUI_Button>(b), b->OnPressed.Add([this](IUI_Button*) {
      if (SpecialSaleURL.empty()) return;
      auto cson = std::make_shared<CSON>();
      cson->SetBoolean("Animated", true);
      if (CLobbyManager* lobby = CLobbyManager::Instance()) lobby->Go("Lobby", SpecialSaleURL, cson);
    }));
}

// A button may be destroyed before the page, hence the check of each reference before its handler
// is removed.
void CL_StorePage::OnDestroy() {
  for (auto& subscription : pressSubscriptions_)
    if (IUI_Button* button = subscription.first.Get()) button->OnPressed.Remove(subscription.second);
}

// Lets an animated opening play for a frame and a second before the camera is paused and blurred.
// Show(false) stops this coroutine through BlurCor, so a page left early does not blur the next
// one.
engine::IEnumerator CL_StorePage::BlurLater() {
  co_yield nullptr;
  co_yield engine::WaitForSeconds(1.0f);
  QvCameraPauseBlurManager::StartPauseCameraAndBlur(60, 0.5f, std::nullopt);
}

// The base class's Go runs before anything here reads _PageCson.
void CL_StorePage::Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) {
  CLobbyPageBase::Go(parent, url, cson);
  BindViews();
  const bool animated = _PageCson->GetBoolean("Animated", false);
  Show(true, animated);
  if (CUI_Tab* tab = StoreMenu.Get()) {
    // An address typed as text carries its number as text.
    int32_t index = _PageCson->GetInt("MenuIndex", 0);
    // The text counts only if it is a number to its last character: "3" selects tab 3, while "3x"
    // stops at the x and keeps the value from GetInt.
    if (auto text = _PageCson->GetString("MenuIndex"); text && !text->empty()) {
      char* end = nullptr;
      const long parsed = std::strtol(text->c_str(), &end, 10);
      if (end && *end == 0) index = static_cast<int32_t>(parsed);
    }
    // An index outside the tabs leaves them as they are.
    if (index >= 0 && index < tab->GetTabCount()) tab->SetTab(index);
  }
  if (CLobbyManager* lobby = CLobbyManager::Instance())
    if (CL_TopMenu* top = lobby->TopMenu.Get()) top->SetTitle(std::vector<std::string>{"Lobby", "Store", "Store"});
  // The blur waits only on the first animated opening with these parameters. The mark set at the
  // end of this method makes a later Go with the same parameters blur at once.
  if (!animated || _PageCson->GetBoolean(kSetupedKey, false)) {
    QvCameraPauseBlurManager::StartPauseCameraAndBlur(60, 0.5f, std::nullopt);
    BlurCor = {};
  } else {
    BlurCor = StartCoroutine(BlurLater());
  }
  _PageCson->SetBoolean(kSetupedKey, true);
}

// Hiding clears setUpCalled, so the next showing rebuilds the lists. Both directions close the
// accessory preview.
void CL_StorePage::Show(bool show, bool animated) {
  // The page object stays active, so a purchase that ends while it is hidden can rebuild it.
  gameObject()->SetActive(true);
  if (engine::GameObject* contents = StoreContents.Get()) contents->SetActive(show);
  if (show) {
    if (CLobbyManager* lobby = CLobbyManager::Instance())
      if (CL_TopMenu* top = lobby->TopMenu.Get()) top->ShowInstructionBtn(true, "Store", "Store");
    // SetUp sets the flag itself. A rebuild after a purchase on a hidden page therefore counts
    // too, and the next showing does not repeat it.
    if (!setUpCalled) StartCoroutine(SetUp());
    // The bars are shared with other pages, so what they left is cleared before the store's own
    // entries are added.
    for (CL_ResourcesBar* bar : CL_ResourcesBar::ResourcesBar()) {
      bar->ClearAllResources();
      bar->AddResources("_RB_MAGIC_BAR");
      bar->AddResources("_RB_COIN");
      bar->AddResources("_Item_ZCoin");
      bar->UpdateResourcesBarCount();
    }
  } else {
    setUpCalled = false;
    if (!BlurCor.IsDone()) StopCoroutine(BlurCor);
    BlurCor = {};
  }
  if (CUI_Transition* transition = Transition.Get()) transition->Show(show, animated);
  if (CAccessoryPreview* preview = AccessoryPreview.Get()) preview->Show(false, false);
}

// SetUp calls this on each rebuild; the flag keeps the handlers from being added twice, which
// would open two boxes for one press. The buttons are wired for all publishers, and SetUp decides
// whether the notices are visible.
void CL_StorePage::SetUpJPLaw() {
  if (_setupJPLaw) return;
  _setupJPLaw = true;
  auto wire = [this](const engine::Ref<IUI_Button>& button, const char* notice) {
    IUI_Button* b = button.Get();
    if (!b) return;
    const std::string name = notice;
    pressSubscriptions_.emplace_back(button, b->OnPressed.Add([name](IUI_Button*) {
      CUI_Utility* ui = CGlobalManager::UIUtility();
      if (!ui) return;
      // The texts are looked up at the press, so they follow the language in use at that moment.
      ui->ContentBox(CLocalizationManager::GetString(std::vector<std::string>{"JapanLaw", name, "Title"}),
                     CLocalizationManager::GetString(std::vector<std::string>{"JapanLaw", name, "Content"}),
                     [](CUI_ContentBox* box, CUI_ContentBox::Result result) {
                       if (box && result == CUI_ContentBox::Result::EXIT) box->Dismiss();
                     });
    }));
  };
  wire(jpLawSpecified, "Specified");
  wire(jpLawBasedFund, "BasedFund");
}

engine::ScrollRect* CL_StorePage::RememberedScroll() const { return rememberedScroll_.Get(); }

// Waits half a second for the refilled list to settle, because an earlier position could be
// overwritten by the layout. References are taken by value as the page or the list may be
// destroyed during the wait. Inertia returns after the position is set.
engine::IEnumerator CL_StorePage::RestoreScroll(engine::Ref<CL_StorePage> page, engine::Ref<engine::ScrollRect> scroll,
                                                engine::Vector2 position) {
  co_yield engine::WaitForSeconds(0.5f);
  if (!page || !scroll) co_return;
  if (engine::RectTransform* content = scroll->content()) content->anchoredPosition(position);
  scroll->inertia(true);
}

engine::IEnumerator CL_StorePage::SetUp() {
  // The set-up also runs on the global manager after a purchase: a page destroyed meanwhile ends
  // it at its next step.
  engine::Ref<CL_StorePage> alive(this);
  // Set before the first wait, so a Show that comes while the sales are loading does not start a
  // second set-up.
  setUpCalled = true;
  setUpRunning_ = true;
  BindViews();
  SetUpJPLaw();
  // The list the player was looking at keeps its place through the rebuild.
  rememberedScroll_ = {};
  std::optional<engine::Vector2> remembered;
  if (engine::GameObject* contents = StoreContents.Get())
    for (engine::ScrollRect* scroll : contents->GetComponentsInChildren<engine::ScrollRect>(false))
      if (scroll && scroll->content()) {
        // Inactive children are left out of the search, so this is the first scroll view currently
        // active under the contents.
        rememberedScroll_ = scroll;
        remembered = scroll->content()->anchoredPosition();
        // No glide may carry the list off the place it is put back to.
        scroll->inertia(false);
        break;
      }
  auto provider = std::make_shared<GameServerStorePackBundleSaleProvider>();
  provider->Init();
  co_yield provider->SetUp();
  if (!alive) co_return;
  CPurchaseManager* manager = CGlobalManager::IAPManager();
  // Without a manager the lists stay as they were. The glide switched off above is given back, and
  // setUpCount_ is not raised, since nothing was rebuilt.
  if (!manager) {
    if (engine::ScrollRect* scroll = rememberedScroll_.Get()) scroll->inertia(true);
    setUpRunning_ = false;
    co_return;
  }
  const auto sales = provider->GetAllBundleSales();
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  auto units = player ? player->UnitInventory() : nullptr;
  // A store item counts as known when the manager has platform information for it. Without a
  // player or an inventory no character counts as owned.
  lists_ = SortProducts(
      manager->GetAllProductInfo(), [manager](const std::string& sku) { return manager->GetIAPInfo(sku) != nullptr; },
      [units](const std::string& unitId) { return units && units->GetUnitByUnitId(unitId, true) != nullptr; });
  packs_ = StorePacks(sales, *manager, this, AccessoryPreview);
  if (CL_StorePage_StorePackScrollView* list = StorePackList.Get()) list->SetList(packs_);

  // Wraps each product in a row model. The callback holds a reference instead of the bare page
  // pointer, so a press after the page is gone does nothing.
  auto products = [this](const std::vector<std::shared_ptr<ProductData>>& list) {
    std::vector<std::shared_ptr<CL_StorePage_ProductItemData>> models;
    engine::Ref<CL_StorePage> self(this);
    for (const auto& d : list) {
      auto m = std::make_shared<CL_StorePage_ProductItemData>();
      m->productData = d;
      m->callback = [self](std::shared_ptr<const ProductData> product) {
        if (CL_StorePage* page = self.Get()) page->StartPurchase(std::move(product));
      };
      models.push_back(std::move(m));
    }
    return models;
  };
  // One list a frame.
  if (auto* l = RecommendationList.Get()) l->SetList(products(lists_.recommended));
  co_yield nullptr;
  if (!alive) co_return;
  if (auto* l = MagicBarList.Get()) l->SetList(products(lists_.currency));
  co_yield nullptr;
  if (!alive) co_return;
  if (auto* l = PackageList.Get()) l->SetList(products(lists_.package));
  co_yield nullptr;
  if (!alive) co_return;
  if (auto* l = ItemList.Get()) l->SetList(products(lists_.item));
  co_yield nullptr;
  if (!alive) co_return;
  if (auto* l = CharacterList.Get()) l->SetList(products(lists_.character));
  co_yield nullptr;
  if (!alive) co_return;
  if (auto* l = AccumulationList.Get()) {
    std::vector<std::shared_ptr<CL_StorePage_AccumulationItemData>> models;
    engine::Ref<CL_StorePage> self(this);
    for (const auto& d : lists_.accumulation) {
      auto m = std::make_shared<CL_StorePage_AccumulationItemData>();
      m->productData = d;
      m->callback = [self](std::shared_ptr<const AccumulationData> reward) {
        if (CL_StorePage* page = self.Get()) page->StartRedeem(std::move(reward));
      };
      models.push_back(std::move(m));
    }
    l->SetList(models);
  }
  co_yield nullptr;
  if (!alive) co_return;
  // Started without being waited on: the set-up counts as finished about half a second before the
  // list is back in place.
  if (remembered && rememberedScroll_) StartCoroutine(RestoreScroll(alive, rememberedScroll_, *remembered));
  // Without a publish manager the notices stay hidden.
  if (engine::GameObject* law = jpLawDescription.Get()) {
    CPublishManager* publish = CGlobalManager::Publish();
    law->SetActive(publish && publish->CurrentPublisher() == CPublisher::BrevaneJP);
  }
  setUpRunning_ = false;
  // Raised only by a set-up that reached its end, so comparing it with an earlier value shows that
  // a rebuild has completed.
  ++setUpCount_;
}

// The product is copied because the purchase runs on after this call, when the caller's reference
// may no longer be valid.
void CL_StorePage::OnPurchase(const ProductData& product, const BundleSale&) {
  StartPurchase(std::make_shared<const ProductData>(product));
}

void CL_StorePage::StartPurchase(std::shared_ptr<const ProductData> product) {
  CLog::Debug("click item");
  // On the global manager, so a purchase outlives the page and still rebuilds it.
  if (CGlobalManager* global = CGlobalManager::Instance())
    global->StartCoroutine(PurchaseTask(engine::Ref<CL_StorePage>(this), std::move(product)));
}

void CL_StorePage::StartRedeem(std::shared_ptr<const AccumulationData> reward) {
  if (CGlobalManager* global = CGlobalManager::Instance())
    global->StartCoroutine(RedeemTask(engine::Ref<CL_StorePage>(this), std::move(reward)));
}

// The flag is shared between this coroutine and the purchase callback, so it stays valid for
// whichever lives longer. The callback's result is ignored: the page is rebuilt after a failed or
// cancelled purchase as well.
engine::IEnumerator CL_StorePage::PurchaseTask(engine::Ref<CL_StorePage> page, std::shared_ptr<const ProductData> product) {
  auto ended = std::make_shared<bool>(false);
  CPurchaseManager::PurchaseWithUI(product, [ended](bool, const std::vector<CPurchaseManager::CPurchasedItem>*) { *ended = true; });
  while (!*ended) co_yield nullptr;
  engine::IEnumerator rebuild = RebuildWithLoadingBox(page);
  co_yield std::move(rebuild);
}

// The redemption is itself a coroutine and is waited on directly, with no flag to poll. Its
// outcome does not affect the rebuild.
engine::IEnumerator CL_StorePage::RedeemTask(engine::Ref<CL_StorePage> page, std::shared_ptr<const AccumulationData> reward) {
  engine::IEnumerator redeem = CPurchaseManager::OnRedeemItem(std::move(reward));
  co_yield std::move(redeem);
  engine::IEnumerator rebuild = RebuildWithLoadingBox(page);
  co_yield std::move(rebuild);
}

// If the page is already gone, the rebuild is skipped and the box is still dismissed.
engine::IEnumerator CL_StorePage::RebuildWithLoadingBox(engine::Ref<CL_StorePage> page) {
  CUI_Utility* ui = CGlobalManager::UIUtility();
  std::optional<int32_t> loading = ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed) : std::nullopt;
  // The set-up runs on the global manager: a hidden page is rebuilt too.
  if (CL_StorePage* p = page.Get()) {
    engine::IEnumerator setUp = p->SetUp();
    co_yield std::move(setUp);
  }
  // Fetched again because the interface may have been torn down during the rebuild.
  if ((ui = CGlobalManager::UIUtility())) ui->DismissLoadingBox(loading);
}
