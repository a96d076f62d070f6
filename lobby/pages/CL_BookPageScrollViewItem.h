#pragma once
// One page of the book detail's page list: its name once owned, its selection mark; a press shows
// the page.
#include <string>

#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/ui/Text.h"
#include "ui/widgets/IUI_Button.h"

class CL_BookDetailPage;

struct CL_BookPageScrollViewModel {
  std::string PageId;
  bool Selected = false;
  bool Owned = false;
};

class CL_BookPageScrollViewItem : public engine::Cloneable<CL_BookPageScrollViewItem, engine::MonoBehaviour> {
 public:
  CL_BookPageScrollViewItem() = default;
  CL_BookPageScrollViewItem(const CL_BookPageScrollViewItem& other) : Cloneable(other) {}
  CL_BookPageScrollViewItem& operator=(const CL_BookPageScrollViewItem&) = delete;

  // Takes the views from the object's own children, once: when the row wakes, or when it is
  // given data first, as a row made under a list that is still hidden has not woken yet.
  void BindViews();

  engine::Ref<engine::Text> _pageName;
  engine::Ref<engine::GameObject> _selectedMarker;
  engine::Ref<IUI_Button> _button;
  engine::Ref<CL_BookDetailPage> _bookDetailPage;

  void SetData(const CL_BookPageScrollViewModel& model);
  const CL_BookPageScrollViewModel& PageData() const { return _pageData; }

 protected:
  void Awake() override { BindViews(); }
  void OnDestroy() override;

 private:
  bool bound_ = false;
  CL_BookPageScrollViewModel _pageData;
  int pressSubscription_ = 0;
};
