/*
 * Lists units in a scrolling grid for a borrower to pick from, with filter toggles, sort keys and
 * an optional team shown first. SetUp takes the borrower's callbacks and builds two lists, the
 * team's members and everyone else. ApplyFilter then narrows the second list, sorts it, joins it
 * behind the team and turns the result into grid models; a pick goes back through the borrower's
 * callback. Every change of toggle, key or order runs that same path. The choices are kept in the
 * player preferences, and a later SetUp restores them unless it is told to reset.
 */
#include "lobby/team/CUnitSelectPage.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "core/app/CGlobalManager.h"
#include "core/device/CPlayerPrefs.h"
#include "core/math/CTransformExtension.h"
#include "data/CDatabase.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/YieldInstruction.h"
#include "lobby/pages/TemplateViews.h"
#include "lobby/shell/LobbyCanvasInstance.h"
#include "lobby/team/CUnitSelectPage_UnitItem.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CTeamFormation.h"
#include "data/CLocalizationManager.h"
#include "ui/popups/CUI_Utility.h"
#include "ui/widgets/CUI_MultistateButton.h"
#include "ui/widgets/CUI_Transition.h"
#include "ui/widgets/CUI_UGUIButton.h"

CLIENT_REGISTER_COMPONENT(CUnitSelectPage);

namespace {

using Page = CUnitSelectPage;
using Flag = CUnitSelectPage::FilteringFlag;
using Sort = CUnitSelectPage::SortingByType;

constexpr int32_t Bits(Flag f) { return static_cast<int32_t>(f); }
Flag operator|(Flag a, Flag b) { return static_cast<Flag>(Bits(a) | Bits(b)); }
Flag operator&(Flag a, Flag b) { return static_cast<Flag>(Bits(a) & Bits(b)); }

// Null while there is no player info or it has no inventory, so callers check before use. The
// pointer is borrowed and is fetched anew for each use.
CPlayerInfo::CUnitInventory* Inventory() {
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  return info ? info->UnitInventory().get() : nullptr;
}

// The player's team of an index, as the page sees a team.
class FormationTeam : public IUnitSelectTeam {
 public:
  explicit FormationTeam(std::shared_ptr<CPlayerInfo::CTeamFormation::Team> team) : team_(std::move(team)) {}
  // An empty place gives an empty string, so the ids stay aligned with the team's places. SetUp
  // skips the empty ones when it looks up members.
  std::vector<std::string> GetUnitInvIds() const override {
    std::vector<std::string> ids;
    for (const auto& place : team_->Units) ids.push_back(place ? place->UnitInvId : std::string());
    return ids;
  }

 private:
  std::shared_ptr<CPlayerInfo::CTeamFormation::Team> team_;
};

// Gives null when the player info, the formation or the team is missing, so a FormationTeam made
// here has a team to read.
std::shared_ptr<IUnitSelectTeam> PlayerTeam(int32_t index) {
  CPlayerInfo* info = CGlobalManager::PlayerInfo();
  auto formation = info ? info->TeamFormation() : nullptr;
  auto team = formation ? formation->GetTeam(index) : nullptr;
  return team ? std::make_shared<FormationTeam>(std::move(team)) : nullptr;
}

void SetActive(const engine::Ref<engine::GameObject>& ref, bool active) {
  if (engine::GameObject* go = ref.Get()) go->SetActive(active);
}
void SetButtonActive(const engine::Ref<IUI_Button>& ref, bool active) {
  if (IUI_Button* b = ref.Get())
    if (engine::GameObject* go = b->gameObject()) go->SetActive(active);
}

// The stat of the partial battle data, 0 without data.
template <class F>
std::function<int32_t(const Page::UnitInventoryData&)> Stat(F f) {
  // Wraps a stat reader as a sort key. The cast drops any fraction, and a unit whose data cannot
  // be had sorts as 0.
  return [f](const Page::UnitInventoryData& d) {
    auto data = d.PartialUnitData();
    return data ? static_cast<int32_t>(f(*data)) : 0;
  };
}

// The names of the sort tab buttons, by the key's value.
constexpr const char* kSortTabNames[CUnitSelectPage::kSortTabCount] = {
    "SortByStarCountButton",       "SortByRarityButton",          "SortByLevelButton",
    "SortByClassButton",           "SortByObtainDateButton",      "SortByBreakButton",
    "SortByHealthButton",          "SortByPhysicalPowerButton",   "SortByMagicalPowerButton",
    "SortByPhysicalDefenseButton", "SortByMagicalDefenseButton",  "SortBySpeedButton",
    "SortByMovementDistanceButton", "SortBySkillLevelButton",     "SortByPassive1LevelButton",
    "SortByPassive2LevelButton",   "SortByDefenseLevelButton",    "SortByFireResistanceButton",
    "SortByWaterResistanceButton", "SortByToxinResistanceButton", "SortByElectricResistanceButton"};

}  // namespace

// ---- a listed unit ----

bool CUnitSelectPage::UnitInventoryData::Owned() const {
  // Asks the inventory by unit id instead of looking at the entry's own inventory unit, so an
  // entry made from table data alone still counts as owned when the player has that unit.
  CPlayerInfo::CUnitInventory* inventory = Inventory();
  return inventory && inventory->GetUnitByUnitId(UnitId(), true) != nullptr;
}

std::string CUnitSelectPage::UnitInventoryData::InvId() const {
  if (_inventoryUnit) {
    std::string id = _inventoryUnit->InvId();
    if (!id.empty()) return id;
  }
  // An entry without an inventory id answers "2147483647". The obtain date key parses that as the
  // largest int32 value, so such entries lead a descending list and end an ascending one.
  return std::to_string(std::numeric_limits<int32_t>::max());
}

// A unit not in the inventory shows the star count its table row starts with, and 0 when there is
// no row either.
int32_t CUnitSelectPage::UnitInventoryData::Star() const {
  if (_inventoryUnit) return _inventoryUnit->Star();
  return _unitData ? _unitData->DefualtStar() : 0;
}

CPlayerInfo::CUnitInventory::Unit::EExploreMode CUnitSelectPage::UnitInventoryData::ExploreMode() const {
  return _inventoryUnit ? _inventoryUnit->ExploreMode() : Unit::EExploreMode::Off;
}

