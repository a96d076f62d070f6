#pragma once
// The preview of an action with a line area: the rectangular outline along the line, the line to
// the aimed point or target, the move's path with the unit circle at its end, and the range rings.
#include <memory>
#include <tuple>

#include "battle/input/CB_ANVComponent_ActionArea.h"
#include "battle/input/CB_ANVComponent_ActionLine.h"
#include "battle/input/CB_ANVComponent_ActionRange.h"
#include "battle/input/CB_ANVComponent_MovementLine.h"
#include "battle/input/CB_ANV_General.h"

class CB_ANV_Line : public CB_ANV_General {
 public:
  engine::Ref<CB_ANVComponent_ActionAreaLineWrap> m_ActionArea;
  engine::Ref<CB_ANVComponent_ActionLineWrap> m_ActionLine;
  engine::Ref<CB_ANVComponent_MovementArrowWrap> m_MovementLine;
  engine::Ref<CB_ANVComponent_UnitCircleWrap> m_UnitCircle;
  engine::Ref<CB_ANVComponent_ActionRange> ActionRange;
  std::shared_ptr<CLineInfo> lineInfo;
  CGridUnit MaxDistance, MinDistance;

  void Awake() override;
  void OnSetUp() override;
  void ShowPreview(bool show) override;
  void InitView(const UnitPtr& unit, const NodePtr& node, bool showControl) override;
  void SetViewInner(const UnitPtr& unit, const NodePtr& node, bool showControl) override;
  void SetLocationAvailable(bool available) override;
  bool IsShowBlockDisplay() override;

  static constexpr auto Fields() {
    using L = CB_ANV_Line;
    return std::tuple{CLIENT_FIELD(L, m_ActionArea), CLIENT_FIELD(L, m_ActionLine), CLIENT_FIELD(L, m_MovementLine),
                      CLIENT_FIELD(L, m_UnitCircle), CLIENT_FIELD(L, ActionRange)};
  }
};
