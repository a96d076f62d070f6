#pragma once
// The small action panel that opens over a tapped defence unit on the defence field: another unit
// in its place, its deck, or out. The field puts it under the unit HUD's info panel, so it follows
// the unit on screen; each button raises the panel's event with the unit it was opened for. While
// the pointer is down on a button the battle camera holds still, so the press is not taken for a
// drag of the view.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "ui/widgets/IUI_Button.h"

class CUI_Transition;

class CL_ArenaPvP_FieldFormationControl_UnitPanel : public engine::MonoBehaviour {
 public:
  enum class EButtonEvent : int32_t { CHANGE_UNIT = 0, EDIT_UNIT = 1, DELETE_UNIT = 2 };

  engine::Ref<IUI_Button> ChangeUnitBtn, EditUnitBtn, RemoveUnitBtn;
  engine::Ref<CUI_Transition> Transition;
  std::function<void(EButtonEvent, const std::string&)> EventCallback;
  // The unit the panel is open for.
  std::string _unitInvId;

  static constexpr auto Fields() {
    using P = CL_ArenaPvP_FieldFormationControl_UnitPanel;
    return record::FieldList{CLIENT_FIELD(P, ChangeUnitBtn), CLIENT_FIELD(P, EditUnitBtn), CLIENT_FIELD(P, RemoveUnitBtn),
                             CLIENT_FIELD(P, Transition)};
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
  std::vector<std::pair<engine::Ref<IUI_Button>, std::vector<int64_t>>> handles_;
};
