/*
 * Runs one foldable group of tabs: the main button opens and closes it, and pressing a sub tab
 * selects that tab's address on the page. Setup fits the sub tabs to the items and wires the
 * presses, tabOpen shows or hides them and asks the page for a new layout, and LayOut stacks them.
 * The selected tab is read from the page, so a press here can also unmark a tab of another group.
 */
#include "lobby/pages/CUI_InstructionPage_TabObject.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/object/RectTransform.h"
#include "lobby/pages/CL_InstructionPage.h"
#include "data/CLocalizationManager.h"

CLIENT_REGISTER_COMPONENT(CUI_InstructionPage_TabObject);

void CUI_InstructionPage_TabObject::Setup(const std::vector<std::string>& lzIds, const std::string& category,
                                          const std::vector<TabItem>& items) {
  if (engine::Text* text = mainTabLabel.Get()) text->text(CLocalizationManager::GetString(lzIds));
  Category = category;
  if (IUI_Button* b = mainTabButton.Get()) {
    if (subscription_) b->OnPressed.Remove(subscription_);
    subscription_ = b->OnPressed.Add([this](IUI_Button*) { tabOpen(!_tabOpen); });
  }
  // Clones the first sub tab until each item has one: 1 tab and 4 items make three clones. If
  // there is nothing to clone, or a clone lacks the component, usedTabs_ below is capped at the
  // tabs that exist and the remaining items get none.
  while (!subTabButton.empty() && subTabButton.front() && subTabButton.size() < items.size()) {
    engine::GameObject* made = engine::Object::Instantiate(subTabButton.front()->gameObject(), transform());
    auto* tab = made ? made->GetComponent<CUI_InstructionPage_TabItem>() : nullptr;
    if (!tab) break;
    subTabButton.push_back(engine::Ref<CUI_InstructionPage_TabItem>(tab));
  }
  usedTabs_ = std::min(items.size(), subTabButton.size());
  for (size_t i = usedTabs_; i < subTabButton.size(); ++i)
    if (auto* tab = subTabButton[i].Get()) tab->gameObject()->SetActive(false);
  engine::Ref<CUI_InstructionPage_TabObject> self(this);
  for (size_t i = 0; i < usedTabs_; ++i)
    if (auto* tab = subTabButton[i].Get())
      tab->Setup(items[i].subPageName, items[i].subPageLzIds, items[i].url, [self](CUI_InstructionPage_TabItem* pressed) {
        CUI_InstructionPage_TabObject* owner = self.Get();
        CL_InstructionPage* page = owner ? owner->instructionPage.Get() : nullptr;
        if (!page) return;
        // The old tab must be unmarked before the page's selection is overwritten. Marking the
        // pressed tab last keeps it lit when it was already selected.
        owner->SubTabLook(page->currentSelectedTab(), false);
        page->currentSelectedTab(pressed, owner);
        owner->SubTabLook(pressed, true);
        page->SelectedSubTab(pressed->url);
      });
  // Every sub tab starts unselected.
  for (size_t i = 0; i < usedTabs_; ++i) SubTabLook(subTabButton[i].Get(), false);
  tabOpen(_defaultValue);
}

void CUI_InstructionPage_TabObject::SubTabLook(CUI_InstructionPage_TabItem* tab, bool selected) const {
  if (!tab) return;
  tab->on = selected;
  const std::string& sprite = selected ? subOn : subOff;
  // An empty sprite name leaves the picture alone; the caption colour still changes.
  if (CUI_UGUIAtlasSpriteAssigner* plate = tab->spriteAssigner.Get(); plate && !sprite.empty()) plate->SetSpriteByName(sprite);
  if (engine::Text* caption = tab->label.Get()) caption->color(selected ? ColorOn : ColorOff);
}

void CUI_InstructionPage_TabObject::tabOpen(bool open) {
  _tabOpen = open;
  if (CUI_UGUIAtlasSpriteAssigner* image = mainTabImage.Get(); image && !(open ? mainOn : mainOff).empty())
    image->SetSpriteByName(open ? mainOn : mainOff);
  for (size_t i = 0; i < usedTabs_; ++i)
    if (auto* tab = subTabButton[i].Get()) tab->gameObject()->SetActive(open);
  // Comes after the SetActive calls because LayOut counts only active tabs.
  if (CL_InstructionPage* page = instructionPage.Get()) page->LayOutTabs();
  if (open || !isSelected) return;
  CL_InstructionPage* page = instructionPage.Get();
  if (!page) return;
  // Closing a group with isSelected set also clears the page's selection, unmarking the tab while
  // the page still knows it.
  SubTabLook(page->currentSelectedTab(), false);
  page->currentSelectedTab(nullptr, nullptr);
  page->UnselectSubPage();
}

void CUI_InstructionPage_TabObject::OnDestroy() {
  if (IUI_Button* b = mainTabButton.Get(); b && subscription_) b->OnPressed.Remove(subscription_);
  subscription_ = 0;
}

float CUI_InstructionPage_TabObject::LayOut() {
  auto* own = dynamic_cast<engine::RectTransform*>(transform());
  const IUI_Button* main = mainTabButton.Get();
  auto* mainRect = main ? dynamic_cast<engine::RectTransform*>(main->transform()) : nullptr;
  // Below the main button: the shown sub tabs, a small gap above each.
  constexpr float kGap = 6.0f;
  // With a main button 80 high and two shown tabs of 50, the tabs land at -86 and -142 and the
  // height is 192; closed, it is 80.
  float y = mainRect ? mainRect->sizeDelta().y : 0.0f;
  for (size_t i = 0; i < usedTabs_; ++i) {
    CUI_InstructionPage_TabItem* tab = subTabButton[i].Get();
    if (!tab || !tab->gameObject()->activeSelf()) continue;
    auto* rt = dynamic_cast<engine::RectTransform*>(tab->transform());
    if (!rt) continue;
    y += kGap;
    rt->anchoredPosition({rt->anchoredPosition().x, -y});
    y += rt->sizeDelta().y;
  }
  if (own) own->sizeDelta({own->sizeDelta().x, y});
  return y;
}
