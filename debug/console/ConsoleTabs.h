#pragma once
// The console's list tabs: the game-command tab (typed lines kept in a history and run), the
// localisation viewer (the localised texts of the loaded scenes) and the hierarchy tab (the scene
// paths of the active objects). Each is a filterable list with a detail area; they share the list
// mechanics of ConsoleListControl.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "debug/console/ConsoleList.h"
#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"

namespace engine {
class InputField;
class Text;
class Toggle;
class Transform;
}  // namespace engine
class CDebugConsoleKit;

// The first 180 characters (bytes of whole UTF-8 characters) of a text.
std::string ConsolePreview(const std::string& text);

struct GameCommandEntry : ConsoleListItem {
  static constexpr size_t PreviewLength = 180;
  std::string HierarchyPath;
  std::string PathPreview() const { return ConsolePreview(HierarchyPath); }
};

struct LocalizationViewEntry : ConsoleListItem {
  static constexpr size_t PreviewLength = 180;
  std::string LocalizationKey;
  std::string LocalizationKeyPath;
  std::string KeyPreview() const { return ConsolePreview(LocalizationKey); }
};

struct HierarchyEntry : ConsoleListItem {
  static constexpr size_t PreviewLength = 180;
  std::string HierarchyPath;
  std::string PathPreview() const { return ConsolePreview(HierarchyPath); }
};

// The list mechanics the tabs share: the kit list's selection passed on as an entry of the
// control's kind (or none), a scroll to the bottom three frames after start, the bottom position
// remembered across a rebuild, and a stored position applied at the next frame.
class ConsoleListControl : public engine::MonoBehaviour {
 public:
  engine::Ref<ConsoleList> list;
  std::optional<engine::Vector2> scrollPosition;
  std::function<void(std::shared_ptr<ConsoleListItem>)> SelectedItemChanged;
  std::optional<std::string> filter;

  bool EnableSelection() const;
  void EnableSelection(bool value);
  void Bind(ConsoleList* kitList);
  void Start() override;
  void OnEnable() override;
  void Update() override;
  virtual void Refresh() = 0;

 protected:
  virtual bool IsOwnEntry(const ConsoleListItem& item) const = 0;
  void RememberBottom();
  engine::IEnumerator ScrollToBottom();
};

class GameCommandControl : public ConsoleListControl {
 public:
  bool submitlock = false;
  const std::optional<std::string>& Filter() const { return filter; }
  void Filter(std::optional<std::string> value) { filter = std::move(value); }
  // Appends the current line as a history entry; false when there is none to keep.
  bool Submit();
  // The history lasts as long as the tab: a refresh keeps the items.
  void Refresh() override;

 protected:
  bool IsOwnEntry(const ConsoleListItem& item) const override;

 private:
  engine::IEnumerator SubmitTask();
};

class LocalizationViewerControl : public ConsoleListControl {
 public:
  const std::optional<std::string>& Filter() const { return filter; }
  // A different value rebuilds the list.
  void Filter(std::optional<std::string> value);
  // Every active localised text of the loaded scenes whose id holds the filter (ignoring case).
  void Refresh() override;

 protected:
  bool IsOwnEntry(const ConsoleListItem& item) const override;
};

class HierarchyControl : public ConsoleListControl {
 public:
  const std::optional<std::string>& Filter() const { return filter; }
  void Filter(std::optional<std::string> value);
  // The paths of every active object of the loaded scenes, in the engine's order.
  static std::vector<std::string> GetAllHierarchyPath();
  static std::string GetHierarchyPath(const engine::Transform* transform);
  void Refresh() override;

 protected:
  bool IsOwnEntry(const ConsoleListItem& item) const override;
};

// What the three tab controllers share: the canvas shown exactly while the console's panel is, a
// detail label, and the filter bar.
class ConsoleTabController : public engine::MonoBehaviour {
 public:
  static constexpr size_t MaxLength = 2600;
  engine::Ref<engine::Text> detailText;
  engine::Ref<engine::InputField> filterField;
  engine::Ref<engine::Toggle> filterToggle;
  engine::Ref<engine::GameObject> filterBarContainer;
  void PanelOnVisibilityChanged(CDebugConsoleKit* panel, bool shown);
  void OnDestroy() override;

 protected:
  void SubscribePanel();
  void SetDetail(const std::string& text);

 private:
  int panelHandler_ = 0;
};

class GameCommandTabController : public ConsoleTabController {
 public:
  engine::Ref<GameCommandControl> hierarchyControl;
  void Start() override;
  // Keeps the typed line in the history, runs it, and empties the input.
  void GameCommandSubmitPressed();
  void FilterValueChanged(const std::string& text);
  void GameCommandEndEdit(const std::string&) {}
  void FilterToggleValueChanged(bool on);
  void HierarchySelectedItemChanged(const std::shared_ptr<ConsoleListItem>& item);
};

class LocalizationViewerTabController : public ConsoleTabController {
 public:
  engine::Ref<LocalizationViewerControl> _localizationViewerControl;
  void Start() override;
  void FilterValueChanged(const std::string& text);
  void FilterToggleValueChanged(bool on);
  void LocalizationSelectedItemChanged(const std::shared_ptr<ConsoleListItem>& item);
};

class HierarchyTabController : public ConsoleTabController {
 public:
  engine::Ref<HierarchyControl> hierarchyControl;
  void Start() override;
  void FilterValueChanged(const std::string& text);
  void FilterToggleValueChanged(bool on);
  void HierarchySelectedItemChanged(const std::shared_ptr<ConsoleListItem>& item);
  void PopulateFullPathArea(const HierarchyEntry* entry);
};

namespace consoletabs {
// Builds the three tabs into the console and registers them ("Commands", "Localization",
// "Hierarchy").
void AddTo(CDebugConsoleKit& kit);
}  // namespace consoletabs