int32_t CUnitSelectPage::UnitInventoryData::SkillLevel() const { return _inventoryUnit ? _inventoryUnit->SkillLevel() : 0; }
int32_t CUnitSelectPage::UnitInventoryData::Passive1Level() const {
  return _inventoryUnit ? _inventoryUnit->Passive1Level() : 0;
}
int32_t CUnitSelectPage::UnitInventoryData::Passive2Level() const {
  return _inventoryUnit ? _inventoryUnit->Passive2Level() : 0;
}
int32_t CUnitSelectPage::UnitInventoryData::DefenseLevel() const {
  return _inventoryUnit ? _inventoryUnit->DefenseLevel() : 0;
}

// A unit without inventory data is treated as level 1, which gives the level and break keys
// something to read.
CUnitLevel CUnitSelectPage::UnitInventoryData::GetLevel() const {
  return _inventoryUnit ? _inventoryUnit->GetLevel() : CUnitLevel(1);
}

// Only partial data is kept, and a null result is asked for again on the next call. The kept data
// does not follow later changes of the unit; a new entry is needed to see them. Without an
// inventory unit the database gets neither a unit nor a level.
std::shared_ptr<CB_UnitData> CUnitSelectPage::UnitInventoryData::GetUnitData(bool partial) const {
  // Sorting asks the partial data of every entry once per key: it is kept with the entry.
  if (partial && partialCache_) return partialCache_;
  std::shared_ptr<CB_UnitData> data;
  if (_inventoryUnit) {
    const CUnitLevel level = _inventoryUnit->GetLevel();
    data = CDatabase::Unit().GetUnitDataWithLevelAndInvUnit(UnitId(), _inventoryUnit.get(), &level, partial, false);
  } else {
    data = CDatabase::Unit().GetUnitDataWithLevelAndInvUnit(UnitId(), nullptr, nullptr, partial, false);
  }
  if (partial) partialCache_ = data;
  return data;
}

// Rarities other than 3, 4 and 5 have no bit. DoFilter rejects a unit for a rarity bit outside the
// filter, so a unit without one passes whichever rarity toggles are on.
CUnitSelectPage::FilteringFlag CUnitSelectPage::UnitInventoryData::GetRarityFlag() const {
  switch (_unitData ? _unitData->m_rarity : 0) {
    case 3: return Flag::ThreeStars;
    case 4: return Flag::FourStars;
    case 5: return Flag::FiveStars;
    default: return Flag::None;
  }
}

// The bits of several classes add up: a unit with Sword and Book carries both and is found by
// either toggle. A class without a toggle adds nothing.
CUnitSelectPage::FilteringFlag CUnitSelectPage::UnitInventoryData::GetClassFlag() const {
  Flag flag = Flag::None;
  if (!_unitData) return flag;
  for (const auto& c : _unitData->m_class) {
    if (c == "Sword") flag = flag | Flag::Sword;
    else if (c == "Bow") flag = flag | Flag::Bow;
    else if (c == "Wand") flag = flag | Flag::Wand;
    else if (c == "Book") flag = flag | Flag::Book;
  }
  return flag;
}

CUnitSelectPage::FilteringFlag CUnitSelectPage::UnitInventoryData::GetFlag() const { return GetRarityFlag() | GetClassFlag(); }

// ---- making the page ----

engine::IEnumerator CUnitSelectPage::CreateInstance() {
  while (Creating()) co_yield nullptr;
  // Checked after the wait, since the creation waited for may have just made the page.
  if (IsInstanceExist()) co_return;
  // The two results sit in shared cells because Make runs as its own coroutine across the yield;
  // they are read only after it has finished.
  auto root = std::make_shared<engine::GameObject*>(nullptr);
  auto made = std::make_shared<CUnitSelectPage*>(nullptr);
  {
    // The mark lives for this inner block alone, so the span in which other callers wait ends with
    // Make and not with the placing below.
    lobbycanvas::MakingMark mark(Creating());
    co_yield lobbycanvas::Make<CUnitSelectPage>(kTemplateId, "unit select page", root, made);
  }
  engine::Ref<CUnitSelectPage> page(*made);
  if (!page) co_return;
  engine::Ref<engine::GameObject> go(*root);
  // The new page stands far away for two yields, then returns to its place and is hidden without
  // animation. The object and the page are reached through Refs at each step because either may be
  // destroyed during a yield.
  if (engine::GameObject* g = go.Get()) g->transform()->position(engine::Vector3{90000.0f, 90000.0f, 0.0f});
  co_yield nullptr;
  co_yield nullptr;
  if (engine::GameObject* g = go.Get()) CTransformExtension::Reset(g->transform());
  if (CUnitSelectPage* p = page.Get()) p->Show(false, false);
}

// Bind runs before the object is switched off, so the buttons are wired although the page starts
// inactive. Show switches it on.
void CUnitSelectPage::Awake() {
  CSingleton<CUnitSelectPage>::Awake();
  Bind();
  if (engine::GameObject* go = gameObject()) go->SetActive(false);
}

// The buttons may outlive the page, so each handler is removed by the handle stored in Bind. A
// button already gone leaves an empty Ref and is passed over.
void CUnitSelectPage::OnDestroy() {
  for (auto& [ref, handle] : subscriptions_)
    if (IUI_Button* b = ref.Get()) b->OnPressed.Remove(handle);
  subscriptions_.clear();
  for (auto& [ref, handle] : toggleSubscriptions_)
    if (CUI_MultistateButton* b = ref.Get()) b->OnClick.Remove(handle);
  toggleSubscriptions_.clear();
  CSingleton<CUnitSelectPage>::OnDestroy();
}

