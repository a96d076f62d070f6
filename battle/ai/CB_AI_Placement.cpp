/*
 * Turns an action's area into candidate grid points and fills an action node with a valid position
 * for a unit and its target. Points are gathered around the unit or the target, limited by the
 * action's range and sorted toward an aim point, so earlier points are preferred. Place runs one
 * reused node through the action class for each candidate, then takes the first valid point or
 * scores the units hit. Separate helpers order move spots and adapt how many trials run between
 * pauses.
 */
#include "battle/ai/CB_AI_Placement.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "battle/ai/CB_AI_PathSearch.h"
#include "battle/actions/CB_Action.h"
#include "battle/actions/CB_ActionNode.h"
#include "battle/units/CB_UnitObject.h"
#include "data/CActionReader.h"
#include "data/CB_ActionData.h"
#include "engine/app/Application.h"

namespace {

constexpr float kPi = 3.1415927f;

// Without a random source the draw is 0 whatever the range, so a random offset then points along
// +x.
float Draw(CMath::Random* random, float min, float max) { return random ? random->NextFloat(min, max) : 0.0f; }

CGridVector Direction(float degrees, float length) {
  const float a = degrees * kPi / 180.0f;
  return CGridVector(std::cos(a) * length, std::sin(a) * length);
}

// Geometry shared by the aim and the point lists: unit position u, target position t, direction n
// from u to t, their distance d and both radii.
struct Frame {
  CGridVector u, t, n;
  float d = 0.0f;
  float uRadius = 0.0f, tRadius = 0.0f;
};

Frame FrameOf(const CB_AI_Placement::Request& r) {
  Frame f;
  f.u = r.unit->m_position;
  f.t = r.target->m_position;
  const CGridVector diff = f.t - f.u;
  f.d = diff.magnitudeFloat();
  f.n = f.d > 0.0f ? diff / f.d : CGridVector();
  f.uRadius = r.unit->m_radius.unit;
  f.tRadius = r.target->m_radius.unit;
  return f;
}

// The point the candidates are ordered toward.
CGridVector AimPoint(const CB_AI_Placement::Request& r, const Frame& f, float reach) {
  using S = CB_AI_Placement::EMoveStyle;
  using P = CB_AI_Placement::ETargetPosition;
  CGridVector q = f.t;
  if (r.useMoveStyle) {
    switch (r.style) {
      case S::CHASE: q = f.t; break;
      case S::AVOID:
      // This point 20 units behind the unit, away from the target, serves only for sorting, so it
      // need not be free or on the field.
      case S::MOVE_LONG: q = f.u + f.n * -20.0f; break;
      case S::RANDOM: {
        const float length = Draw(r.random, 0.0f, 1.0f) * reach;
        q = Direction(Draw(r.random, -360.0f, 360.0f), length);
        break;
      }
      default: q = CGridVector(); break;
    }
  } else {
    const float e = r.aim.extend;
    switch (r.aim.position) {
      // With d 6, target radius 0.5 and e 1 the aim lies 7.5 from the unit, past the target's far
      // edge.
      case P::TARGET_FAR: q = f.u + f.n * (f.d + f.tRadius + e); break;
      // Never nearer to the unit than halfway: d 6 and radius 0.5 give 4.5 for e 1, while e 4
      // would give 1.5 and is held at 3.
      case P::TARGET_NEAR: q = f.u + f.n * std::max(f.d - e - f.tRadius, f.d / 2.0f); break;
      case P::CENTER: {
        // The middle of the gap between the facing edges, not the centres: d 6, unit radius 1 and
        // target radius 0.5 put the edges at 1 and 5.5, the aim at 3.25.
        const CGridVector a = f.t - f.n * f.tRadius, b = f.u + f.n * f.uRadius;
        q = (a + b) * 0.5f;
        break;
      }
      case P::SELF_NEAR: q = f.u + f.n * std::min(e + f.uRadius, f.d / 2.0f); break;
      default: q = f.t; break;
    }
  }
  if (r.aim.randomOffset > 0.0f) q = q + Direction(Draw(r.random, -360.0f, 360.0f), r.aim.randomOffset);
  return q;
}

// Points equally far from q go nearest to the unit first; a full tie keeps the incoming order
// because the sort is stable.
void SortByDistanceTo(std::vector<CGridVector>& points, CGridVector q, CGridVector u) {
  std::stable_sort(points.begin(), points.end(), [&](CGridVector a, CGridVector b) {
    const float qa = (a - q).sqrMagnitudeFloat(), qb = (b - q).sqrMagnitudeFloat();
    if (qa != qb) return qa < qb;
    return (a - u).sqrMagnitudeFloat() < (b - u).sqrMagnitudeFloat();
  });
}

void KeepWithin(std::vector<CGridVector>& points, CGridVector u, float limit) {
  const float sq = limit * limit;
  points.erase(std::remove_if(points.begin(), points.end(), [&](CGridVector p) { return (p - u).sqrMagnitudeFloat() > sq; }),
               points.end());
}


// The padding of an area that moves or blocks around its action.
float Pad(CAreaInfo& area, CB_UnitObject& unit) {
  float pad = area.actionAreaBlock != EActionAreaBlock::NONE ? 2.0f : 0.0f;
  // A movable area without a distance of its own falls back to the unit's status value; the block
  // padding adds to either.
  if (area.movable) pad += area.moveDistance.unit != 0.0f ? area.moveDistance.unit : unit.GetStatusGridUnit("MoveDistance").unit;
  return pad;
}

float MaxDistance(const CB_AI_Placement::Request& r, CAreaInfo& area) {
  return r.unit
      ->GetActionDataParameterGridUnit(EActionDataParameter::MaxActionDistance, r.action, nullptr,
                                       area.GetMaxActionDistance(r.unit->m_radius))
      .unit;
}

// Tells whether points are gathered around the unit rather than the target. A move style overrides
// the aim, so it rules this out.
bool AroundSelf(const CB_AI_Placement::Request& r) {
  using P = CB_AI_Placement::ETargetPosition;
  return !r.useMoveStyle && (r.aim.position == P::CENTER || r.aim.position == P::SELF_NEAR);
}

}  // namespace

