/*
 * Turns the loaded gacha pools into parallel per-tab lists (menu entries, draw buttons, odds,
 * events and carousels), shows the selected tab, and takes a draw from the button press to the
 * loading of the result scene. Go opens the page and starts a reload, which sorts the pools once
 * and builds the lists in that order, so that one tab index addresses them all. SelectTab and
 * RefreshTab redraw the page from that index. A press passes CheckPress and a confirmation box
 * before Lottery sends the request. Button handlers and coroutines hold a Ref to the page, because
 * it can be destroyed while they wait.
 */
#include "lobby/lottery/CL_LotteryPage.h"

#include "lobby/lottery/CL_LotteryListItemChar.h"
#include "lobby/lottery/CL_LotteryListItemWeapon.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>

#include <nlohmann/json.hpp>

#include "core/app/CGlobalManager.h"
#include "core/app/CGlobalManager_Scene.h"
#include "core/base/CLog.h"
#include "core/cson/CSON.h"
#include "data/CDatabase.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Mouse.h"
#include "engine/input/Touchscreen.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "lobby/lottery/CGachaManager.h"
#include "lobby/lottery/CL_Lottery_StepEvent.h"
#include "lobby/pages/TemplateViews.h"
#include "lobby/shell/CLobbyManager.h"
#include "lobby/shell/CL_TopMenu.h"
#include "lobby/store/CPurchaseManager.h"
#include "net/CGameServer_Gacha.h"
#include "net/CGameServer_Purchase.h"
#include "player/CGameProgressManager.h"
#include "publish/kits/CPublishManager.h"
#include "publish/kits/CAnalyticsEventType.h"
#include "services/analytics/CAnalyticsManager.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CInventory.h"
#include "data/CLocalizationManager.h"
#include "lobby/lottery/CL_LotteryButton.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/tutorial/QvTutorialCUIButtonRef.h"
#include "ui/tutorial/QvTutorialCUITabButtonRef.h"
#include "ui/widgets/CUI_Tab.h"
#include "ui/widgets/CUI_TabButton.h"
#include "lobby/pages/TabButtons.h"
#include "lobby/shell/CL_ResourcesBar.h"
#include "lobby/shell/CL_TopBackBtn.h"
#include "lobby/shell/CL_BottomMenu.h"
#include "assets/loading/CUI_SpriteAtlasCache.h"
#include "assets/loading/CLoadHelper.h"
#include "ui/views/CClassIcon.h"
#include "ui/widgets/CUI_UGUIAtlasSpriteAssigner.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(CL_LotteryPage);

namespace {

using Inventory = CPlayerInfo::CInventory;

// Null while there is no global manager, so callers test the result before they show a box.
CUI_Utility* LotteryUi() { return CGlobalManager::IsInstanceExist() ? CGlobalManager::UIUtility() : nullptr; }

// Whether the tab's pool has odds tables to list.
bool HasOddsTables(const std::vector<std::shared_ptr<CL_LotteryPage::LotteryMachine>>& machines, int32_t tab) {
  // Decides both whether the catalog button shows and whether OpenGachaList may open. A tab
  // outside the list has no tables, and the plain machine kept for a pool of another kind matches
  // neither cast below.
  if (tab < 0 || static_cast<size_t>(tab) >= machines.size()) return false;
  const CL_LotteryPage::LotteryMachine* m = machines[static_cast<size_t>(tab)].get();
  if (auto* units = dynamic_cast<const CL_LotteryPage::CharLotteryMachine*>(m)) return !units->poolTables.empty();
  if (auto* weapons = dynamic_cast<const CL_LotteryPage::WeaponLotteryMachine*>(m)) return !weapons->poolTables.empty();
  return false;
}

// Ties the loading box to a scope: it opens with the object and closes with it, so a coroutine
// that returns early or is destroyed while waiting does not leave the box on the screen.
struct LotteryLoadingBox {
  std::optional<int32_t> id;
  explicit LotteryLoadingBox(CUI_LoadingBox::EMode mode = CUI_LoadingBox::EMode::Delayed) {
    if (CUI_Utility* ui = LotteryUi()) id = ui->ShowLoadingBox(mode);
  }
  void Close() {
    if (CUI_Utility* ui = LotteryUi(); ui && id) ui->DismissLoadingBox(id);
    // Forgetting the id makes a second Close do nothing, which matters because the destructor
    // calls Close again after an explicit one.
    id.reset();
  }
  ~LotteryLoadingBox() { Close(); }
};

void LotteryLog(const std::string& line) { CLog::L(CLog::LogLevel::Trace, line, "Lottery"); }

std::string LotteryText(const std::string& id) { return CLocalizationManager::GetString(id); }

// A free draw's label in the player's language (an English page once wrote the Chinese word).
std::string FreeLabel() {
  // The constant label is the fallback for a language table that gives an empty text.
  const std::string text = LotteryText("Lobby.Lottery.Free");
  return text.empty() ? std::string(CL_LotteryPage::kFreeLabel) : text;
}

// Elements that are not strings are skipped, and a missing key gives an empty list, so callers can
// loop over the result without a check.
std::vector<std::string> StringArray(const CSON& param, std::string_view key) {
  std::vector<std::string> out;
  if (auto array = param.GetArray(key))
    for (const auto& e : array->Elements())
      if (e && e->ElementType() == CSON::Element::EElementType::STRING) out.push_back(e->String().value_or(""));
  return out;
}

// The page's tab index within a list of that many entries.
bool InRange(int32_t index, size_t count) { return index >= 0 && static_cast<size_t>(index) < count; }

}  // namespace

// A pool without parameters, or without this one, has ordering 0.
int32_t CL_LotteryPage::Ordering(const GachaData& pool) { return pool.param ? pool.param->GetInt("ordering", 0) : 0; }

// Gives the one order that the menu, buttons, odds and events are all built from. Nulls go first,
// because the comparison and the builders dereference the pools. The sort is stable, so pools of
// equal ordering keep the order they were loaded in: orderings 2, 0, 0 become the two zeros as
// loaded, then the 2.
std::vector<std::shared_ptr<GachaData>> CL_LotteryPage::SortPools(std::vector<std::shared_ptr<GachaData>> pools) {
  std::erase(pools, nullptr);
  std::stable_sort(pools.begin(), pools.end(), [](const auto& a, const auto& b) { return Ordering(*a) < Ordering(*b); });
  return pools;
}

// Adds one entry per pool, even for a pool that names no text set, so that entry i stays the entry
// of tab i.
std::vector<CL_LotteryPage::LotteryMenuItemData> CL_LotteryPage::BuildMenu(const std::vector<std::shared_ptr<GachaData>>& sorted) {
  std::vector<LotteryMenuItemData> out;
  for (const auto& pool : sorted) {
    const std::string set = pool->param ? pool->param->GetString("textSet", "") : "";
    LotteryMenuItemData entry;
    entry.poolId = pool->poolId;
    entry.label = LotteryText("Lobby.Lottery.Menu." + set);
    entry.ribbonText = LotteryText("Lobby.Lottery.MenuRibbon." + set);
    entry.endingTime = pool->timeEndDate();
    entry.ordering = Ordering(*pool);
    out.push_back(std::move(entry));
  }
  return out;
}

// Each pool gets a list, possibly empty, and each price in it becomes a button: a price with count
// 10 that costs "10" of an item gives one button drawing ten for ten. The first item of a price is
// the one used as its cost.
std::vector<CL_LotteryPage::LotteryButtonDataList> CL_LotteryPage::BuildButtons(
    const std::vector<std::shared_ptr<GachaData>>& sorted) {
  std::vector<LotteryButtonDataList> out;
  for (const auto& pool : sorted) {
    LotteryButtonDataList list{pool->poolId, {}, Ordering(*pool)};
    // Buying missing tickets is allowed unless the pool's parameters turn it off.
    const bool canBuy = pool->param ? pool->param->GetBoolean("canBuyPriceItem", true) : true;
    for (const GachaData::GachaPoolPrice& price : pool->price) {
      LotteryButtonData b;
      b.outcomeType = pool->itemType == "weapon" ? 1 : 0;
      b.outcomeAmount = price.count;
      if (!price.price.empty()) {
        b.costItemId = price.price.front().itemId;
        // stoi throws on text that is no number and on values too large for an int. The error is
        // caught per button, so one bad price sets that cost to 0 and the reload goes on with the
        // other pools.
        try {
          b.costAmount = std::stoi(price.price.front().quantity);
        } catch (const std::exception&) {
          CLog::Error("The price of pool " + pool->poolId + " is no number: " + price.price.front().quantity, "Lottery");
          b.costAmount = 0;
        }
      }
      b.canBuyPriceItem = canBuy;
      list.lotteryButtons.push_back(std::move(b));
    }
    out.push_back(std::move(list));
  }
  return out;
}