// Awake, SetUp and Show each call this, and the flag lets only the first call work, so no handler
// is added twice. Widgets already assigned are kept and only the empty ones are looked up by path;
// one that is not found stays empty, and the code using it checks for that.
void CUnitSelectPage::Bind() {
  if (bound_) return;
  bound_ = true;
  engine::Transform* root = transform();
  if (!transition) transition = engine::Ref<CUI_Transition>(GetComponent<CUI_Transition>());
  TemplateViews::BindObject(Background, root, "Background");
  TemplateViews::BindObject(BlockInput, root, "BlockInput");
  TemplateViews::BindObject(NotFound, root, "NotFound");
  TemplateViews::BindObject(FilterPanel, root, "FilterPanel");
  TemplateViews::BindObject(FilterOnIndicator, root, "Header/OpenFilterButton/FilterOnIndicator");
  if (FilterPanelBlock.empty())
    if (engine::Transform* t = root->Find("FilterPanelBlock")) FilterPanelBlock.emplace_back(t->gameObject());
  auto button = [root](engine::Ref<IUI_Button>& ref, const std::string& path) {
    if (!ref && root->Find(path)) ref = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(root, path));
  };
  button(OpenFilterButton, "Header/OpenFilterButton");
  button(CloseFilterBlock, "FilterPanelBlock");
  button(ApplyFilterButton, "FilterPanel/ApplyFilterButton");
  button(ResetFilterButton, "FilterPanel/ResetFilterButton");
  button(DescendingButton, "FilterPanel/SortingOrderTab/DescendingButton");
  button(AscendingButton, "FilterPanel/SortingOrderTab/AscendingButton");
  if (SortingByTab.empty()) {
    // The slot number is the sort key's value, which the press handlers and MarkSortTabs rely on.
    // Sizing the list first leaves an empty slot for a missing button, so the tabs after it keep
    // their keys.
    SortingByTab.resize(kSortTabCount);
    for (int32_t i = 0; i < kSortTabCount; ++i) button(SortingByTab[static_cast<size_t>(i)], std::string("FilterPanel/SortingByTab/") + kSortTabNames[i]);
  }
  auto toggle = [root](engine::Ref<CUI_MultistateButton>& ref, const char* name) {
    const std::string path = std::string("FilterPanel/Toggles/") + name;
    if (ref || !root->Find(path)) return;
    auto* b = TemplateViews::On<CUI_MultistateButton>(root, path);
    // The order matters: Off becomes state 0 and On state 1, the indexes that
    // SetFilterButtonsToButtonState writes and the click handler reads. States already set up are
    // left alone.
    if (b->States.empty())
      for (const char* state : {"Off", "On"})
        if (engine::Transform* s = root->Find(path + "/" + state)) b->States.emplace_back(s);
    ref = engine::Ref<CUI_MultistateButton>(b);
  };
  toggle(FiveStarButton, "FiveStarButton");
  toggle(FourStarButton, "FourStarButton");
  toggle(ThreeStarButton, "ThreeStarButton");
  toggle(SwordButton, "SwordButton");
  toggle(BookButton, "BookButton");
  toggle(WandButton, "WandButton");
  toggle(BowButton, "BowButton");
  // An unassigned grid is assembled from the template's own objects, and only when the viewport,
  // the content and the sample item all exist. The sample item becomes the prefab of the grid, and
  // SetUp sizes the pool by the minimum of 24 set here.
  if (!UnitScrollView) {
    engine::Transform* viewport = root->Find("ScrollView");
    engine::Transform* content = root->Find("ScrollView/Content");
    engine::Transform* item = root->Find("ScrollView/Content/UnitItem");
    if (viewport && content && item) {
      auto* scroll = TemplateViews::On<engine::ScrollRect>(viewport, ".");
      scroll->horizontal(false);
      scroll->content(dynamic_cast<engine::RectTransform*>(content));
      scroll->viewport(dynamic_cast<engine::RectTransform*>(viewport));
      auto* grid = TemplateViews::On<CUnitSelectPage_ScrollView>(content, ".");
      grid->ScrollView = engine::Ref<engine::ScrollRect>(scroll);
      grid->Viewport = engine::Ref<engine::RectTransform>(dynamic_cast<engine::RectTransform*>(viewport));
      grid->SpacingX = 12.0f;
      grid->SpacingY = 12.0f;
      grid->MinimumPoolSize = 24;
      grid->Prefab = engine::Ref<BaseScrollViewItemCore>(TemplateViews::On<CUnitSelectPage_UnitItem>(item, "."));
      UnitScrollView = engine::Ref<CUnitSelectPage_ScrollView>(grid);
    }
  }

  // The handlers hold this Ref and not a bare pointer, so a press that arrives after the page is
  // destroyed does nothing.
  engine::Ref<CUnitSelectPage> self(this);
  // Connects a button to an action on the page and stores the handle for OnDestroy. A button that
  // was not found is skipped, which leaves the page usable without it.
  auto relay = [this, self](const engine::Ref<IUI_Button>& ref, std::function<void(CUnitSelectPage&)> action) {
    IUI_Button* b = ref.Get();
    if (!b) return;
    subscriptions_.emplace_back(ref, b->OnPressed.Add([self, action](IUI_Button*) {
      if (CUnitSelectPage* page = self.Get()) action(*page);
    }));
  };
  relay(OpenFilterButton, [](CUnitSelectPage& p) { p.ShowFilterPanel(true); });
  relay(CloseFilterBlock, [](CUnitSelectPage& p) { p.ShowFilterPanel(false); });
  // Applying only closes the panel. Each toggle, key and order press has already rebuilt the list
  // behind it, so there is no pending choice to commit.
  relay(ApplyFilterButton, [](CUnitSelectPage& p) { p.ShowFilterPanel(false); });
  relay(ResetFilterButton, [](CUnitSelectPage& p) { p.ResetFilter(); });
  relay(AscendingButton, [](CUnitSelectPage& p) { p.AscendingSort(true); });
  relay(DescendingButton, [](CUnitSelectPage& p) { p.AscendingSort(false); });
  for (int32_t i = 0; i < static_cast<int32_t>(SortingByTab.size()); ++i)
    relay(SortingByTab[static_cast<size_t>(i)], [i](CUnitSelectPage& p) { p.SetSortingByType(static_cast<Sort>(i)); });
  // State 1 is On, so the handler passes the button's present state with the flag it stands for.
  // These handles have a list of their own because the toggles use a different event from the
  // plain buttons.
  auto relayToggle = [this, self](const engine::Ref<CUI_MultistateButton>& ref, Flag flag) {
    CUI_MultistateButton* b = ref.Get();
    if (!b) return;
    toggleSubscriptions_.emplace_back(ref, b->OnClick.Add([self, flag](CUI_MultistateButton* button) {
      if (CUnitSelectPage* page = self.Get()) page->UpdateButtonState(button && button->ActiveIndex() == 1, flag);
    }));
  };
  relayToggle(SwordButton, Flag::Sword);
  relayToggle(BowButton, Flag::Bow);
  relayToggle(WandButton, Flag::Wand);
  relayToggle(BookButton, Flag::Book);
  relayToggle(FiveStarButton, Flag::FiveStars);
  relayToggle(FourStarButton, Flag::FourStars);
  relayToggle(ThreeStarButton, Flag::ThreeStars);
}

