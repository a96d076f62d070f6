/*
 * Turns the recipe table into tabbed, level-grouped cards and carries a chosen recipe through to a
 * forge request. SetItemList sorts recipes into tabs_, UpdateScrollView turns the current tab into
 * row data for the scroll view, and a pressed card comes back through SelectItem, which fills
 * selected_ and the detail panel. From there ForgeCallback settles the dust question and
 * ForgeWeaponCor checks materials and coins, waits for the server and schedules notifications.
 * BindViews has to run before the lists are touched, so the entry points call it themselves.
 * Coroutines and delayed callbacks hold the page by Ref and test it, since the page can be gone
 * when they resume.
 */
#include "lobby/weapons/forge/CL_ForgeRequest_ItemList.h"

#include "lobby/weapons/forge/CL_ForgeRequest_ConfirmDialog.h"
#include "lobby/weapons/forge/CL_ForgeRequest_ItemList_FilterItem.h"
#include "lobby/weapons/forge/CL_ForgeRequest_ItemListItem.h"
#include "ui/views/CB_WeaponView.h"
#include "lobby/weapons/forge/CL_ForgeRequest_ItemDetail.h"
#include "lobby/weapons/forge/CL_ForgeRequest_ItemListScrollViewLayout.h"
#include "lobby/weapons/forge/CL_ForgeRequest_ItemListSubScrollViewItem.h"
#include "lobby/weapons/forge/CL_ForgeRequest_ItemListSubScrollViewItemPoolManager.h"
#include "lobby/pages/ScrollListBinding.h"
#include "lobby/weapons/WeaponPageRows.h"

#include <chrono>
#include <map>

#include "core/app/CGlobalManager.h"
#include "core/base/CLog.h"
#include "core/cson/CSON.h"
#include "core/device/CPlayerPrefs.h"
#include "core/tasks/CB_Coroutine.h"
#include "core/text/CompositeFormat.h"
#include "data/CDatabase.h"
#include "data/CGameSetting.h"
#include "data/RecipeTime.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/RectTransform.h"
#include "engine/object/Transform.h"
#include "engine/ui/Button.h"
#include "lobby/scene3d/CL_Tarnwick_CameraControl.h"
#include "lobby/shell/CL_ResourcesBar.h"
#include "lobby/shell/CL_TopMenu.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/weapons/forge/CL_ForgeRequest.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CInventory.h"
#include "data/CLocalizationManager.h"
#include "services/device/CNotificationManager.h"
#include "ui/tutorial/QvTutorialUGUIButtonRef.h"
#include "publish/kits/CAnalyticsEventType.h"
#include "services/analytics/CAnalyticsManager.h"
#include "ui/popups/CUI_CostBox.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(CL_ForgeRequest_ItemList);

namespace {
using PForge = CPlayerInfo::CForge;
using Inv = CPlayerInfo::CInventory;
// The inventory item whose held quantity is compared with a recipe's m_coin; coins are counted
// like other items.
constexpr const char* kRecipeCoinItem = "_Item_GCoin_001";
// The position in this array is the tab number used by TabOf, tabs_ and currentTab_, so reordering
// the paths means changing the numbers TabOf returns too.
constexpr const char* kTabNames[CL_ForgeRequest_ItemList::kTabs] = {"Tabs/Furnace", "Tabs/Blueprint", "Tabs/Special"};

// The device's local time, which the notification's delivery time is written in.
CTime::LocalDateTime DeviceNow() {
  // The system clock counts from the epoch without a zone, so the local offset is added, taken for
  // this very instant so that a daylight saving change is respected.
  const int64_t ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  return CTime::LocalDateTime(std::chrono::milliseconds(ms) + CTime::LocalOffsetAt(ms));
}

// Gives zero when the regular inventory has no entry for the item, so callers can compare the
// result with a cost without a separate check.
int32_t HeldCount(const std::string& item) {
  auto held = CPlayerInfo::CurrentInventory().GetAItemByItemId(item, Inv::EItemType::item, Inv::EInventoryType::REGULAR);
  return held ? held->Quantity : 0;
}
// Null when there is no player. Callers fetch it afresh and test it instead of keeping the pointer
// in the page.
PForge* ListForge() {
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  return player ? player->Forge().get() : nullptr;
}
// Falls back to the product id when the weapon has no row or an empty name, so the notification
// title still names something.
std::string ProductName(const CRecipeData& recipe) {
  auto action = CDatabase::Action().GetData(recipe.m_product.str());
  const std::string name = action ? action->m_name() : std::string();
  return name.empty() ? recipe.m_product.str() : name;
}
// A weapon without a row or description counts as rarity 0, which DustCost then looks up under the
// key "0".
int32_t ProductRarity(const CRecipeData& recipe) {
  auto action = CDatabase::Action().GetData(recipe.m_product.str());
  return action && action->m_desc ? action->m_desc->m_rarity : 0;
}
}  // namespace