// Pools without an event, or with an unknown kind, still add a default entry, which keeps the list
// in step with the tabs.
std::vector<CL_LotteryPage::LotteryEventData> CL_LotteryPage::BuildEvents(const std::vector<std::shared_ptr<GachaData>>& sorted) {
  std::vector<LotteryEventData> out;
  for (const auto& pool : sorted) {
    LotteryEventData e;
    e.ordering = Ordering(*pool);
    std::string kind = pool->param ? pool->param->GetString("GachaEventType", "") : "";
    // The kind is compared in capitals, so "step" and "Step" both count. The cast to unsigned char
    // is needed because toupper is undefined for negative values.
    std::transform(kind.begin(), kind.end(), kind.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (kind == "STEP") {
      e.EventType = EventType::STEP;
      e.Param = pool->param->GetObject("GachaEventData");
      // A STEP entry always carries a parameter object, even an empty one; RefreshTab dereferences
      // it without a check to count the steps.
      if (!e.Param) e.Param = std::make_shared<CSON>();
      e.EventButtonImage = e.Param->GetString("ButtonImageId", "");
    } else if (!kind.empty() && kind != "NONE") {
      CLog::Warn("Pool " + pool->poolId + " names an unknown event kind " + kind + ": shown without event", "Lottery");
    }
    out.push_back(std::move(e));
  }
  return out;
}

// The order here is the order of the cards in the carousel: the billboard if there is one, then
// the featured units, then the featured weapons. One billboard, two units and a weapon make four
// cards; a pool without parameters makes none.
std::vector<CL_LotteryList::CardData> CL_LotteryPage::BuildCards(const GachaData& pool) {
  using Card = CL_LotteryList::CardData;
  using Type = CL_LotteryList::ECardType;
  std::vector<Card> cards;
  if (!pool.param) return cards;
  const std::string billboard = pool.param->GetString("billboard", "");
  if (!billboard.empty()) cards.push_back({Type::BILLBOARD, billboard, billboard + "_"});
  for (std::string& id : StringArray(*pool.param, "promoUnit")) cards.push_back({Type::UNIT, std::move(id), ""});
  for (std::string& id : StringArray(*pool.param, "promoWeapon")) cards.push_back({Type::WEAPON, std::move(id), ""});
  return cards;
}

std::string CL_LotteryPage::PercentText(float value, int32_t decimals) {
  if (!std::isfinite(value)) value = 0.0f;
  const double scale = std::pow(10.0, decimals);
  const double rounded = std::nearbyint(static_cast<double>(value) * scale) / scale;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, rounded);
  std::string text = buffer;
  // Zeros are stripped only behind a decimal point. Without this test, a value of 10 printed with
  // no decimals would shrink to "1".
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  // A tiny negative value such as -0.001 rounds to "-0.00" and is stripped to "-0"; the sign is
  // dropped here.
  if (text == "-0") text = "0";
  return text + "%";
}

// Builds the odds tables shown in the catalog. Rates are running totals, both for the tiers of a
// pool and for the items of a tier, so the weight of an entry is its rate minus the one before it.
// Tier rates of 5, 20 and 100 mean weights of 5, 15 and 80, shown as 5%, 15% and 80%.
std::vector<std::shared_ptr<CL_LotteryPage::LotteryMachine>> CL_LotteryPage::BuildMachines(
    const std::vector<std::shared_ptr<GachaData>>& sorted) {
  std::vector<std::shared_ptr<LotteryMachine>> out;
  // The guard against a total of 0 avoids a division by zero: the tier is logged and shows 0%.
  auto share = [](int32_t part, int32_t total, const std::string& what) {
    if (total <= 0) {
      CLog::Warn(what + " has no weight: its chance shows as 0%", "Lottery");
      return 0.0f;
    }
    return static_cast<float>(part) / static_cast<float>(total);
  };
  for (const auto& pool : sorted) {
    int32_t total = 0;
    // As the rates add up, the largest one is the pool's whole weight.
    for (const auto& tier : pool->pool) total = std::max(total, tier.rate);
    if (pool->itemType == "unit") {
      auto machine = std::make_shared<CharLotteryMachine>();
      int32_t prev = 0;
      for (const auto& tier : pool->pool) {
        const float f = share(tier.rate - prev, total, "Pool " + pool->poolId);
        CL_Lottery_GachaList::CharPoolTable table;
        table.percentage = PercentText(f * 100.0f, 2);
        // In the same way most becomes the whole weight of the tier, while least becomes the
        // smallest weight of a single unit. Both need a full pass first, because the second loop
        // compares each unit with them.
        int32_t most = 0, least = std::numeric_limits<int32_t>::max(), q = 0;
        for (const auto& item : tier.pool) {
          most = std::max(most, item.rate);
          least = std::min(least, item.rate - q);
          q = item.rate;
        }
        q = 0;
        for (const auto& item : tier.pool) {
          auto unit = CDatabase::Unit().GetData(item.itemId);
          if (!unit) {
            CLog::Error("Unit data for " + item.itemId + " not found in gacha!", "Lottery");
            // The running total must move on even for a unit that is skipped. With rates 10, 20
            // and 50 and the second unit unknown, the third still weighs 30; without this line it
            // would get 40.
            q = item.rate;
            continue;
          }
          const int32_t w = item.rate - q;
          const float inner = most > 0 ? static_cast<float>(w) / static_cast<float>(most) : 0.0f;
          if (most <= 0) CLog::Warn("A tier of pool " + pool->poolId + " has no weight: its units show 0%", "Lottery");
          // The unit's chance is the tier's chance times its share of the tier. In a 5% tier with
          // item rates 10, 20 and 50 the weights are 10, 10 and 30, which gives 1%, 1% and 3%.
          // Only the third is above the least weight, so only it gets the flag.
          table.entries.push_back({unit, PercentText(f * inner * 100.0f, 3), w > least});
          // The table takes the rarity of the last unit found in the tier; the sort below uses it
          // to put the highest rarity on top.
          table.rarity = unit->m_rarity;
          q = item.rate;
        }
        machine->poolTables.push_back(std::move(table));
        prev = tier.rate;
      }
      std::stable_sort(machine->poolTables.begin(), machine->poolTables.end(),
                       [](const auto& a, const auto& b) { return a.rarity > b.rarity; });
      machine->ordering = Ordering(*pool);
      out.push_back(machine);
    } else if (pool->itemType == "weapon") {
      auto machine = std::make_shared<WeaponLotteryMachine>();
      int32_t prev = 0;
      for (const auto& tier : pool->pool) {
        CL_Lottery_GachaList::WeaponPoolTable table;
        table.percentage = PercentText(share(tier.rate - prev, total, "Pool " + pool->poolId) * 100.0f, 2);
        // Groups the tier's weapons by class. A vector with a linear search is used instead of a
        // map so that classes appear in the order the pool first names them.
        std::vector<std::pair<std::string, std::vector<std::string>>> classes;  // first-insertion order
        for (const auto& item : tier.pool) {
          auto weapon = CDatabase::Action().GetData(item.itemId);
          // A weapon without table data or without a class has no row to go into and is left out.
          // The tier's percentage comes from the tier rates, so it does not change.
          if (!weapon || !weapon->m_desc || weapon->m_desc->m_unitClass.empty()) {
            CLog::L(CLog::LogLevel::Debug, item.itemId, "Lottery");
            continue;
          }
          // A weapon with several classes is listed under its first one only.
          const std::string cls = weapon->m_desc->m_unitClass[0].str();
          auto it = std::find_if(classes.begin(), classes.end(), [&](const auto& c) { return c.first == cls; });
          if (it == classes.end()) it = classes.insert(classes.end(), {cls, {}});
          it->second.push_back(weapon->m_name());
          table.rarity = weapon->m_desc->m_rarity;
        }
        const std::string separator = LotteryText("Lobby.Lottery.GachaList.WeaponSeparator") + " ";
        for (const auto& [cls, names] : classes) {
          std::string joined;
          // The separator goes before every name but the first, so a class with one weapon shows
          // just that name.
          for (const std::string& n : names) joined += (joined.empty() ? "" : separator) + n;
          table.entries.push_back({cls, joined});
        }
        machine->poolTables.push_back(std::move(table));
        prev = tier.rate;
      }
      std::stable_sort(machine->poolTables.begin(), machine->poolTables.end(),
                       [](const auto& a, const auto& b) { return a.rarity > b.rarity; });
      machine->ordering = Ordering(*pool);
      out.push_back(machine);
    } else {
      CLog::Error("Pool " + pool->poolId + " draws neither units nor weapons: " + pool->itemType, "Lottery");
      // The plain machine holds the place of this pool; without it the odds of later pools would
      // slide onto the wrong tabs.
      out.push_back(std::make_shared<LotteryMachine>());
    }
  }
  return out;
}

// Picks the tab to open. A pool id takes precedence over the index, and an id that is not in the
// menu leads to the first tab even when the index is valid. With three entries, an index of 5 or
// -1 gives 0. An empty menu gives 0 as well, so users of the result still check its range.
int32_t CL_LotteryPage::ChooseTab(const std::vector<LotteryMenuItemData>& menu, int32_t tabIndex,
                                  const std::optional<std::string>& poolId) {
  int32_t tab = tabIndex;
  if (poolId && !poolId->empty()) {
    tab = -1;
    for (size_t i = 0; i < menu.size(); ++i)
      if (menu[i].poolId == *poolId) {
        tab = static_cast<int32_t>(i);
        break;
      }
  }
  return InRange(tab, menu.size()) ? tab : 0;
}

// Nothing is prepared here or in SetUp: the page is filled by the reload that Go starts.
engine::IEnumerator CL_LotteryPage::PreSetUp() { co_return; }

engine::IEnumerator CL_LotteryPage::SetUp() { co_return; }

