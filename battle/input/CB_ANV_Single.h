#pragma once
// The preview of an action aimed at a single target: the outline around the aimed point, the line
// with its pointer to it, the move's path with the unit circle at its end, and the range rings.
#include <memory>
#include <tuple>

#include "battle/input/CB_ANV_Area.h"

class CB_ANV_Single : public CB_ANV_Area<CB_ANVComponent_ActionAreaCircleWrap> {
 public:
  std::shared_ptr<CCircleInfo> circleInfo;

  void OnSetUp() override;
  void InitView(const UnitPtr& unit, const NodePtr& node, bool showControl) override;
  void SetViewInner(const UnitPtr& unit, const NodePtr& node, bool showControl) override;
  bool IsShowBlockDisplay() override;

  static constexpr auto Fields() { return AreaFields<CB_ANV_Single>(); }
};
