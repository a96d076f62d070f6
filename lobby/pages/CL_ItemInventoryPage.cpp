/*
 * Shows the player's held items in a scrolling grid, filtered by the chosen tab. The item table is
 * read once at set-up; each choice of tab then matches it against the inventory and hands the grid
 * new models, whose callbacks lead back to this page for the detail popup and the tooltip. The
 * views are looked up in the template by object name, on every entry point that may come first,
 * and what is already bound is left alone. One clip fades the whole page in and out, while the
 * blur behind it is started at once or after a delay.
 */
#include "lobby/pages/CL_ItemInventoryPage.h"

#include <algorithm>

#include "core/app/CGlobalManager.h"
#include "core/cson/CSON.h"
#include "data/CGameSetting.h"
#include "data/CDatabase.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "graphics/blur/QvCameraPauseBlurManager.h"
#include "lobby/pages/CL_ItemInventoryPage_ItemDetail.h"
#include "lobby/pages/TabButtons.h"
#include "lobby/pages/TemplateViews.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/shell/CL_TopMenu.h"
#include "player/CPlayerInfo.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/widgets/CUI_TabButton.h"
#include "ui/widgets/CUI_TooltipHolder.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(CL_ItemInventoryPage);
CLIENT_REGISTER_COMPONENT(CL_ItemInventoryPage_ScrollView);

namespace {
// The tabs' objects under "Tab", in the order of TabItemTypes.
constexpr const char* kInventoryTabNames[] = {"Raw", "LevelUp", "Blueprint", "Valuable", "Event", "Other"};
}  // namespace

// The grid lists what the item inventory's local save holds: it is read to its end first.
engine::IEnumerator CL_ItemInventoryPage::PreSetUp() {
  // Without a player or an inventory there is nothing to wait for and the coroutine simply ends.
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  if (player && player->Inventory()) co_yield player->Inventory()->Load();
}

// Gives one list of item types per tab, in the order of the tab names above, so a tab's index is
// also the index into this result. The first five are fixed and the sixth comes from the game
// constants.
std::vector<std::vector<std::string>> CL_ItemInventoryPage::TabItemTypes() {
  std::vector<std::string> other;
  // Each level may be missing, and entries that are not text are passed over; in the worst case
  // the last tab has no types and lists nothing.
  if (auto setting = CGameSetting::Get(); setting && setting->GameConstant)
    if (auto node = setting->GameConstant->GetObject("ItemInventory"))
      if (auto list = node->GetArray("OtherTypes"))
        for (int32_t i = 0; i < list->Count(); ++i)
          if (auto e = list->Item(i))
            if (auto text = e->String()) other.push_back(*text);
  return {{"Raw"}, {"LevelUp"}, {"Blueprint"}, {"Valuable"}, {"Event"}, other};
}

// Keeps the order of the item table, not the order in which the items were gained. An empty type
// list matches nothing.
std::vector<CL_ItemInventoryPage::Entry> CL_ItemInventoryPage::ItemsOfTypes(
    const std::vector<std::shared_ptr<CItemData>>& allItem, const std::vector<std::string>& types,
    const CPlayerInfo::CInventory& inventory) {
  std::vector<Entry> out;
  for (const auto& row : allItem) {
    if (!row || row->m_id == kNeverListed) continue;
    if (std::find(types.begin(), types.end(), row->m_type) == types.end()) continue;
    auto held = inventory.GetAItemByItemId(row->m_id, CPlayerInfo::CInventory::EItemType::item,
                                           CPlayerInfo::CInventory::EInventoryType::REGULAR);
    // An item the player once had may still have a record, so a quantity of 0 is left out as well.
    if (held && held->Quantity > 0) out.push_back({row, held->Quantity});
  }
  return out;
}

// May be called many times: once the tab bar has buttons it returns early, otherwise every call
// would add the same six again.
void CL_ItemInventoryPage::BindTabs() {
  TemplateViews::Bind(Tab, transform(), "Tab");
  CUI_Tab* tab = Tab.Get();
  if (!tab || !tab->Tabs.empty()) return;
  for (const char* name : kInventoryTabNames) {
    const std::string path = std::string("Tab/") + name;
    if (CUI_TabButton* button = TabButtons::Bind(transform(), path)) tab->Tabs.emplace_back(button);
  }
  // Runs after the buttons are in the list, and starts from the first tab.
  tab->ReInit(0);
}