// Gathers points within radius plus target radius plus padding of the target: 2, 0.5 and 3 give a
// reach of 5.5. Without a unit, target or point source the list is empty.
std::vector<CGridVector> CB_AI_Placement::CirclePoints(const Request& r, CCircleInfo& circle) {
  std::vector<CGridVector> points;
  if (!r.unit || !r.target || !r.pointsAround) return points;
  const Frame f = FrameOf(r);
  const float pad = Pad(circle, *r.unit);
  const float radius =
      r.unit->GetActionDataParameterGridUnit(EActionDataParameter::Radius, r.action, nullptr, circle.GetRadius()).unit;
  float reach = radius + f.tRadius + pad;
  const float maxDist = MaxDistance(r, circle);
  if (AroundSelf(r)) {
    points = r.pointsAround(f.u, maxDist);
  } else {
    // Styles other than CHASE look wider by a second padding, 8.5 in the example above; KeepWithin
    // still bounds the points by their distance from the unit.
    if (r.useMoveStyle && r.style != EMoveStyle::CHASE) reach += pad;
    points = r.pointsAround(f.t, reach);
    KeepWithin(points, f.u, maxDist + pad);
  }
  SortByDistanceTo(points, AimPoint(r, f, reach), f.u);
  return points;
}

// Works like CirclePoints with the line's length in place of the radius. A line that is not of
// fixed length matters only by its direction, so its points are thinned to one a direction and
// ordered by angle instead of distance.
std::vector<CGridVector> CB_AI_Placement::LinePoints(const Request& r, CLineInfo& line) {
  std::vector<CGridVector> points;
  if (!r.unit || !r.target || !r.pointsAround) return points;
  const Frame f = FrameOf(r);
  const float pad = Pad(line, *r.unit);
  const float maxDist = MaxDistance(r, line);
  const bool fixed = line.GetLengthMode() == ELengthMode::FixedLength;
  const float length = fixed ? line.GetLength().unit : maxDist;
  float reach = f.tRadius + pad + length;
  float arc = 0.0f;
  if (AroundSelf(r)) {
    points = r.pointsAround(f.u, maxDist);
    arc = maxDist * kPi * 0.8f;
  } else {
    if (r.useMoveStyle && r.style != EMoveStyle::CHASE) reach += pad;
    points = r.pointsAround(f.t, reach);
    KeepWithin(points, f.u, maxDist + pad);
    arc = (maxDist + pad) * kPi * 0.8f;
  }
  auto angleOf = [&](CGridVector p) { return std::atan2((p - f.u).y.unit, (p - f.u).x.unit); };
  if (!fixed) {
    // One point per direction: each angle snaps to a multiple of the step, the first point of a
    // direction stays.
    const float width = line.GetWidth().unit;
    const float divides = width > 0.0f ? std::ceil(arc / width) : 8.0f;
    // The finite and size tests precede the cast because converting an out-of-range float to an
    // integer is undefined. Maximum distance 5, no padding and width 1 give an arc of 12.57, so 13
    // directions about 27.7 degrees apart.
    const int32_t k = std::max(std::isfinite(divides) && divides < 1.0e6f ? static_cast<int32_t>(divides) : 8, 8);
    const float step = 2.0f * kPi / static_cast<float>(k);
    std::set<float> taken;
    std::vector<CGridVector> kept;
    for (CGridVector p : points) {
      const float a = angleOf(p);
      const float snapped = std::fmod(a, step) > step / 2.0f ? step * std::ceil(a / step) : step * std::floor(a / step);
      // Equal directions are the same step times the same whole number, so the floats match
      // exactly and a set can compare them. This runs before the sort, so the survivor is the
      // first in pointsAround's order, not the nearest to the aim.
      if (taken.insert(snapped).second) kept.push_back(p);
    }
    points = std::move(kept);
  }
  const CGridVector q = AimPoint(r, f, reach);
  if (fixed) {
    SortByDistanceTo(points, q, f.u);
  } else {
    const float aq = std::atan2((q - f.u).y.unit, (q - f.u).x.unit);
    std::stable_sort(points.begin(), points.end(),
                     [&](CGridVector a, CGridVector b) { return std::fabs(angleOf(a) - aq) < std::fabs(angleOf(b) - aq); });
  }
  return points;
}

