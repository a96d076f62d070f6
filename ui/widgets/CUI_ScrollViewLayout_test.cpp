#include "ui/widgets/CUI_ScrollViewLayout.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Debug.h"
#include "engine/object/GameObject.h"
#include "engine/testing/EngineFixture.h"
#include "engine/ui/Canvas.h"
#include "ui/widgets/CUI_ScollViewItemPoolManager.h"

namespace {

using engine::GameObject;
using engine::Vector2;

struct NumberModel : BaseItemModel {
  explicit NumberModel(int v) : value(v) {}
  int value;
};

class NumberItem : public engine::Cloneable<NumberItem, BaseScrollViewItem<NumberModel>> {
 public:
  int shown = -1;

 protected:
  void OnSetData(const std::shared_ptr<NumberModel>& model, int32_t) override { shown = model ? model->value : -1; }
};

class NumberList : public engine::Cloneable<NumberList, CUI_ScrollViewLayout<NumberItem, NumberModel>> {
 public:
  std::vector<bool> countChanges;

 protected:
  void OnSetData(const std::vector<std::shared_ptr<BaseItemModel>>&, bool changed) override { countChanges.push_back(changed); }
};

std::vector<std::shared_ptr<NumberModel>> Models(int n) {
  std::vector<std::shared_ptr<NumberModel>> m;
  for (int i = 0; i < n; ++i) m.push_back(std::make_shared<NumberModel>(i));
  return m;
}

class ScrollViewLayoutTest : public engine::testing::EngineFixture {
 protected:
  // A 300 x 300 viewport centred on the origin, a content of the given width anchored at its top
  // left and a 100 x 100 item template inside the content.
  NumberList* MakeList(float contentWidth = 100.0f, const std::string& name = "List", float x = 0.0f) {
    if (!canvas_) canvas_ = GameObject::CreateUI("Canvas")->AddComponent<engine::Canvas>();
    GameObject* viewport = GameObject::CreateUI(name + "Viewport", canvas_->transform());
    auto* vrt = dynamic_cast<engine::RectTransform*>(viewport->transform());
    vrt->sizeDelta({300, 300});
    vrt->localPosition({x, 0, 0});
    auto* scroll = viewport->AddComponent<engine::ScrollRect>();
    scroll->horizontal(false);
    GameObject* content = GameObject::CreateUI(name + "Content", viewport->transform());
    auto* crt = dynamic_cast<engine::RectTransform*>(content->transform());
    crt->anchorMin({0, 1});
    crt->anchorMax({0, 1});
    crt->pivot({0, 1});
    crt->sizeDelta({contentWidth, 1000});
    crt->anchoredPosition({0, 0});
    scroll->content(crt);
    scroll->viewport(vrt);
    auto* list = content->AddComponent<NumberList>();
    list->ScrollView = scroll;
    list->Viewport = vrt;
    auto* item = GameObject::CreateUI("Item", content->transform())->AddComponent<NumberItem>();
    dynamic_cast<engine::RectTransform*>(item->transform())->sizeDelta({100, 100});
    list->Prefab = item;
    return list;
  }
  engine::Canvas* canvas_ = nullptr;
  static void ScrollTo(NumberList* list, float dy) {
    list->rectTransform()->anchoredPosition({0, dy});
    list->RefreshView();
  }
  static std::string Statuses(NumberList* list, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "NCU"[static_cast<int>(list->SlotMap()[static_cast<size_t>(i)]->Status())];
    return s;
  }
};

TEST_F(ScrollViewLayoutTest, ScrollingHandsItemsOutAndReusesThem) {
  NumberList* list = MakeList();
  list->BufferPoolSize = 1;
  list->SetData(Models(8));
  // Four slots touch the viewport (the fourth by its top edge); the pool holds one item more,
  // the template among them.
  EXPECT_EQ(Statuses(list, 8), "UUUUNNNN");
  EXPECT_EQ(list->ScrollViewItems().size(), 5u);
  EXPECT_EQ(list->PooledChild().size(), 1u);
  NumberItem* first = list->TryGetViewItem(0);
  NumberItem* one = list->TryGetViewItem(1);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->shown, 0);
  EXPECT_EQ(list->ItemModel(3)->value, 3);