// Finds the views by their paths under the page, hides the templates and panels, and connects the
// buttons. Buttons that are already assigned are kept, and the path is searched only for the
// others.
void CL_LotteryPage::Awake() {
  CLobbyPage_General::Awake();
  engine::Transform* root = transform();
  TemplateViews::BindObject(MenuParent, root, "Menu");
  TemplateViews::BindObject(MenuItemPrefab, root, "Menu/Item");
  TemplateViews::BindObject(ListParent, root, "Lists");
  TemplateViews::BindObject(ListPrefab, root, "Lists/List");
  TemplateViews::BindObject(ButtonParent, root, "Buttons");
  TemplateViews::BindObject(ButtonPrefab, root, "Buttons/Button");
  TemplateViews::BindObject(CharInfoBase, root, "Info/CharInfoBase");
  TemplateViews::Bind(Name, root, "Info/CharInfoBase/Name");
  TemplateViews::Bind(Title, root, "Info/CharInfoBase/Title");
  TemplateViews::Bind(Class, root, "Info/CharInfoBase/Class");
  TemplateViews::Bind(Rarity, root, "Info/CharInfoBase/Rarity");
  TemplateViews::Bind(RarityShadow, root, "Info/CharInfoBase/RarityShadow");
  // RefreshTab picks the rarity badges by sprite name, so both badges need an atlas to look the
  // name up in. A cache that is already set is kept.
  for (CUI_UGUIAtlasSpriteAssigner* badge : {Rarity.Get(), RarityShadow.Get()})
    if (badge && !badge->AtlasCache)
      badge->AtlasCache = std::make_shared<CUI_SpriteAtlasCache>(std::make_shared<engine::SpriteAtlas>(CL_Lottery_HistoryItem::kRarityBadgeAtlas));
  TemplateViews::BindObject(CharBase, root, "CharBase");
  TemplateViews::BindObject(WeaponBase, root, "WeaponBase");
  TemplateViews::BindObject(CharFrame, root, "CharFrame");
  TemplateViews::BindObject(CharFrontFrame, root, "CharFrontFrame");
  TemplateViews::BindObject(WeaponFrame, root, "WeaponFrame");
  TemplateViews::Bind(DailyUnitGachaChancesLeft, root, "Info/UnitLeft");
  TemplateViews::Bind(DailyWeaponGachaChancesLeft, root, "Info/WeaponLeft");
  if (!LotteryListBtnL) LotteryListBtnL = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(root, "PrevCard"));
  if (!LotteryListBtnR) LotteryListBtnR = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(root, "NextCard"));
  if (!HistoryBtn) HistoryBtn = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(root, "HistoryBtn"));
  if (!UnitInfoBtn) UnitInfoBtn = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(root, "UnitInfoBtn"));
  if (!CharWeaponInfoBtn)
    CharWeaponInfoBtn = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(root, "CharWeaponInfoBtn"));
  TemplateViews::Bind(LotteryHistory, root, "History");
  if (!CatalogBtn) CatalogBtn = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(root, "CatalogBtn"));
  TemplateViews::Bind(GachaList, root, "GachaList");
  TemplateViews::Bind(LotteryMilestone, root, "Milestone");
  if (!Animator)
    if (auto* a = root->gameObject()->GetComponent<engine::Animator>()) Animator = engine::Ref<engine::Animator>(a);
  if (!EventBtn) EventBtn = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(root, "EventBtn"));
  TemplateViews::Bind(EventBtnImageOn, root, "EventBtn/ImageOn");
  TemplateViews::Bind(EventBtnImageOff, root, "EventBtn/ImageOff");
  if (!MilestoneBtn) MilestoneBtn = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(root, "MilestoneBtn"));
  TemplateViews::Bind(MilestoneCounter, root, "MilestoneBtn/Counter");
  TemplateViews::Bind(StepEventPage, root, "StepEvent");
  // The templates stay hidden; copies are switched on one by one when they have been filled.
  for (auto* prefab : {MenuItemPrefab.Get(), ListPrefab.Get(), ButtonPrefab.Get()})
    if (prefab) prefab->SetActive(false);
  // The handlers below copy this Ref and test it at each call, so a press or panel exit that comes
  // after the page is gone does nothing.
  auto page = engine::Ref<CL_LotteryPage>(this);
  auto move = [page](int32_t delta) {
    if (CL_LotteryPage* p = page.Get()) p->MoveCard(delta);
  };
  if (IUI_Button* b = LotteryListBtnL.Get()) b->OnPressed.Add([move](IUI_Button*) { move(-1); });
  TemplateViews::Bind(LotteryListDragPaging, root, "Lists");
  if (!RectMask)
    if (engine::GameObject* lists = ListParent.Get()) {
      // RefreshTab turns this mask off for billboards and on for other cards, so one is added when
      // the list object has none.
      engine::Mask* mask = lists->GetComponent<engine::Mask>();
      if (!mask) mask = lists->AddComponent<engine::Mask>();
      RectMask = engine::Ref<engine::Mask>(mask);
    }
  if (CL_LotteryListDragArea* drag = LotteryListDragPaging.Get()) {
    drag->Down = [page] {
      if (CL_LotteryPage* p = page.Get()) p->DragListDown();
    };
    drag->Dragged = [page](engine::Vector2 d) {
      // Only the horizontal part of the movement counts; the strip does not move up or down.
      if (CL_LotteryPage* p = page.Get()) p->DragList(d.x);
    };
    drag->Released = [page] {
      if (CL_LotteryPage* p = page.Get()) p->DragListRelease();
    };
  }
  if (IUI_Button* b = LotteryListBtnR.Get()) b->OnPressed.Add([move](IUI_Button*) { move(1); });
  if (IUI_Button* b = UnitInfoBtn.Get())
    b->OnPressed.Add([page](IUI_Button*) {
      // The two information buttons replace each other: this one shows under unit information and
      // switches to the weapon, the other one switches back.
      if (CL_LotteryPage* p = page.Get()) p->SwitchInfo(EInfoType::WEAPON);
    });
  if (IUI_Button* b = CharWeaponInfoBtn.Get())
    b->OnPressed.Add([page](IUI_Button*) {
      if (CL_LotteryPage* p = page.Get()) p->SwitchInfo(EInfoType::UNIT);
    });
  // A panel stops the carousel's turn while it is open.
  if (CL_Lottery_History* history = LotteryHistory.Get()) {
    history->gameObject()->SetActive(false);
    history->onExit = [page] {
      if (CL_LotteryPage* p = page.Get()) p->PanelShown(false, true);
    };
  }
  if (CL_Lottery_GachaList* list = GachaList.Get()) {
    list->Show(false, false);
    list->onExit = [page] {
      if (CL_LotteryPage* p = page.Get()) p->PanelShown(false, true);
    };
  }
  if (CL_Lottery_Milestone* milestone = LotteryMilestone.Get()) {
    milestone->Show(false, false);
    milestone->onExit = [page] {
      // The milestone panel leaves the menus in place. It passes false here and where it opens;
      // the two calls have to agree, or the menus would be hidden without returning.
      if (CL_LotteryPage* p = page.Get()) p->PanelShown(false, false);
    };
  }
  if (IUI_Button* b = MilestoneBtn.Get())
    b->OnPressed.Add([page](IUI_Button*) {
      CL_LotteryPage* p = page.Get();
      if (!p || !p->LotteryMilestone) return;
      p->PanelShown(true, false);
      p->LotteryMilestone->Show(true, true);
    });
  if (IUI_Button* b = CatalogBtn.Get()) {
    if (auto* t = TemplateViews::On<engine::Text>(b->transform(), "Label")) t->text(LotteryText("Lobby.Lottery.CatalogButton"));
    b->OnPressed.Add([page](IUI_Button*) {
      if (CL_LotteryPage* p = page.Get()) p->OpenGachaList();
    });
  }
  if (IUI_Button* b = EventBtn.Get()) {
    if (auto* t = TemplateViews::On<engine::Text>(b->transform(), "Label")) t->text(LotteryText("Lobby.Lottery.EventButton"));
    b->OnPressed.Add([page](IUI_Button*) {
      if (CL_LotteryPage* p = page.Get()) p->OpenStepEvent();
    });
  }
  if (CL_Lottery_StepEvent* steps = StepEventPage.Get()) {
    steps->Show(false, false);
    steps->onExit = [page] {
      if (CL_LotteryPage* p = page.Get()) p->PanelShown(false, true);
    };
  }
  if (IUI_Button* b = HistoryBtn.Get()) {
    if (auto* t = TemplateViews::On<engine::Text>(b->transform(), "Label")) t->text(LotteryText("Lobby.Lottery.HistoryButton"));
  }
  if (IUI_Button* b = UnitInfoBtn.Get())
    if (auto* t = TemplateViews::On<engine::Text>(b->transform(), "Label")) t->text(LotteryText("Lobby.Lottery.UnitInfoButton"));
  if (IUI_Button* b = CharWeaponInfoBtn.Get())
    if (auto* t = TemplateViews::On<engine::Text>(b->transform(), "Label")) t->text(LotteryText("Lobby.Lottery.WeaponInfoButton"));
  if (IUI_Button* b = HistoryBtn.Get())
    b->OnPressed.Add([page](IUI_Button*) {
      CL_LotteryPage* p = page.Get();
      if (!p || !p->LotteryHistory) return;
      p->PanelShown(true, true);
      p->LotteryHistory->Show(true, true);
    });
}

// Pages the current carousel by delta cards. The paging buttons, the automatic turn, a billboard
// press and a drag all end here. The refresh comes after the move because the name plate, frames
// and badges are read from the card that is current then.
void CL_LotteryPage::MoveCard(int32_t delta) {
  if (!InRange(currentTab_, lotteryLists.size())) return;
  if (CL_LotteryList* list = lotteryLists[currentTab_].Get()) list->Move(delta);
  RefreshTab();
}

namespace {
// Null for a tab outside the list and for a carousel that has been destroyed.
CL_LotteryList* TabList(const std::vector<engine::Ref<CL_LotteryList>>& lists, int32_t tab) {
  return tab >= 0 && tab < static_cast<int32_t>(lists.size()) ? lists[tab].Get() : nullptr;
}
}  // namespace

// Stops a slide that is still running, so that it does not pull against the finger.
void CL_LotteryPage::DragListDown() {
  if (CL_LotteryList* list = TabList(lotteryLists, currentTab_)) list->StopSlide();
}

