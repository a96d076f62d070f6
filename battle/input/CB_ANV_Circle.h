#pragma once
// The preview of an action with a circular area (and of actions without a readable area type):
// the area outline at the aimed point, the line to it, the move's path, the unit circle at the
// destination with the unit's illusion, the range rings, and the widgets of a move (its cost, the
// confirm and cancel buttons).
#include <memory>
#include <tuple>
#include <vector>

#include "battle/input/CB_ANV_Area.h"
#include "engine/ui/EventInterfaces.h"
#include "ui/views/CB_CostView.h"
#include "ui/widgets/IUI_Button.h"

class CB_ANV_Circle : public CB_ANV_Area<CB_ANVComponent_ActionAreaCircleWrap> {
 public:
  engine::Ref<CB_ANVComponent_SelectingCircle> m_SelectingCircle;
  engine::Ref<engine::GameObject> PosStart, PosEnd, MoveGO;
  engine::Ref<CB_CostView> MoveCostView;
  engine::Ref<engine::GameObject> Moving;
  engine::Ref<IUI_Button> MoveConfirmBtn;
  engine::Ref<engine::GameObject> MoveConfirmWrap;
  engine::Ref<IUI_Button> MoveCancelBtn;
  engine::Ref<engine::GameObject> MoveCancelWrap;
  std::vector<engine::Ref<engine::Transform>> UIReduceTrs;
  std::shared_ptr<CCircleInfo> circleInfo;
  bool isMoveConfirmBtnDown = false;
  engine::Vector3 circlePosistionTo;

  CB_ANV_Circle() { MaxDistance = MinDistance = CGridUnit(-1.0f); }

  void Start() override;
  void LateUpdate() override;

  void OnSetUp() override;
  void InitView(const UnitPtr& unit, const NodePtr& node, bool showControl) override;
  void SetViewInner(const UnitPtr& unit, const NodePtr& node, bool showControl) override;
  bool IsShowBlockDisplay() override;
  void MockMode() override;

  // The pointer on the confirm button: down, up, and leaving it while down (which aims the move
  // again).
  void OnConfirmPointerDown() { isMoveConfirmBtnDown = true; }
  void OnConfirmPointerUp() { isMoveConfirmBtnDown = false; }
  void OnConfirmPointerExit();

  static constexpr auto Fields() {
    using C = CB_ANV_Circle;
    return record::Concat(AreaFields<C>(),
                          record::FieldList{CLIENT_FIELD(C, m_SelectingCircle), CLIENT_FIELD(C, PosStart),
                                     CLIENT_FIELD(C, PosEnd), CLIENT_FIELD(C, MoveGO),
                                     CLIENT_FIELD(C, MoveCostView), CLIENT_FIELD(C, Moving),
                                     CLIENT_FIELD(C, MoveConfirmBtn), CLIENT_FIELD(C, MoveConfirmWrap),
                                     CLIENT_FIELD(C, MoveCancelBtn), CLIENT_FIELD(C, MoveCancelWrap),
                                     CLIENT_FIELD(C, UIReduceTrs)});
  }

 private:
  bool wired_ = false;
};

// Reports the pointer's down, up and exit on the confirm button of a move to its circle view.
class CB_ANV_MoveConfirmPointer : public engine::MonoBehaviour,
                                  public engine::IPointerDownHandler,
                                  public engine::IPointerUpHandler,
                                  public engine::IPointerExitHandler {
 public:
  engine::Ref<CB_ANV_Circle> view;
  void OnPointerDown(engine::PointerEventData&) override;
  void OnPointerUp(engine::PointerEventData&) override;
  void OnPointerExit(engine::PointerEventData&) override;
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(CB_ANV_MoveConfirmPointer, view)}; }
};
