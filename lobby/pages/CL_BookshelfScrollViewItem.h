#pragma once
// One shelf row: four book slots, each shown only when the row has a book for it.
#include <array>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "lobby/pages/CL_BookItem.h"

class CL_BookshelfScrollViewItem : public engine::Cloneable<CL_BookshelfScrollViewItem, engine::MonoBehaviour> {
 public:
  CL_BookshelfScrollViewItem() = default;
  CL_BookshelfScrollViewItem(const CL_BookshelfScrollViewItem& other) : Cloneable(other) {}
  CL_BookshelfScrollViewItem& operator=(const CL_BookshelfScrollViewItem&) = delete;

  // Takes the views from the object's own children, once: when the row wakes, or when it is
  // given data first, as a row made under a list that is still hidden has not woken yet.
  void BindViews();

  std::array<engine::Ref<CL_BookItem>, 4> _bookItems;

  void SetData(const std::vector<BookData>& books, CL_BookshelfPage* page);

 protected:
  void Awake() override { BindViews(); }
 private:
  bool bound_ = false;
};
