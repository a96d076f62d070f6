/*
 * Keeps a pool of rows in step with the models: each change of data or selection stores the models
 * and rebinds the rows to them.
 */
#include "lobby/pages/CL_BookPageScrollViewLayout.h"

#include <string>

#include "core/base/CLog.h"
#include "lobby/pages/TemplateViews.h"

void CL_BookPageScrollViewLayout::Awake() {
  if (!RowTemplate)
    RowTemplate = engine::Ref<CL_BookPageScrollViewItem>(TemplateViews::On<CL_BookPageScrollViewItem>(transform(), "Row"));
  // The template only serves for cloning and stays hidden; Bind activates the clones it needs.
  if (CL_BookPageScrollViewItem* row = RowTemplate.Get()) row->gameObject()->SetActive(false);
}

void CL_BookPageScrollViewLayout::SetDataAndSelect(std::vector<CL_BookPageScrollViewModel> models, int32_t index) {
  models_ = std::move(models);
  // Marks are recomputed for all models, so an older selection is cleared.
  for (size_t i = 0; i < models_.size(); ++i) models_[i].Selected = static_cast<int32_t>(i) == index;
  Bind();
}

void CL_BookPageScrollViewLayout::UpdateSelected(int32_t index) {
  if (index < 0) {
    CLog::L(CLog::LogLevel::Error, "Selected index is invalid: " + std::to_string(index));
    return;
  }
  // Passes a copy, so moving it back into the same member is well defined.
  SetDataAndSelect(models_, index);
}

void CL_BookPageScrollViewLayout::Bind() {
  CL_BookPageScrollViewItem* tpl = RowTemplate.Get();
  if (!tpl) return;
  // Drops references to destroyed rows, since the loops below use them unchecked.
  std::erase_if(rows_, [](const auto& r) { return !r; });
  while (rows_.size() < models_.size()) {
    CL_BookPageScrollViewItem* made = engine::Object::Instantiate(tpl, transform());
    made->_bookDetailPage = Page;
    rows_.emplace_back(made);
  }
  for (size_t i = 0; i < rows_.size(); ++i) {
    CL_BookPageScrollViewItem* row = rows_[i].Get();
    // Surplus rows are hidden for reuse: with 5 rows and 3 models, the last 2 go inactive.
    row->gameObject()->SetActive(i < models_.size());
    if (i < models_.size()) row->SetData(models_[i]);
  }
}
