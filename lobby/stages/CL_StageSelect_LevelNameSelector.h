#pragma once
// A sliding row of the three story difficulty buttons: shown it slides in with a bounce and its
// buttons take presses; hidden it slides out to the right and they do not. Its frame clips it, so
// the slide takes it out of sight.
#include <tuple>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/Transform.h"
#include "ui/widgets/IUI_Button.h"

class CL_StageSelect_LevelNameSelector : public engine::MonoBehaviour {
 public:
  static constexpr float kHiddenX = 200.0f;
  static constexpr float kSlideSeconds = 0.6f;

  engine::Ref<engine::Transform> wrap;
  engine::Ref<IUI_Button> NormalBtn;
  engine::Ref<IUI_Button> HardBtn;
  engine::Ref<IUI_Button> LunaticBtn;

  static constexpr auto Fields() {
    using S = CL_StageSelect_LevelNameSelector;
    return record::FieldList{CLIENT_FIELD(S, wrap), CLIENT_FIELD(S, NormalBtn), CLIENT_FIELD(S, HardBtn), CLIENT_FIELD(S, LunaticBtn)};
  }

  void Show(bool show, bool anim);
  bool IsShown() const { return shown_; }

 private:
  bool shown_ = true;
};
