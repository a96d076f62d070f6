/*
 * Keeps a defence being edited as two parallel stores: the entries with their decks in
 * DefenseUnits, and the live field points in _positions, keyed by inventory id. StartFormation
 * loads a saved record into both, pointer calls move the points, and GetCurrentFormation turns
 * them back into a record. Every unit enters through Spawn, which cleans and fills its deck and
 * snaps it to a free point. Ownership, card fit, default weapons and collision come from the
 * _rules callbacks, so these must be set before a formation is started. Without OwnsUnit no unit
 * is accepted.
 */
#include "lobby/arena/CL_ArenaPvP_FieldFormationControl.h"

#include <algorithm>
#include <cmath>

#include "core/math/CRotation.h"
#include "core/base/CLog.h"
#include "core/math/CCollision2D_OBB.h"

using PVP::PVPDefenseHouse_UnitCard;
using PVP::PVPDefenseHouse_UnitCardType;

void CL_ArenaPvP_FieldFormationControl::StartFormation(const PVP::PVPDefenseHouse& house, std::optional<SpawnArea> area,
                                                       std::vector<CGridVector> freePoints) {
  DefenseUnits.clear();
  _positions.clear();
  mouseDownPos.clear();
  _dragging.clear();
  _panelUnit.clear();
  _strongHoldId = house.StrongHold.Id;
  // Must run before the units are spawned: Spawn measures offsets from the area's centre and snaps
  // to allAvaGrid.
  ReadArea(area, std::move(freePoints));
  // A unit placed first keeps clear of the weapons that the units after it bring.
  for (const auto& unit : house.Units) {
    // Spawn by itself sees just the units already in DefenseUnits. If the second unit's saved deck
    // holds weapon w, the first unit's default fill could take w before the second is loaded, so
    // the other saved decks are passed in as well.
    std::set<std::string> later;
    for (const auto& other : house.Units)
      if (other.InvId != unit.InvId)
        for (const auto& card : other.Cards)
          if (card.Type == PVPDefenseHouse_UnitCardType::WEAPON) later.insert(card.InvId);
    Spawn(unit, later);
  }
}

// Replaces the area and its points together. With no area the list stays empty, Fits refuses every
// point and SnapToPossiblePos falls back to rounding the target.
void CL_ArenaPvP_FieldFormationControl::ReadArea(std::optional<SpawnArea> area, std::vector<CGridVector> freePoints) {
  _area = area;
  allAvaGrid.clear();
  if (!_area) return;
  // Only the free points inside the box: a point of the search circle beyond its corners is none.
  CCollision2D_OBB box(_area->HalfHeight, _area->HalfWidth, _area->Position, _area->Rotation);
  for (CGridVector p : freePoints)
    if (box.Inscribe(CGridVector{}, CRotation{}, p, CGridUnit(0.0f))) allAvaGrid.push_back(p);
}

// Moves the standing defence onto another area. The entries' offsets are relative to the centre,
// so they carry over to the new origin, while a drag in progress is dropped because its pressed
// point belongs to the old area.
void CL_ArenaPvP_FieldFormationControl::UseSpawnArea(std::optional<SpawnArea> area, std::vector<CGridVector> freePoints) {
  ReadArea(area, std::move(freePoints));
  _dragging.clear();
  mouseDownPos.clear();
  // Each unit is snapped against those already standing again, as they were first placed.
  _positions.clear();
  const CGridVector origin = _area ? _area->Position : CGridVector{};
  for (const auto& entry : DefenseUnits) {
    const CGridVector at = origin + CGridVector(static_cast<float>(entry.XOffset), static_cast<float>(entry.YOffset));
    _positions[entry.InvId] = SnapToPossiblePos(entry.InvId, at);
  }
}

// A unit the player does not own is skipped silently, so callers that need to know must check the
// list themselves. The entry is taken by value because its deck is altered before it is stored.
void CL_ArenaPvP_FieldFormationControl::Spawn(PVP::PVPDefenseHouse_Unit entry, std::set<std::string> heldElsewhere) {
  if (!_rules.OwnsUnit || !_rules.OwnsUnit(entry.InvId)) return;
  std::erase_if(entry.Cards, [&](const PVPDefenseHouse_UnitCard& card) {
    if (card.Type != PVPDefenseHouse_UnitCardType::WEAPON || (_rules.CardFits && _rules.CardFits(entry.InvId, card.InvId)))
      return false;
    CLog::Error("WeaponInventory does not contain weapon with invId " + card.InvId + "! Removing it from deck");
    return true;
  });
  // The caller's set covers units still to come, and this adds the weapons of those already
  // placed.
  heldElsewhere.merge(WeaponsHeldBesides(entry.InvId));
  FillDefaultCards(entry.Cards, entry.InvId, heldElsewhere);
  const CGridVector origin = _area ? _area->Position : CGridVector{};
  const CGridVector at = origin + CGridVector(static_cast<float>(entry.XOffset), static_cast<float>(entry.YOffset));
  _positions[entry.InvId] = SnapToPossiblePos(entry.InvId, at);
  DefenseUnits.push_back(std::move(entry));
}