// The grid's parts are the template's objects: the viewport "Grid" scrolls its "Content", whose
// "Entry" is the model of the entries.
void CL_ItemInventoryPage::BindGrid() {
  engine::Transform* root = transform();
  TemplateViews::Bind(itemList, root, "Grid/Content");
  CL_ItemInventoryPage_ScrollView* grid = itemList.Get();
  // Without the content object there is no grid to fill; SetItemList then still updates the
  // entries and the "NoItem" sign.
  if (!grid) return;
  auto* viewport = dynamic_cast<engine::RectTransform*>(root->Find("Grid"));
  // A scroll view the template has set itself is kept; one is built here only when the field is
  // empty.
  if (!grid->ScrollView && viewport) {
    engine::ScrollRect* scroll = TemplateViews::On<engine::ScrollRect>(root, "Grid");
    scroll->horizontal(false);
    scroll->vertical(true);
    scroll->viewport(viewport);
    scroll->content(dynamic_cast<engine::RectTransform*>(grid->transform()));
    grid->ScrollView = engine::Ref<engine::ScrollRect>(scroll);
  }
  if (!grid->Viewport && viewport) grid->Viewport = engine::Ref<engine::RectTransform>(viewport);
  if (!grid->Prefab)
    if (auto* entry = TemplateViews::On<CL_ItemInventoryPage_InventoryItem>(root, "Grid/Content/Entry"))
      grid->Prefab = engine::Ref<BaseScrollViewItemCore>(entry);
}

// The subscription is made here and not in BindViews, which runs several times and would add the
// handler again each time.
void CL_ItemInventoryPage::Awake() {
  BindViews();
  if (CUI_Tab* tab = Tab.Get())
    tabSubscription_ = tab->onTabChanged.Add([this](CUI_Tab*, int32_t index) {
      const auto tabs = TabItemTypes();
      if (index < 0 || static_cast<size_t>(index) >= tabs.size()) return false;
      // Stored under the key that Go reads, so the page's data always names the tab last chosen.
      _PageCson->SetInt("Tab", index);
      SetItemList(tabs[static_cast<size_t>(index)]);
      // Back to the top, as the new list may be shorter than the distance the old one was
      // scrolled.
      if (CL_ItemInventoryPage_ScrollView* grid = itemList.Get()) grid->rectTransform()->anchoredPosition({0.0f, 0.0f});
      return true;
    });
}

void CL_ItemInventoryPage::OnDestroy() {
  // The handler holds a bare pointer to this page, so it must not stay in the tab bar after the
  // page is gone.
  if (CUI_Tab* tab = Tab.Get()) tab->onTabChanged.Remove(tabSubscription_);
}

// A page kept inactive inside a hub is set up and sent its URL before it first wakes: it takes
// its views from the template first.
void CL_ItemInventoryPage::BindViews() {
  // A reference that is already set is not looked up again, which lets Awake, SetUp, Go and Show
  // all call this in any order.
  if (!Animator)
    if (auto* anim = gameObject()->GetComponent<engine::Animator>()) Animator = engine::Ref<engine::Animator>(anim);
  BindTabs();
  TemplateViews::BindObject(NoItem, transform(), "NoItem");
  BindGrid();
}

engine::IEnumerator CL_ItemInventoryPage::SetUp() {
  BindViews();
  // Until this has run the item list is empty and every tab would show "NoItem".
  allItem = CDatabase::Item().GetAllData();
  // Fills the pool of entries across frames during set-up instead of when the page is first
  // opened.
  if (CL_ItemInventoryPage_ScrollView* grid = itemList.Get()) co_yield grid->ResizeItemPoolAsync(grid->MinimumPoolSize);
}

// Rebuilds the whole list from the current inventory on each call, so amounts that changed since
// the last call show up then.
void CL_ItemInventoryPage::SetItemList(const std::vector<std::string>& types) {
  entries_ = ItemsOfTypes(allItem, types, CPlayerInfo::CurrentInventory());
  if (engine::GameObject* none = NoItem.Get()) none->SetActive(entries_.empty());
  CL_ItemInventoryPage_ScrollView* grid = itemList.Get();
  if (!grid) return;
  std::vector<std::shared_ptr<CL_ItemInventoryPage_InventoryItemData>> models;
  for (const Entry& entry : entries_) {
    auto model = std::make_shared<CL_ItemInventoryPage_InventoryItemData>();
    model->itemData = entry.itemData;
    model->count = entry.count;
    // The three callbacks capture the page itself, so the models must not be used once it is
    // destroyed.
    model->onPressedCallback = [this](CL_ItemInventoryPage_InventoryItem* item) { selectItem(item); };
    model->onHoldCallback = [this](CL_ItemInventoryPage_InventoryItem* item) { holdItem(item); };
    model->onHoldEndCallback = [this](CL_ItemInventoryPage_InventoryItem* item) { holdItemEnd(item); };
    models.push_back(std::move(model));
  }
  grid->SetData(models);
}

void CL_ItemInventoryPage::selectItem(CL_ItemInventoryPage_InventoryItem* item) {
  if (!item || !item->getItemData()) return;
  if (CUI_Utility* ui = CGlobalManager::UIUtility()) ui->ItemDetail(item->getItemData(), true, nullptr);
}