// Moves the strip with the finger, at most one card to either side. Card i rests at -i times the
// card distance: with a distance of 1000 and card 2 it rests at -2000, and the strip stays between
// -3000 and -1000. Taking the minimum and maximum of both ends keeps the clamp's bounds in order
// for a negative distance too.
void CL_LotteryPage::DragList(float dx) {
  CL_LotteryList* list = TabList(lotteryLists, currentTab_);
  if (!list) return;
  const float d = list->ItemDistance;
  const float i = static_cast<float>(list->getCurrentIndexUnbounded());
  const float lo = std::min(d * (-i - 1.0f), d * (1.0f - i));
  const float hi = std::max(d * (-i - 1.0f), d * (1.0f - i));
  list->StripX(std::clamp(list->StripX() + dx, lo, hi));
  // The current card's model shows only while its card is near the centre: a weapon is seen
  // further to the right, where it stands on its card.
  const float u = list->StripX() / d + i;
  // u is the offset from the card's resting place in card widths: 0 is centred, positive is to the
  // right. At a distance of 1000 a drag of 300 to the right gives 0.3, which hides a unit's model
  // but keeps a weapon's model visible.
  if (auto* unit = dynamic_cast<CL_LotteryListItemChar*>(list->CurrentView()))
    unit->Show3D(currentInfoType == EInfoType::WEAPON ? (u > -0.15f && u < 0.55f) : (u > -0.2f && u < 0.2f));
  else if (auto* weapon = dynamic_cast<CL_LotteryListItemWeapon*>(list->CurrentView()))
    weapon->Show3D(u > -0.1f && u < 0.55f);
}

void CL_LotteryPage::DragListRelease() {
  CL_LotteryList* list = TabList(lotteryLists, currentTab_);
  if (!list) return;
  // A drag of more than a fifth of the card distance turns the page, and a shorter one slides
  // back. With a distance of 1000 and card 2 at rest at -2000, letting go above -1800 goes to the
  // previous card and below -2200 to the next one.
  const float d = list->ItemDistance;
  const float i = static_cast<float>(list->getCurrentIndexUnbounded());
  const float x = list->StripX();
  // A carousel of one card cannot page: its strip always goes back.
  const bool paging = list->lotteryItems.size() > 1;
  if (paging && (x > d * (-i + 0.2f) || x < d * (-i - 0.2f))) {
    // The frame is noted so that the press a billboard may report for this same release does not
    // turn the carousel a second time; see BillboardNextOnPressed in BuildViews.
    ignoreBillboardBtnFrame = engine::Time::frameCount();
    MoveCard(x > d * (-i + 0.2f) ? -1 : 1);
    return;
  }
  list->SlideTo(d * -i);
  // The drag may have hidden the model, so it is shown again once the strip goes back to the same
  // card.
  if (auto* unit = dynamic_cast<CL_LotteryListItemChar*>(list->CurrentView())) unit->Show3D(true);
  else if (auto* weapon = dynamic_cast<CL_LotteryListItemWeapon*>(list->CurrentView())) weapon->Show3D(true);
  RefreshTab();
}

// Turns the carousel by itself after kAutoTurnSeconds without interruption. autoTurnPage is off
// while the page is hidden or a panel covers it.
void CL_LotteryPage::Update() {
  if (!autoTurnPage) return;
  // A popup or a held key, button or finger keeps the carousel where it is.
  CUI_Utility* ui = LotteryUi();
  bool held = ui && (!ui->OpenBoxes().empty() || !ui->LoadingBoxIdList.empty());
  if (engine::InputControl* left = engine::InputSystem::mouse().TryGetControl("leftButton"); left && left->IsPressed())
    held = true;
  if (!engine::InputSystem::touchscreen().touches().empty()) held = true;
  if (held) {
    // The timer starts from zero instead of pausing, so the full interval has to pass after the
    // finger is lifted or the popup closes.
    autoTurnPageTimer = 0.0f;
    return;
  }
  autoTurnPageTimer += engine::Time::deltaTime();
  if (autoTurnPageTimer >= kAutoTurnSeconds) {
    autoTurnPageTimer = 0.0f;
    // The press runs its handler even while the paging buttons are hidden (a single card).
    if (IUI_Button* next = LotteryListBtnR.Get()) next->CallOnPressed();
    else MoveCard(1);
  }
}

// Entry point of a visit. The parameters may name a tab, a pool and a card; saveTabAndViewIndex
// writes the tab and card under the same keys, so returning from a detail page or a draw can
// restore them. A missing tab index is read as -1, which ChooseTab turns into the first tab.
void CL_LotteryPage::Go(const std::string& parent, const std::string& url, std::shared_ptr<CSON> cson) {
  CLobbyPageBase::Go(parent, url, cson);
  URLParam param;
  if (cson) {
    param.Animated = cson->GetBoolean("Animated", false);
    param.LotteryMenuTabIndex = cson->GetInt("LotteryMenuTabIndex", -1);
    param.LotteryListViewIndex = cson->GetInt("LotteryListViewIndex", -1);
    param.LotteryPoolId = cson->GetString("LotteryPoolId");
  }
  // The router hands over a hidden page: the blur and the reload run on it, so it is shown at once.
  if (engine::GameObject* go = gameObject()) go->SetActive(true);
  CameraBlur(1.5f);
  StartCoroutine(ShowAfterReload(engine::Ref<CL_LotteryPage>(this), std::move(param)));
}

engine::IEnumerator CL_LotteryPage::ShowAfterReload(engine::Ref<CL_LotteryPage> page, URLParam param) {
  // A second visit while a reload runs waits for it: the reloads never overlap.
  while (page && page->reloading_) co_yield nullptr;
  // The page is tested again after each wait, since it may have been destroyed in the meantime.
  if (!page) co_return;
  co_yield page->ReloadGachaInfo(param.LotteryMenuTabIndex, 0, param.LotteryPoolId);
  if (!page) co_return;
  page->Show(true, param.Animated);
  if (InRange(page->currentTab_, page->lotteryLists.size()))
    if (CL_LotteryList* list = page->lotteryLists[page->currentTab_].Get()) {
      // The card is chosen after the reload, as the carousels get their cards there. SelectTab has
      // already drawn the decorations for the earlier card, hence the extra refresh.
      list->SetCurrent(param.LotteryListViewIndex);
      page->RefreshTab();
    }
}

// Loads the pools, rebuilds the per-tab lists and views and selects a tab. Without a gacha manager
// the loading is skipped and the lists are rebuilt from the pools already held.
engine::IEnumerator CL_LotteryPage::ReloadGachaInfo(int32_t tabIndex, int32_t, std::optional<std::string> poolId) {
  reloading_ = true;
  LotteryLog("Start ReloadGachaInfo");
  engine::Ref<CL_LotteryPage> self(this);
  // However the reload ends (finished, stopped with its object, cut short), the next visit must
  // not wait for it.
  struct ReloadDone {
    engine::Ref<CL_LotteryPage> page;
    ~ReloadDone() {
      if (page) page->reloading_ = false;
    }
  } done{self};
  // The carousels are hidden while their data is replaced; SelectTab shows the chosen one at the
  // end.
  for (auto& list : lotteryLists)
    if (list) list->gameObject()->SetActive(false);
  CGachaManager* gacha = CGlobalManager::Gacha();
  if (gacha) {
    LotteryLoadingBox box;
    co_yield gacha->LoadAll();
    if (!self) co_return;
    // A limit of zero or less counts as not given, and 35 draws a day are used instead.
    SetupMaxDailyGacha(gacha->MaxDailyGacha() > 0 ? gacha->MaxDailyGacha() : 35);
    gachaList = SortPools(gacha->GetAll());
    co_yield gacha->FetchUserInfo();
    if (!self) co_return;
  }
  LotteryLog("Start FillInDataToGachaBoardList");
  // The four builders and BuildViews read the same sorted gachaList. Filtering or reordering it
  // for one of them would shift that list against the shared tab index.
  menuItemDataList = BuildMenu(gachaList);
  lotteryButtonDataLists = BuildButtons(gachaList);
  lotteryMachines = BuildMachines(gachaList);
  lotteryEventList = BuildEvents(gachaList);
  {
    auto views = BuildViews();
    co_yield views;
  }
  if (!self) co_return;
  LotteryLog("Done FillInDataToGachaBoardList");
  const int32_t chosen = ChooseTab(menuItemDataList, tabIndex, poolId);
  if (CUI_Tab* group = menuTab.Get(); group && chosen < group->GetTabCount()) group->ReInit(chosen);
  // Called directly as well as through the tab group, so that the page is drawn even when there is
  // no group or it has too few tabs.
  SelectTab(chosen);
  ++reloads_;
  reloading_ = false;
  LotteryLog("Done ReloadGachaInfo");
}

// The limits have to be stored first, because DrawsLeftToday reads them. With a limit of 35 and 12
// draws made the label says 23; a count above the limit shows 0, not a negative number.
void CL_LotteryPage::SetupMaxDailyGacha(int32_t max) {
  maxUnitDailyGacha = maxWeaponDailyGacha = max;
  auto fill = [](engine::Text* text, int32_t left) {
    if (text) text->text(CLocalizationManager::GetFormattedString("Lobby.Lottery.GachaTimeLeft", {std::max(0, left)}));
  };
  fill(DailyUnitGachaChancesLeft.Get(), DrawsLeftToday(0));
  fill(DailyWeaponGachaChancesLeft.Get(), DrawsLeftToday(1));
}

// Returns 0 while there is no player or inventory, and for an item the player does not hold.
int32_t CL_LotteryPage::Owned(const std::string& itemId) const {
  CPlayerInfo* info = CGlobalManager::IsInstanceExist() ? CGlobalManager::PlayerInfo() : nullptr;
  if (!info || !info->Inventory()) return 0;
  // Through the entry lookup, which answers the magic bars from their free and paid counts: the
  // plain item count finds no bars in the item map and would offer the tickets to a player with none.
  auto held = info->Inventory()->GetAItemByItemId(itemId, Inventory::EItemType::item, Inventory::EInventoryType::REGULAR);
  return held ? held->Quantity : 0;
}

