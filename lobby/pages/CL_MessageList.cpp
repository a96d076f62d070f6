/*
 * Shows a window of mails through a small set of reused rows. Loading data or moving the window
 * changes models_ or first_ and then calls Bind, which clones missing rows and rebinds them. Rows
 * are never tied to a mail, only to a place in the window.
 */
#include "lobby/pages/CL_MessageList.h"

#include <algorithm>

#include "lobby/pages/TemplateViews.h"

void CL_MessageList::Awake() {
  engine::Transform* root = transform();
  if (!Content)
    if (engine::Transform* t = root->Find("Content"))
      Content = engine::Ref<engine::RectTransform>(dynamic_cast<engine::RectTransform*>(t));
  if (!RowTemplate) RowTemplate = engine::Ref<CL_MessageListItem>(TemplateViews::On<CL_MessageListItem>(root, "Row"));
  if (CL_MessageListItem* row = RowTemplate.Get()) row->gameObject()->SetActive(false);
}

void CL_MessageList::SetData(std::vector<CMessageData> models) {
  models_ = std::move(models);
  // The inner max keeps the upper bound at 0 for an empty list; std::clamp is undefined when its
  // bounds cross.
  first_ = std::clamp(first_, 0, std::max(0, static_cast<int32_t>(models_.size()) - 1));
  Bind();
}

void CL_MessageList::ScrollBackToTop() {
  if (engine::RectTransform* c = Content.Get()) c->anchoredPosition(engine::Vector2(0.0f, 0.0f));
  first_ = 0;
  Bind();
}

void CL_MessageList::ScrollToRow(int32_t first) {
  first_ = std::clamp(first, 0, std::max(0, static_cast<int32_t>(models_.size()) - 1));
  Bind();
}

void CL_MessageList::Bind() {
  CL_MessageListItem* tpl = RowTemplate.Get();
  if (!tpl) return;
  engine::Transform* parent = Content ? static_cast<engine::Transform*>(Content.Get()) : transform();
  // With 12 mails, first_ at 10 and 5 visible rows, 2 rows are wanted. The inner min stops the
  // unsigned subtraction from wrapping.
  const size_t wanted =
      std::min<size_t>(static_cast<size_t>(std::max(0, VisibleRows)), models_.size() - std::min<size_t>(first_, models_.size()));
  std::erase_if(rows_, [](const auto& r) { return !r; });
  while (rows_.size() < wanted) {
    CL_MessageListItem* made = engine::Object::Instantiate(tpl, parent);
    made->MessagePage = Page;
    rows_.emplace_back(made);
  }
  for (size_t i = 0; i < rows_.size(); ++i) {
    CL_MessageListItem* row = rows_[i].Get();
    const bool used = i < wanted;
    row->gameObject()->SetActive(used);
    if (used) row->OnSetData(models_[first_ + i], static_cast<int32_t>(i));
  }
}
