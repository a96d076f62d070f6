/*
 * Shows a list entry as either a chapter or a group and forwards presses to the model's callbacks.
 * The first SetUp binds the buttons and every SetUp replaces the model. The press handlers look at
 * model_ only when pressed, so an entry reused for other data needs no new binding.
 */
#include "lobby/stages/CL_StageSelect_StagePanel_ChapterListItem.h"

#include "engine/assets/ComponentRegistry.h"

CLIENT_REGISTER_COMPONENT(CL_StageSelect_StagePanel_ChapterListItem);

void CL_StageSelect_StagePanel_ChapterListItem::Bind() {
  if (bound_) return;
  bound_ = true;
  // The handlers capture a checked reference instead of a bare this, so a press that finds the
  // entry gone ends quietly.
  engine::Ref<CL_StageSelect_StagePanel_ChapterListItem> self(this);
  if (IUI_Button* b = ChapterItemButton.Get())
    chapterHandle_ = b->OnPressed.Add([self](IUI_Button*) {
      CL_StageSelect_StagePanel_ChapterListItem* item = self.Get();
      if (!item || !item->model_ || item->model_->IsGroup()) return;
      if (item->model_->ChapterButtonCallback) item->model_->ChapterButtonCallback(item->model_->ChapterData);
    });
  if (IUI_Button* b = GroupItemButton.Get())
    groupHandle_ = b->OnPressed.Add([self](IUI_Button*) {
      CL_StageSelect_StagePanel_ChapterListItem* item = self.Get();
      if (!item || !item->model_ || !item->model_->IsGroup()) return;
      if (item->model_->GroupButtonCallback) item->model_->GroupButtonCallback(item->model_->GroupId);
    });
}

void CL_StageSelect_StagePanel_ChapterListItem::OnDestroy() {
  if (IUI_Button* b = ChapterItemButton.Get()) b->OnPressed.Remove(chapterHandle_);
  if (IUI_Button* b = GroupItemButton.Get()) b->OnPressed.Remove(groupHandle_);
}

void CL_StageSelect_StagePanel_ChapterListItem::SetUp(const std::shared_ptr<ChapterListModel>& model) {
  Bind();
  // Stored before the null check, so a null model also turns both buttons into no-ops.
  model_ = model;
  if (!model) return;
  const bool group = model->IsGroup();
  if (engine::GameObject* g = ChapterItemRoot.Get()) g->SetActive(!group);
  if (engine::GameObject* g = GroupItemRoot.Get()) g->SetActive(group);
  if (group || !model->ChapterData) return;
  if (CL_StageSelect_StagePanel_ChapterBanner* banner = Banner.Get()) {
    // TimeLimitOf is handed the address of eventId along with the chapter, so it must run before
    // both values go to the banner.
    std::string eventId;
    const auto limit = CL_StageSelect_StagePanel_ChapterBanner::TimeLimitOf(*model->ChapterData, &eventId);
    banner->SetUp(model->ChapterData, limit, eventId);
  }
}
