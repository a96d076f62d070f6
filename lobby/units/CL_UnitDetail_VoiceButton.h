#pragma once
// One voice of the unit detail's voice list: its label, the press that plays it and, for a
// favorability voice, the lock mark shown while the unit's favorability is below the level the
// voice needs.
#include <functional>
#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/ui/Text.h"
#include "ui/widgets/IUI_Button.h"

class CL_UnitDetail_VoiceButton : public engine::Cloneable<CL_UnitDetail_VoiceButton, engine::MonoBehaviour> {
 public:
  engine::Ref<engine::Text> btnLabel;
  engine::Ref<IUI_Button> Button;
  engine::Ref<engine::GameObject> Locked;

  static constexpr auto Fields() {
    using C = CL_UnitDetail_VoiceButton;
    return record::FieldList{CLIENT_FIELD(C, btnLabel), CLIENT_FIELD(C, Button), CLIENT_FIELD(C, Locked)};
  }

  // The label is the text "Lobby.TeamFormation.UnitDetail.Voice_" and the clip label without
  // blanks ("Turn Start1" reads Voice_TurnStart1).
  void Setup(const std::string& clipLabel, std::function<void()> callBack);
  void SetLabel(const std::string& text);
  void SetLocked(bool locked);
  bool IsLocked() const;
  const std::string& Label() const;
  void Press();
  static std::string LabelId(const std::string& clipLabel);

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  std::function<void()> _callBack;
  int32_t subscription_ = 0;
};
