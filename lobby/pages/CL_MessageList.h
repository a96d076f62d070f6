#pragma once
// The mailbox's scrolling list: only the rows in view exist, each bound to the mail at its place.
// The rows are clones of the template's row object under the list's content.
#include <cstdint>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/RectTransform.h"
#include "lobby/pages/CL_MessageListItem.h"

class CL_MessageList : public engine::MonoBehaviour {
 public:
  // Rows that fit in the view.
  int32_t VisibleRows = 5;
  engine::Ref<engine::RectTransform> Content;
  engine::Ref<CL_MessageListItem> RowTemplate;
  engine::Ref<CL_MessagePage> Page;

  void SetData(std::vector<CMessageData> models);
  void ScrollBackToTop();
  // Scrolls so that the row of that index is the first in view.
  void ScrollToRow(int32_t first);

  const std::vector<CMessageData>& Data() const { return models_; }
  // The rows in view, bound in order.
  const std::vector<engine::Ref<CL_MessageListItem>>& Rows() const { return rows_; }
  int32_t FirstRow() const { return first_; }

 protected:
  void Awake() override;

 private:
  void Bind();

  std::vector<CMessageData> models_;
  std::vector<engine::Ref<CL_MessageListItem>> rows_;
  int32_t first_ = 0;
};
