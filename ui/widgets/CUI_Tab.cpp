/*
 * Runs a tab group: selecting an index switches every tab's look and shows only the matching
 * content. A press goes through RequestTab, where onTabChanged can refuse it, and then to SetTab,
 * which other code calls directly. SetTab stores the index before calling UpdateOrder, which works
 * from it.
 */
#include "ui/widgets/CUI_Tab.h"

#include "engine/assets/ComponentRegistry.h"

#include <algorithm>
#include <functional>

#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"
#include "engine/object/Transform.h"

CLIENT_REGISTER_COMPONENT(CUI_Tab);

void CUI_Tab::ReInit(int32_t defaultIndex) {
  engine::Ref<CUI_Tab> self(this);
  for (size_t i = 0; i < Tabs.size(); ++i) {
    if (!Tabs[i]) continue;
    const auto index = static_cast<int32_t>(i);
    // The index is fixed when the tab is bound, so ReInit has to run again after Tabs is extended
    // or reordered.
    Tabs[i]->SetOnTabPressed([self, index](CUI_TabButton*) {
      if (self) self->RequestTab(index);
    });
  }
  SetTab(defaultIndex);
}

// With no subscribers the change goes ahead; with them, a false answer leaves the current tab
// selected.
void CUI_Tab::RequestTab(int32_t index) {
  if (!onTabChanged.HasSubscribers() || onTabChanged.Invoke(this, index)) SetTab(index);
}

void CUI_Tab::SetTab(int32_t index) {
  if (index < 0 || index >= GetTabCount()) {
    engine::Debug::LogWarning("tab index out of range");
    return;
  }
  _index = index;
  for (size_t i = 0; i < Tabs.size(); ++i) {
    const bool selected = static_cast<int32_t>(i) == index;
    // Contents may be shorter than Tabs; a tab without a content object still switches its look.
    if (i < Contents.size())
      if (engine::GameObject* c = Contents[i].Get()) c->SetActive(selected);
    if (CUI_TabButton* t = Tabs[i].Get()) t->SetState(selected);
  }
  if (AutoUpdateOrderOfTab) UpdateOrder();
}

// Deals the sibling indices the tabs already hold out again, highest first: to the selected tab,
// so that it draws over the others, then to the tabs before it going outward, then to those after
// it. With indices 0 to 3 and tab 1 selected, tab 1 gets 3, tab 0 gets 2, tab 2 gets 1 and tab 3
// gets 0.
void CUI_Tab::UpdateOrder() {
  std::vector<int> L;
  for (const auto& t : Tabs)
    if (t) L.push_back(t->transform()->GetSiblingIndex());
  if (L.size() != Tabs.size()) return;  // a missing tab: leave the order alone
  std::sort(L.begin(), L.end(), std::greater<int>());
  Tabs[static_cast<size_t>(_index)]->transform()->SetSiblingIndex(L[0]);
  for (int32_t k = 1; k <= _index; ++k) Tabs[static_cast<size_t>(_index - k)]->transform()->SetSiblingIndex(L[static_cast<size_t>(k)]);
  for (size_t j = static_cast<size_t>(_index) + 1; j < Tabs.size(); ++j) Tabs[j]->transform()->SetSiblingIndex(L[j]);
}
