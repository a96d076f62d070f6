#pragma once
// Small pieces of the on-field previews: the range rings that mark, around the acting unit, the
// farthest and nearest distance at which a planned action or move can be aimed (move, attack or
// friendly colours); the unit circle at a move's destination in a normal and an error version; and
// a three-ring selection marker.
#include <memory>
#include <optional>
#include <tuple>

#include "core/math/CGridUnit.h"
#include "player/EB_Team.h"
#include "battle/hud/CBFI_HUD_Circle.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "graphics/geo/CGeo2D_Cricle.h"

class CAreaInfo;
class CCircleInfo;
class CLineInfo;
class CB_ActionNode;
class CB_UnitObject;

class CB_ANVComponent_ActionRange : public engine::MonoBehaviour {
 public:
  using NodePtr = std::shared_ptr<CB_ActionNode>;
  using UnitPtr = std::shared_ptr<CB_UnitObject>;
  engine::Ref<CGeo2D_Cricle> MoveMaxCircle, MoveMinCircle, FriendlyCircleMax, FriendlyCircleMin, AttackCircleMax,
      AttackCircleMin;

  void Set(const NodePtr& node, const UnitPtr& unit, CCircleInfo& info);
  void Set(const NodePtr& node, const UnitPtr& unit, CLineInfo& info);
  // radius: the area's own size (a circle's radius, a line's length), the default of the node's
  // Radius parameter.
  void Set(const NodePtr& node, const UnitPtr& unit, CAreaInfo& info, CGridUnit radius);
  // The radii last set, grid units.
  CGridUnit MaxRadius() const { return _max; }
  CGridUnit MinRadius() const { return _min; }

  static constexpr auto Fields() {
    using R = CB_ANVComponent_ActionRange;
    return record::FieldList{CLIENT_FIELD(R, MoveMaxCircle),     CLIENT_FIELD(R, MoveMinCircle),
                      CLIENT_FIELD(R, FriendlyCircleMax), CLIENT_FIELD(R, FriendlyCircleMin),
                      CLIENT_FIELD(R, AttackCircleMax),   CLIENT_FIELD(R, AttackCircleMin)};
  }

 private:
  CGridUnit _max, _min;
};

class CB_ANVComponent_UnitCircleWrap : public engine::MonoBehaviour {
 public:
  engine::Ref<CBFI_HUD_Circle> m_unitCircleNormal, m_unitCircleError;

  void Show(bool show);
  void SetError(bool error);
  void SetSize(float size);
  // The normal circle only: the error circle keeps its template look.
  void SetTeam(EB_Team team);
  void Awake() override;

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CB_ANVComponent_UnitCircleWrap, m_unitCircleNormal),
                      CLIENT_FIELD(CB_ANVComponent_UnitCircleWrap, m_unitCircleError)};
  }

 private:
  bool _error = false;
  std::optional<float> _sizeN, _sizeE;
};

class CB_ANVComponent_SelectingCircle : public engine::MonoBehaviour {
 public:
  engine::Ref<CGeo2D_Cricle> circle1, circle2, Center;
  void SetUp(float radius);
  static constexpr auto Fields() {
    using S = CB_ANVComponent_SelectingCircle;
    return record::FieldList{CLIENT_FIELD(S, circle1), CLIENT_FIELD(S, circle2), CLIENT_FIELD(S, Center)};
  }
};