// Shapes other than circle and line, or missing parameters, give an empty list. The casts rely on
// areaType agreeing with the record ReadActionArea built.
std::vector<CGridVector> CB_AI_Placement::AreaPoints(const Request& r) {
  if (!r.action || !r.action->m_param()) return {};
  auto area = CActionReader::ReadActionArea(r.action->m_param()->GetObject("Area"));
  if (area->areaType == EAreaType::CIRCLE) return CirclePoints(r, static_cast<CCircleInfo&>(*area));
  if (area->areaType == EAreaType::LINE) return LinePoints(r, static_cast<CLineInfo&>(*area));
  return {};
}

// For ALL and ALL_NO_SELF, units of the acting unit's own team are left out of the count; other
// target types count each non-null unit.
int32_t CB_AI_Placement::HitCount(const UnitPtr& unit, const std::shared_ptr<CB_ActionData>& action, const NodePtr& node) {
  auto cls = action ? CB_Action::Get(action) : nullptr;
  if (!cls || !unit) return 0;
  auto area = cls->AreaInfo();
  const bool counted = area && (area->targetType == ETargetType::ALL || area->targetType == ETargetType::ALL_NO_SELF);
  int32_t n = 0;
  for (const auto& u : cls->GetTarget(unit, node, nullptr))
    if (u && (!counted || u->m_team != unit->m_team)) ++n;
  return n;
}

// Returns null when no candidate will do. The node is shared by the trials and holds the last
// candidate tried, so it must match the chosen point when it is returned.
CB_AI_Placement::NodePtr CB_AI_Placement::Place(const Request& request, EWeaponQuality quality, EMultiTarget multiTarget) {
  const UnitPtr& unit = request.unit;
  const UnitPtr& target = request.target;
  if (!unit || !target || !request.action) return nullptr;
  auto cls = CB_Action::Get(request.action);
  if (!cls) return nullptr;
  auto areaObject = request.action->m_param() ? request.action->m_param()->GetObject("Area") : std::make_shared<CSON>();
  const std::shared_ptr<CAreaInfo> shape = CActionReader::ReadActionArea(areaObject);
  // The plain area record, as the target search is given it (a circle's radius would widen its reach).
  const auto area = std::make_shared<CAreaInfo>(static_cast<const CAreaInfo&>(*shape));
  auto node = CB_ActionNode::Build(request.action, unit.get(), quality, true);
  node->m_posUnitStart = unit->m_position;
  if (!area->movable) node->m_posUnitEnd = unit->m_position;
  auto valid = [&] {
    cls->ProcessActionNode(unit, target, node);
    return cls->Valid(unit, node);
  };
  auto firstValid = [&](const std::vector<CGridVector>& points) -> NodePtr {
    for (CGridVector p : points) {
      node->m_actionPosition = p;
      if (valid()) return node;
    }
    return nullptr;
  };
  // A circular move scores no units: the request's style orders the points and the first valid one
  // wins. The branches below turn the style off, so the aim decides there.
  if (request.action->m_actionType == EB_ActionType::Move && area->areaType == EAreaType::CIRCLE) {
    Request r = request;
    r.useMoveStyle = true;
    return firstValid(CirclePoints(r, static_cast<CCircleInfo&>(*shape)));
  }
  Request r = request;
  r.useMoveStyle = false;
  if (area->targetType == ETargetType::SELF) {
    node->m_actionPosition = unit->m_position;
    node->m_TargetUnitIds.push_back(unit->m_id);
    return valid() ? node : nullptr;
  }
  if (area->targetType == ETargetType::NONE && area->areaType == EAreaType::CIRCLE)
    return firstValid(CirclePoints(r, static_cast<CCircleInfo&>(*shape)));
  if (area->areaType == EAreaType::CIRCLE || area->areaType == EAreaType::LINE) {
    // The area's points as AreaPoints finds them, from the shape read above rather than a second
    // reading of the same area.
    std::vector<CGridVector> points;
    if (request.action->m_param())
      points = area->areaType == EAreaType::CIRCLE ? CirclePoints(r, static_cast<CCircleInfo&>(*shape))
                                                   : LinePoints(r, static_cast<CLineInfo&>(*shape));
    if (points.empty()) return nullptr;
    CB_Action::UnitList possible;
    // The possible targets set an upper bound: a point that hits as many cannot be bettered in
    // number, which ends the search early.
    cls->GetAllPossibleTarget(unit, false, possible, area);
    const bool counted = area->targetType == ETargetType::ALL || area->targetType == ETargetType::ALL_NO_SELF;
    float best = std::numeric_limits<float>::lowest();
    CGridVector bestPos;
    for (CGridVector p : points) {
      node->m_actionPosition = p;
      if (!valid()) continue;
      // Only lines get here with NONE, since such a circle has returned above; no unit has to be
      // hit.
      if (area->targetType == ETargetType::NONE) return node;
      auto hit = cls->GetTarget(unit, node, nullptr);
      if (std::none_of(hit.begin(), hit.end(), [&](const UnitPtr& u) { return u && u->m_id == target->m_id; })) continue;
      float score = 0.0f;
      // In counted areas a teammate costs a quarter: two opponents and one ally score 2 − 0.25 =
      // 1.75.
      for (const auto& u : hit) score += counted ? (u && u->m_team == unit->m_team ? -0.25f : 1.0f) : 1.0f;
      // Strictly greater keeps the earlier point on a tie, the one preferred by the sort.
      if (score > best) {
        if (multiTarget == EMultiTarget::ANY || hit.size() >= possible.size()) return node;
        best = score;
        bestPos = p;
      }
    }
    // Fails when no point hit the target, and also when the best total is not positive, such as an
    // opposing target with four allies: 1 − 4 × 0.25 = 0.
    if (best > 0.0f) {
      node->m_actionPosition = bestPos;
      // Later trials have overwritten the node, so the best point must be processed again.
      cls->ProcessActionNode(unit, target, node);
      return node;
    }
    return nullptr;
  }
  if (area->areaType == EAreaType::SINGLE || area->areaType == EAreaType::SINGLE_LINE) {
    node->m_TargetUnitIds.push_back(target->m_id);
    node->m_actionPosition = target->m_position;
    return valid() ? node : nullptr;
  }
  return nullptr;
}