// An outcome type of 1 means weapons, and other values mean units; each kind has its own daily
// flag and limit. The result is not held at 0 and can be negative, which CheckPress treats like
// having too few draws.
int32_t CL_LotteryPage::DrawsLeftToday(int32_t outcomeType) const {
  CPlayerInfo* info = CGlobalManager::IsInstanceExist() ? CGlobalManager::PlayerInfo() : nullptr;
  const char* flag = outcomeType == 1 ? WeaponDailyFlag : UnitDailyFlag;
  const int32_t made = info && info->Inventory()
                           ? info->Inventory()->ItemCount(flag, Inventory::EItemType::flag, Inventory::EInventoryType::DAILY)
                           : 0;
  return (outcomeType == 1 ? maxWeaponDailyGacha : maxUnitDailyGacha) - made;
}

// Brings the menu entries and carousels in line with the pools, spread over several frames so that
// no single frame creates everything. The page may be gone after a yield, so it is tested before
// the work goes on.
engine::IEnumerator CL_LotteryPage::BuildViews() {
  engine::Ref<CL_LotteryPage> page(this);
  // Menu entries and carousels are reused across reloads; surplus ones are hidden.
  for (size_t i = 0; i < menuItemDataList.size(); ++i) {
    if (i >= lotteryMenuItems.size()) {
      engine::GameObject* prefab = MenuItemPrefab.Get();
      engine::GameObject* parent = MenuParent.Get();
      if (!prefab || !parent) break;
      engine::GameObject* made = engine::Object::Instantiate(prefab, parent->transform());
      made->transform()->localScale(engine::Vector3(1, 1, 1));
      const engine::Vector3 at = made->transform()->localPosition();
      made->transform()->localPosition(engine::Vector3(at.x, at.y, 0.0f));
      // A press reaches the page through the menu's tab group, which binds the tab below.
      TabButtons::Bind(made->transform(), ".");
      made->AddComponent<QvTutorialCUITabButtonRef>();
      lotteryMenuItems.emplace_back(made);
    }
    engine::GameObject* view = lotteryMenuItems[i].Get();
    if (!view) continue;
    // The tutorial finds the unit pool's tab by this reference, wherever the tab stands.
    auto* tutorial = view->GetComponent<QvTutorialCUITabButtonRef>();
    if (!tutorial) tutorial = view->AddComponent<QvTutorialCUITabButtonRef>();
    tutorial->ID = menuItemDataList[i].poolId == "gpUnit" ? "LotteryCharacterButton" : "";
    if (auto* entry = TemplateViews::On<CL_LotteryMenuItem>(view->transform(), ".")) entry->SetUp(menuItemDataList[i]);
    // Entries stand 600 apart, starting one step left of the centre: -600, 0, 600 for the first
    // three.
    if (auto* rect = dynamic_cast<engine::RectTransform*>(view->transform()))
      rect->anchoredPosition(engine::Vector2(static_cast<float>(i) * 600.0f - 600.0f, 0.0f));
    view->SetActive(true);
    co_yield nullptr;
    if (!page) co_return;
  }
  for (size_t i = menuItemDataList.size(); i < lotteryMenuItems.size(); ++i)
    if (auto* v = lotteryMenuItems[i].Get()) v->SetActive(false);

  // Carousels of pools no longer listed wait in the pool for a new one.
  for (auto it = lotteryListMap.begin(); it != lotteryListMap.end();) {
    const bool listed = std::any_of(gachaList.begin(), gachaList.end(),
                                    [&](const std::shared_ptr<GachaData>& pool) { return pool && pool->poolId == it->first; });
    if (listed) {
      ++it;
      continue;
    }
    if (CL_LotteryList* idle = it->second.Get()) {
      idle->gameObject()->SetActive(false);
      listPool.push_back(it->second);
    }
    it = lotteryListMap.erase(it);
  }
  lotteryLists.clear();
  for (const auto& pool : gachaList) {
    // A carousel is looked for in three places: the one this pool had before, then an idle one of
    // a pool that left, and only then a new copy of the template.
    CL_LotteryList* list = nullptr;
    if (auto found = lotteryListMap.find(pool->poolId); found != lotteryListMap.end()) list = found->second.Get();
    // Idle entries may have been destroyed while they waited, so the queue is read until a living
    // one turns up or it is empty.
    while (!list && !listPool.empty()) {
      list = listPool.front().Get();
      listPool.pop_front();
    }
    if (!list) {
      engine::GameObject* prefab = ListPrefab.Get();
      engine::GameObject* parent = ListParent.Get();
      if (!prefab || !parent) break;
      engine::GameObject* made = engine::Object::Instantiate(prefab, parent->transform());
      list = made->GetComponent<CL_LotteryList>();
      if (!list) list = made->AddComponent<CL_LotteryList>();
      // The raw pointer cannot be trusted across the yield; the Ref tells whether the new carousel
      // still exists, and if not the pool is skipped.
      engine::Ref<CL_LotteryList> fresh(list);
      co_yield nullptr;
      if (!page) co_return;
      if (!(list = fresh.Get())) continue;
    }
    list->ordering = Ordering(*pool);
    lotteryListMap[pool->poolId] = engine::Ref<CL_LotteryList>(list);
    list->LotteryPage = engine::Ref<CL_LotteryPage>(this);
    engine::Ref<CL_LotteryPage> self(this);
    list->BillboardNextOnPressed = [self](IUI_Button*) {
      CL_LotteryPage* p = self.Get();
      // A drag that has just turned the page in this frame can also end as a press on the
      // billboard. Comparing the frame numbers makes that count as one turn.
      if (p && p->ignoreBillboardBtnFrame != engine::Time::frameCount()) p->MoveCard(1);
    };
    // Stores the place before a unit's detail page opens, so that the way back leads to the same
    // tab and card.
    list->BeforeUnitDetail = [self] {
      if (CL_LotteryPage* p = self.Get()) p->saveTabAndViewIndex();
    };
    list->Set(BuildCards(*pool));
    list->gameObject()->SetActive(false);
    lotteryLists.emplace_back(list);
    co_yield nullptr;
    if (!page) co_return;
  }
  std::stable_sort(lotteryLists.begin(), lotteryLists.end(),
                   [](const engine::Ref<CL_LotteryList>& a, const engine::Ref<CL_LotteryList>& b) {
                     return a && b && a->ordering < b->ordering;
                   });
  // The menu's tab group: every entry's tab, hidden ones included, over the carousels in order.
  engine::GameObject* menu = MenuParent.Get();
  if (!menu || lotteryMenuItems.empty()) co_return;
  CUI_Tab* group = menu->GetComponent<CUI_Tab>();
  if (!group) {
    group = menu->AddComponent<CUI_Tab>();
    engine::Ref<CL_LotteryPage> self(this);
    // The handler is added together with the group it belongs to. A later reload finds the group
    // and skips this, so a tab change does not call SelectTab once per reload.
    group->onTabChanged.Add([self](CUI_Tab*, int32_t index) {
      if (CL_LotteryPage* p = self.Get()) p->SelectTab(index);
      return true;
    });
  }
  // Both lists are rebuilt on each reload. A missing view or carousel adds a null instead of being
  // left out, so position i in the group remains tab i.
  group->Tabs.clear();
  for (const auto& v : lotteryMenuItems)
    group->Tabs.emplace_back(v ? v->GetComponent<CUI_TabButton>() : nullptr);
  group->Contents.clear();
  for (const auto& list : lotteryLists) group->Contents.emplace_back(list ? list->gameObject() : nullptr);
  menuTab = engine::Ref<CUI_Tab>(group);
  co_yield nullptr;
}

// Loads the event button's picture for the tab. A tab without an event returns early, as
// RefreshTab hides the button there.
void CL_LotteryPage::SetEventBtnImage(int32_t tab) {
  if (!InRange(tab, lotteryEventList.size()) || lotteryEventList[tab].EventType == EventType::NONE) return;
  if (CUI_UGUIAtlasSpriteAssigner* on = EventBtnImageOn.Get()) {
    // The lit picture is emptied and made clear until the new sprite arrives, so the previous
    // tab's picture does not show meanwhile.
    on->SetSprite(nullptr);
    on->SetColor(engine::Color::clear());
  }
  // The old loader is let go before the next is made, so the page holds at most one of these
  // pictures.
  if (EventBtnImageOnLoader) EventBtnImageOnLoader->Unload();
  EventBtnImageOnLoader = nullptr;
  const std::string& id = lotteryEventList[tab].EventButtonImage;
  if (id.empty()) return;
  engine::Ref<CL_LotteryPage> self(this);
  EventBtnImageOnLoader = std::make_shared<CLoadHelper<engine::SpriteAsset>>(id, [self](std::shared_ptr<engine::SpriteAsset> sprite) {
    CL_LotteryPage* p = self.Get();
    // The callback can come after the page is gone or without a sprite; the button then keeps its
    // empty look.
    if (!p || !sprite || !sprite->sprite()) return;
    if (CUI_UGUIAtlasSpriteAssigner* on = p->EventBtnImageOn.Get()) {
      on->SetSprite(sprite->sprite());
      on->SetColor(engine::Color::white());
    }
    // The unlit state uses the same sprite, tinted to half brightness.
    if (CUI_UGUIAtlasSpriteAssigner* off = p->EventBtnImageOff.Get()) {
      off->SetSprite(sprite->sprite());
      off->SetColor(engine::Color(0.5f, 0.5f, 0.5f, 1.0f));
    }
  });
  EventBtnImageOnLoader->Load();
}

void CL_LotteryPage::OnDestroy() {
  // Lets go of the event picture, which is held by a loader of the page's own.
  if (EventBtnImageOnLoader) EventBtnImageOnLoader->Unload();
  EventBtnImageOnLoader = nullptr;
  CLobbyPage_General::OnDestroy();
}