  struct Row {
    float dy;
    const char* statuses;  // N not used, C can be reused, U using
  };
  const Row rows[] = {
      {101, "CUUUUNNN"},  // slot 0 leaves and keeps its item; slot 4 takes the idle one
      {0, "UUUUCNNN"},    // slot 0 comes back to its own item
      {250, "NCUUUUNN"},  // slot 4 comes back; slot 5 takes the item of the oldest invisible slot (0)
      {150, "NUUUUCNN"},  // slot 1 comes back to its item; slot 5 keeps its own
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.dy);
    ScrollTo(list, r.dy);
    EXPECT_EQ(Statuses(list, 8), r.statuses);
    EXPECT_EQ(list->ScrollViewItems().size(), 5u);
  }
  // The item that served slot 0 shows slot 5 now; slots that came back got no new data.
  EXPECT_EQ(list->TryGetViewItem(5), first);
  EXPECT_EQ(first->shown, 5);
  EXPECT_EQ(first->BindCount(), 2);
  EXPECT_EQ(list->TryGetViewItem(1), one);
  EXPECT_EQ(one->BindCount(), 1);
  // Every item sits at its slot's place, anchored at the content's top left.
  auto* rt = first->RectTransform();
  EXPECT_EQ(rt->anchorMin(), Vector2(0, 1));
  EXPECT_EQ(rt->anchoredPosition(), Vector2(50, -550));
}

// A long list, rows or columns of 100 x 100 slots: after every step exactly the slots whose
// rectangles touch the viewport hold items, each showing its own model, however far a step jumps.
class LongListTest : public ScrollViewLayoutTest {
 protected:
  static constexpr int kSlots = 400;
  NumberList* Long(bool columns) {
    NumberList* list = MakeList();
    if (columns) {
      list->ScrollView->horizontal(true);
      list->ScrollView->vertical(false);
      list->StartWithVerticalAxis = true;
      list->rectTransform()->sizeDelta({1000, 100});
    }
    models_.clear();
    for (int i = 0; i < kSlots; ++i) {
      auto m = std::make_shared<NumberModel>(i);
      m->SetSizeMode(BaseItemModel::SlotSizeMode::CustomRectSize);
      m->SetSlotSize({100, 100});
      models_.push_back(m);
    }
    list->SetData(models_);
    return list;
  }
  // The content moved by `offset` along the list (upwards for rows, leftwards for columns).
  static void Move(NumberList* list, bool columns, float offset) {
    list->rectTransform()->anchoredPosition(columns ? Vector2(-offset, 0) : Vector2(0, offset));
    list->RefreshView();
  }
  static std::vector<int> Using(NumberList* list) {
    std::vector<int> using_;
    for (const auto& s : list->SlotMap())
      if (s->Status() == HolderStatus::Using) {
        using_.push_back(s->Id);
        auto* item = list->TryGetViewItem(s->Id);
        EXPECT_TRUE(item && item->shown == s->Id) << "slot " << s->Id;
      }
    return using_;
  }
  // Slots `per` to a line of 100: the lines that touch the 300-long viewport at `offset`, edges included.
  static std::vector<int> Touching(float offset, int per = 1) {
    std::vector<int> k;
    for (int i = 0; i < kSlots; ++i) {
      const float line = static_cast<float>(i / per);
      if (line * 100.0f <= offset + 300.0f && (line + 1.0f) * 100.0f >= offset) k.push_back(i);
    }
    return k;
  }
  std::vector<std::shared_ptr<NumberModel>> models_;
};

TEST_F(LongListTest, FarJumpsHandItemsToTheSlotsInView) {
  const float offsets[] = {0, 20050, 39700, 12345, 250, 30000, 0};
  for (bool columns : {false, true}) {
    SCOPED_TRACE(columns ? "columns" : "rows");
    NumberList* list = Long(columns);
    for (float offset : offsets) {
      SCOPED_TRACE(offset);
      Move(list, columns, offset);
      EXPECT_EQ(Using(list), Touching(offset));
    }
    list->gameObject()->SetActive(false);
  }
}

TEST_F(LongListTest, NewPlacesAndSizesAreSeenFromAfar) {
  // A wider view lays two slots to a row: the slots far down the list move up into view.
  NumberList* list = Long(false);
  Move(list, false, 10000);
  list->rectTransform()->sizeDelta({200, 1000});
  Step();
  Step();
  Move(list, false, 10000);
  EXPECT_EQ(Using(list), Touching(10000, 2));

  // A slot that grows while in view, with no new layout, reaches a viewport far from its row.
  Move(list, false, 19900);
  ASSERT_EQ(list->SlotMap()[399]->Status(), HolderStatus::Using);
  models_[399]->SetSlotSize({100, 20000});
  list->RefreshView();
  Move(list, false, 0);
  std::vector<int> expected = Touching(0, 2);
  expected.push_back(399);
  EXPECT_EQ(Using(list), expected);
}

