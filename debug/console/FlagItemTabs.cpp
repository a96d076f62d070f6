/*
 * Builds two console tabs whose rows show how many of each flag or item the player's inventory
 * holds. AddCountTabsTo makes a tab with a canvas, a scrolling content object and a controller.
 * The controller's Start subscribes to the console's visibility and fills the content through
 * Populate, which makes groups, makes and binds their rows, and finally has LayOutRows place them.
 * From then on each row polls its own count, while the controller looks for data only as long as
 * it has no rows. Typed text and the number buttons change the field alone, and the row overwrites
 * it when the held count changes.
 */
#include "debug/console/FlagItemTabs.h"

#include <algorithm>
#include <exception>

#include "core/app/CGlobalManager.h"
#include "core/base/CUtility.h"
#include "data/CDatabase.h"
#include "data/CItemData.h"
#include "debug/commands/CGameCommands.h"
#include "debug/console/CDebugConsoleKit.h"
#include "debug/console/ConsoleList.h"
#include "engine/base/Debug.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "player/CPlayerInfo.h"
#include "player/CPlayerInfo_CInventory.h"

namespace {

// Height of one layout slot, so an area 930 tall holds 31 slots.
constexpr float kCountRowHeight = 30;
// Distance from one column to the next. Rows and groups are made 10 narrower, which leaves the gap
// between columns.
constexpr float kCountColumnWidth = 470;

// Gives 0 alike for no player, no inventory and an item that is not held, so a row can be
// refreshed before a player exists.
int32_t ConsoleHeldCount(const std::string& id, CPlayerInfo::CInventory::EItemType type) {
  CPlayerInfo* player = CGlobalManager::PlayerInfo();
  if (!player || !player->Inventory()) return 0;
  auto item = player->Inventory()->GetAItemByItemId(id, type, CPlayerInfo::CInventory::EInventoryType::REGULAR);
  return item ? item->Quantity : 0;
}

// An empty string counts as blank too, because all_of holds for an empty range. The range from tab
// to carriage return also takes in the line breaks.
bool ConsoleIsBlankName(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); });
}

// A row object: a title on the left, the spinner and its two number buttons on the right.
void ConsoleBuildCountRow(ConsoleCountRow* row) {
  // The parts sit side by side inside the row's width of 460: title 0 to 270, spinner 275 to 385,
  // "+" 390 to 422, "-" 426 to 458. Widening one of them means moving those to its right.
  engine::GameObject* go = row->gameObject();
  row->Title = engine::Ref<engine::Text>(consoleui::Label("Title", go->transform(), 0, 2, 270, kCountRowHeight - 4, 18));
  engine::GameObject* spinnerGo = consoleui::Rect("NumberSpinner", go->transform(), 275, 1, 110, kCountRowHeight - 2);
  spinnerGo->AddComponent<engine::Image>()->color(engine::Color(0.15f, 0.16f, 0.2f, 1));
  auto* field = spinnerGo->AddComponent<engine::InputField>();
  engine::Text* shown = consoleui::Label("Text", spinnerGo->transform(), 6, 2, 100, kCountRowHeight - 6, 18);
  engine::Ref<engine::Text> shownRef(shown);
  // The label is what shows the field's text, so it has to follow each change, whether typed or
  // set by code. The captured Ref is tested in case the label is destroyed first.
  field->onValueChanged.Add([shownRef](const std::string& t) {
    if (shownRef) shownRef->text(t);
  });
  auto* spinner = spinnerGo->AddComponent<ConsoleNumberSpinner>();
  spinner->field = engine::Ref<engine::InputField>(field);
  engine::Ref<ConsoleNumberSpinner> spinnerRef(spinner);
  row->NumberSpinner = spinnerRef;
  // Both number buttons start with an empty click action. Their real listeners come from
  // SetUpSpinner when the row is bound.
  row->UpNumberButton = engine::Ref<engine::Button>(
      consoleui::Button("Up", go->transform(), 390, 1, 32, kCountRowHeight - 2, "+", [] {})->GetComponent<engine::Button>());
  row->DownNumberButton = engine::Ref<engine::Button>(
      consoleui::Button("Down", go->transform(), 426, 1, 32, kCountRowHeight - 2, "-", [] {})->GetComponent<engine::Button>());
}

