/*
 * Fills a virtualised list with groups of numbers and gives each outer item a grid for its group.
 * Start hands the models to the outer layout, which can ask each model for the size of its slot.
 * An outer item that receives a model finds or builds its own grid, connects it to the shared pool
 * and passes the numbers on as child models, which the inner items turn into text.
 */
#include "debug/tests/NestedScrollViewTest.h"

#include <string>

#include "core/base/CLog.h"
#include "core/text/CompositeFormat.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/Text.h"

void ChildScrollViewItem::OnSetData(const std::shared_ptr<ChildScrollViewItemData>& model, int32_t) {
  // A null model clears the text, so a reused item does not keep the number it showed before.
  if (auto* t = Name.Get()) t->text(model ? std::to_string(model->Name) : std::string());
}

engine::Vector2 NestedScrollViewItemData::CustomSlotSize(int32_t, engine::Vector2) const {
  const int32_t count = static_cast<int32_t>(Ids.size());
  // Rounds up to whole rows: 4 numbers give (4 + 3) / 4 = 1, 5 give 8 / 4 = 2, and none give 3 / 4
  // = 0.
  const int32_t rows = (count + kColumns - 1) / kColumns;
  return {kWidth, kRowHeight * static_cast<float>(rows)};
}

void NestedScrollViewItem::OnBecomeInvisible() {
  // The tab's test counts these lines by their wording, so text and format must change together
  // with it.
  CLog::L(CLog::LogLevel::Debug, CompositeFormat::Format(kInvisibleFormat, ItemId, "NestedScrollViewItem"));
}

::ChildScrollViewLayout* NestedScrollViewItem::OwnInnerLayout() {
  ::ChildScrollViewLayout* inner = ChildScrollViewLayout.Get();
  // The parent check turns away a grid that lies in another item; without it two outer items would
  // write their numbers into the same grid.
  if (inner && inner->transform()->IsChildOf(transform())) return inner;
  // The inner view: a viewport over the whole item and a grid 500 wide anchored at its top left.
  engine::GameObject* viewport = engine::GameObject::CreateUI("InnerViewport", transform());
  auto* vrt = viewport->GetComponent<engine::RectTransform>();
  // Anchors in opposite corners with a zero size delta make the viewport take on the item's size,
  // so it grows with the slot.
  vrt->anchorMin({0, 0});
  vrt->anchorMax({1, 1});
  vrt->sizeDelta({0, 0});
  vrt->anchoredPosition({0, 0});
  engine::GameObject* content = engine::GameObject::CreateUI("InnerContent", viewport->transform());
  auto* crt = content->GetComponent<engine::RectTransform>();
  crt->anchorMin({0, 1});
  crt->anchorMax({0, 1});
  // With the pivot at the top as well, added rows extend the grid downwards and the first row
  // stays in place.
  crt->pivot({0, 1});
  crt->sizeDelta({NestedScrollViewItemData::kWidth, NestedScrollViewItemData::kRowHeight});
  crt->anchoredPosition({0, 0});
  inner = content->AddComponent<::ChildScrollViewLayout>();
  inner->Viewport = engine::Ref<engine::RectTransform>(vrt);
  inner->UseItemPoolManager = true;
  // The shared pool's template serves every inner grid; it belongs to none of them.
  inner->DoNotAddPrefabToPool = true;
  if (auto* manager = ChildScrollViewItemManager.Get()) inner->Prefab = manager->Prefab;
  ChildScrollViewLayout = engine::Ref<::ChildScrollViewLayout>(inner);
  return inner;
}

void NestedScrollViewItem::OnSetData(const std::shared_ptr<NestedScrollViewItemData>& model, int32_t) {
  ::ChildScrollViewLayout* inner = OwnInnerLayout();
  // Set before SetData, so that the pool is known by the time the grid needs items for its slots.
  inner->ItemPoolManager = engine::Ref<CUI_ScollViewItemPoolManagerBase>(ChildScrollViewItemManager.Get());
  std::vector<std::shared_ptr<ChildScrollViewItemData>> children;
  if (model) {
    children.reserve(model->Ids.size());
    for (int32_t id : model->Ids) {
      auto child = std::make_shared<ChildScrollViewItemData>();
      child->Name = id;
      children.push_back(std::move(child));
    }
  }
  // Also called with an empty list when the model is null, so a reused outer item drops the
  // numbers of its last group.
  inner->SetData(children);
}

std::vector<std::shared_ptr<NestedScrollViewItemData>> NestedScrollViewTest::Models() {
  // How many numbers each model holds; together they count 1 to 100 once.
  static constexpr int32_t kCounts[] = {4, 16, 6, 14, 1, 19, 10, 2, 3, 25};
  std::vector<std::shared_ptr<NestedScrollViewItemData>> models;
  // Runs on across the models: the first gets 1 to 4, the second 5 to 20, and the last 76 to 100.
  int32_t next = 1;
  for (int32_t count : kCounts) {
    auto model = std::make_shared<NestedScrollViewItemData>();
    for (int32_t i = 0; i < count; ++i) model->Ids.push_back(next++);
    models.push_back(std::move(model));
  }
  return models;
}

void NestedScrollViewTest::Start() {
  // The tab's builder assigns the layout after adding this component, so the fill has to wait for
  // Start.
  if (auto* l = layout.Get()) l->SetData(Models());
}

CLIENT_REGISTER_COMPONENT(ChildScrollViewItem);
CLIENT_REGISTER_COMPONENT(ChildScrollViewLayout);
CLIENT_REGISTER_COMPONENT(ChildScrollViewItemManager);
CLIENT_REGISTER_COMPONENT(NestedScrollViewItem);
CLIENT_REGISTER_COMPONENT(NestedScrollViewLayout);
CLIENT_REGISTER_COMPONENT(NestedScrollViewTest);
