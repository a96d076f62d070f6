/*
 * Decides, just before the owner is damaged, whether the hit comes from a wanted team, source,
 * direction and distance, and hands buffs to the damager accordingly. OnSetup caches the settings,
 * with Ranges turning each list of intervals into an optional vector. The hook asks Passes, which
 * runs the cheap tests first and then works out which point the hit is measured from; Bearing
 * supplies the angle for the direction test.
 */
#include "battle/buffs/CB_Buff_OnBeingDamagePosition.h"

#include <cmath>

#include "battle/actions/CB_ActionContainer.h"
#include "core/math/CRotation.h"
#include "battle/units/CB_Damage.h"
#include "battle/units/CB_UnitObject.h"
#include "data/CActionReader.h"

namespace {

bool AnyHolds(const std::vector<CB_Buff_OnBeingDamagePosition::CRange>& ranges, float v) {
  for (const auto& r : ranges)
    if (r.Holds(v)) return true;
  return false;
}

}  // namespace

// No list and an empty list differ: nullopt means the test is not made, while an empty vector is a
// test that no value passes, since AnyHolds finds nothing in it.
std::optional<std::vector<CB_Buff_OnBeingDamagePosition::CRange>> CB_Buff_OnBeingDamagePosition::Ranges(
    std::string_view key) const {
  std::shared_ptr<CSON> list = ParamArray(key);
  if (!list) return std::nullopt;
  std::vector<CRange> out;
  for (int32_t i = 0; i < list->Count(); ++i) {
    CSON::ElementPtr e = list->Item(i);
    if (!e || e->ElementType() != CSON::Element::EElementType::OBJECT) continue;
    std::shared_ptr<CSON> range = e->Object();
    // A missing bound reads as 0, so an entry with only "To" set to 5 covers 0 to 5, both ends
    // included.
    out.push_back(CRange{range->GetFloat("From", 0.0f), range->GetFloat("To", 0.0f)});
  }
  return out;
}

void CB_Buff_OnBeingDamagePosition::OnSetup() {
  CB_Buff_General::OnSetup();
  std::shared_ptr<CSON> params = Params();
  buffInfo = BuffInfo{};
  buffInfo.DamageSource = ReadEnum(params.get(), "DamageSource", buffInfo.DamageSource);
  buffInfo.TeamSource = ReadEnum(params.get(), "TeamSource", buffInfo.TeamSource);
  buffInfo.PositionSource = ReadEnum(params.get(), "PositionSource", buffInfo.PositionSource);
  buffInfo.MinDamage = ParamInt("MinDamage", 1);
  buffInfo.Degree = Ranges("Degree");
  buffInfo.Distance = Ranges("Distance");
  buffInfo.NetDistance = Ranges("NetDistance");
}

// Adding 360 before the modulo keeps the difference of two angles in 0 to 360 from going negative.
// Looking at 350 while facing 30 gives 680, then 320, then -40; exactly 180 stays 180.
float CB_Buff_OnBeingDamagePosition::Bearing(const CB_UnitObject& owner, CGridVector point) {
  const CGridVector direction = (point - owner.m_position).normalized();
  float bearing = CRotation::LookAt(CGridVector(), direction).degree - owner.m_rotation.degree + 360.0f;
  bearing = std::fmod(bearing, 360.0f);
  if (bearing > 180.0f) bearing -= 360.0f;
  return bearing;
}

