#pragma once
// The console's flag and item tabs: every game-progress flag, and every item of the item table
// grouped by type, each in a row that shows how many the player holds. They only show counts: a
// count typed into a row is never written anywhere.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"

namespace engine {
class Button;
class InputField;
class Text;
}  // namespace engine
class CDebugConsoleKit;
class CItemData;

// The kit's integer spinner: an input field limited to whole numbers between its limits.
class ConsoleNumberSpinner : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::InputField> field;
  int64_t minimum = INT32_MIN, maximum = INT32_MAX;
  bool interactable = true;
  // Steps the shown value by delta, within the limits (the number buttons).
  void Step(int64_t delta);
};

// A titled group of rows.
class ConsoleCategoryGroup : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::Text> header;
  bool selectionMode = true;
  void Header(const std::string& text);
};

// What a flag row and an item row share.
class ConsoleCountRow : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::Text> Title;
  engine::Ref<ConsoleNumberSpinner> NumberSpinner;
  engine::Ref<engine::Button> UpNumberButton, DownNumberButton;
  int32_t _refreshPerFrame = 30;
  bool _hasStarted = false;
  std::string _lastValue;
  int32_t _prevValue = 0;

  void Refresh();
  void Start() override;
  void OnEnable() override;
  void Update() override;

 protected:
  virtual const std::string* BoundId() const = 0;
  virtual int32_t ReadCount() const = 0;
  void SetUpSpinner();

 private:
  void TypedValue(const std::string& text);
};

class FlagControl : public ConsoleCountRow {
 public:
  std::optional<std::string> _flag;
  void Bind(const std::string& flag);

 protected:
  const std::string* BoundId() const override { return _flag ? &*_flag : nullptr; }
  int32_t ReadCount() const override;
};

class ItemControl : public ConsoleCountRow {
 public:
  std::optional<std::string> _itemId;
  void Bind(const CItemData& item);

 protected:
  const std::string* BoundId() const override { return _itemId ? &*_itemId : nullptr; }
  int32_t ReadCount() const override;
};

class FlagEditorTabController : public engine::MonoBehaviour {
 public:
  struct CategoryInstance {
    std::vector<engine::Ref<FlagControl>> FlagControls;
    engine::Ref<ConsoleCategoryGroup> CategoryGroup;
  };
  engine::Ref<engine::GameObject> _contentContainer;
  std::vector<CategoryInstance> _categories;
  std::vector<std::string> _allFlags;
  std::vector<engine::Ref<FlagControl>> _flagControls;

  void Start() override;
  // A tab that found nothing to list at its start (the design data was not loaded yet) lists it
  // once the data is there.
  void Update() override;
  void OnDestroy() override;
  void RefreshFlagList();
  void PanelOnVisibilityChanged(CDebugConsoleKit* panel, bool shown);

 private:
  void Populate();
  int panelHandler_ = 0;
};

class ItemEditorTabController : public engine::MonoBehaviour {
 public:
  struct CategoryInstance {
    std::vector<engine::Ref<ItemControl>> ItemControls;
    engine::Ref<ConsoleCategoryGroup> CategoryGroup;
  };
  engine::Ref<engine::GameObject> _contentContainer;
  std::map<std::string, CategoryInstance> _categories;
  std::vector<std::shared_ptr<CItemData>> _allItems;
  std::set<std::string> _allItemCategories;
  std::vector<engine::Ref<ItemControl>> _itemControls;

  void Start() override;
  // A tab that found nothing to list at its start (the design data was not loaded yet) lists it
  // once the data is there.
  void Update() override;
  void OnDestroy() override;
  void RefreshFlagList();
  void PanelOnVisibilityChanged(CDebugConsoleKit* panel, bool shown);

 private:
  void Populate();
  int panelHandler_ = 0;
};

namespace consoletabs {
// Adds the "Flags" and "Items" tabs.
void AddCountTabsTo(CDebugConsoleKit& kit);
// Lays the groups and rows of a tab's content out in columns from the top left, as many columns as
// the width holds, each at least the height tall and as long as the rows need; the content takes
// the height of its longest column, so that the tab's scroll view reaches every row.
void LayOutRows(engine::Transform* content, float width, float height);
// The tab's area as a masked scroll view over its content, which scrolls up and down.
void MakeScrollable(engine::GameObject* tab, engine::GameObject* content);
}  // namespace consoletabs
