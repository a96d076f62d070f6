#pragma once
// An entry of the older chapter lists: a chapter under its banner, or a group of chapters. Each
// button is bound once; a press calls the callback of the model shown last.
#include <memory>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "lobby/stages/CL_StageSelect_StagePanel_ChapterBanner.h"
#include "lobby/stages/ChapterListModel.h"
#include "ui/widgets/BaseScrollViewItem.h"
#include "ui/widgets/IUI_Button.h"

class CL_StageSelect_StagePanel_ChapterListItem
    : public engine::Cloneable<CL_StageSelect_StagePanel_ChapterListItem, BaseScrollViewItem<ChapterListModel>> {
 public:
  engine::Ref<CL_StageSelect_StagePanel_ChapterBanner> Banner;
  engine::Ref<IUI_Button> ChapterItemButton;
  engine::Ref<engine::GameObject> ChapterItemRoot;
  engine::Ref<IUI_Button> GroupItemButton;
  engine::Ref<engine::GameObject> GroupItemRoot;
  static constexpr auto Fields() {
    using I = CL_StageSelect_StagePanel_ChapterListItem;
    return record::FieldList{CLIENT_FIELD(I, Banner), CLIENT_FIELD(I, ChapterItemButton), CLIENT_FIELD(I, ChapterItemRoot),
                             CLIENT_FIELD(I, GroupItemButton), CLIENT_FIELD(I, GroupItemRoot)};
  }

  void SetUp(const std::shared_ptr<ChapterListModel>& model);
  void OnSetData(const std::shared_ptr<ChapterListModel>& model, int32_t /*slotId*/) override { SetUp(model); }

 protected:
  void OnDestroy() override;

 private:
  void Bind();
  bool bound_ = false;
  int32_t chapterHandle_ = 0;
  int32_t groupHandle_ = 0;
  std::shared_ptr<ChapterListModel> model_;
};