// Makes a tab current. The index is stored first because RefreshTab works from it. Exactly the
// carousel at that position is switched on, and a tab outside the lists hides them all.
void CL_LotteryPage::SelectTab(int32_t tab) {
  currentTab_ = tab;
  SetEventBtnImage(tab);
  for (size_t i = 0; i < lotteryLists.size(); ++i)
    if (CL_LotteryList* list = lotteryLists[i].Get()) list->gameObject()->SetActive(static_cast<int32_t>(i) == tab);
  // The tab group shows the selected entry's look without telling anyone.
  for (size_t i = 0; i < lotteryMenuItems.size(); ++i)
    if (auto* v = lotteryMenuItems[i].Get())
      if (auto* t = v->GetComponent<CUI_TabButton>()) t->SetState(static_cast<int32_t>(i) == tab);
  RefreshTab();
}

// A press is free when the pool still has today's free draw and the button costs exactly one
// ticket. With buttons costing 1 and 10, only the first becomes free.
bool CL_LotteryPage::IsFreePress(int32_t tab, int32_t button) const {
  if (!InRange(tab, lotteryButtonDataLists.size())) return false;
  const auto& list = lotteryButtonDataLists[tab];
  if (!InRange(button, list.lotteryButtons.size())) return false;
  CGachaManager* gacha = CGlobalManager::IsInstanceExist() ? CGlobalManager::Gacha() : nullptr;
  return gacha && gacha->IsTodayFree(list.poolId) && list.lotteryButtons[button].costAmount == 1;
}

// Decides what a press leads to without changing anything. The order matters: the daily limit
// comes first, so a ten-draw with 8 draws left is refused even if it could be paid. The free draw
// comes before the ticket count, so it needs no tickets.
CL_LotteryPage::EPressCheck CL_LotteryPage::CheckPress(int32_t tab, int32_t button) const {
  if (!InRange(tab, lotteryButtonDataLists.size()) || !InRange(button, lotteryButtonDataLists[tab].lotteryButtons.size()))
    return EPressCheck::NO_BUTTON;
  const LotteryButtonData& r = lotteryButtonDataLists[tab].lotteryButtons[button];
  if (DrawsLeftToday(r.outcomeType) < r.outcomeAmount) return EPressCheck::NO_DRAWS_LEFT;
  if (IsFreePress(tab, button)) return EPressCheck::FREE;
  // Holding 10 tickets for a cost of 10 is enough and leads to the confirmation. With 3 of 10, the
  // pool's setting decides between the offer to buy the rest and a refusal.
  if (Owned(r.costItemId) >= r.costAmount) return EPressCheck::CONFIRM;
  return r.canBuyPriceItem ? EPressCheck::BUY_TICKETS : EPressCheck::CANNOT_BUY;
}

// Redraws what depends on the current tab and card: draw buttons, resource bar, side buttons,
// frames, name plate and counters. It can be called at any time, since it reads the present state
// and keeps none of its own; call it after a change of tab, card or information type.
void CL_LotteryPage::RefreshTab() {
  const int32_t tab = currentTab_;
  // Draw buttons.
  for (auto& v : lotteryButtonViews)
    if (v) v->SetActive(false);
  if (InRange(tab, lotteryButtonDataLists.size())) {
    const auto& buttons = lotteryButtonDataLists[tab].lotteryButtons;
    // Button views are shared by the tabs. More are made when a tab needs them, and those not used
    // by the current tab stay hidden from the loop above.
    while (lotteryButtonViews.size() < buttons.size() && ButtonPrefab && ButtonParent) {
      engine::GameObject* made = engine::Object::Instantiate(ButtonPrefab.Get(), ButtonParent->transform());
      made->transform()->localScale(engine::Vector3(1, 1, 1));
      // The handler keeps only the button's position. The tab is read when the button is pressed,
      // which is what lets one view serve whichever tab is current.
      const int32_t index = static_cast<int32_t>(lotteryButtonViews.size());
      auto* b = made->GetComponent<CUI_UGUIButton>();
      if (!b) b = made->AddComponent<CUI_UGUIButton>();
      engine::Ref<CL_LotteryPage> page(this);
      b->OnPressed.Add([page, index](IUI_Button*) {
        if (CL_LotteryPage* p = page.Get()) p->PressDrawButton(index);
      });
      // Tutorials find the pool's first single-draw button by its reference.
      if (!made->GetComponent<QvTutorialCUIButtonRef>()) made->AddComponent<QvTutorialCUIButtonRef>();
      lotteryButtonViews.emplace_back(made);
    }
    bool singleNamed = false;
    for (size_t i = 0; i < buttons.size() && i < lotteryButtonViews.size(); ++i) {
      engine::GameObject* view = lotteryButtonViews[i].Get();
      if (!view) continue;
      const LotteryButtonData& r = buttons[i];
      if (auto* ref = view->GetComponent<QvTutorialCUIButtonRef>()) {
        // Only the first button that draws one gets the tutorial id. The others have theirs
        // cleared, because the view may have carried it for another tab.
        const bool single = r.outcomeAmount == 1 && !singleNamed;
        ref->ID = single ? "LotterySingleButton" : "";
        singleNamed = singleNamed || single;
      }
      const bool free = IsFreePress(tab, static_cast<int32_t>(i));
      const std::string label =
          free ? FreeLabel()
               : CLocalizationManager::GetFormattedString(
                     r.outcomeAmount == 1 ? "Lobby.Lottery.CharacterSingleDraw" : "Lobby.Lottery.CharacterMultiDraw",
                     {r.outcomeAmount});
      if (auto* button = TemplateViews::On<CL_LotteryButton>(view->transform(), ".")) {
        if (engine::Text* t = button->Label.Get()) t->text(label);
        button->LoadCostImage(r.costItemId);
        // A free draw shows a cost of 0 and the free label, while the button's stored cost stays
        // as it was.
        if (engine::Text* t = button->CostAmount.Get()) t->text(std::to_string(free ? 0 : r.costAmount));
      }
      // Buttons are centred as a group, 900 apart: two stand at -450 and 450, three at -900, 0 and
      // 900.
      if (auto* rect = dynamic_cast<engine::RectTransform*>(view->transform()))
        rect->anchoredPosition(engine::Vector2((static_cast<float>(i) - (buttons.size() - 1) / 2.0f) * 900.0f, 0.0f));
      view->SetActive(true);
    }
  }
  // The top menu counts the magic bars and the ticket the tab's last button costs.
  if (!lotteryButtonDataLists.empty()) {
    // This ticket is listed when the tab has no draw buttons; otherwise the cost item of the last
    // button replaces it.
    std::string ticket = "_Item_GachaTicketChar_001";
    if (InRange(tab, lotteryButtonDataLists.size()) && !lotteryButtonDataLists[tab].lotteryButtons.empty())
      ticket = lotteryButtonDataLists[tab].lotteryButtons.back().costItemId;
    for (CL_ResourcesBar* bar : CL_ResourcesBar::ResourcesBar()) {
      // The bars are cleared first, since the tab before may have listed another ticket.
      bar->ClearAllResources();
      bar->AddResources(CL_ResourcesBar::RESOURCES_MAGIC_BAR);
      bar->AddResources(ticket);
      bar->UpdateResourcesBarCount();
    }
  }
  // Paging buttons and the current card's decorations.
  CL_LotteryList* list = InRange(tab, lotteryLists.size()) ? lotteryLists[tab].Get() : nullptr;
  const bool paging = list && list->Cards().size() > 1;
  if (IUI_Button* b = HistoryBtn.Get()) b->gameObject()->SetActive(list && list->HasUnitCard());
  if (IUI_Button* b = CatalogBtn.Get()) b->gameObject()->SetActive(HasOddsTables(lotteryMachines, tab));
  // The event button needs both a STEP event and at least one step to show. A STEP event without
  // steps shows neither this button nor the milestone button, which is for tabs without an event.
  const bool stepEvent = InRange(tab, lotteryEventList.size()) && lotteryEventList[tab].EventType == EventType::STEP &&
                         !CL_Lottery_StepEvent::ReadSteps(*lotteryEventList[tab].Param).empty();
  if (IUI_Button* b = EventBtn.Get()) b->gameObject()->SetActive(stepEvent);
  if (IUI_Button* b = MilestoneBtn.Get())
    b->gameObject()->SetActive(InRange(tab, lotteryEventList.size()) && lotteryEventList[tab].EventType == EventType::NONE);
  if (engine::Text* t = MilestoneCounter.Get()) t->text(std::to_string(Owned(CPlayerInfo::CInventory::ZCOIN)));
  for (auto* b : {LotteryListBtnL.Get(), LotteryListBtnR.Get()})
    if (b) b->gameObject()->SetActive(paging);
  const CL_LotteryList::CardData* card = list ? list->Current() : nullptr;
  const bool unitCard = card && card->type == CL_LotteryList::ECardType::UNIT;
  const bool weaponCard = card && card->type == CL_LotteryList::ECardType::WEAPON;
  const bool billboard = card && card->type == CL_LotteryList::ECardType::BILLBOARD;
  // Frames follow the type of the current card. Without a current card, the unit and the weapon
  // decorations are both hidden.
  for (engine::GameObject* g : {CharBase.Get(), CharInfoBase.Get(), CharFrame.Get(), CharFrontFrame.Get()})
    if (g) g->SetActive(unitCard);
  for (engine::GameObject* g : {WeaponBase.Get(), WeaponFrame.Get()})
    if (g) g->SetActive(weaponCard);
  std::string name, title;
  if (unitCard) {
    if (auto unit = CDatabase::Unit().GetData(card->id)) {
      name = unit->m_name();
      title = unit->m_title();
      if (CClassIcon* icon = Class.Get()) icon->SetClassIcon(unit->m_class.empty() ? std::string() : std::string(unit->m_class[0]));
      for (CUI_UGUIAtlasSpriteAssigner* badge : {Rarity.Get(), RarityShadow.Get()})
        if (badge) badge->SetSpriteByName(raritySpriteNamePrefix + std::to_string(unit->m_rarity));
    } else {
      // A unit the tables lack has nothing to show on its plate.
      if (engine::GameObject* g = CharInfoBase.Get()) g->SetActive(false);
      // The id takes the place of the missing name, so Name still tells which card is current.
      name = card->id;
    }
  } else if (weaponCard) {
    // The weapon card shows its own plate; the page's names it for its readers all the same.
    if (auto weapon = CDatabase::Action().GetData(card->id); weapon && weapon->m_desc) {
      name = weapon->m_name();
      const auto& classes = weapon->m_desc->m_unitClass;
      title = classes.empty() ? std::string() : std::string(classes[0]);
    } else {
      CLog::Warn("The featured weapon " + card->id + " is not in the tables", "Lottery");
      name = card->id;
    }
  }
  if (engine::Text* t = Name.Get()) t->text(name);
  if (engine::Text* t = Title.Get()) t->text(title);
  // A billboard stands out of the carousel's frame, and the carousel's other cards make way for it.
  if (engine::Mask* mask = RectMask.Get()) mask->enabled(!billboard);
  if (list)
    for (const auto& view : list->lotteryItems)
      if (LotteryListItem* item = view.Get(); item && item->ItemType() != "billboard") item->gameObject()->SetActive(!billboard);
  // The draws left today show in the edition whose publisher keeps that limit in view.
  CPublishManager* publish = CGlobalManager::IsInstanceExist() ? CGlobalManager::Publish() : nullptr;
  // Even where the counters are shown, they follow the card: units on a unit card, weapons on a
  // weapon card, none on a billboard.
  const bool counters = publish && publish->CurrentPublisher() == CPublisher::BrevaneCN;
  // On a unit card exactly one of the two information buttons shows, chosen by the current
  // information type; other cards show neither.
  if (IUI_Button* b = UnitInfoBtn.Get()) b->gameObject()->SetActive(unitCard && currentInfoType == EInfoType::UNIT);
  if (IUI_Button* b = CharWeaponInfoBtn.Get())
    b->gameObject()->SetActive(unitCard && currentInfoType == EInfoType::WEAPON);
  if (engine::Text* t = DailyUnitGachaChancesLeft.Get()) t->gameObject()->SetActive(counters && unitCard);
  if (engine::Text* t = DailyWeaponGachaChancesLeft.Get()) t->gameObject()->SetActive(counters && weaponCard);
}