// Checks the category first, then whether the player may see the recipe. A repair recipe with no
// blueprint held and no show-locked flag still lands in tab 1 if it was forged before or is being
// forged now; with none of these it gets no tab. A furnace recipe of the furnace type is listed
// whatever the player holds.
std::optional<int32_t> CL_ForgeRequest_ItemList::TabOf(const CRecipeData& recipe, const Holdings& held) {
  const std::string category = recipe.m_category.str();
  const bool shown = recipe.m_showLockedIfNotObtained || held.blueprint;
  if (category == CRecipeData::CATEGORY_FURNACE) {
    if (recipe.m_type.str() == CRecipeData::TYPE_FURNACE || shown) return 0;
    return std::nullopt;
  }
  if (category == CRecipeData::CATEGORY_REPAIR) {
    if (shown || held.history || held.forging) return 1;
    return std::nullopt;
  }
  if (category == CRecipeData::CATEGORY_CHARWEAPON) {
    if (shown || held.history) return 2;
    return std::nullopt;
  }
  return std::nullopt;
}

// A past forging or a running request opens the card even without the blueprint. A recipe that
// lacks the show-locked flag is not locked here either, because hiding it is the job of TabOf.
bool CL_ForgeRequest_ItemList::ShouldBeLocked(const CRecipeData& recipe, bool blueprintHeld, bool productForged, bool forging) {
  if (productForged || forging || !recipe.m_showLockedIfNotObtained) return false;
  return !blueprintHeld;
}

// The fallback covers settings that are not there yet, a missing "ForgeSetting" object and, passed
// on to GetString, a missing key.
std::string CL_ForgeRequest_ItemList::ForgeSettingText(const std::string& key, const std::string& fallback) {
  auto setting = CGameSetting::Get();
  if (!setting || !setting->GameConstant || !setting->GameConstant->ContainsKey("ForgeSetting")) return fallback;
  return setting->GameConstant->GetObject("ForgeSetting")->GetString(key, fallback);
}

int32_t CL_ForgeRequest_ItemList::ForgeSettingInt(const std::string& key, int32_t fallback) {
  auto setting = CGameSetting::Get();
  if (!setting || !setting->GameConstant || !setting->GameConstant->ContainsKey("ForgeSetting")) return fallback;
  return setting->GameConstant->GetObject("ForgeSetting")->GetInt(key, fallback);
}

// The per-weapon price is multiplied by count. With the fallback values, two premium weapons cost
// 3 * 2 = 6 dust and two top weapons 1 * 2 = 2. Types other than premium and top give an empty
// item and a cost of zero, meaning there is no dust to pay.
std::pair<std::string, int32_t> CL_ForgeRequest_ItemList::DustCost(EForgeType type, int32_t rarity, int32_t count) {
  if (type == EForgeType::TOP)
    return {ForgeSettingText("TopDustItem", "_Item_ForgePowder_max"), ForgeSettingInt("TopDustCost", 1) * count};
  if (type != EForgeType::PREMIUM) return {"", 0};
  // Premium dust depends on the weapon's rarity: rarity 4 is looked up under the key "4", and this
  // item stays in use when the map or the key is missing.
  std::string item = "_Item_ForgePowder_max";
  if (auto setting = CGameSetting::Get(); setting && setting->GameConstant && setting->GameConstant->ContainsKey("ForgeSetting")) {
    auto forge = setting->GameConstant->GetObject("ForgeSetting");
    if (forge->ContainsKey("PremiumDustSpriteMap"))
      item = forge->GetObject("PremiumDustSpriteMap")->GetString(std::to_string(rarity), item);
  }
  return {item, ForgeSettingInt("PremiumDustCost", 3) * count};
}

