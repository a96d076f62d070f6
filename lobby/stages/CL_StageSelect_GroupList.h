/*
 * Passes chapter group models on to the view inside a chapter list, and show or hide requests to a
 * transition. The two calls do not depend on each other, and each does nothing while a reference
 * it needs is unset.
 */
#pragma once
// The older list of chapter groups: the chapter lists' entries, shown with one transition.
#include <memory>
#include <vector>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "lobby/stages/CL_StageSelect_ChapterList.h"
#include "ui/widgets/CUI_Transition.h"

class CL_StageSelect_GroupList : public engine::MonoBehaviour {
 public:
  engine::Ref<CUI_Transition> Transition;
  engine::Ref<CL_StageSelect_ChapterList> ChapterGroupList;
  static constexpr auto Fields() {
    using G = CL_StageSelect_GroupList;
    return record::FieldList{CLIENT_FIELD(G, Transition), CLIENT_FIELD(G, ChapterGroupList)};
  }

  void SetData(const std::vector<std::shared_ptr<ChapterListModel>>& models) {
    // The list may be there without its view, so both are checked before the models go in.
    if (CL_StageSelect_ChapterList* list = ChapterGroupList.Get())
      if (CL_StageSelect_StagePanel_ChapterList* view = list->List()) view->SetData(models);
  }
  void Show(bool show, bool animated) {
    if (CUI_Transition* t = Transition.Get()) t->Show(show, animated);
  }
};