// The information type belongs to the page, so each carousel is told of the change and not just
// the visible one. Otherwise another tab would still show the old panel when it is selected.
void CL_LotteryPage::SwitchInfo(EInfoType type) {
  currentInfoType = type;
  for (const auto& ref : lotteryLists)
    if (CL_LotteryList* list = ref.Get()) list->SwipeInfo();
  if (CL_LotteryList* list = TabList(lotteryLists, currentTab_); list && list->gameObject()->activeInHierarchy())
    list->Show3D(true, false);
  // The information buttons depend on the type that has just changed.
  RefreshTab();
}

// Opens the step panel for the current tab. PanelShown comes before the set-up, so the carousel
// has stopped turning and hidden its model while the panel is being filled.
void CL_LotteryPage::OpenStepEvent() {
  if (!InRange(currentTab_, lotteryEventList.size()) || lotteryEventList[currentTab_].EventType != EventType::STEP) return;
  CL_Lottery_StepEvent* panel = StepEventPage.Get();
  if (!panel || !lotteryEventList[currentTab_].Param) return;
  PanelShown(true, true);
  // The set-up runs on the panel, which stays see-through until it is filled and shown.
  panel->gameObject()->SetActive(true);
  panel->StartCoroutine(panel->Setup(lotteryEventList[currentTab_].Param));
}

CUI_AnimatorController* CL_LotteryPage::Anim() {
  // The controller is made on first use and then kept. Without an animator the result is null, and
  // Show goes on without animation.
  if (!anim && Animator) anim.emplace(Animator.Get(), 0, "Speed", "Play");
  return anim ? &*anim : nullptr;
}

// Shows or hides the page and brings what belongs to it into the matching state. Hiding also takes
// the blur away and hides the carousel's model.
void CL_LotteryPage::Show(bool show, bool animated) {
  // The page leaves at once, so its clip is set to hidden on the way out; the next animated
  // showing plays it back from there.
  if (!show)
    if (CUI_AnimatorController* controller = Anim()) controller->SetLocation(1.0f);
  if (engine::GameObject* go = gameObject()) go->SetActive(show);
  if (show)
    if (CUI_AnimatorController* controller = Anim()) {
      // Location 0 is the shown state and 1 the hidden one, so the clip is played backwards to
      // bring the page in.
      if (animated) controller->Play(-1.0f);
      else controller->SetLocation(0.0f);
    }
  autoTurnPage = show;
  // Remembers whether the page itself is shown, so that closing a panel restarts the automatic
  // turn only on a visible page.
  show_ = show;
  autoTurnPageTimer = 0.0f;
  // Panels left open are closed without animation, on showing as well as on hiding, so a visit
  // starts with the bare page.
  if (CL_Lottery_History* history = LotteryHistory.Get(); history && history->Showing()) history->Show(false, false);
  if (CL_Lottery_GachaList* odds = GachaList.Get(); odds && odds->Showing()) odds->Show(false, false);
  if (CL_Lottery_Milestone* milestone = LotteryMilestone.Get(); milestone && milestone->Showing()) milestone->Show(false, false);
  if (CL_Lottery_StepEvent* steps = StepEventPage.Get(); steps && steps->gameObject()->activeSelf()) steps->Show(false, false);
  if (CLobbyManager* manager = CLobbyManager::Instance())
    if (CL_TopMenu* top = manager->TopMenu.Get()) {
      if (show) top->SetTitle(std::vector<std::string>{"Lobby.Lottery.Lottery"});
      top->ShowInstructionBtn(show, "Lottery", "Lottery");
    }
  if (show) {
    if (engine::Text* t = MilestoneCounter.Get()) t->text(std::to_string(Owned(CPlayerInfo::CInventory::ZCOIN)));
    // An open panel switches dragging off, so it is switched on again here.
    if (CL_LotteryListDragArea* drag = LotteryListDragPaging.Get()) drag->enabled(true);
    return;
  }
  CameraBlurFadeOut(0.0f);
  if (CL_LotteryList* list = TabList(lotteryLists, currentTab_)) list->Show3D(false, true);
}

// Fills the odds list with the current tab's tables and opens it. The check for tables is the one
// that shows the catalog button, and it also makes the index below valid.
void CL_LotteryPage::OpenGachaList() {
  CL_Lottery_GachaList* list = GachaList.Get();
  if (!list || !HasOddsTables(lotteryMachines, currentTab_)) return;
  LotteryMachine* machine = lotteryMachines[static_cast<size_t>(currentTab_)].get();
  if (auto* units = dynamic_cast<CharLotteryMachine*>(machine))
    list->SetRowList(units->poolTables);
  else if (auto* weapons = dynamic_cast<WeaponLotteryMachine*>(machine))
    list->SetRowList(weapons->poolTables);
  list->SetListMode(true);
  PanelShown(true, true);
  list->Show(true, true);
}

// Moves the top menu, its bar, the back button and the bottom menu together. Without a lobby
// manager there are no menus and nothing happens.
void CL_LotteryPage::ShowMenus(bool show) {
  CLobbyManager* lobby = CLobbyManager::Instance();
  CL_TopMenu* top = lobby ? lobby->TopMenu.Get() : nullptr;
  if (top) {
    top->Show(show, true);
    top->ShowBar(show, true);
    if (CL_TopBackBtn* back = top->BackButton.Get()) back->Show(show, true);
  }
  if (CL_BottomMenu* bottom = lobby ? lobby->BottomMenu.Get() : nullptr) bottom->ShowMenuButton(show, true);
}

// Called when a panel opens and when it closes. The menus flag says whether the panel also hides
// the lobby's menus, and a panel must pass the same value both times.
void CL_LotteryPage::PanelShown(bool open, bool menus) {
  if (open) {
    // The panel covers the carousel: nothing turns or shows its model under it.
    autoTurnPage = false;
    if (CL_LotteryList* list = TabList(lotteryLists, currentTab_)) list->Show3D(false, true);
  } else {
    // The model returns through a coroutine because the carousel may not be active yet at this
    // moment.
    StartCoroutine(Show3D(engine::Ref<CL_LotteryPage>(this), false));
    // Copies the page's own state instead of setting true: a panel that closes while the page is
    // hidden must not start the carousel.
    autoTurnPage = show_;
  }
  if (CL_LotteryListDragArea* drag = LotteryListDragPaging.Get()) drag->enabled(!open);
  if (menus) ShowMenus(!open);
}

engine::IEnumerator CL_LotteryPage::Show3D(engine::Ref<CL_LotteryPage> page, bool wait) {
  // A carousel that stays hidden (the page left meanwhile) is given up after a while.
  for (int32_t frame = 0; frame < kShow3DFrames; ++frame) {
    // The page and its current carousel are looked up anew each frame, so a change of tab during
    // the wait shows the model of the new tab, and a page that is gone ends the wait.
    CL_LotteryPage* p = page.Get();
    CL_LotteryList* list = p ? TabList(p->lotteryLists, p->currentTab_) : nullptr;
    if (!list) co_return;
    if (list->isActiveAndEnabled()) {
      list->Show3D(true, wait);
      co_return;
    }
    co_yield nullptr;
  }
  CLog::Warn("The carousel did not come back to show its model", "Lottery");
}

