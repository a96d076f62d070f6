/*
 * Shows a list of any length through a fixed set of row objects. Init builds the rows, and a press
 * on one goes through SelectRow to SelectedItem, which raises onSelected. Changes to the items,
 * the selection or the scroll position just set dirty_; LateUpdate then calls Redraw, which hands
 * the visible items to the row views. ConsoleTextRowView is the row view for text, and the
 * consoleui helpers place objects by their top left corner.
 */
#include "debug/console/ConsoleList.h"

#include <algorithm>
#include <cmath>

#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace consoleui {

engine::GameObject* Rect(const std::string& name, engine::Transform* parent, float x, float y, float w, float h) {
  engine::GameObject* go = engine::GameObject::CreateUI(name, parent);
  auto* rect = go->GetComponent<engine::RectTransform>();
  rect->anchorMin(engine::Vector2(0, 1));
  rect->anchorMax(engine::Vector2(0, 1));
  rect->pivot(engine::Vector2(0, 1));
  rect->sizeDelta(engine::Vector2(w, h));
  // Callers measure y downwards from the parent's top, while the anchored position grows upwards,
  // so y = 70 becomes -70.
  rect->anchoredPosition(engine::Vector2(x, -y));
  return go;
}

engine::Text* Label(const std::string& name, engine::Transform* parent, float x, float y, float w, float h, float fontSize) {
  auto* text = Rect(name, parent, x, y, w, h)->AddComponent<engine::Text>();
  text->fontSize(fontSize);
  text->color(engine::Color(0.92f, 0.92f, 0.92f, 1));
  text->raycastTarget(false);
  // Log lines and ids are shown as they are, never read as markup.
  text->supportRichText(false);
  return text;
}

engine::GameObject* Button(const std::string& name, engine::Transform* parent, float x, float y, float w, float h,
                           const std::string& text, std::function<void()> onClick) {
  engine::GameObject* go = Rect(name, parent, x, y, w, h);
  go->AddComponent<engine::Image>()->color(engine::Color(0.25f, 0.27f, 0.32f, 1));
  auto* button = go->AddComponent<engine::Button>();
  button->onClick.Add(std::move(onClick));
  // The font shrinks with the button: a height of 44 gives 22, a height of 30 gives 20.
  Label("Text", go->transform(), 8, 4, w - 16, h - 8, std::min(22.0f, h - 10))->text(text);
  return go;
}

}  // namespace consoleui

void ConsoleList::Init(int32_t visibleRows, float rowHeight, RowFactory rowFactory) {
  for (auto& r : rows_)
    if (r) engine::Object::Destroy(r->gameObject());
  rows_.clear();
  const auto* own = gameObject()->GetComponent<engine::RectTransform>();
  const float width = own ? own->sizeDelta().x : 600.0f;
  for (int32_t i = 0; i < visibleRows; ++i) {
    engine::GameObject* row = consoleui::Rect("Row" + std::to_string(i), transform(), 0, rowHeight * static_cast<float>(i),
                                              width, rowHeight);
    row->AddComponent<engine::Image>()->color(engine::Color(0, 0, 0, 0));
    ConsoleRowView* view = rowFactory(row);
    auto* button = row->AddComponent<engine::Button>();
    // The row number is bound, not an item, because scrolling changes which item the row shows.
    button->onClick.Add([this, i] { SelectRow(i); });
    rows_.emplace_back(view);
  }
  dirty_ = true;
}

// The scroll position is a fraction, so a list at 0 still shows its end after an item is added.
void ConsoleList::AddItem(std::shared_ptr<ConsoleListItem> item) {
  items_.push_back(std::move(item));
  dirty_ = true;
}

void ConsoleList::ClearItems() {
  items_.clear();
  SelectedItem(nullptr);
  dirty_ = true;
}

void ConsoleList::SelectedItem(std::shared_ptr<ConsoleListItem> item) {
  if (item == selected_) return;
  // Stored before the event is raised, so a handler that reads SelectedItem() gets the new item.
  selected_ = std::move(item);
  dirty_ = true;
  onSelected.Invoke(selected_);
}

void ConsoleList::SelectRow(int32_t row) {
  if (!EnableSelection) return;
  const int32_t index = FirstVisible() + row;
  if (row < 0 || index >= static_cast<int32_t>(items_.size())) return;
  SelectedItem(items_[static_cast<size_t>(index)]);
}

void ConsoleList::verticalNormalizedPosition(float value) {
  position_ = std::clamp(value, 0.0f, 1.0f);
  dirty_ = true;
}

int32_t ConsoleList::FirstVisible() const {
  const int32_t hidden = std::max<int32_t>(0, static_cast<int32_t>(items_.size()) - VisibleRows());
  // With 100 items, 28 rows and position 0.25, hidden is 72 and the first item is 0.75 * 72 = 54.
  // When the items fit, hidden is 0 and so is the result.
  return static_cast<int32_t>(std::lround((1.0f - position_) * static_cast<float>(hidden)));
}

void ConsoleList::LateUpdate() {
  if (dirty_) Redraw();
}

void ConsoleList::Redraw() {
  // Cleared first, so a change made by a view during the loop is drawn by the next LateUpdate.
  dirty_ = false;
  const int32_t first = FirstVisible();
  for (int32_t i = 0; i < VisibleRows(); ++i) {
    ConsoleRowView* view = rows_[static_cast<size_t>(i)].Get();
    if (!view) continue;
    const int32_t index = first + i;
    const bool has = index < static_cast<int32_t>(items_.size());
    // With 10 items and 28 rows, rows 10 to 27 are switched off.
    view->gameObject()->SetActive(has);
    if (!has) continue;
    const auto& item = items_[static_cast<size_t>(index)];
    view->SetDataContext(item);
    if (auto* image = view->gameObject()->GetComponent<engine::Image>())
      image->color(item == selected_ ? engine::Color(0.3f, 0.45f, 0.7f, 0.6f) : engine::Color(0, 0, 0, 0));
  }
}

ConsoleTextRowView* ConsoleTextRowView::Make(engine::GameObject* row, Preview preview) {
  auto* view = row->AddComponent<ConsoleTextRowView>();
  const auto* rect = row->GetComponent<engine::RectTransform>();
  const engine::Vector2 size = rect ? rect->sizeDelta() : engine::Vector2(600, 28);
  view->label_ = engine::Ref<engine::Text>(consoleui::Label("Preview", row->transform(), 6, 2, size.x - 12, size.y - 4,
                                                             std::min(20.0f, size.y - 6)));
  view->preview_ = std::move(preview);
  return view;
}

void ConsoleTextRowView::SetDataContext(const std::shared_ptr<ConsoleListItem>& data) {
  // An item already shown is not formatted again, so a text changed in place needs a new item to
  // appear. prevData also keeps the old item alive, so no new one can take its address and pass
  // for it.
  if (data == prevData) return;
  prevData = data;
  if (label_ && data && preview_) label_->text(preview_(*data));
}