// ---- the borrower's set-up ----

std::shared_ptr<IUnitSelectTeam> CUnitSelectPage::LookUpTeam(int32_t index) const {
  // Index -1 stands for no team: no members are looked up, and DoSort adds no team rows. Other
  // indexes go to the borrower's lookup if there is one, else to the player's formation.
  if (index == -1) return nullptr;
  return _getTeam ? _getTeam(index) : PlayerTeam(index);
}

// Takes its parameters by value because the coroutine outlives the caller's statement. The only
// yield is the pool resize; everything after it runs in one go, so no frame shows a page with half
// of its new settings.
engine::IEnumerator CUnitSelectPage::SetUp(SetUpParam param) {
  Bind();
  engine::Ref<CUnitSelectPage> self(this);
  CUI_Utility* ui = CGlobalManager::UIUtility();
  const auto box = ui ? ui->ShowLoadingBox(CUI_LoadingBox::EMode::Delayed) : std::nullopt;
  if (CUnitSelectPage_ScrollView* grid = UnitScrollView.Get()) co_yield grid->ResizeItemPoolAsync(grid->MinimumPoolSize);
  CUnitSelectPage* page = self.Get();
  // The page may be destroyed while the pool grows. From here on members are reached through the
  // re-read pointer, and this early exit must dismiss the loading box as the normal end does.
  if (!page) {
    if ((ui = CGlobalManager::UIUtility())) ui->DismissLoadingBox(box);
    co_return;
  }
  // Every borrower's settings replace the last one's, and a callback left empty clears the earlier
  // borrower's, so nothing of a former use is called by mistake.
  page->_teamIndex = param.teamIndex;
  page->_onUnitSelectItemSelected = std::move(param.onUnitSelectItemSelected);
  page->_onPageChanged = std::move(param.onPageChanged);
  page->_shouldShowExploreFlag = param.ShouldCheckExploreFlag;
  page->_shouldResetFilter = param.ResetFilter;
  page->SecondarySortingByType = param.SecondarySortingByType;
  page->OverrideSortingByType = param.OverrideSortingByType;
  page->_ignoreResetContent = param.IgnoreResetContent;
  page->_hideLevelSort = param.HideLevelSort;
  page->_unitSourceFunc = std::move(param.UnitSourceFunc);
  page->CustomFilterFunc = std::move(param.FilterFunc);
  page->CustomUnitEnableFunc = std::move(param.UnitEnableFunc);
  page->CustomUnitGreyFunc = std::move(param.UnitGreyFunc);
  page->CustomUnitDisabledMessageFunc = std::move(param.UnitDisabledMessageFunc);
  page->UnitShouldShowInTeamFlagFunc = std::move(param.UnitShouldShowInTeamFlagFunc);
  // Unlike the callbacks above, the team lookup is replaced only when a new one is given;
  // otherwise the one in place stays in use.
  if (param.OverrideGetTeamFunc) page->_getTeam = std::move(param.OverrideGetTeamFunc);

  page->_teamUnitInventoryDataList.clear();
  page->_allExceptInTeamUnitInventoryDataList.clear();
  page->_filteredUnitInventoryDataList.clear();
  page->_showEmpty = param.showEmpty;

  // These four keys read growth that a borrower may want left out. The size check is needed
  // because an assigned tab list can be shorter than the full set of keys.
  for (Sort key : {Sort::Level, Sort::Break, Sort::DefenseLevel, Sort::SkillLevel})
    if (static_cast<size_t>(key) < page->SortingByTab.size())
      SetButtonActive(page->SortingByTab[static_cast<size_t>(key)], !page->_hideLevelSort);
  // The tabs of the two passive levels are hidden for every borrower, whatever it asks for.
  for (Sort key : {Sort::PassiveLevel, Sort::Passive2Level})
    if (static_cast<size_t>(key) < page->SortingByTab.size()) SetButtonActive(page->SortingByTab[static_cast<size_t>(key)], false);

  std::vector<DataPtr> source;
  if (page->_unitSourceFunc) source = page->_unitSourceFunc();
  // The player's whole inventory is the fallback, both when the borrower gives no source and when
  // its source returns nothing.
  if (source.empty())
    if (CPlayerInfo::CUnitInventory* inventory = Inventory())
      for (const auto& unit : inventory->GetAllUnit(true))
        if (unit) source.push_back(std::make_shared<UnitInventoryData>(CDatabase::Unit().GetData(unit->UnitId), unit));

  const std::shared_ptr<IUnitSelectTeam> team = page->LookUpTeam(page->_teamIndex);
  const std::vector<std::string> teamIds = team ? team->GetUnitInvIds() : std::vector<std::string>{};
  for (const DataPtr& entry : source) {
    // An entry without a table row cannot be drawn or classed and is left out, so the later steps
    // may count on the row being there.
    if (!entry || !entry->DbUnitData()) continue;
    // Members are recognised by inventory id, not unit id, so a second copy of a member's unit
    // stays in the list. An entry without inventory data is never a member.
    const bool member = team && entry->HasUnitInvData() &&
                        std::find(teamIds.begin(), teamIds.end(), entry->GetInventoryUnit()->InvId()) != teamIds.end();
    if (member) continue;
    page->_allExceptInTeamUnitInventoryDataList.push_back(entry);
    page->_filteredUnitInventoryDataList.push_back(entry);
  }
  // Members are read from the inventory in the order of the team's places and not taken from the
  // source, so they appear even when a borrower's source lacks them. Empty places and ids the
  // inventory does not know are skipped.
  if (team)
    if (CPlayerInfo::CUnitInventory* inventory = Inventory())
      for (const std::string& id : teamIds) {
        if (id.empty()) continue;
        auto unit = inventory->GetUnitByInvId(id);
        auto row = unit ? CDatabase::Unit().GetData(unit->UnitId) : nullptr;
        if (row) page->_teamUnitInventoryDataList.push_back(std::make_shared<UnitInventoryData>(row, unit));
      }

  // Sets the marks before the first sort, because the Usable key reads ShouldDisable. The first
  // two lists share their entries at this point, so the borrower's functions are asked twice about
  // those and should give the same answer each time. Without a function the entry keeps the mark
  // it came with.
  for (auto* list : {&page->_allExceptInTeamUnitInventoryDataList, &page->_filteredUnitInventoryDataList,
                     &page->_teamUnitInventoryDataList})
    for (const DataPtr& entry : *list) {
      if (page->CustomUnitEnableFunc) entry->ShouldDisable = !page->CustomUnitEnableFunc(*entry);
      if (page->CustomUnitGreyFunc) entry->ShouldGrey = page->CustomUnitGreyFunc(*entry);
      if (page->CustomUnitDisabledMessageFunc) entry->DisabledMessage = page->CustomUnitDisabledMessageFunc(*entry);
    }

  // A reset also overwrites the stored choices, since ResetFilter goes through the setters that
  // save. The other branch assigns the fields directly.
  if (page->_shouldResetFilter) {
    page->ResetFilter();
    page->_shouldResetFilter = false;
  } else {
    // Restoring writes nothing back.
    const std::string stored =
        CPlayerPrefs::GetPlayerPrefs(kPrefsCategory, "SortingByType", enumnames::Text(page->_sortingByType));
    // A stored text that names no key leaves the present key in place.
    if (auto key = enumnames::Parse<Sort>(stored)) page->_sortingByType = *key;
    page->UpdateValueDisplayOption();
    page->_ascendingSort = CPlayerPrefs::GetPlayerPrefs(kPrefsCategory, "AscendingSort", int32_t{0}) == 1;
    // The mask drops stored bits that belong to no known toggle, which would otherwise turn the
    // filter indicator on with no button to clear it.
    page->_buttonState = static_cast<Flag>(CPlayerPrefs::GetPlayerPrefs(kPrefsCategory, "ButtonState", int32_t{0}) & Bits(Flag::All));
    // Must come before ApplyFilter, which filters by the flags derived here and not by the stored
    // toggles alone.
    page->UpdateFilterState();
    page->SetFilterButtonsToButtonState(page->_buttonState);
    page->MarkSortTabs();
    page->ApplyFilter();
  }
  // A borrower that asks to keep the content gets its new data without the jump to the top.
  if (!page->_ignoreResetContent)
    if (CUnitSelectPage_ScrollView* grid = page->UnitScrollView.Get()) {
      grid->ScrollToTop(false);
      grid->TryRefreshViewLater();
    }
  SetActive(page->FilterPanel, false);
  SetActive(page->BlockInput, param.blockInput);
  SetActive(page->Background, param.showBackground);
  // The utility is fetched again because the pointer read at the start dates from before the
  // yield.
  if ((ui = CGlobalManager::UIUtility())) ui->DismissLoadingBox(box);
}