// Writes the tab and card into the parameters of the newest history entry, where a return to the
// page can find them. Without a history entry there is nowhere to store them.
void CL_LotteryPage::saveTabAndViewIndex() {
  auto* history = CLobbyManager::History();
  if (!history || history->Urls.empty()) return;
  auto& cson = history->Urls.back().cson;
  // An entry opened without parameters has none yet, so an empty set is made first.
  if (!cson) cson = std::make_shared<CSON>();
  cson->SetInt("LotteryMenuTabIndex", currentTab_);
  int32_t view = 0;
  if (InRange(currentTab_, lotteryLists.size()))
    if (CL_LotteryList* list = lotteryLists[currentTab_].Get()) view = list->CurrentIndex();
  cson->SetInt("LotteryListViewIndex", view);
}

void CL_LotteryPage::PressDrawButton(int32_t button) {
  // The confirmation runs on the lobby manager, so leaving the page never stops it halfway; it
  // takes no lock: only the draw request does, from its start to its answer. The pool and button
  // are taken now, so the draw sent is the one confirmed.
  CLobbyManager* lobby = CLobbyManager::Instance();
  // The page runs the coroutine itself when there is no lobby manager.
  engine::MonoBehaviour* runner = lobby ? static_cast<engine::MonoBehaviour*>(lobby) : this;
  runner->StartCoroutine(ConfirmLottery(engine::Ref<CL_LotteryPage>(this), currentTab_, button));
}

// Takes a press to its draw: it checks the press, asks the player, buys missing tickets if that
// was agreed, stores the page's place and then hands over to Lottery. A free draw skips the boxes.
// Any refusal ends it before a draw request is sent.
engine::IEnumerator CL_LotteryPage::ConfirmLottery(engine::Ref<CL_LotteryPage> page, int32_t tab, int32_t button) {
  if (!page) co_return;
  const EPressCheck check = page->CheckPress(tab, button);
  if (check == EPressCheck::NO_BUTTON) {
    co_return;
  }
  // Pool id and button are copied before the first wait, because a reload during the wait replaces
  // the lists they come from.
  const std::string poolId = page->lotteryButtonDataLists[tab].poolId;
  const LotteryButtonData r = page->lotteryButtonDataLists[tab].lotteryButtons[button];
  CUI_Utility* ui = LotteryUi();
  if (check == EPressCheck::NO_DRAWS_LEFT) {
    if (ui) ui->MessageBoxErrorCode("ERROR_GACHA_TIMES_NOT_ENOUGH");
    co_return;
  }
  if (check == EPressCheck::CANNOT_BUY) {
    if (ui) ui->MessageBoxOk(LotteryText("Lobby.Lottery.TicketNotEnoughIgnoreBuy"));
    co_return;
  }
  // The answer is shared with the box's callback, which may still run after this coroutine has
  // ended; a reference to a local variable would then point nowhere. It stays empty until the
  // player chooses.
  auto answer = std::make_shared<std::optional<CUI_CostBox::Result>>();
  auto ask = [&](const std::string& text, CUI_CostBox::ItemConsume line) {
    // Without the UI nobody can be asked. Returning false makes the callers stop, so nothing is
    // spent unconfirmed.
    if (!ui) return false;
    ui->CostBox(text, {line}, [answer](CUI_CostBox* box, CUI_CostBox::Result result, int32_t) {
      *answer = result;
      if (box) box->Dismiss();
    });
    return true;
  };
  const int32_t owned = page->Owned(r.costItemId);
  if (check == EPressCheck::CONFIRM) {
    if (!ask(LotteryText("Lobby.Lottery.Confirm"), {r.costItemId, owned, r.costAmount})) {
      co_return;
    }
    while (!*answer) co_yield nullptr;
    // Any answer other than YES ends the press with nothing sent.
    if (**answer != CUI_CostBox::Result::YES) {
      co_return;
    }
  } else if (check == EPressCheck::BUY_TICKETS) {
    CPurchaseManager* store = CGlobalManager::IAPManager();
    std::vector<std::string> categories{std::string("Item")};
    if (store) co_yield store->LoadProduct(std::move(categories));
    // Loading the product can take several frames, so the page is tested before it is used again.
    if (!page) co_return;
    auto product = store ? store->GetProductInfo(r.outcomeType == 1 ? WeaponTicketProduct : UnitTicketProduct) : nullptr;
    // Without the product or its bar price the offer is of nothing at no cost; the purchase is
    // still sent, and the server's answer decides what follows.
    int32_t n = 0, cost = 0;
    if (product)
      for (const auto& line : product->Price())
        if (line.ItemId == MagicBar) {
          // Only the missing tickets are offered: for a cost of 10 with 3 held, n is 7, and at 150
          // bars each the box shows 1050. A positive n is certain here, because CheckPress gets
          // this far only when fewer are held than needed.
          n = r.costAmount - owned;
          cost = line.Quantity * n;
          break;
        }
    // This box stands for the whole step. After a YES the tickets are bought and the draw follows
    // without a second question.
    if (!ask(LotteryText("Lobby.Lottery.TicketNotEnough"), {MagicBar, page->Owned(MagicBar), cost})) {
      co_return;
    }
    while (!*answer) co_yield nullptr;
    if (!page) co_return;
    if (**answer != CUI_CostBox::Result::YES) {
      co_return;
    }
    CGameServer* server = CGlobalManager::GameServer();
    auto purchase = server->Purchase()->API_item();
    std::string productId;
    if (product) productId = product->ProductId;
    {
      // The inner scope closes the loading box before the result is looked at, so it does not lie
      // over an error message.
      LotteryLoadingBox box;
      co_yield purchase->Request(std::move(productId), n, false);
    }
    if (!page) co_return;
    // A failed purchase stops here; going on would send a draw that the tickets do not cover.
    if (purchase->isError()) {
      if (ui) ui->MessageBoxErrorCode(purchase->err);
      co_return;
    }
  }
  // The place is stored before the draw, since its result scene replaces the page.
  page->saveTabAndViewIndex();
  co_yield Lottery(page, poolId, r);
}

// Builds the analytics record: an object with one "units" array holding an entry per drawn unit. A
// weapon draw without units gives an empty array.
std::shared_ptr<CSON> CL_LotteryPage::UnitGetParams(const std::vector<CGameServer::CGacha::CAPI_Gacha::UnitData>& units) {
  nlohmann::json list = nlohmann::json::array();
  for (const auto& u : units)
    list.push_back({{"unitId", u.unitId},
                    {"fromBreakLevel", u.fromBreakLevel},
                    {"toBreakLevel", u.toBreakLevel},
                    {"isNew", u.isNew},
                    {"maxBreakItem", u.maxBreakItem}});
  return CSON::FromJSON(nlohmann::json{{"units", std::move(list)}});
}

// Sends the draw and passes its result to the lottery scene. The pool id and button data are taken
// by value because the coroutine outlives the caller's variables. The page may be empty; then no
// lock is taken and the daily limits kept in the scene stay as they are.
engine::IEnumerator CL_LotteryPage::Lottery(engine::Ref<CL_LotteryPage> page, std::string poolId, LotteryButtonData data,
                                            bool fromScene) {
  // The page pauses the progress checks until the scene load ends them; the scene's draw again
  // leaves them running and shows its box at once.
  // One draw request at a time: a second one while this runs ends here, sending nothing.
  if (page) {
    if (page->lotteryLock_) co_return;
    page->lotteryLock_ = true;
  }
  CGameProgressManager* progress = fromScene ? nullptr : CGlobalManager::GameProgress();
  if (progress) progress->SetPause(true);
  CGameServer* server = CGlobalManager::GameServer();
  auto request = server->Gacha()->API_Gacha();
  LotteryLoadingBox box(fromScene ? CUI_LoadingBox::EMode::Instant : CUI_LoadingBox::EMode::Delayed);
  const int32_t count = data.outcomeAmount;
  co_yield request->Request(poolId, count);
  // An answer without content is treated as a failure too, so the code below can use Respond
  // freely.
  if (request->isError() || !request->Respond) {
    // The loading box is closed first, so that the error message is not covered by it.
    box.Close();
    if (CUI_Utility* ui = LotteryUi()) ui->MessageBoxErrorCode(request->isError() ? request->err : "ERROR_UNKNOWN");
    // The lock and the pause are undone on failure; otherwise no later press could draw and the
    // progress checks would stay stopped.
    if (page) page->lotteryLock_ = false;
    if (progress) progress->SetPause(false);
    co_return;
  }
  if (CAnalyticsManager* analytics = CGlobalManager::Analytics())
    analytics->OnEvent(CAnalyticsEventType::UnitGet, UnitGetParams(request->Respond->units));
  CGlobalManager::CLotteryScene* scene = CGlobalManager::Lottery();
  auto& param = scene->param;
  // The scene's parameters outlive a single draw, so the previous results are removed before new
  // ones are added.
  param.Items.clear();
  param.Units.clear();
  param.LotteryPoolId = poolId;
  param.LotteryButtonData = data;
  if (page) {
    param.MaxUnitDailyGacha = page->maxUnitDailyGacha;
    param.MaxWeaponDailyGacha = page->maxWeaponDailyGacha;
  }
  // A draw fills one of the two lists, weapons into Items or units into Units, and the other stays
  // empty.
  if (data.outcomeType == 1) {
    CPlayerInfo* info = CGlobalManager::PlayerInfo();
    for (const std::string& id : request->Respond->itemGet) {
      const bool held = info && info->Inventory() &&
                        info->Inventory()->ItemCount(id, Inventory::EItemType::weapon, Inventory::EInventoryType::REGULAR) > 0;
      // A weapon is marked as new when the inventory holds none of it at this point. Units need no
      // such lookup, as the answer itself says whether they are new.
      param.Items.push_back({id, !held});
    }
  } else {
    for (const auto& u : request->Respond->units)
      param.Units.push_back({u.unitId, u.isNew, u.fromBreakLevel, u.toBreakLevel, u.maxBreakItem});
  }
  // The request is over, so the lock is released before the scene starts to load.
  if (page) page->lotteryLock_ = false;
  scene->load();
  box.Close();
}
