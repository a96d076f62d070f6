#pragma once
// The four area shapes of the general action: a circle around the aimed point, a line (a band)
// from the unit or the aimed point, a single target with an optional splash circle around each
// chosen target, and a single target reached along a line. Lengths are grid units; a unit is a
// circle at its position with its radius.
#include <memory>
#include <vector>

#include "battle/actions/CB_Action_General.h"

class CB_Action_General::AreaHit_Circle : public CB_Action_General::IAreaHit {
 public:
  void PreTargetHit(CB_Action_General& action, const std::shared_ptr<CAreaInfo>& area, const UnitPtr& unit,
                    const NodePtr& node) override;
  bool TargetHit(const UnitPtr& unit, const UnitPtr& target, const NodePtr& node) override;
  void PostTargetHit() override;
  void ProcessActionNode(CB_Action_General& action, const std::shared_ptr<CAreaInfo>& area, const UnitPtr& unit,
                         const UnitPtr& target, const NodePtr& node) override;
  bool Valid(CB_Action_General& action, const std::shared_ptr<CAreaInfo>& area, const UnitPtr& unit,
             const NodePtr& node) override;
  CGridUnit MaxRange(CB_Action_General& action, const std::shared_ptr<CAreaInfo>& area, const UnitPtr& unit) override;

 protected:
  std::shared_ptr<CCircleInfo> _circleInfo;
  CCollision2D_Circle _circleCollision;
};

class CB_Action_General::AreaHit_Line : public CB_Action_General::IAreaHit {
 public:
  void PreTargetHit(CB_Action_General& action, const std::shared_ptr<CAreaInfo>& area, const UnitPtr& unit,
                    const NodePtr& node) override;
  bool TargetHit(const UnitPtr& unit, const UnitPtr& target, const NodePtr& node) override;
  void PostTargetHit() override;
  void ProcessActionNode(CB_Action_General& action, const std::shared_ptr<CAreaInfo>& area, const UnitPtr& unit,
                         const UnitPtr& target, const NodePtr& node) override;
  bool Valid(CB_Action_General& action, const std::shared_ptr<CAreaInfo>& area, const UnitPtr& unit,
             const NodePtr& node) override;
  CGridUnit MaxRange(CB_Action_General& action, const std::shared_ptr<CAreaInfo>& area, const UnitPtr& unit) override;

  // The rectangle kept from the last preparation (rebuilt only when its dimensions change).
  const std::shared_ptr<CCollision2D_OBB>& Rectangle() const { return _obbCollision; }
  CRotation Rotation() const { return _tRot; }
  CGridVector Anchor() const { return _startPos; }

 protected:
  std::shared_ptr<CLineInfo> _lineInfo;
  std::shared_ptr<CCollision2D_OBB> _obbCollision;
  CRotation _tRot;
  CGridVector _startPos;
};

class CB_Action_General::AreaHit_SingleCircle : public CB_Action_General::IAreaHit {
 public:
  void PreTargetHit(CB_Action_General& action, const std::shared_ptr<CAreaInfo>& area, const UnitPtr& unit,
                    const NodePtr& node) override;
  bool TargetHit(const UnitPtr& unit, const UnitPtr& target, const NodePtr& node) override;
  void PostTargetHit() override;
  void ProcessActionNode(CB_Action_General& action, const std::shared_ptr<CAreaInfo>& area, const UnitPtr& unit,
                         const UnitPtr& target, const NodePtr& node) override;
  bool Valid(CB_Action_General& action, const std::shared_ptr<CAreaInfo>& area, const UnitPtr& unit,
             const NodePtr& node) override;
  CGridUnit MaxRange(CB_Action_General& action, const std::shared_ptr<CAreaInfo>& area, const UnitPtr& unit) override;

 protected:
  std::shared_ptr<CCircleInfo> _circleInfo;
  CCollision2D_Circle _circleCollision;
  std::vector<UnitPtr> _targetedUnits;
};

class CB_Action_General::AreaHit_SingleLine : public CB_Action_General::AreaHit_Line {
 public:
  void ProcessActionNode(CB_Action_General& action, const std::shared_ptr<CAreaInfo>& area, const UnitPtr& unit,
                         const UnitPtr& target, const NodePtr& node) override;
  bool Valid(CB_Action_General& action, const std::shared_ptr<CAreaInfo>& area, const UnitPtr& unit,
             const NodePtr& node) override;
  CGridUnit MaxRange(CB_Action_General& action, const std::shared_ptr<CAreaInfo>& area, const UnitPtr& unit) override;
};