// Finds the child views and hooks up the buttons once. Children that are absent are skipped and
// their Refs stay empty, which is why later code tests them before use.
void CL_ForgeRequest_ItemList::BindViews() {
  engine::Transform* root = transform();
  // Without this guard each Show or SetItemList would add the filter buttons to Filter again and
  // subscribe every press handler a second time, so one press would act twice.
  if (bound_) return;
  bound_ = true;
  // The list: a viewport drawn at the list's scale, its content the column of furnace levels, and
  // beside the content the pool of cards every level's grid shares.
  if (engine::Transform* viewport = root->Find("List/Viewport")) {
    viewport->localScale(engine::Vector3(kListScale, kListScale, 1.0f));
    if (engine::Transform* t = viewport->Find("Content"))
      if (auto* view = t->gameObject()->GetComponent<CL_ForgeRequest_ItemListScrollViewLayout>()) {
        BindToParentViewport<CL_ForgeRequest_ItemListScrollViewItem>(*view);
        view->DoNotAddPrefabToPool = true;
        view->SpacingY = 8.0f;
        view->verticalFit(CUI_ScrollViewLayoutBase::FitMode::PreferredSize);
        ScrollViewLayout = engine::Ref<CL_ForgeRequest_ItemListScrollViewLayout>(view);
      }
    if (engine::Transform* t = viewport->Find("CardPool"))
      if (auto* pool = t->gameObject()->GetComponent<CL_ForgeRequest_ItemListSubScrollViewItemPoolManager>()) {
        // The pool's template is a card already placed under the pool object, not an asset loaded
        // separately.
        if (engine::Transform* card = t->Find("Card"))
          pool->Prefab = engine::Ref<BaseScrollViewItemCore>(card->gameObject()->GetComponent<CL_ForgeRequest_ItemListSubScrollViewItem>());
        pool->MinimumPoolSize = 10;
        CardPool = engine::Ref<CL_ForgeRequest_ItemListSubScrollViewItemPoolManager>(pool);
      }
  }
  if (engine::Transform* strip = root->Find("Filter"))
    for (int i = 0; i < strip->childCount(); ++i)
      if (auto* item = strip->GetChild(i)->gameObject()->GetComponent<CL_ForgeRequest_ItemList_FilterItem>()) {
        item->BindButton();
        // The filter item keeps the callback, so it gets a Ref that can be tested instead of a
        // bare pointer to the page.
        engine::Ref<CL_ForgeRequest_ItemList> self(this);
        item->SetList([self](CL_ForgeRequest_ItemList_FilterItem*, const std::string&) {
          // A class switched on or off rebuilds every list.
          if (CL_ForgeRequest_ItemList* list = self.Get()) list->SetItemList();
        });
        Filter.emplace_back(item);
      }
  for (int32_t i = 0; i < kTabs; ++i)
    if (engine::Transform* t = root->Find(kTabNames[i])) {
      auto* button = t->gameObject()->GetComponent<CUI_UGUIButton>();
      // A tab object without a button component receives one here, so the layout only has to
      // supply the object.
      if (!button) button = t->gameObject()->AddComponent<CUI_UGUIButton>();
      // The handle is stored together with the object it belongs to. The lambda copies i, so each
      // button keeps its own tab number after the loop has moved on.
      subscriptions_.emplace_back(engine::Ref<engine::GameObject>(t->gameObject()),
                                  button->OnPressed.Add([this, i](IUI_Button*) { SetTab(i); }));
    }
  // The make button opens the confirm dialog; its greyed twin asks for one normal weapon, so the
  // checks say why the recipe cannot be forged.
  auto bindButton = [this, root](const char* path, std::function<void(CL_ForgeRequest_ItemList&)> action) {
    engine::Transform* t = root->Find(path);
    if (!t) return;
    auto* button = t->gameObject()->GetComponent<CUI_UGUIButton>();
    if (!button) button = t->gameObject()->AddComponent<CUI_UGUIButton>();
    subscriptions_.emplace_back(engine::Ref<engine::GameObject>(t->gameObject()),
                                button->OnPressed.Add([this, action](IUI_Button*) { action(*this); }));
  };
  bindButton("Detail/Make", [](CL_ForgeRequest_ItemList& list) {
    if (CL_ForgeRequest_ConfirmDialog* dialog = list.ConfirmDialog()) dialog->Show(true, true);
  });
  bindButton("Detail/DisabledMake", [](CL_ForgeRequest_ItemList& list) { list.ForgeCallback(EForgeType::NORMAL, 1); });
}