void CUnitSelectPage::Show(bool show, bool anim) {
  engine::GameObject* go = gameObject();
  if (!go) return;
  Bind();
  shown_ = show;
  // Numbers the calls so that a late fade end can tell whether it is still current. Take a hide as
  // call 1, a show as 2 and a hide as 3: when the fade of call 1 ends, the page is hidden again
  // but the count is 3, so it leaves the object on for the third call's fade.
  const int32_t call = ++showCount_;
  // The object has to be active before the transition starts, or there would be nothing on screen
  // to fade in.
  if (show) go->SetActive(true);
  if (CUI_Transition* t = transition.Get()) {
    // The page plays its fade out and leaves the scene at its end, unless shown or hidden again
    // first (a later hide's own end switches it off).
    engine::Ref<CUnitSelectPage> self(this);
    t->Show(show, anim, show ? std::function<void()>() : [self, call] {
      if (self && !self->shown_ && self->showCount_ == call) self->gameObject()->SetActive(false);
    });
  } else if (!show) {
    go->SetActive(false);
  }
  // The panel, the input block and the background go at once, while the page itself may still be
  // fading out.
  if (!show) {
    SetActive(FilterPanel, false);
    SetActive(BlockInput, false);
    SetActive(Background, false);
  }
}

// ---- choices ----

void CUnitSelectPage::SetSortingByType(SortingByType value) {
  _sortingByType = value;
  CPlayerPrefs::SetPlayerPrefs(kPrefsCategory, "SortingByType", enumnames::Text(value));
  UpdateValueDisplayOption();
  ApplyFilter();
}

void CUnitSelectPage::AscendingSort(bool value) {
  _ascendingSort = value;
  CPlayerPrefs::SetPlayerPrefs(kPrefsCategory, "AscendingSort", int32_t{value ? 1 : 0});
  ApplyFilter();
}

// Only stores the toggles. The caller follows with UpdateFilterState and ApplyFilter, without
// which the list and the indicator still show the earlier choice.
void CUnitSelectPage::ButtonState(FilteringFlag value) {
  _buttonState = value;
  CPlayerPrefs::SetPlayerPrefs(kPrefsCategory, "ButtonState", Bits(value));
}

// Changes one bit and leaves the rest: with Sword and Bow on, switching Bow off leaves Sword.
void CUnitSelectPage::UpdateButtonState(bool on, FilteringFlag flag) {
  ButtonState(on ? (_buttonState | flag) : static_cast<Flag>(Bits(_buttonState) & ~Bits(flag)));
  UpdateFilterState();
  ApplyFilter();
}

// A group with no toggle on is widened to the whole group. With only Bow pressed the filter
// becomes Bow plus all rarities; with nothing pressed it is everything. The indicator looks at the
// toggles themselves, so the widened filter does not light it.
void CUnitSelectPage::UpdateFilterState() {
  Flag classPart = _buttonState & Flag::AllClass;
  if (classPart == Flag::None) classPart = Flag::AllClass;
  Flag rarityPart = _buttonState & Flag::AllRarity;
  if (rarityPart == Flag::None) rarityPart = Flag::AllRarity;
  _filteringFlag = classPart | rarityPart;
  _filterOn = _buttonState != Flag::None;
  SetActive(FilterOnIndicator, _filterOn);
}