// Ties on the main distance go to the spot nearer the unit for CHASE and AVOID, nearer the target
// for MOVE_LONG. Other styles keep the given order.
void CB_AI_Placement::OrderSpots(std::vector<Spot>& spots, EMoveStyle style) {
  auto by = [&](auto less) { std::stable_sort(spots.begin(), spots.end(), less); };
  switch (style) {
    case EMoveStyle::CHASE:
      by([](const Spot& a, const Spot& b) { return a.toTarget != b.toTarget ? a.toTarget < b.toTarget : a.toSelf < b.toSelf; });
      break;
    case EMoveStyle::AVOID:
      by([](const Spot& a, const Spot& b) { return a.toTarget != b.toTarget ? a.toTarget > b.toTarget : a.toSelf < b.toSelf; });
      break;
    case EMoveStyle::MOVE_LONG:
      by([](const Spot& a, const Spot& b) { return a.toSelf != b.toSelf ? a.toSelf > b.toSelf : a.toTarget < b.toTarget; });
      break;
    default: break;
  }
}

// ---- the trial quota ----

CB_AI_TrialQuota::CB_AI_TrialQuota(int32_t& counter, double frameMilliseconds)
    : counter_(counter), frameMilliseconds_(frameMilliseconds) {
  // The counter is the caller's variable held by reference, so it must outlive this object; the
  // adjusted quota carries over to the next one.
  if (counter_ < 1) counter_ = 1;
  allowance_ = counter_;
  mark_ = IB_AIClock::Current().NowMilliseconds();
}

// False means the allowance is used up and the caller should pause. A counter of 3 gives true,
// true, false; it then becomes 4, or 2 if more than the frame time was spent, and refills the
// allowance.
bool CB_AI_TrialQuota::Take() {
  if (--allowance_ > 0) return true;
  const double spent = IB_AIClock::Current().NowMilliseconds() - mark_;
  counter_ = spent > frameMilliseconds_ ? std::max(counter_ - 1, 1) : counter_ + 1;
  allowance_ = counter_;
  return false;
}

// Call this after a pause, since Take does not move the mark and would count the waiting time as
// time spent.
void CB_AI_TrialQuota::Resumed() { mark_ = IB_AIClock::Current().NowMilliseconds(); }

// A frame rate of 0 or below counts as 60, about 16.7 ms a frame.
double CB_AI_TrialQuota::FrameMilliseconds() {
  const int32_t fps = engine::Application::targetFrameRate();
  return 1000.0 / static_cast<double>(fps > 0 ? fps : 60);
}
