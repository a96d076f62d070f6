#pragma once
// The console kit's widgets: a virtualised vertical list (items of any kind, one view per visible
// row, a selection that can be switched off) and the base of row views.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Event.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"

namespace engine {
class Text;
}

// An item of a console list; each list keeps items of its own kinds.
class ConsoleListItem {
 public:
  virtual ~ConsoleListItem() = default;
};

// A row of a list: given the item it shows whenever the list scrolls or changes.
class ConsoleRowView : public engine::MonoBehaviour {
 public:
  virtual void SetDataContext(const std::shared_ptr<ConsoleListItem>& data) = 0;
};

class ConsoleList : public engine::MonoBehaviour {
 public:
  using RowFactory = std::function<ConsoleRowView*(engine::GameObject* row)>;
  // Rows of rowHeight under this object; rowFactory adds the view to each row object.
  void Init(int32_t visibleRows, float rowHeight, RowFactory rowFactory);

  void AddItem(std::shared_ptr<ConsoleListItem> item);
  void ClearItems();
  const std::vector<std::shared_ptr<ConsoleListItem>>& Items() const { return items_; }

  // The selected item; setting none clears the selection. Raises onSelected when it changes.
  const std::shared_ptr<ConsoleListItem>& SelectedItem() const { return selected_; }
  void SelectedItem(std::shared_ptr<ConsoleListItem> item);
  // Selects the item shown in that visible row (a press on the row).
  void SelectRow(int32_t row);
  bool EnableSelection = true;
  engine::Event<const std::shared_ptr<ConsoleListItem>&> onSelected;

  // 1 shows the first items, 0 the last ones (the bottom), as a scroll view's vertical position.
  float verticalNormalizedPosition() const { return position_; }
  void verticalNormalizedPosition(float value);
  int32_t FirstVisible() const;
  int32_t VisibleRows() const { return static_cast<int32_t>(rows_.size()); }
  ConsoleRowView* Row(int32_t i) const { return i >= 0 && i < VisibleRows() ? rows_[i].Get() : nullptr; }

  void LateUpdate() override;

 private:
  void Redraw();
  std::vector<std::shared_ptr<ConsoleListItem>> items_;
  std::shared_ptr<ConsoleListItem> selected_;
  std::vector<engine::Ref<ConsoleRowView>> rows_;
  float position_ = 1.0f;
  bool dirty_ = true;
};

// A row view of text items: a label that shows the item's preview, marked when selected.
class ConsoleTextRowView : public ConsoleRowView {
 public:
  using Preview = std::function<std::string(const ConsoleListItem&)>;
  static ConsoleTextRowView* Make(engine::GameObject* row, Preview preview);
  void SetDataContext(const std::shared_ptr<ConsoleListItem>& data) override;
  engine::Text* label() const { return label_.Get(); }
  std::shared_ptr<ConsoleListItem> prevData;

 private:
  engine::Ref<engine::Text> label_;
  Preview preview_;
};

// Building blocks of the console's panels, in the console's own look.
namespace consoleui {
engine::GameObject* Rect(const std::string& name, engine::Transform* parent, float x, float y, float w, float h);
engine::Text* Label(const std::string& name, engine::Transform* parent, float x, float y, float w, float h,
                    float fontSize = 22);
// A button with a label; pressing it raises onClick.
engine::GameObject* Button(const std::string& name, engine::Transform* parent, float x, float y, float w, float h,
                           const std::string& text, std::function<void()> onClick);
}  // namespace consoleui