TEST_F(ScrollViewLayoutTest, RebindingAndShrinking) {
  NumberList* list = MakeList();
  list->SetData(Models(8));
  NumberItem* item = list->TryGetViewItem(1);
  ASSERT_NE(item, nullptr);
  // The same count: no change reported, every held item given its data again.
  list->SetData(Models(8));
  EXPECT_EQ(item->BindCount(), 2);
  // An empty list gives every item back; the pool keeps at least its minimum.
  list->SetData({});
  EXPECT_EQ(list->SlotCount(), 0);
  EXPECT_EQ(list->PooledChild().size(), list->ScrollViewItems().size());
  EXPECT_GE(list->ScrollViewItems().size(), 2u);
  EXPECT_FALSE(item->gameObject()->activeSelf());
  EXPECT_EQ(list->countChanges, (std::vector<bool>{true, false, true}));
  // A model marked dirty asks its item's view for a layout.
  list->SetData(Models(2));
  auto model = list->ItemModel(0);
  model->Dirty(true);
  EXPECT_TRUE(list->TryGetViewItem(0)->Dirty());
}

TEST_F(ScrollViewLayoutTest, PoolLimitAndMissingTemplate) {
  engine::LogCapture logs;
  NumberList* list = MakeList();
  list->MaximumPoolSize = 3;
  list->SetData(Models(8));
  // The first sizing keeps to the limit; the fourth visible slot stays empty and says so once.
  EXPECT_EQ(list->ScrollViewItems().size(), 3u);
  EXPECT_EQ(Statuses(list, 8), "UUUNNNNN");
  list->RefreshView();
  list->RefreshView();
  EXPECT_EQ(logs.Count(engine::LogType::Warning, "Failed to get item from pool for 3!"), 1u);

  NumberList* bare = MakeList(100, "Bare", 1000);
  bare->Prefab = nullptr;
  bare->SetData(Models(3));
  EXPECT_TRUE(logs.Contains("Prefab is null!"));
  EXPECT_TRUE(logs.Contains("Init failed for PoolClientId -1"));
  EXPECT_EQ(bare->SlotCount(), 0);
}

TEST_F(ScrollViewLayoutTest, ScrollToItemOutsideTheListMovesNothing) {
  NumberList* list = MakeList();
  list->SetData(Models(8));
  EXPECT_EQ(list->ScrollToItem(-1), Vector2(0, 1));
  EXPECT_EQ(list->ScrollToItem(8), Vector2(0, 1));
  EXPECT_EQ(list->rectTransform()->anchoredPosition(), Vector2(0, 0));
  EXPECT_EQ(list->TryGetViewItem(8), nullptr);
}

TEST_F(ScrollViewLayoutTest, ViewsSharingAPoolManager) {
  auto* managerObject = GameObject::CreateUI("Pool");
  auto* manager = managerObject->AddComponent<CUI_ScollViewItemPoolManager<NumberItem, NumberModel>>();
  NumberList* a = MakeList(100, "A");
  NumberList* b = MakeList(100, "B", 1000);
  manager->Prefab = a->Prefab;
  for (NumberList* v : {a, b}) {
    v->UseItemPoolManager = true;
    v->ItemPoolManager = manager;
  }
  b->DoNotAddPrefabToPool = true;
  a->SetData(Models(8));
  b->SetData({});
  EXPECT_EQ(a->PoolClientId, 0);
  EXPECT_EQ(b->PoolClientId, 1);
  // The first view's template joined the manager, which grew to four items for the first view.
  EXPECT_EQ(manager->ItemCount(), 4);
  EXPECT_EQ(a->TryGetViewItem(3)->OwnerId, 0);

  // Scrolling the first view down leaves slots invisible: the second view's items come from
  // there, unowned while the manager holds them.
  ScrollTo(a, 250);
  EXPECT_EQ(Statuses(a, 8), "NNUUUUNN");
  EXPECT_EQ(manager->ItemCount(), 4);
  ScrollTo(a, 300);  // slot 6 arrives while nothing leaves: the manager grows
  EXPECT_EQ(Statuses(a, 8), "NNUUUUUN");
  EXPECT_EQ(manager->ItemCount(), 5);
  ScrollTo(a, 350);  // slot 2 leaves and keeps its item until someone takes it
  EXPECT_EQ(Statuses(a, 8), "NNCUUUUN");
  BaseScrollViewItemCore* taken = manager->GetItemFromPool();
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(taken->OwnerId, -1);
  EXPECT_EQ(Statuses(a, 8), "NNNUUUUN");
  manager->Return(taken);
  b->SetData(Models(1));
  NumberItem* borrowed = b->TryGetViewItem(0);
  ASSERT_EQ(borrowed, taken);
  EXPECT_EQ(borrowed->OwnerId, 1);
  EXPECT_EQ(borrowed->transform()->parent(), b->transform());

  engine::LogCapture logs;
  manager->Register(a);
  EXPECT_TRUE(logs.Contains("layout with id 0 is already registered"));
  manager->Return(nullptr);
  EXPECT_TRUE(logs.Contains("Returned item is null!"));
}