void CUnitSelectPage::SetFilterButtonsToButtonState(FilteringFlag state) {
  const std::pair<engine::Ref<CUI_MultistateButton>*, Flag> toggles[] = {
      {&FiveStarButton, Flag::FiveStars}, {&FourStarButton, Flag::FourStars}, {&ThreeStarButton, Flag::ThreeStars},
      {&SwordButton, Flag::Sword},         {&BookButton, Flag::Book},           {&WandButton, Flag::Wand},
      {&BowButton, Flag::Bow}};
  for (const auto& [ref, bit] : toggles)
    if (CUI_MultistateButton* b = ref->Get()) b->ActiveIndex((Bits(state) & Bits(bit)) != 0 ? 1 : 0);
}

// Keys without a value text of their own, such as star count, rarity, level, class, obtain date
// and break, fall to Name, and the cards then show the unit's name.
CUnitSelectPage::ValueDisplayType CUnitSelectPage::DisplayTypeOf(SortingByType type) {
  switch (type) {
    case Sort::Health: return ValueDisplayType::Health;
    case Sort::PhysicalPower: return ValueDisplayType::PhysicalPower;
    case Sort::MagicalPower: return ValueDisplayType::MagicalPower;
    case Sort::PhysicalDefense: return ValueDisplayType::PhysicalDefense;
    case Sort::MagicalDefense: return ValueDisplayType::MagicalDefense;
    case Sort::Speed: return ValueDisplayType::Speed;
    case Sort::MovementDistance: return ValueDisplayType::MovementDistance;
    case Sort::SkillLevel: return ValueDisplayType::SkillLevel;
    case Sort::PassiveLevel: return ValueDisplayType::PassiveLevel;
    case Sort::Passive2Level: return ValueDisplayType::Passive2Level;
    case Sort::DefenseLevel: return ValueDisplayType::DefenseLevel;
    case Sort::FireResistance: return ValueDisplayType::FireResistance;
    case Sort::WaterResistance: return ValueDisplayType::WaterResistance;
    case Sort::ToxinResistance: return ValueDisplayType::ToxinResistance;
    case Sort::ElectricResistance: return ValueDisplayType::ElectricResistance;
    default: return ValueDisplayType::Name;
  }
}

void CUnitSelectPage::UpdateValueDisplayOption() { _valueDisplayType = DisplayTypeOf(_sortingByType); }

void CUnitSelectPage::MarkSortTabs() {
  // The tab groups mark the chosen order and key; a button stands for its tab.
  auto mark = [](const engine::Ref<IUI_Button>& ref, bool selected) {
    // A button without a child named Selected is simply not marked.
    if (IUI_Button* b = ref.Get())
      if (engine::Transform* t = b->transform()->Find("Selected")) t->gameObject()->SetActive(selected);
  };
  mark(DescendingButton, !_ascendingSort);
  mark(AscendingButton, _ascendingSort);
  for (size_t i = 0; i < SortingByTab.size(); ++i) mark(SortingByTab[i], static_cast<int32_t>(i) == static_cast<int32_t>(_sortingByType));
}

// The toggles and the derived flags are cleared first because AscendingSort and SetSortingByType
// each save their value and rebuild the list at once. In any other order those rebuilds would
// still use the old filter. The result is no filter, with star count descending.
void CUnitSelectPage::ResetFilter() {
  ButtonState(Flag::None);
  SetFilterButtonsToButtonState(Flag::None);
  UpdateFilterState();
  _valueDisplayType = ValueDisplayType::Name;
  AscendingSort(false);
  SetSortingByType(Sort::StarCount);
  MarkSortTabs();
  ApplyFilter();
}

// The order is fixed: DoSort orders what DoFilter left and joins the team to it, and the grid is
// then given that joined list. The pooled items are marked dirty before the new data reaches them.
void CUnitSelectPage::ApplyFilter() {
  DoFilter();
  DoSort();
  MarkSortTabs();
  if (CUnitSelectPage_ScrollView* grid = UnitScrollView.Get())
    for (const auto& item : grid->ScrollViewItems())
      if (BaseScrollViewItemCore* i = item.Get()) i->Dirty(true);
  UpdateDisplayDataToScrollView(_combinedUnitInventoryDataList);
}

// Builds the card models again from the present list without filtering or sorting, so changed
// marks and texts appear while the cards keep their order.
void CUnitSelectPage::RefreshItems() { UpdateDisplayDataToScrollView(_combinedUnitInventoryDataList); }

void CUnitSelectPage::DoFilter() {
  // Starts from the full list each time, so units removed by a narrower filter come back when it
  // is loosened. Team members are not in that list and therefore stay visible under any filter.
  _filteredUnitInventoryDataList.clear();
  for (const DataPtr& entry : _allExceptInTeamUnitInventoryDataList) {
    // With no class toggle on every class passes, also the classes that have no toggle (the class
    // part of the filter is then every class bit, which such a unit would not share).
    const bool anyClass = (Bits(_buttonState) & Bits(Flag::AllClass)) == 0;
    // One shared class is enough: a unit with Sword and Book passes when only Book is on.
    const bool classOk = anyClass || (Bits(entry->GetClassFlag()) & Bits(_filteringFlag)) != 0;
    // Fails a unit whose rarity bit lies outside the filter. With only the four star toggle on, a
    // five star unit's bit survives the mask and drops it, while a four star unit leaves zero and
    // passes.
    const bool rarityOk = (Bits(entry->GetRarityFlag()) & ~Bits(_filteringFlag)) == 0;
    if (!classOk || !rarityOk) continue;
    if (CustomFilterFunc && !CustomFilterFunc(*entry)) continue;
    _filteredUnitInventoryDataList.push_back(entry);
  }
}

