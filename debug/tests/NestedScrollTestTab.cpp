/*
 * Builds a page of the debug console in code: a masked viewport whose list holds items that carry
 * grids of their own, and two buttons that move the list. The pool for the inner items is made
 * first, because the outer item's template needs a reference to it. The outer template and the
 * layout are wired next, and the driver comes last, since its Start fills the list through that
 * layout. Both templates are switched off once they are set up and serve only as sources for
 * copies.
 */
#include "debug/tests/NestedScrollTestTab.h"

#include <algorithm>
#include <string>

#include "debug/console/CDebugConsoleKit.h"
#include "debug/console/ConsoleList.h"
#include "debug/tests/NestedScrollViewTest.h"
#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

namespace {
constexpr float kTabHeight = 940;
constexpr float kViewX = 40, kViewY = 20, kViewWidth = 540, kViewHeight = 900;
// 500 / 4 = 125, so four cells fill a row exactly. Template and slot sizes come from the same
// constants and stay in step.
constexpr float kInnerWidth = NestedScrollViewItemData::kWidth / NestedScrollViewItemData::kColumns;
// A share of the normalised scroll range, not a length: about five presses lead from one end of
// the list to the other.
constexpr float kScrollStep = 0.2f;

// The template of the inner grid's numbered items, kept inactive under the shared pool.
ChildScrollViewItem* InnerItemTemplate(engine::Transform* parent) {
  engine::GameObject* go = consoleui::Rect("ChildScrollViewItem", parent, 0, 0, kInnerWidth, NestedScrollViewItemData::kRowHeight);
  // The face is inset by 6 on every side (113 × 138 in a cell of 125 × 150), so the faces of two
  // touching cells stay 12 apart.
  engine::GameObject* face = consoleui::Rect("Face", go->transform(), 6, 6, kInnerWidth - 12, NestedScrollViewItemData::kRowHeight - 12);
  auto* image = face->AddComponent<engine::Image>();
  image->color(engine::Color(0.3f, 0.42f, 0.62f, 1));
  // The face takes no raycasts, so a drag that begins on a number can reach the list behind it.
  image->raycastTarget(false);
  engine::Text* name = consoleui::Label("Name", face->transform(), 24, 44, kInnerWidth - 36, 50, 36);
  auto* item = go->AddComponent<ChildScrollViewItem>();
  item->Name = engine::Ref<engine::Text>(name);
  go->SetActive(false);
  return item;
}
}  // namespace

NestedScrollViewTest* AddNestedScrollTestTab(CDebugConsoleKit& kit) {
  const float width = CDebugConsoleKit::kWidth;
  engine::GameObject* tab = consoleui::Rect("ScrollTestTab", kit.TabArea(), 0, 0, width, kTabHeight);

  // One pool for every inner grid, outside the list so that no outer item owns it.
  engine::GameObject* poolObject = consoleui::Rect("ChildPool", tab->transform(), 0, 0, 0, 0);
  auto* pool = poolObject->AddComponent<ChildScrollViewItemManager>();
  pool->Prefab = engine::Ref<BaseScrollViewItemCore>(InnerItemTemplate(poolObject->transform()));
  pool->MinimumPoolSize = 8;

  engine::GameObject* viewport = consoleui::Rect("OuterViewport", tab->transform(), kViewX, kViewY, kViewWidth, kViewHeight);
  // The image is the backdrop and also the graphic to whose shape the Mask clips the list.
  viewport->AddComponent<engine::Image>()->color(engine::Color(0.1f, 0.11f, 0.14f, 1));
  viewport->AddComponent<engine::Mask>();
  auto* scroll = viewport->AddComponent<engine::ScrollRect>();
  scroll->horizontal(false);
  scroll->vertical(true);
  // 20 + 500 + 20 fills the viewport's 540. The height is only a starting value; the layout's
  // vertical fit below lets it follow the slots.
  engine::GameObject* content = consoleui::Rect("OuterContent", viewport->transform(), 20, 0, NestedScrollViewItemData::kWidth, kViewHeight);
  auto* crt = content->GetComponent<engine::RectTransform>();
  auto* vrt = viewport->GetComponent<engine::RectTransform>();
  scroll->content(crt);
  scroll->viewport(vrt);
  auto* layout = content->AddComponent<NestedScrollViewLayout>();
  layout->ScrollView = engine::Ref<engine::ScrollRect>(scroll);
  layout->Viewport = engine::Ref<engine::RectTransform>(vrt);
  layout->SpacingY = 16;
  layout->verticalFit(CUI_ScrollViewLayoutBase::FitMode::PreferredSize);

  // The outer item: a frame whose height follows its grid; its grid is built at its first data.
  engine::GameObject* itemObject = consoleui::Rect("NestedScrollViewItem", content->transform(), 0, 0,
                                                   NestedScrollViewItemData::kWidth, NestedScrollViewItemData::kRowHeight);
  auto* frame = itemObject->AddComponent<engine::Image>();
  frame->color(engine::Color(0.22f, 0.24f, 0.3f, 1));
  frame->raycastTarget(false);
  auto* outerItem = itemObject->AddComponent<NestedScrollViewItem>();
  // Each copy needs the pool at its first data, when it builds its grid, so the reference is set
  // on the template before a copy is made.
  outerItem->ChildScrollViewItemManager = engine::Ref<ChildScrollViewItemManager>(pool);
  layout->Prefab = engine::Ref<BaseScrollViewItemCore>(outerItem);
  // Copies are made from a template that never shows data, so none inherits a grid of another.
  layout->DoNotAddPrefabToPool = true;
  itemObject->SetActive(false);

  auto* test = tab->AddComponent<NestedScrollViewTest>();
  test->layout = engine::Ref<NestedScrollViewLayout>(layout);

  // Buttons beside the list, for screens without a drag.
  const engine::Ref<engine::ScrollRect> scrollRef(scroll);
  // The buttons keep this lambda, so it holds a Ref instead of the raw pointer; when the Ref
  // yields nothing, a press does nothing.
  auto scrollBy = [scrollRef](float step) {
    if (engine::ScrollRect* s = scrollRef.Get()) {
      engine::Vector2 at = s->normalizedPosition();
      // 1 is the top and 0 the bottom, so a positive step moves up. From 0.1 a step down gives
      // -0.1, which the clamp turns into 0.
      at.y = std::clamp(at.y + step, 0.0f, 1.0f);
      s->normalizedPosition(at);
    }
  };
  // 40 + 540 + 40 = 620, which leaves a gap of 40 to the right of the list.
  const float buttonX = kViewX + kViewWidth + 40;
  consoleui::Button("ScrollUp", tab->transform(), buttonX, kViewY, 300, 64, "Scroll up", [scrollBy] { scrollBy(kScrollStep); });
  consoleui::Button("ScrollDown", tab->transform(), buttonX, kViewY + 84, 300, 64, "Scroll down",
                    [scrollBy] { scrollBy(-kScrollStep); });
  // The title is also the key by which ShowTab and TabContent find this page, so a change here
  // must be made in the callers too.
  kit.AddTab("Scroll test", tab);
  return test;
}
