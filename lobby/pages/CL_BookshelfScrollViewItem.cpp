/*
 * Spreads up to four books over the slots of one shelf row and tells each used slot which page it
 * belongs to.
 */
#include "lobby/pages/CL_BookshelfScrollViewItem.h"

#include <string>

#include "lobby/pages/CL_BookshelfPage.h"
#include "lobby/pages/TemplateViews.h"

void CL_BookshelfScrollViewItem::BindViews() {
  if (bound_) return;
  bound_ = true;
  for (size_t i = 0; i < _bookItems.size(); ++i)
    TemplateViews::Bind(_bookItems[i], transform(), "Book" + std::to_string(i));
  for (auto& item : _bookItems)
    if (CL_BookItem* b = item.Get()) b->BindViews();
}

void CL_BookshelfScrollViewItem::SetData(const std::vector<BookData>& books, CL_BookshelfPage* page) {
  BindViews();
  for (size_t i = 0; i < _bookItems.size(); ++i) {
    CL_BookItem* item = _bookItems[i].Get();
    if (!item) continue;
    // A row with one book fills slot 0 and hides slots 1 to 3, so a reused row shows no book of an
    // earlier refresh.
    item->gameObject()->SetActive(i < books.size());
    if (i >= books.size()) continue;
    item->_bookshelfPage = engine::Ref<CL_BookshelfPage>(page);
    item->SetData(books[i]);
  }
}
