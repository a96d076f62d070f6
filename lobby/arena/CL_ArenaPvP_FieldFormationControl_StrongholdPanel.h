#pragma once
// The action panel that opens over the tapped stronghold on the defence field: its one button
// makes the defence's keep the other of the arena's two. It hangs under the stronghold HUD's info
// panel while open; a press on its button holds the battle camera still.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "ui/widgets/IUI_Button.h"

class CUI_Transition;

class CL_ArenaPvP_FieldFormationControl_StrongholdPanel : public engine::MonoBehaviour {
 public:
  enum class EButtonEvent : int32_t { CHANGE_STRONGHOLD = 0 };

  engine::Ref<IUI_Button> ChangeUnitBtn;
  engine::Ref<CUI_Transition> Transition;
  std::function<void(EButtonEvent, const std::string&)> EventCallback;
  std::string _unitInvId;

  static constexpr auto Fields() {
    using P = CL_ArenaPvP_FieldFormationControl_StrongholdPanel;
    return record::FieldList{CLIENT_FIELD(P, ChangeUnitBtn), CLIENT_FIELD(P, Transition)};
  }

  virtual bool IsShow() const { return _show; }
  virtual void Show(bool show, bool animated);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void Bind();
  bool _show = false;
  bool bound_ = false;
  std::vector<int64_t> handles_;
};
