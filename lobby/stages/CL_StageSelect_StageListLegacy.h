#pragma once
// The older stage list: the chapter's banner over a scroll view of its stages. A stage with a level
// record of its own id is a battle entry, any other a story entry.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/CB_ChapterData.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "lobby/stages/CL_StageSelect_StagePanel_ChapterBanner.h"
#include "lobby/stages/CL_StageSelect_StagePanel_StageList.h"
#include "ui/widgets/CUI_Transition.h"

class CL_StageSelect_StageListLegacy : public engine::MonoBehaviour {
 public:
  using Callback = StageListItemModel::Callback;

  engine::Ref<CL_StageSelect_StagePanel_ChapterBanner> Banner;
  engine::Ref<CUI_Transition> Transition;
  // Where the list is made at wake: the viewport, its content and the id of the entry template.
  engine::Ref<engine::RectTransform> Viewport;
  engine::Ref<engine::RectTransform> Content;
  std::string ItemTemplateId;
  static constexpr auto Fields() {
    using L = CL_StageSelect_StageListLegacy;
    return record::FieldList{CLIENT_FIELD(L, Banner), CLIENT_FIELD(L, Transition), CLIENT_FIELD(L, Viewport),
                             CLIENT_FIELD(L, Content), CLIENT_FIELD(L, ItemTemplateId)};
  }

  engine::Ref<CL_StageSelect_StagePanel_StageList> stageList;

  void SetStageList(const std::shared_ptr<CB_ChapterData>& chapter, const std::vector<std::shared_ptr<CB_ChapterStageData>>& stages,
                    Callback callback);
  void Show(bool show, bool animated);
  CL_StageSelect_StagePanel_StageList* List();

 protected:
  void Awake() override { Bind(); }

 private:
  void Bind();
  bool bound_ = false;
};