// Forge history and inventory are loaded one after the other before the lists are built, because
// SetItemList decides tabs and locks from both. Built earlier, the lists would miss recipes that
// only a held blueprint or a past forging makes visible.
engine::IEnumerator CL_ForgeRequest_ItemList::SetUp() {
  BindViews();
  engine::Ref<CL_ForgeRequest_ItemList> self(this);
  if (CPlayerInfo* player = CGlobalManager::PlayerInfo()) {
    co_yield player->Forge()->Load();
    co_yield player->Inventory()->Load();
  }
  // The page may have been destroyed during the two loads, so the Ref is tested before the lists
  // are built.
  if (self) self->SetItemList();
}

// Gathers both lists in one pass. With buttons A, B and C and only B on, the result is B; with
// none on it is A, B, C, so switching everything off widens the list instead of emptying it.
std::vector<std::string> CL_ForgeRequest_ItemList::SelectedClasses() const {
  std::vector<std::string> on, all;
  for (const auto& ref : Filter)
    if (const CL_ForgeRequest_ItemList_FilterItem* item = ref.Get()) {
      all.push_back(item->Filter);
      if (item->Active()) on.push_back(item->Filter);
    }
  return on.empty() ? all : on;
}

void CL_ForgeRequest_ItemList::SetItemList() {
  BindViews();
  // The lists are refilled from the whole table, so leftovers from the previous filter or holdings
  // have to go first, or recipes would appear twice.
  for (auto& tab : tabs_) tab.clear();
  PForge* forge = ListForge();
  const std::vector<std::string> classes = SelectedClasses();
  for (const auto& row : CDatabase::Recipe().GetAllData()) {
    if (!row) continue;
    auto weapon = CDatabase::Action().GetData(row->m_product.str());
    if (!weapon) {
      CLog::Warn("Recipe " + row->m_id + " makes an unknown weapon " + row->m_product.str() + "; it is not listed");
      continue;
    }
    // A page without class buttons lists every recipe.
    if (!Filter.empty()) {
      // One shared class is enough. A weapon without a description has no class to match, so it
      // drops out whenever the page has filter buttons.
      bool hasClass = false;
      if (weapon->m_desc)
        for (const std::string& c : classes)
          for (const auto& own : weapon->m_desc->m_unitClass)
            if (own == c) hasClass = true;
      if (!hasClass) continue;
    }
    Holdings held;
    // An empty blueprint id means the recipe names no blueprint, and that counts as not held.
    held.blueprint = !row->m_blueprintId.empty() && HeldCount(row->m_blueprintId.str()) > 0;
    held.history = forge && forge->RecipeHistoryExist(row->m_id);
    held.forging = forge && forge->RecipeForgingExist(row->m_id);
    // A recipe without a tab is left out here, so the later steps only see recipes the player may
    // look at.
    if (auto tab = TabOf(*row, held)) tabs_[*tab].push_back(row);
  }
  UpdateScrollView();
}

// Numbers outside the tabs are ignored, which keeps currentTab_ valid as an index into tabs_. Only
// the cards are rebuilt; the sorted lists are reused, so changes in holdings show up in the tabs
// after the next SetItemList.
void CL_ForgeRequest_ItemList::SetTab(int32_t tab) {
  if (tab < 0 || tab >= kTabs) return;
  currentTab_ = tab;
  UpdateScrollView();
}

