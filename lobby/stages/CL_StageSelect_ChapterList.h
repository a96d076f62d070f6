#pragma once
// The older chapter select page's scrolling list of chapters: one chapter entry per chapter, in
// the given order, each pressed with the page's callback.
#include <memory>
#include <string>
#include <vector>

#include "data/CB_ChapterData.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "lobby/stages/CL_StageSelect_StagePanel_ChapterList.h"
#include "ui/widgets/CUI_Transition.h"

class CL_StageSelect_ChapterList : public engine::MonoBehaviour {
 public:
  engine::Ref<CUI_Transition> Transition;
  // Where the list is made at wake: the viewport, its content and the id of the entry template.
  engine::Ref<engine::RectTransform> Viewport;
  engine::Ref<engine::RectTransform> Content;
  std::string ItemTemplateId;
  static constexpr auto Fields() {
    using L = CL_StageSelect_ChapterList;
    return record::FieldList{CLIENT_FIELD(L, Transition), CLIENT_FIELD(L, Viewport), CLIENT_FIELD(L, Content),
                             CLIENT_FIELD(L, ItemTemplateId)};
  }

  engine::Ref<CL_StageSelect_StagePanel_ChapterList> chapterList;

  void SetChapter(const std::vector<std::shared_ptr<CB_ChapterData>>& chapters, ChapterListModel::ChapterCallback callback);
  void Show(bool show, bool anim);
  CL_StageSelect_StagePanel_ChapterList* List();
  const std::vector<std::shared_ptr<ChapterListModel>>& Models() const { return _chapterListModels; }

 protected:
  void Awake() override { Bind(); }

 private:
  void Bind();
  bool bound_ = false;
  std::vector<std::shared_ptr<ChapterListModel>> _chapterListModels;
};
