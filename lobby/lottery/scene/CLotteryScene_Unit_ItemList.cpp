#include "lobby/lottery/scene/CLotteryScene_Unit_ItemList.h"

#include <algorithm>
#include <cmath>

#include "core/math/CMath.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/Time.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/Text.h"
#include "lobby/pages/TemplateViews.h"
#include "services/CLocalizationManager.h"

CLIENT_REGISTER_COMPONENT(CLotteryScene_Unit_ItemListItem);
CLIENT_REGISTER_COMPONENT(CLotteryScene_Unit_ItemList);

// ---- Item

void CLotteryScene_Unit_ItemListItem::BindViews() {
  engine::Transform* root = transform();
  TemplateViews::Bind(Name, root, "Name");
  TemplateViews::BindObject(NewObject, root, "New");
  TemplateViews::Bind(BreakLevel, root, "BreakLevel");
}

void CLotteryScene_Unit_ItemListItem::SetUp(CUI_ItemListItemData data) {
  BindViews();
  _data = std::move(data);
  if (engine::Text* name = Name.Get()) {
    // A unit the texts lack (only a faulty reply names one) shows its id.
    std::string shown = CLocalizationManager::GetString(std::vector<std::string>{"Unit", _data.unitId, "Name"});
    if (shown.empty() || shown == "Unit." + _data.unitId + ".Name") shown = _data.unitId;
    name->text(shown);
  }
  if (engine::GameObject* mark = NewObject.Get()) mark->SetActive(_data.isNew);
  if (engine::Text* level = BreakLevel.Get()) {
    level->text("");
    level->gameObject()->SetActive(!_data.isNew);
  }
}

std::string CLotteryScene_Unit_ItemListItem::ShownBreakLevel() const {
  const engine::Text* level = BreakLevel.Get();
  return level && level->gameObject()->activeSelf() ? level->text() : std::string();
}

void CLotteryScene_Unit_ItemListItem::PlayAnimation(float delay) {
  StopAllCoroutines();
  transform()->localScale(engine::Vector3(0.0f, 0.0f, 0.0f));
  StartCoroutine(Anim(delay));
}

engine::IEnumerator CLotteryScene_Unit_ItemListItem::Anim(float delay) {
  if (delay > 0.0f) co_yield engine::WaitForSeconds(delay);
  // The item grows in over half a second.
  for (float t = 0.0f; t < 1.0f; t += engine::Time::deltaTime() / 0.5f) {
    transform()->localScale(engine::Vector3(t, t, t));
    co_yield nullptr;
  }
  transform()->localScale(engine::Vector3(1.0f, 1.0f, 1.0f));
  if (_data.isNew) co_return;
  // An owned unit shows the level it had, then the level the draw raised it to.
  if (engine::Text* level = BreakLevel.Get()) level->text(CMath::toRomanSafe(_data.fromBreakLevel));
  co_yield engine::WaitForSeconds(1.5f);
  if (engine::Text* level = BreakLevel.Get()) level->text(CMath::toRomanSafe(_data.toBreakLevel));
}

// ---- List

CLotteryScene_Unit_ItemList::Layout CLotteryScene_Unit_ItemList::ComputeLayout(int32_t n, engine::Vector2 cell, int32_t maxRow,
                                                                               int32_t columnCountWithZeroSpacing,
                                                                               float columnSpacingPerDistanceFromZero) {
  Layout out;
  const int32_t rows = std::max(maxRow, 1);
  const float a = std::ceil(static_cast<float>(std::max(n, 0)) / static_cast<float>(rows));
  out.columns = static_cast<int32_t>(a);
  const float gap = columnSpacingPerDistanceFromZero * (static_cast<float>(columnCountWithZeroSpacing) - a);
  // An empty list has no columns and so no gaps between them.
  const float width = cell.x * a + (a >= 1.0f ? gap * (a - 1.0f) : 0.0f);
  out.size = engine::Vector2(width, cell.y * static_cast<float>(rows));
  out.spacing = engine::Vector2(gap, 0.0f);
  return out;
}

void CLotteryScene_Unit_ItemList::Collect() {
  if (!items_.empty()) return;
  engine::Transform* root = transform();
  for (int i = 0; i < root->childCount(); ++i)
    if (auto* item = root->GetChild(i)->gameObject()->GetComponent<CLotteryScene_Unit_ItemListItem>())
      items_.emplace_back(item);
}

void CLotteryScene_Unit_ItemList::SetItems(std::vector<CLotteryScene_Unit_ItemListItem::CUI_ItemListItemData> entries) {
  Collect();
  std::erase_if(items_, [](const engine::Ref<CLotteryScene_Unit_ItemListItem>& r) { return !r; });
  if (items_.empty()) {
    if (!entries.empty()) engine::Debug::LogError("CLotteryScene_Unit_ItemList: the list has no item to show the units with");
    count_ = 0;
    return;
  }
  while (items_.size() < entries.size()) {
    auto* copy = engine::Object::Instantiate(items_.front().Get(), transform());
    items_.emplace_back(copy);
  }
  count_ = static_cast<int32_t>(entries.size());
  for (size_t i = 0; i < items_.size(); ++i) {
    CLotteryScene_Unit_ItemListItem* item = items_[i].Get();
    if (i < entries.size()) item->SetUp(std::move(entries[i]));
    item->gameObject()->SetActive(false);
  }
  RecalculateLayout();
}

void CLotteryScene_Unit_ItemList::RecalculateLayout() {
  const engine::Vector2 cell(cellWidth, cellHeight);
  const Layout layout = ComputeLayout(count_, cell, maxRow, columnCountWithZeroSpacing, columnSpacingPerDistanceFromZero);
  if (auto* rect = dynamic_cast<engine::RectTransform*>(transform())) rect->sizeDelta(layout.size);
  if (layout.columns < 1) return;
  // Rows fill first, from the top left, each cell centred on its place.
  for (int32_t i = 0; i < count_ && i < static_cast<int32_t>(items_.size()); ++i) {
    CLotteryScene_Unit_ItemListItem* item = items_[static_cast<size_t>(i)].Get();
    if (!item) continue;
    const int32_t col = i % layout.columns, row = i / layout.columns;
    const float x = -layout.size.x * 0.5f + cell.x * 0.5f + static_cast<float>(col) * (cell.x + layout.spacing.x);
    const float y = layout.size.y * 0.5f - cell.y * 0.5f - static_cast<float>(row) * cell.y;
    item->transform()->localPosition(engine::Vector3(x, y, 0.0f));
  }
}
