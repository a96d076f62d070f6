#pragma once
// Where an enemy aims an action: the candidate aim points around a target for a circle or a line
// area, in trial order, and the placement that tries them until the action accepts the node,
// preferring the point that hits the most units. The simple and the smart AI share it; the smart
// AI's target behaviour adds where the aim point lies (near or beyond the target, between the two
// units, near itself) and a random offset. Every draw comes from the generator it is given.
//
// The trial quota spreads a search that tries many positions over frames: it runs as many trials
// per frame as a counter allows, lowering the counter after a frame that ran over the frame time
// and raising it after one that did not.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "battle/ai/CB_AI_Simple.h"
#include "core/math/CGridVector.h"

class CB_ActionData;
class CB_ActionNode;
class CB_UnitObject;
class CCircleInfo;
class CLineInfo;
class CAreaInfo;

class CB_AI_Placement {
 public:
  using UnitPtr = std::shared_ptr<CB_UnitObject>;
  using NodePtr = std::shared_ptr<CB_ActionNode>;
  using EMoveStyle = CB_AI_Simple::EMoveStyle;
  using EMultiTarget = CB_AI_Simple::EMultiTarget;
  enum class ETargetPosition : int32_t { TARGET = 0, TARGET_FAR = 1, TARGET_NEAR = 2, CENTER = 3, SELF_NEAR = 4 };

  // Where the aim point lies when the move style does not set it.
  struct Aim {
    ETargetPosition position = ETargetPosition::TARGET;
    float extend = 3.0f;
    float randomOffset = 0.0f;  // none at 0 or below
  };
  // The points of the field within a radius of a centre that the candidates are drawn from.
  using PointsAround = std::function<std::vector<CGridVector>(CGridVector center, float radius)>;

  struct Request {
    UnitPtr unit;
    UnitPtr target;
    std::shared_ptr<CB_ActionData> action;
    bool useMoveStyle = false;
    EMoveStyle style = EMoveStyle::CHASE;
    Aim aim;
    CMath::Random* random = nullptr;  // the battle's seeded generator; null draws 0
    PointsAround pointsAround;
  };

  static std::vector<CGridVector> CirclePoints(const Request& r, CCircleInfo& circle);
  static std::vector<CGridVector> LinePoints(const Request& r, CLineInfo& line);
  // The area's points (circle or line, read from the action's "Area"); none for other shapes.
  static std::vector<CGridVector> AreaPoints(const Request& r);

  // Places the action against the target: a node (start at the unit, end too unless the area
  // moves) whose aim the action accepts and that hits the target, or null. Move actions with a
  // circle take the move style's order; SELF aims at the unit, SINGLE areas at the target.
  static NodePtr Place(const Request& r, EWeaponQuality quality, EMultiTarget multiTarget);

  // A position a unit could move to before it acts, with its distances to the target and to
  // the unit.
  struct Spot {
    CGridVector p;
    float toTarget = 0.0f;
    float toSelf = 0.0f;
  };
  // CHASE: nearest the target first; AVOID: farthest from it; MOVE_LONG: farthest from the unit;
  // RANDOM keeps the field's order.
  static void OrderSpots(std::vector<Spot>& spots, EMoveStyle style);

  // The placement's hit count: the units the node hits, or for ALL and ALL_NO_SELF areas the
  // units of other teams than the unit's.
  static int32_t HitCount(const UnitPtr& unit, const std::shared_ptr<CB_ActionData>& action, const NodePtr& node);
};

CLIENT_ENUM(CB_AI_Placement::ETargetPosition, TARGET, TARGET_FAR, TARGET_NEAR, CENTER, SELF_NEAR);

// The per-frame allowance of trials. counter is the class-wide count the AI keeps between
// searches (raised to 1 when below); frameMilliseconds is one frame of the target frame rate.
class CB_AI_TrialQuota {
 public:
  CB_AI_TrialQuota(int32_t& counter, double frameMilliseconds);
  // Before a trial: true when it runs in this frame; false when the frame's allowance is used
  // up, the counter has been adapted and the caller waits one frame, then calls Resumed.
  bool Take();
  void Resumed();
  // One frame of the engine's target frame rate (60 when it sets none).
  static double FrameMilliseconds();

 private:
  int32_t& counter_;
  double frameMilliseconds_;
  int32_t allowance_;
  double mark_;
};