std::vector<PVPDefenseHouse_UnitCard>& CL_ArenaPvP_FieldFormationControl::FillDefaultCardsIfNeed(
    std::vector<PVPDefenseHouse_UnitCard>& cards, const std::string& unitInvId) const {
  return FillDefaultCards(cards, unitInvId, WeaponsHeldBesides(unitInvId));
}

// Units no longer owned do not reserve their weapons, in line with GetCurrentFormation, which
// leaves them out of the record.
std::set<std::string> CL_ArenaPvP_FieldFormationControl::WeaponsHeldBesides(const std::string& unitInvId) const {
  std::set<std::string> held;
  for (const auto& entry : DefenseUnits)
    if (entry.InvId != unitInvId && _rules.OwnsUnit && _rules.OwnsUnit(entry.InvId))
      for (const auto& card : entry.Cards)
        if (card.Type == PVPDefenseHouse_UnitCardType::WEAPON) held.insert(card.InvId);
  return held;
}

// Edits the given deck in place and returns the same vector. Weapon cards that do not fit the unit
// go first, which frees their slots for the defaults; the remaining cards keep their order and
// defaults are appended up to kMaxCards.
std::vector<PVPDefenseHouse_UnitCard>& CL_ArenaPvP_FieldFormationControl::FillDefaultCards(
    std::vector<PVPDefenseHouse_UnitCard>& cards, const std::string& unitInvId,
    const std::set<std::string>& heldElsewhere) const {
  std::vector<PVPDefenseHouse_UnitCard> defaults;
  // The skill card heads the defaults, so it gets a free slot before any weapon does. An empty
  // deck with default weapons A, B, C becomes skill, C, B, A; five fitting weapons without a skill
  // card get the skill card as the sixth, and six get nothing.
  if (std::none_of(cards.begin(), cards.end(),
                   [](const auto& c) { return c.Type == PVPDefenseHouse_UnitCardType::SKILL; }))
    defaults.push_back({PVPDefenseHouse_UnitCardType::SKILL, ""});
  std::vector<std::string> weapons = _rules.DefaultWeapons ? _rules.DefaultWeapons(unitInvId) : std::vector<std::string>{};
  std::reverse(weapons.begin(), weapons.end());
  for (const std::string& weapon : weapons) {
    if (defaults.size() > kMaxCards - 1) break;
    defaults.push_back({PVPDefenseHouse_UnitCardType::WEAPON, weapon});
  }
  std::erase_if(cards, [&](const PVPDefenseHouse_UnitCard& card) {
    return card.Type == PVPDefenseHouse_UnitCardType::WEAPON &&
           !(_rules.CardFits && _rules.CardFits(unitInvId, card.InvId));
  });
  for (const auto& card : defaults) {
    if (cards.size() > kMaxCards - 1) break;
    // One weapon stands in one deck of the defence once: the server refuses a defence that holds
    // it twice, in one deck or in two.
    if (card.Type == PVPDefenseHouse_UnitCardType::WEAPON &&
        (heldElsewhere.count(card.InvId) ||
         std::any_of(cards.begin(), cards.end(), [&](const PVPDefenseHouse_UnitCard& held) {
           return held.Type == PVPDefenseHouse_UnitCardType::WEAPON && held.InvId == card.InvId;
         })))
      continue;
    cards.push_back(card);
  }
  return cards;
}

