#include "lobby/pages/CUI_InstructionPage_TabObject.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/object/GameObject.h"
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
        if (CUI_InstructionPage_TabItem* old = page->currentSelectedTab()) old->on = false;
        page->currentSelectedTab(pressed, owner);
        pressed->on = true;
        page->SelectedSubTab(pressed->url);
      });
  tabOpen(_defaultValue);
}

void CUI_InstructionPage_TabObject::tabOpen(bool open) {
  _tabOpen = open;
  for (size_t i = 0; i < usedTabs_; ++i)
    if (auto* tab = subTabButton[i].Get()) tab->gameObject()->SetActive(open);
  if (open || !isSelected) return;
  CL_InstructionPage* page = instructionPage.Get();
  if (!page) return;
  if (CUI_InstructionPage_TabItem* selected = page->currentSelectedTab()) selected->on = false;
  page->currentSelectedTab(nullptr, nullptr);
  page->UnselectSubPage();
}

void CUI_InstructionPage_TabObject::OnDestroy() {
  if (IUI_Button* b = mainTabButton.Get(); b && subscription_) b->OnPressed.Remove(subscription_);
  subscription_ = 0;
}