namespace {
// Finds the tooltip holder of an entry's view, or adds one when the view has none, and keeps it in
// the view so that the next hold finds it at once.
CUI_TooltipHolder* InventoryTooltipOf(CL_ItemInventoryPage_InventoryItem* item) {
  CItemView* view = item ? item->ItemView.Get() : nullptr;
  if (!view) return nullptr;
  if (!view->TooltipHolder) {
    CUI_TooltipHolder* holder = view->gameObject()->GetComponent<CUI_TooltipHolder>();
    view->TooltipHolder = engine::Ref<CUI_TooltipHolder>(holder ? holder : view->gameObject()->AddComponent<CUI_TooltipHolder>());
  }
  return view->TooltipHolder.Get();
}
}  // namespace

void CL_ItemInventoryPage::holdItem(CL_ItemInventoryPage_InventoryItem* item) {
  // The choice between the item data and nullptr yields a temporary, which the const reference
  // keeps alive to the end of the function.
  const auto& row = item ? item->getItemData() : nullptr;
  if (CUI_TooltipHolder* holder = row ? InventoryTooltipOf(item) : nullptr)
    holder->ShowTooltip(row->m_name(), row->m_desc(), CUI_TooltipHolder::ToolTipType::Normal);
}

// Needs no item data, so a tooltip can still be hidden when the entry has lost its row.
void CL_ItemInventoryPage::holdItemEnd(CL_ItemInventoryPage_InventoryItem* item) {
  if (CUI_TooltipHolder* holder = InventoryTooltipOf(item)) holder->HideTooltip();
}

void CL_ItemInventoryPage::StartBlur() {
  // Inside the warehouse the hub has blurred already: one blur is enough.
  if (!QvCameraPauseBlurManager::isBlurring()) QvCameraPauseBlurManager::StartPauseCameraAndBlur(60, 0.5f, std::nullopt);
}

// Waits one frame and a second so that the opening animation is not caught in the blur, then asks
// again, because another page may have started one meanwhile.
engine::IEnumerator CL_ItemInventoryPage::BlurLater() {
  co_yield nullptr;
  co_yield engine::WaitForSeconds(1.0f);
  if (!QvCameraPauseBlurManager::isBlurring()) QvCameraPauseBlurManager::StartPauseCameraAndBlur(60, 0.5f, std::nullopt);
}

// Binds the views before using them, fills the list before showing it, and starts the blur last.
void CL_ItemInventoryPage::Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) {
  CLobbyPageBase::Go(parent, url, cson);
  BindViews();
  const bool animated = _PageCson->GetBoolean("Animated", false);
  const auto tabs = TabItemTypes();
  int32_t index = _PageCson->GetInt("Tab", 0);
  // An index outside the tabs, such as -1 or 6, opens the first tab.
  if (index < 0 || static_cast<size_t>(index) >= tabs.size()) index = 0;
  if (CUI_Tab* tab = Tab.Get()) tab->SetTab(index);
  // Filled here as well as in the tab handler: a page that has not yet woken has no handler, and
  // SetTab alone would leave its grid empty.
  SetItemList(tabs[static_cast<size_t>(index)]);
  Show(true, animated);
  // Only the first animated opening waits with the blur. The flag is set after this test, so that
  // opening still finds it false and later ones with the same data blur at once.
  if (!animated || _PageCson->GetBoolean(kSetupedKey, false)) StartBlur();
  else BlurCor = StartCoroutine(BlurLater());
  _PageCson->SetBoolean(kSetupedKey, true);
  if (CLobbyManager* manager = CLobbyManager::Instance())
    if (CL_TopMenu* top = manager->TopMenu.Get()) top->SetTitle(std::vector<std::string>{"Lobby", "Inventory", "Inventory"});
}

CUI_AnimatorController* CL_ItemInventoryPage::Anim() {
  // Made on first use, when the animator is known, and kept; without an animator the result stays
  // null and Show switches the object instead.
  if (!_anim && Animator) _anim.emplace(Animator.Get(), 0, "Speed", "Play");
  return _anim ? &*_anim : nullptr;
}

void CL_ItemInventoryPage::Show(bool show, bool animated) {
  BindViews();
  // The page stays switched on either way: its clip fades it out and takes its presses away, so a
  // hide plays to its end and a show turns back from wherever the clip stands.
  gameObject()->SetActive(true);
  if (show) {
    if (CLobbyManager* manager = CLobbyManager::Instance())
      if (CL_TopMenu* top = manager->TopMenu.Get()) top->ShowInstructionBtn(true, "Menu", "Storage");
  } else if (!BlurCor.IsDone()) {
    // A page closed within the delay would otherwise blur the screen after it had gone.
    StopCoroutine(BlurCor);
  }
  CUI_AnimatorController* controller = Anim();
  if (!controller) {
    // A page without its clip has nothing to hide it with but being switched off.
    if (!show) gameObject()->SetActive(false);
    return;
  }
  // The clip plays backwards at 1 to show and forwards at 1.5 to hide, from where it stands.
  if (animated) controller->Play(show ? -1.0f : 1.5f);
  else controller->SetLocation(show ? 0.0f : 1.0f);
}
