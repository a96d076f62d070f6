#pragma once
// The stage-list overlay of the event pass page: shown and hidden with one transition.
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "lobby/stages/IL_StageSelect_SubPageBase.h"
#include "ui/widgets/CUI_Transition.h"

class CL_StageSelect_EventPassPage_Overlay : public IL_StageSelect_StageListOverlay {
 public:
  engine::Ref<CUI_Transition> Transition;
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(CL_StageSelect_EventPassPage_Overlay, Transition)}; }

  void Show(bool show, bool anim) override {
    if (CUI_Transition* t = Transition.Get()) t->Show(show, anim);
  }
};