// A _rules.Collides callback replaces the pairwise check below altogether; the box test applies
// either way.
bool CL_ArenaPvP_FieldFormationControl::Fits(const std::string& invId, CGridVector point) const {
  if (!_area) return false;
  CCollision2D_OBB box(_area->HalfHeight, _area->HalfWidth, _area->Position, _area->Rotation);
  if (!box.Inscribe(CGridVector{}, CRotation{}, point, UnitRadius)) return false;
  if (_rules.Collides) return !_rules.Collides(invId, point, UnitRadius);
  // Without a battle, placed units block one another: two circles of the unit radius may not overlap.
  for (const auto& [other, at] : _positions) {
    if (other == invId) continue;
    const CGridVector d = at - point;
    // Compared squared, which spares a square root. With a radius of 0.5 the reach is 1, so units
    // exactly 1 apart still fit and units 0.9 apart do not (0.81 < 1).
    const float reach = UnitRadius.unit * 2.0f;
    if (d.sqrMagnitudeFloat() < reach * reach) return false;
  }
  return true;
}

// Tries the free points from nearest to farthest and takes the first that fits. It reorders
// allAvaGrid itself, so nothing may depend on that list's order. When no point fits, the rounded
// target is returned without a Fits check, so callers always get a position.
CGridVector CL_ArenaPvP_FieldFormationControl::SnapToPossiblePos(const std::string& unitInvId, CGridVector target) {
  std::stable_sort(allAvaGrid.begin(), allAvaGrid.end(), [&](CGridVector a, CGridVector b) {
    return (a - target).sqrMagnitudeFloat() < (b - target).sqrMagnitudeFloat();
  });
  for (CGridVector p : allAvaGrid)
    if (Fits(unitInvId, p)) return p;
  return CGridVector::NearestGrid(target);
}

// Builds the record from copies, so default cards filled in here do not reach DefenseUnits.
// Entries without a position or no longer owned are left out, and units past kMaxUnits are cut in
// list order.
PVP::PVPDefenseHouse CL_ArenaPvP_FieldFormationControl::GetCurrentFormation() const {
  PVP::PVPDefenseHouse house;
  const CGridVector origin = _area ? _area->Position : CGridVector{};
  for (const auto& entry : DefenseUnits) {
    if (house.Units.size() >= kMaxUnits) break;
    auto at = _positions.find(entry.InvId);
    if (at == _positions.end() || !_rules.OwnsUnit || !_rules.OwnsUnit(entry.InvId)) continue;
    PVP::PVPDefenseHouse_Unit unit;
    unit.InvId = entry.InvId;
    unit.Cards.assign(entry.Cards.begin(), entry.Cards.begin() + static_cast<std::ptrdiff_t>(
                                                                    std::min(entry.Cards.size(), kMaxCards)));
    // Both sources are needed: the entries show what later units hold, while units already built
    // may have gained default weapons that their entries lack.
    std::set<std::string> held = WeaponsHeldBesides(unit.InvId);
    for (const auto& built : house.Units)
      for (const auto& card : built.Cards)
        if (card.Type == PVPDefenseHouse_UnitCardType::WEAPON) held.insert(card.InvId);
    FillDefaultCards(unit.Cards, unit.InvId, held);
    const CGridVector offset = at->second - origin;
    // Truncation drops the fraction toward zero: 1.8 is saved as 1 and -1.8 as -1.
    unit.XOffset = static_cast<int32_t>(std::trunc(offset.x.unit));
    unit.YOffset = static_cast<int32_t>(std::trunc(offset.y.unit));
    house.Units.push_back(std::move(unit));
  }
  house.StrongHold.Id = _strongHoldId;
  return house;
}

// The pointer refers into DefenseUnits; do not keep it across adding, replacing or removing a
// unit.
const PVP::PVPDefenseHouse_Unit* CL_ArenaPvP_FieldFormationControl::GetDefenseUnit(const std::string& invId) const {
  auto it = std::find_if(DefenseUnits.begin(), DefenseUnits.end(), [&](const auto& u) { return u.InvId == invId; });
  return it == DefenseUnits.end() ? nullptr : &*it;
}

// Gives the point in field coordinates, not the offset from the area's centre that the record
// stores.
std::optional<CGridVector> CL_ArenaPvP_FieldFormationControl::GetUnitPosition(const std::string& invId) const {
  auto it = _positions.find(invId);
  if (it == _positions.end()) return std::nullopt;
  return it->second;
}

// Overwrites the whole entry, offsets included, but leaves the live position alone. An unknown id
// changes nothing.
void CL_ArenaPvP_FieldFormationControl::SetDefenseUnit(const PVP::PVPDefenseHouse_Unit& unit) {
  for (auto& entry : DefenseUnits)
    if (entry.InvId == unit.InvId) entry = unit;
}

