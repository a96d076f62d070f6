#pragma once
// The slide-in panel of the wanted-boss ranking page (its rewards, extra targets and guild
// members): shown or hidden through its transition, it clears the shell's top-right menu, back
// button and menu button away while it is open and brings them back when it closes. Its close
// button and the dark screen behind it close it.
#include <cstdint>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "ui/widgets/IUI_Button.h"

class CUI_Transition;

class CL_ArenaPvE_SubPanel : public engine::MonoBehaviour {
 public:
  engine::Ref<CUI_Transition> Transition;
  engine::Ref<IUI_Button> ExitBtn;
  engine::Ref<IUI_Button> BlackScreenBtn;

  static constexpr auto Fields() {
    using P = CL_ArenaPvE_SubPanel;
    return record::FieldList{CLIENT_FIELD(P, Transition), CLIENT_FIELD(P, ExitBtn), CLIENT_FIELD(P, BlackScreenBtn)};
  }

  void Show(bool show, bool animated);
  bool Showing() const { return _show; }

 protected:
  void OnEnable() override;
  void OnDestroy() override;

 private:
  bool _show = false;
  bool bound_ = false;
  int64_t exitHandle_ = 0, blackHandle_ = 0;
};
