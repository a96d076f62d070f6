/*
 * Builds the three console tabs and runs them. Each tab pairs a control, which fills a ConsoleList
 * with entries of one kind, with a controller, which connects the input field, the list and the
 * detail label. Typed text goes from the field through the controller into the control's filter:
 * in the localisation and hierarchy tabs a new value rebuilds the list, while in the command tab
 * it is the pending line that Submit stores. A selection travels the other way, from the list
 * through the handler added by Bind to SelectedItemChanged and on to the detail label. The
 * controllers' Start connects just the references that are set, so AddTo's assignments must come
 * before it.
 */
#include "debug/console/ConsoleTabs.h"

#include <cxxabi.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <typeinfo>

#include "core/base/CUtility.h"
#include "debug/commands/CGameCommands.h"
#include "debug/console/CDebugConsoleKit.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "data/CLocalizationManager.h"
#include "ui/widgets/CLocalization_UIText.h"

namespace {

// True for an empty text as well. The unsigned char parameter matters: std::isspace is undefined
// for negative values, which bytes of non-ASCII text would give where char is signed.
bool ConsoleIsBlankText(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

std::string ConsoleLower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Ordinal, ignoring the case of ASCII letters; an absent or empty filter keeps everything.
bool ConsoleHoldsFilter(const std::string& text, const std::optional<std::string>& filter) {
  if (!filter || filter->empty()) return true;
  return ConsoleLower(text).find(ConsoleLower(*filter)) != std::string::npos;
}

// Cut at a character boundary at or before the byte count.
std::string ConsoleCutUtf8(const std::string& text, size_t bytes) {
  if (text.size() <= bytes) return text;
  // text[end] is the first byte to be dropped. If it is a continuation byte, the cut would split a
  // character, so end moves back to that character's lead byte. Cutting "aé" (61 C3 A9) at 2 bytes
  // lands on A9, moves back to C3 and returns "a".
  size_t end = bytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

// Prefers the name the component is registered under. An unregistered type falls back to its
// demangled C++ name without the namespace, so "ui::Panel" gives "Panel", or to the raw type name
// if demangling fails.
std::string ConsoleComponentTypeName(const engine::Component& component) {
  if (const auto* type = engine::ComponentRegistry::Instance().FindByType(std::type_index(typeid(component))))
    return type->name;
  int status = 0;
  char* demangled = abi::__cxa_demangle(typeid(component).name(), nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : typeid(component).name();
  // __cxa_demangle allocates the result with malloc and leaves it to the caller. It is freed after
  // the copy into name; on failure the pointer is null, which free accepts.
  std::free(demangled);
  const size_t colon = name.rfind("::");
  return colon == std::string::npos ? name : name.substr(colon + 2);
}

}  // namespace

std::string ConsolePreview(const std::string& text) {
  // Characters, not bytes: count whole UTF-8 characters.
  size_t chars = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      // Checked at a lead byte, before it is counted, so the cut falls just in front of the 181st
      // character. For 181 two-byte characters that is at i = 360, and a text of exactly 180
      // characters is returned whole. The limit of GameCommandEntry applies to the previews of the
      // other entry kinds too.
      if (chars == GameCommandEntry::PreviewLength) return text.substr(0, i);
      ++chars;
    }
  }
  return text;
}

// ---- Shared list mechanics ----

bool ConsoleListControl::EnableSelection() const { return list && list->EnableSelection; }

void ConsoleListControl::EnableSelection(bool value) {
  if (list) list->EnableSelection = value;
}

// Each call adds a handler to the list and none is taken off, so bind a list once. The handler
// reads SelectedItemChanged when a selection happens, which lets the controller set it after Bind.
void ConsoleListControl::Bind(ConsoleList* kitList) {
  list = engine::Ref<ConsoleList>(kitList);
  if (!kitList) return;
  kitList->onSelected.Add([this](const std::shared_ptr<ConsoleListItem>& item) {
    if (!SelectedItemChanged) return;
    // A cleared selection and an entry of another kind both arrive as null, which the controllers
    // answer by emptying the detail area.
    SelectedItemChanged(item && IsOwnEntry(*item) ? item : nullptr);
  });
}

void ConsoleListControl::Start() { StartCoroutine(ScrollToBottom()); }

void ConsoleListControl::OnEnable() { Refresh(); }

// Applies a requested scroll once and then forgets it, so later scrolling is not overridden.
// Without a list the request stays pending.
void ConsoleListControl::Update() {
  if (scrollPosition && list) {
    list->verticalNormalizedPosition(scrollPosition->y);
    scrollPosition.reset();
  }
}

// Position 0 is the bottom. Only a list within 1e-4 of it asks to be put back there; at any other
// position nothing is requested, and the list keeps its fraction through ClearItems.
void ConsoleListControl::RememberBottom() {
  if (list && std::fabs(list->verticalNormalizedPosition()) < 1e-4f) scrollPosition = engine::Vector2(0, 0);
}

// Waits for the end of three frames and then merely stores the request; the next Update moves the
// list.
engine::IEnumerator ConsoleListControl::ScrollToBottom() {
  for (int i = 0; i < 3; ++i) co_yield engine::WaitForEndOfFrame();
  scrollPosition = engine::Vector2(0, 0);
}

// ---- Game commands ----

bool GameCommandControl::IsOwnEntry(const ConsoleListItem& item) const {
  return dynamic_cast<const GameCommandEntry*>(&item) != nullptr;
}

// Stores the whole line, not its preview, so the detail area and a later reader get the full text.
// The result says whether there was a line, not whether a list took it: without a list it is still
// true and the caller runs the command.
bool GameCommandControl::Submit() {
  if (!filter || ConsoleIsBlankText(*filter)) return false;
  auto entry = std::make_shared<GameCommandEntry>();
  entry->HierarchyPath = *filter;
  if (list) list->AddItem(entry);
  StartCoroutine(ScrollToBottom());
  StartCoroutine(SubmitTask());
  return true;
}

// The lock spans the nested scroll, so a second task started meanwhile ends at once. Submit does
// not look at the lock, so lines entered during the scroll are still kept.
engine::IEnumerator GameCommandControl::SubmitTask() {
  if (submitlock) co_return;
  submitlock = true;
  co_yield ScrollToBottom();
  submitlock = false;
}

// Unlike the other controls' Refresh, this drops just the selection. That raises onSelected if
// something was selected, which in turn empties the detail area.
void GameCommandControl::Refresh() {
  RememberBottom();
  if (list) list->SelectedItem(nullptr);
}

// ---- Localisation viewer ----

bool LocalizationViewerControl::IsOwnEntry(const ConsoleListItem& item) const {
  return dynamic_cast<const LocalizationViewEntry*>(&item) != nullptr;
}

void LocalizationViewerControl::Filter(std::optional<std::string> value) {
  // Typing that leaves the value unchanged costs no search of the scene. An absent filter and an
  // empty one count as different here, although both let every entry through.
  if (value == filter) return;
  filter = std::move(value);
  Refresh();
}

void LocalizationViewerControl::Refresh() {
  if (!list) return;
  RememberBottom();
  // This also drops the selection, so the detail area does not go on describing an entry that has
  // left the list.
  list->ClearItems();
  for (CLocalization_UIText* text : engine::GameObject::FindObjectsOfType<CLocalization_UIText>()) {
    if (!text->isActiveAndEnabled()) continue;
    std::string key;
    // Joins the id parts with dots: {"menu", "start"} becomes "menu.start". The filter is matched
    // against the joined key, so it may span a dot. A text without id parts gets an empty key and
    // is listed only while no filter is set.
    for (size_t i = 0; i < text->stringId.size(); ++i) key += (i ? "." : "") + text->stringId[i];
    if (!ConsoleHoldsFilter(key, filter)) continue;
    auto entry = std::make_shared<LocalizationViewEntry>();
    entry->LocalizationKey = key;
    entry->LocalizationKeyPath = CUtility::GetGameObjectPath(text->transform());
    list->AddItem(std::move(entry));
  }
}

// ---- Hierarchy ----

bool HierarchyControl::IsOwnEntry(const ConsoleListItem& item) const {
  return dynamic_cast<const HierarchyEntry*>(&item) != nullptr;
}

void HierarchyControl::Filter(std::optional<std::string> value) {
  if (value == filter) return;
  filter = std::move(value);
  Refresh();
}

// Walks from the object up to its root, putting each parent's name in front, as in
// "Canvas/Panel/Text". A null transform gives an empty path. Siblings may have the same name, so a
// path need not identify a single object.
std::string HierarchyControl::GetHierarchyPath(const engine::Transform* transform) {
  if (!transform) return {};
  std::string path = transform->gameObject()->name();
  for (const engine::Transform* t = transform->parent(); t; t = t->parent()) path = t->gameObject()->name() + "/" + path;
  return path;
}

std::vector<std::string> HierarchyControl::GetAllHierarchyPath() {
  std::vector<std::string> paths;
  for (engine::Transform* t : engine::GameObject::FindObjectsOfType<engine::Transform>()) paths.push_back(GetHierarchyPath(t));
  return paths;
}

void HierarchyControl::Refresh() {
  if (!list) return;
  RememberBottom();
  list->ClearItems();
  // The returned vector lives until the loop ends and belongs to nobody else, so its strings can
  // be moved into the entries. The move has to stay after the filter test, which still reads the
  // path.
  for (std::string& path : GetAllHierarchyPath()) {
    if (!ConsoleHoldsFilter(path, filter)) continue;
    auto entry = std::make_shared<HierarchyEntry>();
    entry->HierarchyPath = std::move(path);
    list->AddItem(std::move(entry));
  }
}

// ---- Tab controllers ----

void ConsoleTabController::SubscribePanel() {
  CDebugConsoleKit* kit = CDebugConsoleKit::Instance();
  if (!kit) return;
  // The handler holds a bare this pointer, so its id is kept for OnDestroy to remove it before the
  // controller goes away.
  panelHandler_ = kit->onVisibilityChanged.Add([this](CDebugConsoleKit* panel, bool shown) { PanelOnVisibilityChanged(panel, shown); });
}

void ConsoleTabController::PanelOnVisibilityChanged(CDebugConsoleKit*, bool shown) {
  // Only the canvas is switched, not the game object. The tab therefore stays active while hidden:
  // its command history and running coroutines carry on, and showing it again does not trigger a
  // rebuild through OnEnable.
  if (auto* canvas = gameObject()->GetComponent<engine::Canvas>()) canvas->enabled(shown);
}

void ConsoleTabController::OnDestroy() {
  // The kit is looked up again instead of being remembered, since it may be gone by now. A handler
  // id of 0 means there is no subscription to undo.
  if (CDebugConsoleKit* kit = CDebugConsoleKit::Instance(); kit && panelHandler_) kit->onVisibilityChanged.Remove(panelHandler_);
  panelHandler_ = 0;
}

void ConsoleTabController::SetDetail(const std::string& text) {
  if (detailText) detailText->text(text);
}

void GameCommandTabController::Start() {
  SubscribePanel();
  if (filterField) {
    filterField->onValueChanged.Add([this](const std::string& t) { FilterValueChanged(t); });
    filterField->onEndEdit.Add([this](const std::string& t) { GameCommandEndEdit(t); });
  }
  if (hierarchyControl)
    hierarchyControl->SelectedItemChanged = [this](std::shared_ptr<ConsoleListItem> item) { HierarchySelectedItemChanged(item); };
  if (detailText)
    if (CDebugConsoleKit* kit = CDebugConsoleKit::Instance()) detailText->supportRichText(kit->RichText);
  SetDetail(std::string());
}

void GameCommandTabController::FilterValueChanged(const std::string& text) {
  if (!hierarchyControl) return;
  // In this tab the filter is the pending command line. Blank input is stored as no line, which
  // makes Submit return false.
  hierarchyControl->Filter(ConsoleIsBlankText(text) ? std::nullopt : std::optional<std::string>(text));
}

void GameCommandTabController::GameCommandSubmitPressed() {
  if (!hierarchyControl) return;
  // A copy, because Filter() returns a reference to the member that is emptied below, and the
  // running command must not depend on it.
  const std::optional<std::string> line = hierarchyControl->Filter();
  // The line enters the history before it runs, so it is listed whatever the command does. A blank
  // line is neither kept nor run.
  if (hierarchyControl->Submit() && line) gamecommand::RunLine(*line);
  hierarchyControl->Filter(std::string());
  if (filterField) filterField->text(std::string());
}

void GameCommandTabController::FilterToggleValueChanged(bool on) {
  if (filterBarContainer) filterBarContainer->SetActive(on);
  if (!hierarchyControl) return;
  if (on && filterField) hierarchyControl->Filter(filterField->text());
  else hierarchyControl->Filter(std::nullopt);
}

void GameCommandTabController::HierarchySelectedItemChanged(const std::shared_ptr<ConsoleListItem>& item) {
  const auto* entry = dynamic_cast<const GameCommandEntry*>(item.get());
  SetDetail(entry ? entry->HierarchyPath : std::string());
}

void LocalizationViewerTabController::Start() {
  SubscribePanel();
  if (filterToggle) {
    filterToggle->onValueChanged.Add([this](bool on) { FilterToggleValueChanged(on); });
    // The handler above reports later changes only, so the bar's first state is taken from the
    // toggle here.
    if (filterBarContainer) filterBarContainer->SetActive(filterToggle->isOn());
  }
  if (filterField) filterField->onValueChanged.Add([this](const std::string& t) { FilterValueChanged(t); });
  if (_localizationViewerControl)
    _localizationViewerControl->SelectedItemChanged = [this](std::shared_ptr<ConsoleListItem> item) {
      LocalizationSelectedItemChanged(item);
    };
  if (detailText)
    if (CDebugConsoleKit* kit = CDebugConsoleKit::Instance()) detailText->supportRichText(kit->RichText);
  SetDetail(std::string());
}

void LocalizationViewerTabController::FilterValueChanged(const std::string& text) {
  if (!_localizationViewerControl) return;
  // A missing toggle counts as off, so without one typed text never filters the list.
  const bool off = !filterToggle || !filterToggle->isOn();
  _localizationViewerControl->Filter(off || ConsoleIsBlankText(text) ? std::nullopt : std::optional<std::string>(text));
}

void LocalizationViewerTabController::FilterToggleValueChanged(bool on) {
  if (filterBarContainer) filterBarContainer->SetActive(on);
  if (!_localizationViewerControl) return;
  // Text changes made while the toggle was off were passed on as no filter, so the field's present
  // text is read again here.
  if (on && filterField) _localizationViewerControl->Filter(filterField->text());
  else _localizationViewerControl->Filter(std::nullopt);
}

void LocalizationViewerTabController::LocalizationSelectedItemChanged(const std::shared_ptr<ConsoleListItem>& item) {
  const auto* entry = dynamic_cast<const LocalizationViewEntry*>(item.get());
  if (!entry) {
    SetDetail(std::string());
    return;
  }
  // The value is looked up at the moment of selection, not when the list was built, so it shows
  // what the localisation manager returns now.
  const std::string text = entry->LocalizationKey + "\n-- Value --\n" + CLocalizationManager::GetString(entry->LocalizationKey) +
                           "\n-- Path --\n" + entry->LocalizationKeyPath;
  // MaxLength counts bytes here, while the row previews count characters. Cutting at 2600 may drop
  // the end of the path, which comes last.
  SetDetail(ConsoleCutUtf8(text, MaxLength));
}

void HierarchyTabController::Start() {
  SubscribePanel();
  if (filterToggle) {
    filterToggle->onValueChanged.Add([this](bool on) { FilterToggleValueChanged(on); });
    if (filterBarContainer) filterBarContainer->SetActive(filterToggle->isOn());
  }
  if (filterField) filterField->onValueChanged.Add([this](const std::string& t) { FilterValueChanged(t); });
  if (hierarchyControl)
    hierarchyControl->SelectedItemChanged = [this](std::shared_ptr<ConsoleListItem> item) { HierarchySelectedItemChanged(item); };
  if (detailText)
    if (CDebugConsoleKit* kit = CDebugConsoleKit::Instance()) detailText->supportRichText(kit->RichText);
  SetDetail(std::string());
}

void HierarchyTabController::FilterValueChanged(const std::string& text) {
  if (!hierarchyControl) return;
  const bool off = !filterToggle || !filterToggle->isOn();
  hierarchyControl->Filter(off || ConsoleIsBlankText(text) ? std::nullopt : std::optional<std::string>(text));
}

void HierarchyTabController::FilterToggleValueChanged(bool on) {
  if (filterBarContainer) filterBarContainer->SetActive(on);
  if (!hierarchyControl) return;
  if (on && filterField) hierarchyControl->Filter(filterField->text());
  else hierarchyControl->Filter(std::nullopt);
}

void HierarchyTabController::HierarchySelectedItemChanged(const std::shared_ptr<ConsoleListItem>& item) {
  // The cast gives null both for a cleared selection and for another kind of entry, and null
  // empties the area.
  PopulateFullPathArea(dynamic_cast<const HierarchyEntry*>(item.get()));
}

void HierarchyTabController::PopulateFullPathArea(const HierarchyEntry* entry) {
  if (!entry) {
    SetDetail(std::string());
    return;
  }
  std::string text = entry->HierarchyPath + "\n-- Attached Components --";
  // The first active object the engine finds under that path.
  for (engine::Transform* t : engine::GameObject::FindObjectsOfType<engine::Transform>()) {
    // The entry holds just a path, so the object is searched for anew. If it has been destroyed,
    // renamed or deactivated since the list was built, the text ends after the components heading.
    if (HierarchyControl::GetHierarchyPath(t) != entry->HierarchyPath) continue;
    for (const auto& c : t->gameObject()->components()) text += "\n" + ConsoleComponentTypeName(*c);
    break;
  }
  SetDetail(ConsoleCutUtf8(text, MaxLength));
}

// ---- Building the tabs ----

namespace consoletabs {
namespace {
constexpr float kConsoleTabWidth = CDebugConsoleKit::kWidth;
constexpr float kConsoleListWidth = 620;
// 28 rows of 30 make a list 840 high. Placed at y = 70 it ends at 910, inside the tab height of
// 940 used by AddTo.
constexpr int32_t kConsoleListRows = 28;
constexpr float kConsoleListRowHeight = 30;

engine::InputField* ConsoleMakeInput(engine::Transform* parent, float x, float y, float w) {
  engine::GameObject* go = consoleui::Rect("InputField", parent, x, y, w, 44);
  go->AddComponent<engine::Image>()->color(engine::Color(0.15f, 0.16f, 0.2f, 1));
  auto* input = go->AddComponent<engine::InputField>();
  engine::Text* shown = consoleui::Label("Text", go->transform(), 8, 8, w - 16, 32, 22);
  engine::Ref<engine::Text> shownRef(shown);
  // The label follows the field through this handler. It holds a Ref, not a raw pointer, so a
  // change that arrives after the label is destroyed is ignored.
  input->onValueChanged.Add([shownRef](const std::string& t) {
    if (shownRef) shownRef->text(t);
  });
  return input;
}

ConsoleList* ConsoleMakeList(engine::Transform* parent, float y, std::function<std::string(const ConsoleListItem&)> preview) {
  engine::GameObject* go = consoleui::Rect("List", parent, 16, y, kConsoleListWidth, kConsoleListRowHeight * kConsoleListRows);
  go->AddComponent<engine::Image>()->color(engine::Color(0.1f, 0.11f, 0.14f, 0.9f));
  auto* list = go->AddComponent<ConsoleList>();
  // The preview is captured by value, and each row view receives its own copy, so nothing refers
  // to this function's parameter after it returns.
  list->Init(kConsoleListRows, kConsoleListRowHeight, [preview](engine::GameObject* row) { return ConsoleTextRowView::Make(row, preview); });
  return list;
}

engine::Text* ConsoleMakeDetail(engine::Transform* parent, float y) {
  // The list covers x from 16 to 636, so the detail area starts at 652, 16 further on. Subtracting
  // 48 from the remaining width leaves the same margin of 16 at the tab's right edge.
  engine::GameObject* go = consoleui::Rect("Detail", parent, 32 + kConsoleListWidth, y, kConsoleTabWidth - kConsoleListWidth - 48, kConsoleListRowHeight * kConsoleListRows);
  go->AddComponent<engine::Image>()->color(engine::Color(0.1f, 0.11f, 0.14f, 0.9f));
  return consoleui::Label("Text", go->transform(), 10, 8, kConsoleTabWidth - kConsoleListWidth - 68, kConsoleListRowHeight * kConsoleListRows - 16, 20);
}

engine::Toggle* ConsoleMakeFilterToggle(engine::Transform* parent, float x, float y) {
  // The button is made with an empty action because the toggle it has to flip does not exist yet;
  // the real handler is added below.
  engine::GameObject* go = consoleui::Button("FilterToggle", parent, x, y, 120, 44, "Filter", [] {});
  auto* toggle = go->AddComponent<engine::Toggle>();
  engine::Ref<engine::Toggle> ref(toggle);
  if (auto* button = go->GetComponent<engine::Button>())
    button->onClick.Add([ref] {
      if (ref) ref->isOn(!ref->isOn());
    });
  // Set before the controller's Start subscribes, so the tabs open with the filter off and the bar
  // hidden.
  toggle->isOn(false);
  return toggle;
}
}  // namespace

void AddTo(CDebugConsoleKit& kit) {
  const float height = 940;
  {
    engine::GameObject* tab = consoleui::Rect("CommandsTab", kit.TabArea(), 0, 0, kConsoleTabWidth, height);
    // PanelOnVisibilityChanged looks for this canvas on the controller's own object, so both must
    // be on the tab.
    tab->AddComponent<engine::Canvas>();
    auto* control = tab->AddComponent<GameCommandControl>();
    control->Bind(ConsoleMakeList(tab->transform(), 70, [](const ConsoleListItem& i) {
      // The unchecked cast relies on this list receiving its items from GameCommandControl alone,
      // which adds nothing but GameCommandEntry. Putting another kind of item in it would be
      // undefined behaviour.
      return static_cast<const GameCommandEntry&>(i).PathPreview();
    }));
    auto* controller = tab->AddComponent<GameCommandTabController>();
    controller->hierarchyControl = engine::Ref<GameCommandControl>(control);
    controller->filterField = engine::Ref<engine::InputField>(ConsoleMakeInput(tab->transform(), 16, 12, kConsoleListWidth - 180));
    engine::Ref<GameCommandTabController> ref(controller);
    // The field covers x from 16 to 456. The button starts at 470 and, being 166 wide, ends at
    // 636, level with the list's right edge.
    consoleui::Button("SubmitButton", tab->transform(), kConsoleListWidth - 150, 12, 166, 44, "Submit", [ref] {
      if (ref) ref->GameCommandSubmitPressed();
    });
    controller->detailText = engine::Ref<engine::Text>(ConsoleMakeDetail(tab->transform(), 70));
    kit.AddTab("Commands", tab);
  }
  {
    engine::GameObject* tab = consoleui::Rect("LocalizationTab", kit.TabArea(), 0, 0, kConsoleTabWidth, height);
    tab->AddComponent<engine::Canvas>();
    auto* control = tab->AddComponent<LocalizationViewerControl>();
    control->Bind(ConsoleMakeList(tab->transform(), 70, [](const ConsoleListItem& i) {
      return static_cast<const LocalizationViewEntry&>(i).KeyPreview();
    }));
    auto* controller = tab->AddComponent<LocalizationViewerTabController>();
    controller->_localizationViewerControl = engine::Ref<LocalizationViewerControl>(control);
    controller->filterToggle = engine::Ref<engine::Toggle>(ConsoleMakeFilterToggle(tab->transform(), 16, 12));
    // The toggle ends at x = 136 and the bar runs from 150 to 636, again level with the list.
    engine::GameObject* bar = consoleui::Rect("FilterBar", tab->transform(), 150, 12, kConsoleListWidth - 134, 44);
    controller->filterBarContainer = engine::Ref<engine::GameObject>(bar);
    // The field is a child of the bar, so hiding the bar hides it too, and its position counts
    // from the bar's corner.
    controller->filterField = engine::Ref<engine::InputField>(ConsoleMakeInput(bar->transform(), 0, 0, kConsoleListWidth - 134));
    controller->detailText = engine::Ref<engine::Text>(ConsoleMakeDetail(tab->transform(), 70));
    kit.AddTab("Localization", tab);
  }
  {
    engine::GameObject* tab = consoleui::Rect("HierarchyTab", kit.TabArea(), 0, 0, kConsoleTabWidth, height);
    tab->AddComponent<engine::Canvas>();
    auto* control = tab->AddComponent<HierarchyControl>();
    control->Bind(ConsoleMakeList(tab->transform(), 70, [](const ConsoleListItem& i) {
      // As in the other tabs, the cast holds because HierarchyControl fills this list with
      // HierarchyEntry items only.
      return static_cast<const HierarchyEntry&>(i).PathPreview();
    }));
    auto* controller = tab->AddComponent<HierarchyTabController>();
    controller->hierarchyControl = engine::Ref<HierarchyControl>(control);
    controller->filterToggle = engine::Ref<engine::Toggle>(ConsoleMakeFilterToggle(tab->transform(), 16, 12));
    engine::GameObject* bar = consoleui::Rect("FilterBar", tab->transform(), 150, 12, kConsoleListWidth - 134, 44);
    controller->filterBarContainer = engine::Ref<engine::GameObject>(bar);
    controller->filterField = engine::Ref<engine::InputField>(ConsoleMakeInput(bar->transform(), 0, 0, kConsoleListWidth - 134));
    controller->detailText = engine::Ref<engine::Text>(ConsoleMakeDetail(tab->transform(), 70));
    kit.AddTab("Hierarchy", tab);
  }
}

}  // namespace consoletabs