// Orders the filtered units by several keys in turn: the borrower's override if any, the chosen
// key, the secondary key and, without an override, rarity. Only the chosen key follows the
// ascending switch; the others run from high to low. An override of Usable, for example, reads 1
// for enabled units and so puts them ahead of disabled ones whatever key the player picks.
void CUnitSelectPage::DoSort() {
  struct Key {
    std::function<int32_t(const UnitInventoryData&)> of;
    bool ascending;
  };
  std::vector<Key> keys;
  if (OverrideSortingByType) keys.push_back({GetKeySelector(*OverrideSortingByType), false});
  keys.push_back({GetKeySelector(_sortingByType), _ascendingSort});
  keys.push_back({GetKeySelector(SecondarySortingByType), false});
  if (!OverrideSortingByType) keys.push_back({GetKeySelector(Sort::Rarity), false});
  // Each key is read once per entry, then the entries are ordered by the read values.
  std::vector<std::pair<std::vector<int32_t>, DataPtr>> rows;
  rows.reserve(_filteredUnitInventoryDataList.size());
  for (const DataPtr& entry : _filteredUnitInventoryDataList) {
    std::vector<int32_t> values;
    for (const Key& k : keys) values.push_back(k.of(*entry));
    rows.emplace_back(std::move(values), entry);
  }
  // The first key that differs decides. With star count descending and then rarity, 5 stars come
  // before 4 at any rarity, and two 5 star units are split by rarity. Entries equal in every key
  // return false, as a strict ordering requires, and the stable sort leaves them in their source
  // order.
  std::stable_sort(rows.begin(), rows.end(), [&keys](const auto& a, const auto& b) {
    for (size_t i = 0; i < keys.size(); ++i) {
      if (a.first[i] == b.first[i]) continue;
      return keys[i].ascending ? a.first[i] < b.first[i] : a.first[i] > b.first[i];
    }
    return false;
  });
  _filteredUnitInventoryDataList.clear();
  for (auto& row : rows) _filteredUnitInventoryDataList.push_back(std::move(row.second));
  _combinedUnitInventoryDataList.clear();
  // The team's members go in front in place order, untouched by the sort.
  if (_teamIndex != -1)
    _combinedUnitInventoryDataList.insert(_combinedUnitInventoryDataList.end(), _teamUnitInventoryDataList.begin(),
                                          _teamUnitInventoryDataList.end());
  _combinedUnitInventoryDataList.insert(_combinedUnitInventoryDataList.end(), _filteredUnitInventoryDataList.begin(),
                                        _filteredUnitInventoryDataList.end());
}

// Gives each class a decimal digit, so a higher class outweighs all lower ones together: Sword
// alone scores 1000, Bow, Wand and Book together 111, and Sword with Book 1001. A class named
// twice counts once.
int32_t CUnitSelectPage::GetClassSortingScore(const std::vector<std::string>& classes) {
  auto has = [&classes](const char* name) { return std::find(classes.begin(), classes.end(), name) != classes.end(); };
  return (has("Sword") ? 1000 : 0) + (has("Bow") ? 100 : 0) + (has("Wand") ? 10 : 0) + (has("Book") ? 1 : 0);
}

// Turns a sort key into a function that reads one int32 from an entry, so DoSort can compare all
// keys alike. GetPropertyByOption uses the same functions, which keeps the printed value equal to
// the sorted one. A key outside the list reads 0 for every unit and decides nothing.
std::function<int32_t(const CUnitSelectPage::UnitInventoryData&)> CUnitSelectPage::GetKeySelector(SortingByType type) {
  using D = UnitInventoryData;
  switch (type) {
    case Sort::StarCount: return [](const D& d) { return d.Star(); };
    case Sort::Rarity: return Stat([](const CB_UnitData& u) { return u.m_rarity; });
    case Sort::Level: return [](const D& d) { return d.GetLevel().m_UnitLevel; };
    case Sort::Class:
      return [](const D& d) {
        if (!d.DbUnitData()) return 0;
        const std::vector<std::string> classes(d.DbUnitData()->m_class.begin(), d.DbUnitData()->m_class.end());
        return GetClassSortingScore(classes);
      };
    case Sort::ObtainDate:
      return [](const D& d) {
        // The inventory id stands in for the date, a larger number counting as later. The whole
        // text must be a number that fits: "120" gives 120, while "12a" or a number too large for
        // int32 gives 0.
        const std::string id = d.InvId();
        int32_t value = 0;
        auto [end, ec] = std::from_chars(id.data(), id.data() + id.size(), value);
        return ec == std::errc() && end == id.data() + id.size() ? value : 0;
      };
    case Sort::Break: return [](const D& d) { return d.GetLevel().LevelBreak; };
    case Sort::Health: return Stat([](const CB_UnitData& u) { return u.m_hpMax; });
    case Sort::PhysicalPower: return Stat([](const CB_UnitData& u) { return u.m_physicalAttackPower; });
    case Sort::MagicalPower: return Stat([](const CB_UnitData& u) { return u.m_magicalAttackPower; });
    case Sort::PhysicalDefense: return Stat([](const CB_UnitData& u) { return u.m_physicalDefence; });
    case Sort::MagicalDefense: return Stat([](const CB_UnitData& u) { return u.m_magicalDefence; });
    case Sort::Speed: return Stat([](const CB_UnitData& u) { return u.Speed(); });
    case Sort::MovementDistance:
      return Stat([](const CB_UnitData& u) {
        // Converting a float that int32 cannot hold is undefined, so infinities, NaN and sizes
        // from 2.0e9 up read as 0, a limit just under the int32 maximum of 2147483647. Ordinary
        // values lose their fraction: 3.9 becomes 3.
        const float m = u.m_moveDistance;
        return std::isfinite(m) && std::fabs(m) < 2.0e9f ? static_cast<int32_t>(std::trunc(m)) : 0;
      });
    case Sort::SkillLevel: return [](const D& d) { return d.SkillLevel(); };
    case Sort::PassiveLevel: return [](const D& d) { return d.Passive1Level(); };
    case Sort::Passive2Level: return [](const D& d) { return d.Passive2Level(); };
    case Sort::DefenseLevel: return [](const D& d) { return d.DefenseLevel(); };
    case Sort::FireResistance: return Stat([](const CB_UnitData& u) { return u.m_fireResistance; });
    case Sort::WaterResistance: return Stat([](const CB_UnitData& u) { return u.m_waterResistance; });
    case Sort::ToxinResistance: return Stat([](const CB_UnitData& u) { return u.m_toxicResistance; });
    case Sort::ElectricResistance: return Stat([](const CB_UnitData& u) { return u.m_electricResistance; });
    // Units below 5 stars read 1 and so come first in a descending order.
    case Sort::StarUpgradable: return [](const D& d) { return d.Star() < 5 ? 1 : 0; };
    case Sort::Usable: return [](const D& d) { return d.ShouldDisable ? 0 : 1; };
  }
  return [](const D&) { return 0; };
}