void CL_ForgeRequest_ItemList::UpdateScrollView() {
  BindViews();
  // Each tab has an "On" child that marks it as chosen, and exactly the current tab's marker is
  // switched on.
  for (int32_t i = 0; i < kTabs; ++i)
    if (engine::Transform* t = transform()->Find(std::string(kTabNames[i]) + "/On")) t->gameObject()->SetActive(i == currentTab_);
  // The map orders the groups by rising furnace level, while recipes inside a group keep their
  // table order. Recipes R1, R2, R3 of levels 3, 1, 3 become the rows 1: R2 and 3: R1, R3.
  std::map<int32_t, std::vector<std::shared_ptr<CRecipeData>>> byLevel;
  for (const auto& r : tabs_[currentTab_]) byLevel[r->m_furnaceLevel].push_back(r);
  // cardRecipes_ and the row data are rebuilt together and in the same order, so Go can look a
  // recipe up in one and scroll to it in the other.
  cardRecipes_.clear();
  _currentScrollViewData.clear();
  PForge* forge = ListForge();
  for (const auto& [level, list] : byLevel) {
    auto row = std::make_shared<CL_ForgeRequest_ItemListScrollViewItemData>();
    row->ForgeLevel = level;
    for (const auto& recipe : list) {
      cardRecipes_.push_back(recipe);
      auto card = std::make_shared<CL_ForgeRequest_ItemListSubScrollViewItemData>();
      card->ItemList = engine::Ref<CL_ForgeRequest_ItemList>(this);
      card->Recipe = recipe;
      const bool blueprint = !recipe->m_blueprintId.empty() && HeldCount(recipe->m_blueprintId.str()) > 0;
      // History is asked by the product here, not by the recipe id as in SetItemList, so the lock
      // follows whether the weapon itself has been forged.
      card->ShouldBeLocked = ShouldBeLocked(*recipe, blueprint, forge && forge->ProductHistoryExist(recipe->m_product.str()),
                                            forge && forge->RecipeForgingExist(recipe->m_id.str()));
      row->SubItemDataList.push_back(std::move(card));
    }
    _currentScrollViewData.push_back(std::move(row));
  }
  if (CL_ForgeRequest_ItemListScrollViewLayout* view = ScrollViewLayout.Get()) view->SetData(_currentScrollViewData);
}

// The detail component may not exist until SelectItem has added it. With a panel the showing and
// hiding are left to it; before that the object is simply switched on or off and the confirm
// dialog is closed by hand.
void CL_ForgeRequest_ItemList::ShowDetail(bool show, bool animated) {
  engine::Transform* t = transform()->Find("Detail");
  auto* panel = t ? t->gameObject()->GetComponent<CL_ForgeRequest_ItemDetail>() : nullptr;
  if (panel) {
    // The dialog is linked before Show so that the panel already has it when it opens or closes.
    if (!panel->ConfirmDialog) panel->ConfirmDialog = engine::Ref<CL_ForgeRequest_ConfirmDialog>(ConfirmDialog());
    panel->Show(show, animated);
    return;
  }
  if (t) t->gameObject()->SetActive(show);
  if (!show)
    if (CL_ForgeRequest_ConfirmDialog* dialog = ConfirmDialog()) dialog->Show(false, animated);
}

// Any missing link from card to weapon view to glow layer ends the call quietly, so it is fine to
// pass null when no card is selected. Colour and scale are set before rendering is turned on, so
// the glow does not appear with older values.
void CL_ForgeRequest_ItemList::Highlight(CL_ForgeRequest_ItemListItem* card, bool on) {
  CB_WeaponView* view = card ? card->WeaponView.Get() : nullptr;
  CWeaponViewConditionVFXLayerController* glow = view ? view->HighLight.Get() : nullptr;
  if (!glow) return;
  if (on) {
    glow->Color(engine::Color(0.5f, 1.0f, 1.0f, 0.5f));
    glow->Scale(0.9f);
  }
  glow->ShouldRender(on);
}