bool CL_ArenaPvP_FieldFormationControl::AddDefenseUnitObject(const std::string& invId) {
  if (GetDefenseUnit(invId)) return false;
  // Spawn reports nothing, so a grown list is the sign that the unit was accepted. The unit limit
  // is not tested here.
  const size_t before = DefenseUnits.size();
  PVP::PVPDefenseHouse_Unit entry;
  entry.InvId = invId;
  Spawn(std::move(entry));
  return DefenseUnits.size() != before;
}

// Ownership and duplicates are checked before anything is erased, so Spawn cannot turn the new
// unit away once the old one is gone.
bool CL_ArenaPvP_FieldFormationControl::ReplaceDefenseUnitObject(const std::string& oldInvId, const std::string& newInvId) {
  auto it = std::find_if(DefenseUnits.begin(), DefenseUnits.end(), [&](const auto& u) { return u.InvId == oldInvId; });
  if (it == DefenseUnits.end() || GetDefenseUnit(newInvId) || !_rules.OwnsUnit || !_rules.OwnsUnit(newInvId))
    return false;
  _panelUnit.clear();
  // Copied before the erase, which invalidates the iterator. The new unit inherits the offsets and
  // deck; Spawn then drops weapons that do not fit it, refills the slots and puts the entry at the
  // end of the list.
  PVP::PVPDefenseHouse_Unit entry = *it;
  DefenseUnits.erase(it);
  _positions.erase(oldInvId);
  entry.InvId = newInvId;
  Spawn(std::move(entry));
  return true;
}

bool CL_ArenaPvP_FieldFormationControl::RemoveDefenseUnitObject(const std::string& invId) {
  auto it = std::find_if(DefenseUnits.begin(), DefenseUnits.end(), [&](const auto& u) { return u.InvId == invId; });
  if (it == DefenseUnits.end()) return false;
  DefenseUnits.erase(it);
  _positions.erase(invId);
  if (_panelUnit == invId) _panelUnit.clear();
  // Otherwise the next DragTo would create a position again for the removed unit.
  if (_dragging == invId) _dragging.clear();
  return true;
}

void CL_ArenaPvP_FieldFormationControl::ExchangeStronghold() {
  // Any id other than kStrongHold1 switches to kStrongHold1.
  _strongHoldId = _strongHoldId == kStrongHold1 ? kStrongHold2 : kStrongHold1;
}

bool CL_ArenaPvP_FieldFormationControl::PointerDown(const std::string& invId, engine::Vector2 screen, double realTime,
                                                    int32_t touches) {
  auto at = _positions.find(invId);
  if (touches > 1 || at == _positions.end()) return false;
  // Remembered so that a tap or a cancelled drag can put the unit back.
  mouseDownPos[invId] = at->second;
  _dragging = invId;
  _downScreen = screen;
  _downTime = realTime;
  return true;
}

void CL_ArenaPvP_FieldFormationControl::DragTo(CGridVector floorPoint) {
  if (_dragging.empty()) return;
  // The unit moves during the drag itself, so a drop needs no further step. Its own current point
  // does not block it, since Fits skips the same id in its pairwise check.
  _positions[_dragging] = SnapToPossiblePos(_dragging, floorPoint);
}

CL_ArenaPvP_FieldFormationControl::EPointerResult CL_ArenaPvP_FieldFormationControl::PointerUp(engine::Vector2 screen,
                                                                                               double realTime,
                                                                                               int32_t touches) {
  if (_dragging.empty()) return EPointerResult::Ignored;
  const std::string unit = std::move(_dragging);
  // A moved-from string has unspecified content, and an empty _dragging is what marks that no drag
  // is running.
  _dragging.clear();
  if (touches > 1) {
    // A second finger cancels: the unit stays where it was pressed.
    if (auto down = mouseDownPos.find(unit); down != mouseDownPos.end()) _positions[unit] = down->second;
    return EPointerResult::Ignored;
  }
  // A tap must be both short in distance and quick; a long press without movement counts as a
  // drop. The times are subtracted as doubles before narrowing, which keeps precision when the
  // clock value is large.
  const bool tap = (screen - _downScreen).magnitude() < kTapPixels && static_cast<float>(realTime - _downTime) < kTapSeconds;
  if (tap) {
    // Slight movement during a tap may already have snapped the unit to another point.
    if (auto down = mouseDownPos.find(unit); down != mouseDownPos.end()) _positions[unit] = down->second;
    _panelUnit = unit;
    return EPointerResult::Tap;
  }
  return EPointerResult::Dropped;
}