// Gives the text under a card: the name, or the label and value of the sorted stat. A unit the
// player does not own shows question marks in place of its name, though its stats are still
// printed.
std::string CUnitSelectPage::GetPropertyByOption(const UnitInventoryData& data) const {
  if (_valueDisplayType == ValueDisplayType::Name) {
    if (!data.Owned()) return "????";
    return data.DbUnitData() ? data.DbUnitData()->m_name() : std::string();
  }
  Sort key = Sort::StarCount;
  // Finds the sort key by running DisplayTypeOf backwards. Name was handled above, and each other
  // display type belongs to one key, so the search cannot settle on a wrong one.
  for (int32_t i = 0; i <= static_cast<int32_t>(Sort::ElectricResistance); ++i)
    if (DisplayTypeOf(static_cast<Sort>(i)) == _valueDisplayType) key = static_cast<Sort>(i);
  int32_t value = GetKeySelector(key)(data);
  // Resistances are divided by 100 for display only, with the remainder dropped: 2550 is shown as
  // 25. Sorting still compares the full value, so two cards with the same text can have a definite
  // order.
  if (key == Sort::FireResistance || key == Sort::WaterResistance || key == Sort::ToxinResistance ||
      key == Sort::ElectricResistance)
    value /= 100;
  return CLocalizationManager::GetString(std::string_view("Lobby.UnitSelect." + enumnames::Text(_valueDisplayType))) + "  " +
         std::to_string(value);
}

// ---- the grid ----

void CUnitSelectPage::UpdateDisplayDataToScrollView(const std::vector<DataPtr>& list) {
  std::vector<std::shared_ptr<CUnitSelectPage_UnitItem::UnitItemData>> models;
  engine::Ref<CUnitSelectPage> self(this);
  // The grid's items keep this callback, so it holds a Ref and a pick after the page is destroyed
  // is ignored.
  auto callback = [self](CUnitSelectPage_UnitItem*, std::shared_ptr<CB_UnitData> unit) {
    if (CUnitSelectPage* page = self.Get()) page->OnItemPicked(std::move(unit));
  };
  // The empty card leads the list. The item itself is not marked empty, only its thumbnail, so the
  // card occupies a cell and carries the pick callback like the others.
  if (_showEmpty) {
    auto empty = std::make_shared<CUnitSelectPage_UnitItem::UnitItemData>();
    empty->Empty = false;
    empty->Callback = callback;
    empty->CUnitSelectPageRef = self;
    empty->UnitThumbViewData.Empty = true;
    empty->UnitThumbViewData.SpriteCache = _cachedSprites;
    models.push_back(std::move(empty));
  }
  // Holds the unit ids in grid order without the empty card. When that card is shown, a unit's
  // index here is one less than its place in the grid.
  _unitIdList.clear();
  for (const DataPtr& entry : list) {
    auto model = std::make_shared<CUnitSelectPage_UnitItem::UnitItemData>();
    auto data = entry->PartialUnitData();
    // Ownership is asked once per entry and drives both mystery marks and the hidden name, so the
    // item and its thumbnail agree.
    const bool owned = entry->Owned();
    model->UnitData = data;
    model->ShouldShowTeamFlag = UnitShouldShowInTeamFlagFunc ? UnitShouldShowInTeamFlagFunc(_teamIndex, *entry) : false;
    model->ShouldShowExploreFlag = _shouldShowExploreFlag && entry->ExploreMode() == Unit::EExploreMode::On;
    model->Text = GetPropertyByOption(*entry);
    model->Disable = entry->ShouldDisable;
    model->Grey = entry->ShouldGrey;
    model->DisabledMessage = entry->DisabledMessage;
    model->CUnitSelectPageRef = self;
    model->MysteryMode = !owned;
    model->Callback = callback;
    auto& thumb = model->UnitThumbViewData;
    thumb.Empty = false;
    thumb.MysteryMode = !owned;
    auto asset = data ? data->UnitAsset() : nullptr;
    thumb.QuadThumbId = asset ? asset->QuadThumbId : std::string();
    // A sprite already in the page's cache goes straight into the model. The thumbnail also gets
    // the cache itself, which all models share.
    if (auto it = _cachedSprites->find(thumb.QuadThumbId); it != _cachedSprites->end()) thumb.QuadSprite = it->second;
    if (data) {
      thumb.Rarity = data->m_rarity;
      thumb.Class = data->m_class;
      thumb.Text = owned ? data->m_name() : "????";
    }
    thumb.Star = entry->Star();
    thumb.FrameSize = CUnitThumbView::EFrameSize::LARGE;
    thumb.UnitData = data;
    thumb.InvUnit = entry->GetInventoryUnit();
    thumb.SpriteCache = _cachedSprites;
    models.push_back(std::move(model));
    _unitIdList.push_back(entry->UnitId());
  }
  // The empty card counts as a model, so with it shown the NotFound notice stays off even when no
  // unit passes the filter.
  const bool none = models.empty();
  if (CUnitSelectPage_ScrollView* grid = UnitScrollView.Get()) grid->SetData(models);
  SetActive(NotFound, none);
}

void CUnitSelectPage::OnItemPicked(std::shared_ptr<CB_UnitData> unitData) {
  if (_onUnitSelectItemSelected) _onUnitSelectItemSelected(this, std::move(unitData));
}

// The panel is switched on before its transition plays. On hiding, a transition is left to take
// the panel away, and only without one is the panel switched off here. The blocks behind it change
// at once in both cases, so they stop catching presses as soon as closing begins.
void CUnitSelectPage::ShowFilterPanel(bool show) {
  if (show) SetActive(FilterPanel, true);
  for (const auto& block : FilterPanelBlock) SetActive(block, show);
  if (CUI_Transition* t = FilterPanelTransition.Get())
    t->Show(show, true);
  else if (!show)
    SetActive(FilterPanel, false);
}