void CL_ForgeRequest_ItemList::SelectItem(const std::shared_ptr<CRecipeData>& recipe, CL_ForgeRequest_ItemListItem* card) {
  if (!recipe) return;
  // The old card's glow goes out before its Ref is overwritten; afterwards nothing would point to
  // it and it would stay lit. Choosing the same card again works too, as it is lit once more
  // further down.
  Highlight(_currentSelectedItem.Get(), false);
  _currentSelectedItem = engine::Ref<CL_ForgeRequest_ItemListItem>(card);
  selected_ = recipe;
  // Go reads this same key, so returning to the page with this data selects the recipe again.
  _PageCson->SetString("ForgeRecipeId", recipe->m_id.str());
  engine::Transform* t = transform()->Find("Detail");
  if (!t) return;
  engine::GameObject* detail = t->gameObject();
  PForge* forge = ListForge();
  // The notice shows when the running requests fill the limit: with a limit of 3 it is on at 3
  // requests and off at 2.
  WeaponPageRows::SetActive(detail, "NoSlot", forge && forge->GetAllForgeRequest().size() >= static_cast<size_t>(forge->MaxForgeRequest()));
  CL_ForgeRequest_ConfirmDialog* dialog = ConfirmDialog();
  // A dialog still open for the previous recipe is closed without animation before the panel
  // changes.
  if (dialog) dialog->Show(false, false);
  auto* panel = detail->GetComponent<CL_ForgeRequest_ItemDetail>();
  // Added on the first selection; from then on ShowDetail takes its panel branch.
  if (!panel) panel = detail->AddComponent<CL_ForgeRequest_ItemDetail>();
  panel->ConfirmDialog = engine::Ref<CL_ForgeRequest_ConfirmDialog>(dialog);
  engine::Ref<CL_ForgeRequest_ItemList> self(this);
  // The panel reports count before type and ForgeCallback takes them the other way round. The
  // recipe it hands back is ignored, because ForgeCallback works on selected_.
  panel->SetRecipe(recipe, [self](const std::shared_ptr<CRecipeData>&, int32_t count, EForgeType type) {
    if (CL_ForgeRequest_ItemList* list = self.Get()) list->ForgeCallback(type, count);
  });
  Highlight(card, true);
  ShowDetail(true, true);
}

// Normal forging goes straight to the request. The other types must first pass the dust check and
// then the player's confirmation. Nothing is deducted here; holdings are only compared with the
// price.
void CL_ForgeRequest_ItemList::ForgeCallback(EForgeType type, int32_t count) {
  if (!selected_) return;
  // A zero or negative count would give a zero or negative price and pass every check, so at least
  // one weapon is asked for.
  count = std::max(count, 1);
  if (type == EForgeType::NORMAL) return ForgeWeapon(selected_, count, type);
  const auto [dust, cost] = DustCost(type, ProductRarity(*selected_), count);
  const int32_t held = HeldCount(dust);
  CUI_Utility* ui = CGlobalManager::UIUtility();
  if (held < cost) {
    // The last number is the shortfall as a negative value: 2 held against a cost of 6 gives -4.
    if (ui) ui->MessageBoxErrorCode("ERROR_MATERIAL_NOT_ENOUGH", CUI_MessageBox::ItemConsume{dust, held, held - cost});
    return;
  }
  // Dust is paid: the player sees the price and says yes before the request is sent.
  if (!ui) return;
  engine::Ref<CL_ForgeRequest_ItemList> self(this);
  // The recipe is copied into the callback, so a selection that changes or is cleared while the
  // box is open does not alter what the player agreed to.
  std::shared_ptr<CRecipeData> recipe = selected_;
  ui->CostBox(CLocalizationManager::GetFormattedString("Lobby.Forge.ConfirmForgeUpgradeMax", {cost}),
              {CUI_CostBox::ItemConsume{dust, held, cost}},
              [self, recipe, count, type](CUI_CostBox* box, CUI_CostBox::Result result, int32_t) {
                // The box is closed for every answer, before the answer is looked at.
                if (box) box->Dismiss();
                if (result != CUI_CostBox::Result::YES) return;
                if (CL_ForgeRequest_ItemList* list = self.Get()) list->ForgeWeapon(recipe, count, type);
              });
}

void CL_ForgeRequest_ItemList::ForgeWeapon(const std::shared_ptr<CRecipeData>& recipe, int32_t count, EForgeType type) {
  if (!recipe) return;
  CB_Coroutine::StartNewCoroutine(ForgeWeaponCor(engine::Ref<CL_ForgeRequest_ItemList>(this), recipe, count, type));
}