// Row must derive from ConsoleCountRow. The new row sits at the parent's origin and is unbound:
// the caller still has to call Bind, and LayOutRows gives it its place.
template <class Row>
Row* ConsoleMakeCountRow(engine::Transform* parent, const std::string& name) {
  engine::GameObject* go = consoleui::Rect(name, parent, 0, 0, kCountColumnWidth - 10, kCountRowHeight);
  auto* row = go->AddComponent<Row>();
  ConsoleBuildCountRow(row);
  return row;
}

ConsoleCategoryGroup* ConsoleMakeGroup(engine::Transform* parent, const std::string& header) {
  engine::GameObject* go = consoleui::Rect("Group", parent, 0, 0, kCountColumnWidth - 10, kCountRowHeight);
  auto* group = go->AddComponent<ConsoleCategoryGroup>();
  group->header = engine::Ref<engine::Text>(consoleui::Label("Header", go->transform(), 0, 2, kCountColumnWidth - 10, kCountRowHeight - 4, 20));
  group->Header(header);
  group->selectionMode = false;
  return group;
}

// Returns the handler id to hand back to ConsoleUnsubscribeTabCanvas, or 0 when there is no
// console. The handler switches the tab's canvas on and off with the console, and does nothing
// once the tab is gone.
int ConsoleSubscribeTabCanvas(engine::MonoBehaviour* tab) {
  CDebugConsoleKit* kit = CDebugConsoleKit::Instance();
  if (!kit) return 0;
  engine::Ref<engine::MonoBehaviour> ref(tab);
  return kit->onVisibilityChanged.Add([ref](CDebugConsoleKit*, bool shown) {
    if (!ref) return;
    if (auto* canvas = ref->gameObject()->GetComponent<engine::Canvas>()) canvas->enabled(shown);
  });
}

// Zero stands for "not subscribed". Resetting the id makes a second call harmless, and the console
// may already be gone when a tab is destroyed.
void ConsoleUnsubscribeTabCanvas(int& handler) {
  if (CDebugConsoleKit* kit = CDebugConsoleKit::Instance(); kit && handler) kit->onVisibilityChanged.Remove(handler);
  handler = 0;
}

}  // namespace

void ConsoleNumberSpinner::Step(int64_t delta) {
  if (!field || !interactable) return;
  // Text that does not parse counts as 0. The sum is made in 64 bits, so 2147483647 + 1 becomes
  // 2147483648 and is then clamped back to 2147483647 instead of overflowing.
  const int64_t now = gamecommand::ParseInt32(field->text()).value_or(0);
  field->text(std::to_string(std::clamp(now + delta, minimum, maximum)));
}

void ConsoleCategoryGroup::Header(const std::string& text) {
  if (header) header->text(text);
}

// Call this once per row, which means one Bind per row: each call adds another pair of click
// listeners, and with two pairs a single click would step twice.
void ConsoleCountRow::SetUpSpinner() {
  if (!NumberSpinner) return;
  NumberSpinner->minimum = INT32_MIN;
  NumberSpinner->maximum = INT32_MAX;
  NumberSpinner->interactable = true;
  if (NumberSpinner->field) NumberSpinner->field->interactable(true);
  engine::Ref<ConsoleNumberSpinner> spinner = NumberSpinner;
  if (UpNumberButton) UpNumberButton->onClick.Add([spinner] {
      if (spinner) spinner->Step(+1);
    });
  if (DownNumberButton) DownNumberButton->onClick.Add([spinner] {
      if (spinner) spinner->Step(-1);
    });
}

