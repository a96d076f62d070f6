/*
 * Builds the console's panel, tab bar and two built-in tabs in code, and keeps them up to date.
 * Log entries go from the engine's log handler into a locked inbox; Update moves them into a
 * bounded line buffer and copies the newest ones to a fixed set of labels. Tabs are switched by
 * name, and a dirty flag puts off drawing the log until its tab is the chosen one. Option lines
 * are drawn when a container is added or the options tab is shown, not every frame.
 */
#include "debug/console/CDebugConsoleKit.h"

#include <algorithm>

#include "debug/console/ConsoleList.h"
#include "engine/base/Debug.h"
#include "engine/input/InputControl.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Keyboard.h"
#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace {
engine::Ref<CDebugConsoleKit> g_consoleKit;

constexpr float kConsolePanelHeight = 1000;
constexpr float kConsoleTabBarHeight = 56;
constexpr int32_t kConsoleVisibleLines = 32;
constexpr float kConsoleLineHeight = 28;

engine::Color ConsoleTabColour(bool chosen) {
  return chosen ? engine::Color(0.35f, 0.45f, 0.65f, 1) : engine::Color(0.25f, 0.27f, 0.32f, 1);
}
}  // namespace

// A second call builds nothing: it applies the wanted visibility to the existing console and
// returns it.
CDebugConsoleKit* CDebugConsoleKit::Create(bool shown) {
  if (CDebugConsoleKit* kit = Instance()) {
    kit->SetVisible(shown);
    return kit;
  }
  engine::GameObject* root = engine::GameObject::CreateUI("DebugConsole");
  engine::Object::DontDestroyOnLoad(root);
  auto* canvas = root->AddComponent<engine::Canvas>();
  canvas->sortingOrder(kSortingOrder);
  auto* scaler = root->AddComponent<engine::CanvasScaler>();
  scaler->uiScaleMode(engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
  scaler->referenceResolution({kWidth, kHeight});
  auto* kit = root->AddComponent<CDebugConsoleKit>();
  g_consoleKit = engine::Ref<CDebugConsoleKit>(kit);
  kit->Build();
  kit->SetVisible(shown);
  return kit;
}

CDebugConsoleKit* CDebugConsoleKit::Instance() { return g_consoleKit.Get(); }

void CDebugConsoleKit::Build() {
  // The handler only appends under the lock. Splitting lines and writing labels is left to Update.
  handler_ = engine::Debug::AddHandler([inbox = inbox_](const engine::LogEntry& entry) {
    std::lock_guard<std::mutex> lock(inbox->mutex);
    inbox->lines.push_back(entry.message);
  });
  engine::GameObject* panel = consoleui::Rect("Panel", transform(), 0, 0, kWidth, kConsolePanelHeight);
  panel->AddComponent<engine::Image>()->color(engine::Color(0.05f, 0.06f, 0.08f, 0.88f));
  panel_ = engine::Ref<engine::GameObject>(panel);
  tabBar_ = engine::Ref<engine::GameObject>(consoleui::Rect("TabBar", panel->transform(), 0, 0, kWidth, kConsoleTabBarHeight));
  tabArea_ = engine::Ref<engine::GameObject>(
      consoleui::Rect("TabArea", panel->transform(), 0, kConsoleTabBarHeight, kWidth, kConsolePanelHeight - kConsoleTabBarHeight));

  // The labels fit the tab: 32 lines of 28 plus the top margin of 8 end at 904, and the area is
  // 1000 - 56 = 944 high.
  engine::GameObject* log = consoleui::Rect("LogTab", TabArea(), 0, 0, kWidth, kConsolePanelHeight - kConsoleTabBarHeight);
  for (int32_t i = 0; i < kConsoleVisibleLines; ++i)
    logLabels_.emplace_back(consoleui::Label("Line" + std::to_string(i), log->transform(), 16,
                                             8 + kConsoleLineHeight * static_cast<float>(i), kWidth - 32, kConsoleLineHeight, 20));
  AddTab("Log", log);

  engine::GameObject* options = consoleui::Rect("OptionsTab", TabArea(), 0, 0, kWidth, kConsolePanelHeight - kConsoleTabBarHeight);
  for (int32_t i = 0; i < kConsoleVisibleLines; ++i)
    optionLabels_.emplace_back(consoleui::Label("Line" + std::to_string(i), options->transform(), 16,
                                                8 + kConsoleLineHeight * static_cast<float>(i), kWidth - 32, kConsoleLineHeight, 20));
  AddTab("Options", options);
  // Must follow both AddTab calls, since ShowTab ignores names it does not know. Until here no tab
  // is current, so both contents are inactive.
  ShowTab("Log");
}

void CDebugConsoleKit::OnDestroy() {
  if (handler_) engine::Debug::RemoveHandler(handler_);
  // Zero marks the handler as removed, so the destructor does not remove it a second time.
  handler_ = 0;
}

CDebugConsoleKit::~CDebugConsoleKit() {
  if (handler_) engine::Debug::RemoveHandler(handler_);
}

void CDebugConsoleKit::SetVisible(bool visible) {
  // Done before the comparison on purpose: visible_ starts as false, so Create(false) changes no
  // state and raises no event, yet the new panel still has to be hidden.
  if (panel_) panel_->SetActive(visible);
  if (visible == visible_) return;
  visible_ = visible;
  onVisibilityChanged.Invoke(this, visible);
}

engine::Transform* CDebugConsoleKit::TabArea() const { return tabArea_ ? tabArea_->transform() : transform(); }

// Adds a tab without switching to it and lays out the whole bar again. Null content is ignored.
// Names are not checked for duplicates: ShowTab would show both contents, while TabContent returns
// the first.
void CDebugConsoleKit::AddTab(const std::string& name, engine::GameObject* content) {
  if (!content) return;
  engine::GameObject* button = consoleui::Button("Tab" + name, tabBar_ ? tabBar_->transform() : transform(), 0, 6, 147,
                                                 kConsoleTabBarHeight - 12, name, [this, name] { ShowTab(name); });
  tabs_.push_back({name, engine::Ref<engine::GameObject>(content), engine::Ref<engine::GameObject>(button)});
  // The buttons share the bar: narrower as tabs are added, so the last one stays on the panel.
  const float step = std::min(153.0f, (kWidth - 6) / static_cast<float>(tabs_.size()));
  // Up to seven tabs keep the full step of 153. With eight it is 1074 / 8 = 134.25, and with
  // seventeen about 63.2, where the last button starts near 1016.8, is about 57.2 wide and ends at
  // 1074, inside the 1080 panel. Earlier buttons must move too, so every one is placed again.
  for (size_t i = 0; i < tabs_.size(); ++i) {
    engine::GameObject* b = tabs_[i].button.Get();
    auto* rect = b ? b->GetComponent<engine::RectTransform>() : nullptr;
    if (!rect) continue;
    rect->anchoredPosition(engine::Vector2(6 + step * static_cast<float>(i), -6));
    rect->sizeDelta(engine::Vector2(step - 6, kConsoleTabBarHeight - 12));
    if (engine::Transform* label = b->transform()->Find("Text"))
      if (auto* labelRect = dynamic_cast<engine::RectTransform*>(label)) {
        // The label stays 16 narrower than its button.
        labelRect->sizeDelta(engine::Vector2(step - 22, kConsoleTabBarHeight - 20));
        // A narrower button takes a smaller type, so names such as "Localization" still fit.
        if (auto* text = label->gameObject()->GetComponent<engine::Text>())
          text->fontSize(step >= 153.0f ? 22.0f : step >= 130.0f ? 17.0f : 15.0f);
      }
  }
  // The new content is shown only if its name is already the current one.
  content->SetActive(name == current_);
}

void CDebugConsoleKit::ShowTab(const std::string& name) {
  const bool known = std::any_of(tabs_.begin(), tabs_.end(), [&name](const Tab& t) { return t.name == name; });
  // An unknown name leaves the current tab as it is.
  if (!known) return;
  current_ = name;
  for (const Tab& t : tabs_) {
    if (t.content) t.content->SetActive(t.name == name);
    if (t.button)
      if (auto* image = t.button->GetComponent<engine::Image>()) image->color(ConsoleTabColour(t.name == name));
  }
  // Option values are read afresh here, as a changed value does not trigger a redraw by itself.
  if (name == "Options") RedrawOptions();
  // The log may have grown while another tab was chosen, so the next Update draws it again.
  logDirty_ = true;
}

engine::GameObject* CDebugConsoleKit::TabContent(const std::string& name) const {
  for (const Tab& t : tabs_)
    if (t.name == name) return t.content.Get();
  return nullptr;
}

std::vector<std::string> CDebugConsoleKit::TabNames() const {
  std::vector<std::string> names;
  for (const Tab& t : tabs_) names.push_back(t.name);
  return names;
}

void CDebugConsoleKit::AddOptionContainer(IConsoleOptions* options) {
  // Null and already registered containers are dropped. The kit keeps the bare pointer and does
  // not own it, so a container must outlive its use here.
  if (!options || std::find(options_.begin(), options_.end(), options) != options_.end()) return;
  options_.push_back(options);
  RedrawOptions();
}

std::vector<std::string> CDebugConsoleKit::LogLines() const { return {log_.begin(), log_.end()}; }

// Reads the labels, not the buffer. Empty labels are skipped, and so are blank log lines.
std::vector<std::string> CDebugConsoleKit::ShownLogLines() const {
  std::vector<std::string> out;
  for (const auto& l : logLabels_)
    if (l && !l->text().empty()) out.push_back(l->text());
  return out;
}

std::vector<std::string> CDebugConsoleKit::ShownOptionLines() const {
  std::vector<std::string> out;
  for (const auto& l : optionLabels_)
    if (l && !l->text().empty()) out.push_back(l->text());
  return out;
}

void CDebugConsoleKit::DrainLog() {
  std::vector<std::string> taken;
  {
    // The lock is held just for the swap, so threads that log are not kept waiting while the lines
    // are split.
    std::lock_guard<std::mutex> lock(inbox_->mutex);
    taken.swap(inbox_->lines);
  }
  for (const std::string& message : taken) {
    // One entry may hold several lines (a command's answer ends with its own line break).
    size_t start = 0;
    // The bound includes size() so that the text after a final line break is looked at too; it is
    // empty and adds nothing. "a\n\nb\n" gives "a", an empty line and "b".
    while (start <= message.size()) {
      const size_t end = message.find('\n', start);
      const std::string line = message.substr(start, end == std::string::npos ? std::string::npos : end - start);
      if (end == std::string::npos) {
        if (!line.empty()) log_.push_back(line);
        break;
      }
      log_.push_back(line);
      start = end + 1;
    }
    logDirty_ = true;
  }
  while (log_.size() > kLogLines) log_.pop_front();
}

void CDebugConsoleKit::RedrawLog() {
  logDirty_ = false;
  const size_t first = log_.size() > logLabels_.size() ? log_.size() - logLabels_.size() : 0;
  for (size_t i = 0; i < logLabels_.size(); ++i)
    if (engine::Text* t = logLabels_[i].Get()) t->text(first + i < log_.size() ? log_[first + i] : std::string());
}

// Each container gives a heading and its entries. Labels beyond the last line are cleared; lines
// beyond the last label are not shown.
void CDebugConsoleKit::RedrawOptions() {
  std::vector<std::string> lines;
  for (const IConsoleOptions* o : options_) {
    lines.push_back("[" + o->GroupName() + "]");
    const auto entries = o->Options();
    if (entries.empty()) lines.push_back("  (no options)");
    for (const auto& [optionName, value] : entries) lines.push_back("  " + optionName + ": " + value);
  }
  for (size_t i = 0; i < optionLabels_.size(); ++i)
    if (engine::Text* t = optionLabels_[i].Get()) t->text(i < lines.size() ? lines[i] : std::string());
}

// Keeps running while the console is hidden, because SetVisible switches off the panel and not the
// kit's own object. That lets the key bring the panel back, and the inbox is emptied whichever tab
// is chosen.
void CDebugConsoleKit::Update() {
  if (engine::InputControl* key = engine::InputSystem::keyboard().TryGetControl("backquote"))
    if (key->wasPressedThisFrame()) SetVisible(!visible_);
  DrainLog();
  if (logDirty_ && current_ == "Log") RedrawLog();
}
