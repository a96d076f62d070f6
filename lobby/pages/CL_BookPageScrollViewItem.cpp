/*
 * Shows one page entry and forwards its press to the detail page. Binding happens once, and
 * SetData may run again and again as the list reuses the row for other pages.
 */
#include "lobby/pages/CL_BookPageScrollViewItem.h"

#include "lobby/pages/CL_BookDetailPage.h"
#include "lobby/pages/TemplateViews.h"
#include "data/CLocalizationManager.h"
#include "ui/widgets/CUI_UGUIButton.h"

void CL_BookPageScrollViewItem::BindViews() {
  if (bound_) return;
  bound_ = true;
  engine::Transform* root = transform();
  if (!_button) _button = engine::Ref<IUI_Button>(TemplateViews::On<CUI_UGUIButton>(root, "."));
  TemplateViews::Bind(_pageName, root, "Name");
  TemplateViews::BindObject(_selectedMarker, root, "Selected");
  if (IUI_Button* b = _button.Get())
    pressSubscription_ = b->OnPressed.Add([this](IUI_Button*) {
      // The id is read at press time, so a reused row opens the page it shows now.
      if (CL_BookDetailPage* page = _bookDetailPage.Get()) page->SetBookPage(_pageData.PageId);
    });
}

void CL_BookPageScrollViewItem::OnDestroy() {
  // The handler captures a raw pointer to this row, so it must not outlive it.
  if (IUI_Button* b = _button.Get()) b->OnPressed.Remove(pressSubscription_);
}

void CL_BookPageScrollViewItem::SetData(const CL_BookPageScrollViewModel& model) {
  BindViews();
  _pageData = model;
  if (engine::GameObject* marker = _selectedMarker.Get()) marker->SetActive(model.Selected);
  if (engine::Text* t = _pageName.Get())
    t->text(CLocalizationManager::GetString(model.Owned ? "BookPage." + model.PageId + ".Name"
                                                        : std::string(CL_BookDetailPage::kUnknownPageName)));
}