// Writes the field only when the held count has changed or nothing has been written yet. With a
// count of 0, the first call writes "0" although _prevValue is already 0, because _lastValue is
// empty. If the user then types 42, it stays until the count moves, say to 3, and "3" replaces it.
void ConsoleCountRow::Refresh() {
  if (!BoundId()) return;
  const int32_t count = ReadCount();
  if (count != _prevValue || _lastValue.empty()) {
    try {
      const std::string text = std::to_string(count);
      // _lastValue is set only when there is a field to write to. Until the first write it stays
      // empty, so later calls keep trying.
      if (text != _lastValue && NumberSpinner && NumberSpinner->field) {
        _lastValue = text;
        NumberSpinner->field->text(text);
      }
    } catch (const std::exception& e) {
      engine::Debug::LogError(std::string("[ConsoleOptions] Error refreshing binding.") + e.what());
    }
  }
  _prevValue = count;
}

void ConsoleCountRow::Start() {
  // The first fill comes before the listener is added, so it does not pass through TypedValue. The
  // listener captures this, which relies on the field living under the row's own object and going
  // away with it.
  Refresh();
  _hasStarted = true;
  if (NumberSpinner && NumberSpinner->field)
    NumberSpinner->field->onValueChanged.Add([this](const std::string& t) { TypedValue(t); });
}

void ConsoleCountRow::OnEnable() {
  // Before Start there is nothing to do, as Start fills the field itself. Later, a row that is
  // enabled again shows the current count at once rather than at its next poll.
  if (_hasStarted) Refresh();
}

void ConsoleCountRow::Update() {
  // _refreshPerFrame is an interval in frames: 30 polls on frames 30, 60, 90. Zero or less turns
  // polling off, and the first test also keeps the modulo from dividing by zero.
  if (_refreshPerFrame >= 1 && engine::Time::frameCount() % _refreshPerFrame == 0) Refresh();
}

void ConsoleCountRow::TypedValue(const std::string& text) {
  // Only whole numbers stand in the spinner; the count is never written back anywhere.
  if (gamecommand::ParseInt32(text)) return;
  // Setting the text raises onValueChanged again and comes back here. The comparison ends that
  // round even while _lastValue is still empty.
  if (NumberSpinner && NumberSpinner->field && text != _lastValue) NumberSpinner->field->text(_lastValue);
}

// The id is stored before Refresh, which returns early while BoundId is null.
void FlagControl::Bind(const std::string& flag) {
  if (Title) Title->text(flag);
  _flag = flag;
  SetUpSpinner();
  Refresh();
}

// Reads the optional without a test, so it may only be called on a bound row. Refresh makes sure
// of that through BoundId.
int32_t FlagControl::ReadCount() const { return ConsoleHeldCount(*_flag, CPlayerInfo::CInventory::EItemType::flag); }

void ItemControl::Bind(const CItemData& item) {
  const std::string name = item.m_nameRaw();
  // An item whose name is empty or only whitespace is titled with its id, so that its row can
  // still be told apart.
  if (Title) Title->text(ConsoleIsBlankName(name) ? item.m_id : name);
  _itemId = item.m_id;
  SetUpSpinner();
  Refresh();
}

int32_t ItemControl::ReadCount() const { return ConsoleHeldCount(*_itemId, CPlayerInfo::CInventory::EItemType::item); }

void FlagEditorTabController::Start() {
  panelHandler_ = ConsoleSubscribeTabCanvas(this);
  Populate();
}

void FlagEditorTabController::Update() {
  // Looks for data on every 30th frame, and only while there are no rows. Once one row exists,
  // flags added later appear only after a call to RefreshFlagList.
  if (!_flagControls.empty() || engine::Time::frameCount() % 30 != 0) return;
  if (!CUtility::GetAllFlags().empty()) RefreshFlagList();
}

void FlagEditorTabController::OnDestroy() { ConsoleUnsubscribeTabCanvas(panelHandler_); }

void FlagEditorTabController::PanelOnVisibilityChanged(CDebugConsoleKit*, bool shown) {
  if (auto* canvas = gameObject()->GetComponent<engine::Canvas>()) canvas->enabled(shown);
}