bool CB_Buff_OnBeingDamagePosition::Passes(const CB_UnitObject& owner, const UnitPtr& damager,
                                           const CB_DamageInfo& info) {
  switch (buffInfo.TeamSource) {
    case ESourceTeam::ENEMY:
      if (!damager || damager->m_team == owner.m_team) return false;
      break;
    case ESourceTeam::ALLY:
      if (!damager || damager->m_team != owner.m_team) return false;
      break;
    case ESourceTeam::ALL: break;
  }
  switch (buffInfo.DamageSource) {
    case EEffectSource::ANY: break;
    case EEffectSource::BUFF:
      if (info.source != EB_EffectSource::BUFF) return false;
      break;
    case EEffectSource::CARD:
      if (info.source != EB_EffectSource::CARD) return false;
      break;
  }
  const auto type = static_cast<int32_t>(info.damage.damageType);
  if (type < 0 || type > 7) return false;
  if (info.damage.damage < buffInfo.MinDamage) return false;
  // Without position tests a hit can pass with no damager at all, provided TeamSource is ALL; from
  // here on the damager's position and radius are needed.
  if (!buffInfo.Degree && !buffInfo.Distance && !buffInfo.NetDistance) return true;
  if (!damager) return false;

  // The origin point and the radii each test subtracts, by where the damage came from.
  const float ownerRadius = owner.m_radius.unit;
  const float damagerRadius = damager->m_radius.unit;
  // These defaults measure from the damager, and they stand when PositionSource is DAMAGER or when
  // the node carries no action data.
  CGridVector degreePoint = damager->m_position, distancePoint = damager->m_position, netPoint = damager->m_position;
  float distanceRadii = damagerRadius + ownerRadius, netRadius = damagerRadius;
  bool shortcut = false;
  const auto& node = info.actionNode;
  std::shared_ptr<CB_ActionData> action =
      node && node->actionContainer ? node->actionContainer->m_actionData : nullptr;
  if (buffInfo.PositionSource == EPositionSource::ACTION_NODE && action) {
    std::shared_ptr<CSON> area = action->m_param()->GetObject("Area");
    EAreaType areaType = EAreaType::NONE;
    bool fixedLength = false;
    if (area) {
      areaType = area->GetEnum("Type", EAreaType::NONE);
      // A length of zero or more counts as fixed; a negative one selects the branch for lines that
      // run as far as the action reaches.
      if (areaType == EAreaType::LINE) fixedLength = CActionReader::ReadLineInfo(*area)->GetLength().unit >= 0.0f;
    }
    const CGridVector actionPosition = node->m_actionPosition;
    const CGridVector end = node->m_posUnitEnd;
    // A circle is measured from its centre, so the damager's radius drops out. With the centre 10
    // away and an owner radius of 2, Distance tests 8 and NetDistance tests 10.
    if (areaType == EAreaType::CIRCLE) {
      degreePoint = distancePoint = netPoint = actionPosition;
      distanceRadii = ownerRadius;
      netRadius = 0.0f;
      shortcut = true;
    } else if (areaType == EAreaType::LINE && fixedLength) {
      degreePoint = distancePoint = netPoint = actionPosition;
      netRadius = 0.0f;
      shortcut = true;
    } else if (areaType == EAreaType::LINE) {
      // A line as long as the action reaches starts at the damager.
      degreePoint = end;
      distancePoint = netPoint = damager->m_position;
      netRadius = 0.0f;
    } else {
      // Other areas, and actions without an "Area", are measured from the node's end position and
      // keep the default radii.
      degreePoint = distancePoint = netPoint = end;
    }
  }
  if (buffInfo.Degree) {
    // An attack centred exactly on the owner comes from no side: it passes every test.
    if (shortcut && degreePoint == owner.m_position) return true;
    if (!AnyHolds(*buffInfo.Degree, Bearing(owner, degreePoint))) return false;
  }
  // From the damager's own position, 10 apart with damager radius 1 and owner radius 2, this tests
  // 7 and NetDistance tests 9. Overlapping units give a negative value, which a range starting at
  // 0 does not hold.
  if (buffInfo.Distance &&
      !AnyHolds(*buffInfo.Distance, (distancePoint - owner.m_position).magnitudeFloat() - distanceRadii))
    return false;
  if (buffInfo.NetDistance && !AnyHolds(*buffInfo.NetDistance, (netPoint - owner.m_position).magnitudeFloat() - netRadius))
    return false;
  return true;
}

void CB_Buff_OnBeingDamagePosition::OnBeforeBeingDamage(const UnitPtr& damager, CB_DamageInfo& info) {
  CB_Buff_General::OnBeforeBeingDamage(damager, info);
  UnitPtr owner = unitObject();
  if (!owner) return;
  if (Passes(*owner, damager, info)) {
    Triggered(true, nullptr, true);
    // The else tree below answers a failure of any test in Passes, team and source included, and
    // counts no trigger.
    AttachBuffToTargets(damager);
  } else if (std::shared_ptr<CSON> elseList = ParamArray(ELSE_BUFF)) {
    AttachBuffToTargets(damager, elseList);
  }
}