// Being static and taking its arguments by value, the coroutine keeps its own recipe and Ref
// across the wait and does not depend on the page staying alive. It reads recipe without a test,
// so it should be started through ForgeWeapon, which turns null away.
engine::IEnumerator CL_ForgeRequest_ItemList::ForgeWeaponCor(engine::Ref<CL_ForgeRequest_ItemList> self,
                                                             std::shared_ptr<CRecipeData> recipe, int32_t count, EForgeType type) {
  CUI_Utility* ui = CGlobalManager::UIUtility();
  for (const auto& m : recipe->m_material) {
    const int32_t held = HeldCount(m.Item.str());
    // Quantities are per weapon: a material needing 5 each for 3 weapons asks for 15, so holding
    // 12 stops here with a shortfall of -3. The first material that falls short is the one
    // reported.
    if (held < m.Quantity * count) {
      if (ui) ui->MessageBoxErrorCode("ERROR_MATERIAL_NOT_ENOUGH", CUI_MessageBox::ItemConsume{m.Item.str(), held, held - m.Quantity * count});
      co_return;
    }
  }
  const int32_t coins = HeldCount(kRecipeCoinItem);
  if (coins < recipe->m_coin * count) {
    if (ui) ui->MessageBoxErrorCode("ERROR_COIN_NOT_ENOUGH", CUI_MessageBox::ItemConsume{kRecipeCoinItem, coins, coins - recipe->m_coin * count});
    co_return;
  }
  PForge* forge = ListForge();
  // Without forge data the attempt ends before the dialog closes or a loading box opens.
  if (!forge) co_return;
  // The confirm dialog goes as the request leaves, under the loading box.
  if (CL_ForgeRequest_ItemList* list = self.Get())
    if (CL_ForgeRequest_ConfirmDialog* dialog = list->ConfirmDialog()) dialog->Show(false, true);
  auto box = ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed) : std::nullopt;
  // Held in a local so that the error and the result can still be read after the wait.
  auto op = forge->Forge();
  co_yield op->Forge(recipe, count, type);
  // Dismissed before the outcome is examined, so the error path does not leave it on screen.
  if (ui) ui->DismissLoadingBox(box);
  // The attempt is reported whether the server took it or not.
  if (CAnalyticsManager* analytics = CGlobalManager::Analytics()) {
    auto params = CSON::New();
    params->SetString("recipe_id", recipe->m_id.str());
    analytics->OnEvent(CAnalyticsEventType::ForgeWeapon, params);
  }
  if (op->isError()) {
    if (ui) ui->MessageBoxErrorCode(op->err);
    co_return;
  }
  // Fetched again because the player data may have changed or gone while the request was under
  // way.
  forge = ListForge();
  if (op->Result && forge)
    for (const auto& id : op->Result->requestIds) {
      auto request = forge->GetForgeRequest(id);
      if (!request) continue;
      // Stays empty when there is no notification manager or nothing was scheduled. Delivery is
      // the local time now plus the time the request needs, so 90 minutes started at 14:00 is set
      // for 15:30.
      std::optional<int32_t> notification;
      if (CNotificationManager* n = CGlobalManager::Notification())
        notification = n->SendNotification(
            CLocalizationManager::GetFormattedString("Lobby.Forge.FinishNotificationTitleFormat", {ProductName(*recipe)}),
            CLocalizationManager::GetString("Lobby.Forge.FinishNotificationBody"), DeviceNow() + request->TimeNeed,
            std::nullopt, true, CNotificationManager::ForgeReminderChannelId, "Forge", "", "");
      // One entry is written per request id, with an empty string when there is no notification
      // number, so the number can be found again from the request.
      CPlayerPrefs::SetPlayerPrefs("Notification_Forge", id, notification ? std::to_string(*notification) : std::string());
    }
  // Tested only now because the notifications above are wanted even if the page has closed; just
  // the steps below need it.
  if (!self) co_return;
  self->ShowDetail(false, true);
  if (CLobbyManager* manager = CLobbyManager::Instance()) manager->UrlBack();
}