// Appends to the row and category lists, so a second run needs them emptied first, as
// RefreshFlagList does. The "Progress" group is made even when there are no flags.
void FlagEditorTabController::Populate() {
  engine::Transform* content = _contentContainer ? _contentContainer->transform() : transform();
  CategoryInstance category;
  category.CategoryGroup = engine::Ref<ConsoleCategoryGroup>(ConsoleMakeGroup(content, "Progress"));
  _allFlags = CUtility::GetAllFlags();
  for (const std::string& flag : _allFlags) {
    auto* row = ConsoleMakeCountRow<FlagControl>(category.CategoryGroup->transform(), flag);
    _flagControls.emplace_back(row);
    category.FlagControls.emplace_back(row);
    row->Bind(flag);
  }
  _categories.push_back(std::move(category));
  consoletabs::LayOutRows(content, CDebugConsoleKit::kWidth, 930);
}

void FlagEditorTabController::RefreshFlagList() {
  // Rows and groups may already be destroyed, hence the test of each Ref. An earlier empty run
  // leaves a group behind, which has to go too or its header would show twice.
  for (auto& r : _flagControls)
    if (r) engine::Object::Destroy(r->gameObject());
  for (auto& c : _categories)
    if (c.CategoryGroup) engine::Object::Destroy(c.CategoryGroup->gameObject());
  _flagControls.clear();
  _categories.clear();
  Populate();
}

void ItemEditorTabController::Start() {
  panelHandler_ = ConsoleSubscribeTabCanvas(this);
  Populate();
}

void ItemEditorTabController::Update() {
  if (!_itemControls.empty() || engine::Time::frameCount() % 30 != 0) return;
  if (!CDatabase::Item().GetAllData().empty()) RefreshFlagList();
}

void ItemEditorTabController::OnDestroy() { ConsoleUnsubscribeTabCanvas(panelHandler_); }

void ItemEditorTabController::PanelOnVisibilityChanged(CDebugConsoleKit*, bool shown) {
  if (auto* canvas = gameObject()->GetComponent<engine::Canvas>()) canvas->enabled(shown);
}

// Groups are made first, one per distinct type in sorted order, and then rows are added in table
// order. Items of types B, A, B give group A with one row and group B with two.
void ItemEditorTabController::Populate() {
  engine::Transform* content = _contentContainer ? _contentContainer->transform() : transform();
  _allItems.clear();
  for (const auto& row : CDatabase::Item().GetAllData()) _allItems.push_back(row);
  _allItemCategories.clear();
  for (const auto& item : _allItems) _allItemCategories.insert(item->m_type.str());
  for (const std::string& type : _allItemCategories)
    _categories[type].CategoryGroup = engine::Ref<ConsoleCategoryGroup>(ConsoleMakeGroup(content, type));
  for (const auto& item : _allItems) {
    // The entry exists already, since the groups were made from the types of these same items.
    CategoryInstance& category = _categories[item->m_type.str()];
    auto* row = ConsoleMakeCountRow<ItemControl>(category.CategoryGroup->transform(), item->m_id);
    _itemControls.emplace_back(row);
    category.ItemControls.emplace_back(row);
    row->Bind(*item);
  }
  consoletabs::LayOutRows(content, CDebugConsoleKit::kWidth, 930);
}

// Rebuilds the item rows. _categories is cleared because Populate reuses an entry of the same type
// and would keep its old rows in the list.
void ItemEditorTabController::RefreshFlagList() {
  for (auto& r : _itemControls)
    if (r) engine::Object::Destroy(r->gameObject());
  for (auto& [type, c] : _categories)
    if (c.CategoryGroup) engine::Object::Destroy(c.CategoryGroup->gameObject());
  _itemControls.clear();
  _categories.clear();
  Populate();
}

