#pragma once
// The book detail's list of pages; exactly one page is selected.
#include <cstdint>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "lobby/pages/CL_BookPageScrollViewItem.h"

class CL_BookPageScrollViewLayout : public engine::MonoBehaviour {
 public:
  engine::Ref<CL_BookPageScrollViewItem> RowTemplate;
  engine::Ref<CL_BookDetailPage> Page;

  void SetDataAndSelect(std::vector<CL_BookPageScrollViewModel> models, int32_t index);
  // Selects the page of that index among the models held; a negative index is logged and changes
  // nothing.
  void UpdateSelected(int32_t index);

  const std::vector<CL_BookPageScrollViewModel>& Models() const { return models_; }
  const std::vector<engine::Ref<CL_BookPageScrollViewItem>>& Rows() const { return rows_; }

 protected:
  void Awake() override;

 private:
  void Bind();

  std::vector<CL_BookPageScrollViewModel> models_;
  std::vector<engine::Ref<CL_BookPageScrollViewItem>> rows_;
};
