#pragma once
// The preview of an action with a line area: the rectangular outline along the line, the line to
// the aimed point or target, the move's path with the unit circle at its end, and the range rings.
#include <memory>
#include <tuple>

#include "battle/input/CB_ANV_Area.h"

class CB_ANV_Line : public CB_ANV_Area<CB_ANVComponent_ActionAreaLineWrap> {
 public:
  std::shared_ptr<CLineInfo> lineInfo;

  void OnSetUp() override;
  void InitView(const UnitPtr& unit, const NodePtr& node, bool showControl) override;
  void SetViewInner(const UnitPtr& unit, const NodePtr& node, bool showControl) override;
  bool IsShowBlockDisplay() override;

  static constexpr auto Fields() { return AreaFields<CB_ANV_Line>(); }
};