namespace consoletabs {

void LayOutRows(engine::Transform* content, float width, float height) {
  // A width below one column still gives one, which also keeps the division below from dividing by
  // zero.
  const int columns = std::max(1, static_cast<int>(width / kCountColumnWidth));
  int total = 0;
  for (int g = 0; g < content->childCount(); ++g) {
    engine::Transform* group = content->GetChild(g);
    // The group itself takes a slot for its header. Its header label is a child as well but has no
    // ConsoleCountRow, so it is not counted. The placing loop must use the same test, or the total
    // would not match.
    ++total;
    for (int r = 0; r < group->childCount(); ++r)
      if (group->GetChild(r)->gameObject()->GetComponent<ConsoleCountRow>()) ++total;
  }
  // Columns at least the area tall, longer when the rows need it.
  const int perColumn = std::max({1, static_cast<int>(height / kCountRowHeight), (total + columns - 1) / columns});
  int slot = 0;
  auto place = [&](engine::Transform* t, engine::Vector2 inGroupOrigin) {
    const int column = slot / perColumn;
    const float x = 10 + kCountColumnWidth * static_cast<float>(column);
    const float y = 4 + kCountRowHeight * static_cast<float>(slot % perColumn);
    // Positions are relative to the parent, so a row subtracts its group's origin, and y is
    // negated because it grows upwards. With 78 slots per column and the group in slot 0 at (10,
    // 4), slot 1 lands at (0, -30) and slot 78, the top of the second column, at (470, 0).
    if (auto* rect = t->gameObject()->GetComponent<engine::RectTransform>())
      rect->anchoredPosition(engine::Vector2(x - inGroupOrigin.x, -(y - inGroupOrigin.y)));
    t->gameObject()->SetActive(true);
    ++slot;
  };
  for (int g = 0; g < content->childCount(); ++g) {
    engine::Transform* group = content->GetChild(g);
    // Saved before place moves slot on, since the rows need their group's own position.
    const int groupSlot = slot;
    place(group, engine::Vector2(0, 0));
    const engine::Vector2 origin(10 + kCountColumnWidth * static_cast<float>(groupSlot / perColumn),
                                 4 + kCountRowHeight * static_cast<float>(groupSlot % perColumn));
    for (int r = 0; r < group->childCount(); ++r) {
      engine::Transform* row = group->GetChild(r);
      if (row->gameObject()->GetComponent<ConsoleCountRow>()) place(row, origin);
    }
  }
  if (auto* rect = content->gameObject()->GetComponent<engine::RectTransform>()) {
    const engine::Vector2 size = rect->sizeDelta();
    // The 8 is the top margin of 4 and the same again below the last slot: 78 slots make 2348. The
    // width is left as it was.
    rect->sizeDelta(engine::Vector2(size.x, std::max(height, 8 + kCountRowHeight * static_cast<float>(perColumn))));
  }
}

void MakeScrollable(engine::GameObject* tab, engine::GameObject* content) {
  tab->AddComponent<engine::Image>()->color(engine::Color(0, 0, 0, 0));
  tab->AddComponent<engine::Mask>();
  auto* scroll = tab->AddComponent<engine::ScrollRect>();
  scroll->horizontal(false);
  scroll->vertical(true);
  // The tab's own rectangle is the window and the content moves behind it, so both objects need a
  // RectTransform.
  scroll->viewport(tab->GetComponent<engine::RectTransform>());
  scroll->content(content->GetComponent<engine::RectTransform>());
}

void AddCountTabsTo(CDebugConsoleKit& kit) {
  {
    engine::GameObject* tab = consoleui::Rect("FlagsTab", kit.TabArea(), 0, 0, CDebugConsoleKit::kWidth, 940);
    // The visibility handler looks for this canvas on the tab's own object.
    tab->AddComponent<engine::Canvas>();
    auto* controller = tab->AddComponent<FlagEditorTabController>();
    // Must be set before the controller's Start runs. Without it, Populate would put the groups
    // straight on the tab, outside the content that scrolls.
    controller->_contentContainer = engine::Ref<engine::GameObject>(consoleui::Rect("Content", tab->transform(), 0, 0, CDebugConsoleKit::kWidth, 940));
    MakeScrollable(tab, controller->_contentContainer.Get());
    kit.AddTab("Flags", tab);
  }
  {
    engine::GameObject* tab = consoleui::Rect("ItemsTab", kit.TabArea(), 0, 0, CDebugConsoleKit::kWidth, 940);
    tab->AddComponent<engine::Canvas>();
    auto* controller = tab->AddComponent<ItemEditorTabController>();
    controller->_contentContainer = engine::Ref<engine::GameObject>(consoleui::Rect("Content", tab->transform(), 0, 0, CDebugConsoleKit::kWidth, 940));
    MakeScrollable(tab, controller->_contentContainer.Get());
    kit.AddTab("Items", tab);
  }
}

}  // namespace consoletabs