// Golden positions of the flow layout: the slots' anchored positions after the placing passes.
class FlowLayoutTest : public ScrollViewLayoutTest {
 protected:
  NumberList* Flow(float width, std::vector<Vector2> sizes, float height = 1000.0f) {
    NumberList* list = MakeList(width);
    list->rectTransform()->sizeDelta({width, height});
    std::vector<std::shared_ptr<NumberModel>> models;
    for (size_t i = 0; i < sizes.size(); ++i) {
      auto m = std::make_shared<NumberModel>(static_cast<int>(i));
      m->SetSizeMode(BaseItemModel::SlotSizeMode::CustomRectSize);
      m->SetSlotSize(sizes[i]);
      models.push_back(m);
    }
    list_ = list;
    models_ = models;
    return list;
  }
  std::vector<Vector2> Positions() {
    list_->SetData(models_);
    std::vector<Vector2> p;
    for (const auto& s : list_->SlotMap()) p.push_back(s->AnchoredPosition());
    return p;
  }
  NumberList* list_ = nullptr;
  std::vector<std::shared_ptr<NumberModel>> models_;
};

TEST_F(FlowLayoutTest, RowsWrapWithSpacingAndClampTheFirstSlot) {
  // Three 100-wide slots per 320-wide row with a gap of 10, pivots at the centre.
  NumberList* list = Flow(320, {{100, 50}, {100, 50}, {100, 50}, {100, 80}});
  list->SpacingX = 10;
  list->SpacingY = 5;
  EXPECT_EQ(Positions(), (std::vector<Vector2>{{50, -25}, {160, -25}, {270, -25}, {50, -95}}));
  EXPECT_EQ(list->ActualHeight(), 135.0f);  // two rows, 50 + 5 + 80

  // A negative gap larger than a row keeps the next row at the same height.
  list->SpacingY = -60;
  EXPECT_EQ(Positions()[3], Vector2(50, -40));

  // The first slot never breaks its row: a slot wider than the row is clamped to it.
  Flow(120, {{300, 40}, {50, 40}});
  EXPECT_EQ(Positions(), (std::vector<Vector2>{{60, -20}, {25, -60}}));
}

TEST_F(FlowLayoutTest, AResizedViewLaysItsSlotsOutAgain) {
  NumberList* list = Flow(320, {{100, 50}, {100, 50}, {100, 50}});
  list->SetData(models_);
  Step();
  EXPECT_EQ(list->SlotMap()[2]->AnchoredPosition(), Vector2(250, -25));
  // Narrower: the third slot wraps to a second row on the next frame, without a new SetData.
  list->rectTransform()->sizeDelta({220, 1000});
  Step();
  Step();
  EXPECT_EQ(list->SlotMap()[2]->AnchoredPosition(), Vector2(50, -75));
}

TEST_F(FlowLayoutTest, CentredRowsSpreadTheirGaps) {
  NumberList* list = Flow(400, {{100, 50}, {100, 50}, {100, 50}, {100, 50}, {100, 50}});
  list->childAlignment(engine::TextAnchor::UpperCenter);
  list->SpacingX = 20;
  // Centred: a row of three (340 wide) starts at 30; the last row of two starts at 90.
  EXPECT_EQ(Positions(), (std::vector<Vector2>{{80, -25}, {200, -25}, {320, -25}, {140, -75}, {260, -75}}));
  // Centred with spread gaps: every row spans the whole width, the last one too.
  list->ExpandHorizontalSpacing = true;
  EXPECT_EQ(Positions(), (std::vector<Vector2>{{50, -25}, {200, -25}, {350, -25}, {50, -75}, {350, -75}}));
  // One slot has no gap to spread: it is centred as without the flag.
  Flow(400, {{100, 50}});
  list_->childAlignment(engine::TextAnchor::UpperCenter);
  list_->ExpandHorizontalSpacing = true;
  EXPECT_EQ(Positions(), (std::vector<Vector2>{{200, -25}}));
}

TEST_F(FlowLayoutTest, ColumnsWrapToTheRight) {
  NumberList* list = Flow(1000, {{40, 100}, {40, 100}, {60, 100}}, 250);
  list->StartWithVerticalAxis = true;
  list->SpacingX = 10;
  list->SpacingY = 10;
  EXPECT_EQ(Positions(), (std::vector<Vector2>{{20, -50}, {20, -160}, {80, -50}}));
  EXPECT_EQ(list->ActualWidth(), 110.0f);
}

}  // namespace