void CL_ForgeRequest_ItemList::Show(bool show, bool animated) {
  BindViews();
  if (show) {
    // The object is activated before the list is built and the clip starts.
    gameObject()->SetActive(true);
    SetItemList();
  } else {
    // Hiding drops the selection as well: the glow is put out while the card is still known, then
    // the card and recipe are let go, so a later Show starts with nothing chosen.
    ShowDetail(false, animated);
    Highlight(_currentSelectedItem.Get(), false);
    _currentSelectedItem = {};
    selected_.reset();
  }
  clip_.Show(*this, animator, show, animated);
}

void CL_ForgeRequest_ItemList::Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) {
  // The page data is moved into the base call, so everything after it reads _PageCson and not
  // cson, which must not be used again.
  CLobbyPageBase::Go(parent, url, std::move(cson));
  // The recipes are paid in coins and fill the weapon inventory: the bar shows both.
  if (CLobbyManager* manager = CLobbyManager::Instance())
    if (CL_TopMenu* top = manager->TopMenu.Get())
      if (CL_ResourcesBar* bar = top->ResourcesBar.Get()) {
        // Cleared first, since AddResources adds to whatever an earlier page had put on the bar.
        bar->ClearAllResources();
        bar->AddResources(CL_ResourcesBar::RESOURCES_WEAPON_COUNT);
        bar->AddResources("_RB_COIN");
        bar->UpdateResourcesBarCount();
      }
  if (CL_Tarnwick_CameraControl* camera = CL_Tarnwick_CameraControl::Instance())
    camera->CurrentPage(static_cast<int32_t>(CL_Tarnwick_CameraControl::EPageName::ForgeList));
  const bool animated = _PageCson->GetBoolean("Animated", false);
  // Show has to come before the recipe lookup below, because it rebuilds the cards and rows that
  // the lookup and the scrolling rely on.
  Show(true, animated);
  ShowDetail(false, animated);
  if (auto id = _PageCson->GetString("ForgeRecipeId")) {
    // The list scrolls to the recipe's level, and the recipe is selected once its card exists.
    CL_ForgeRequest_ItemListScrollViewLayout* view = ScrollViewLayout.Get();
    // The pair is the recipe's position in the list; a negative first number means there is
    // nothing to scroll to, and then no selection is started.
    const auto at = view ? view->ScrollToRecipe(*id, false) : std::pair<int32_t, int32_t>{-1, -1};
    std::shared_ptr<CRecipeData> recipe;
    // Only the current tab's cards are searched, so a recipe listed under another tab is not
    // selected.
    for (const auto& r : cardRecipes_)
      if (r->m_id == *id) recipe = r;
    if (recipe && at.first >= 0) StartCoroutine(SelectWhenShown(engine::Ref<CL_ForgeRequest_ItemList>(this), recipe, at));
  }
}

// Looks for the card once per frame, starting at once, and selects as soon as the cell exists. The
// page and its view are fetched anew on each pass because either can disappear between frames.
engine::IEnumerator CL_ForgeRequest_ItemList::SelectWhenShown(engine::Ref<CL_ForgeRequest_ItemList> self, std::shared_ptr<CRecipeData> recipe,
                                                              std::pair<int32_t, int32_t> at) {
  // A card that never shows (the page left meanwhile) ends the wait after a bound.
  for (int32_t frame = 0; frame < kSelectWaitFrames; ++frame) {
    CL_ForgeRequest_ItemList* list = self.Get();
    if (!list) co_return;
    CL_ForgeRequest_ItemListScrollViewLayout* view = list->ScrollViewLayout.Get();
    if (CL_ForgeRequest_ItemListSubScrollViewItem* cell = view ? view->GetItem(at.first, at.second) : nullptr) {
      list->SelectItem(recipe, cell->ItemListItem());
      co_return;
    }
    // Gives the layout a frame to create the cell before the next look.
    co_yield nullptr;
  }
  CLog::Warn("The recipe " + recipe->m_id + " to select never showed its card");
}

// Looked up on each call and not cached; null when the child or its component is missing, so
// callers test it. The const_cast is there because transform() is not const.
CL_ForgeRequest_ConfirmDialog* CL_ForgeRequest_ItemList::ConfirmDialog() const {
  engine::Transform* t = const_cast<CL_ForgeRequest_ItemList*>(this)->transform()->Find("Confirm");
  return t ? t->gameObject()->GetComponent<CL_ForgeRequest_ConfirmDialog>() : nullptr;
}
