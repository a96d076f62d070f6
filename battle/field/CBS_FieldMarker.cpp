/*
 * Answers where units may stand and pass on a battle field, and lists its free whole grid points.
 * Bake sorts the areas of fieldData into lists by usage and shape, then fills or reuses the baked
 * points; the other queries read those lists, so an edit of the areas reaches them only after
 * another Bake. Point searches start from the baked list, narrow it to a unit radius through the
 * availability memo, and look near a centre through a grid of squares. The memo, the narrowed
 * lists and their grids belong to one marker, while the baked points are shared through the field.
 */
#include "battle/field/CBS_FieldMarker.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/base/CLog.h"
#include "core/base/CObjectPool.h"
#include "engine/assets/ComponentRegistry.h"

CLIENT_REGISTER_COMPONENT(CBS_FieldMarker);

namespace {

using EAreaUsage = CBS_FieldAreaData::EAreaUsage;
using EAreaType = CBS_FieldAreaData::EAreaType;

// The widest field the bake takes: its candidate square grows as (2a + 2)², so a bound from
// malformed content would otherwise take minutes or all memory.
constexpr int32_t kMaxBound = 500;
// The widest square of offsets a point search walks.
constexpr float kMaxSearchRadius = 1000.0f;

// FarFrom is asked first, so the exact test runs only for areas it does not rule out. The elements
// must not be null; Bake skips null areas when it fills these lists.
bool AnyOverlap(const std::vector<std::shared_ptr<CBS_FieldAreaData>>& areas, CGridVector p, CGridUnit r) {
  for (const auto& a : areas)
    if (!a->FarFrom(p, r) && a->Overlap(p, r)) return true;
  return false;
}

// One single area has to hold the whole circle. Two areas that each hold half of it do not add up,
// so a unit cannot stand across the seam of two touching boxes.
bool AnyInscribe(const std::vector<std::shared_ptr<CBS_FieldAreaData>>& areas, CGridVector p, CGridUnit r) {
  for (const auto& a : areas)
    if (!a->FarFrom(p, r) && a->Inscribe(p, r)) return true;
  return false;
}

bool AnyCross(const std::vector<std::shared_ptr<CBS_FieldAreaData>>& areas, CGridVector a, CGridVector b) {
  for (const auto& area : areas)
    if (area->EdgeCross(a, b)) return true;
  return false;
}

// Casting a float outside the range of int32_t is undefined, so such values are clamped first. The
// negated comparisons matter for NaN: it fails the first one and becomes the minimum, which leaves
// the maximum taken in Bake unchanged. A value of 3e9 becomes the largest int32_t, which Bake then
// refuses as too wide.
int32_t Truncate(float v) {
  if (!(v > -2147483648.0f)) return std::numeric_limits<int32_t>::min();
  if (!(v < 2147483648.0f)) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(v);
}

}  // namespace

void CBS_FieldMarker::Bake() {
  for (Areas* list : {&_BlockOBB, &_BlockCircle, &_HoleOBB, &_HoleCircle, &_FieldOBB, &_FieldCircle, &_GameOBB,
                      &_GameCircle, &_PlayerSpOBB})
    list->clear();
  _locationAvaliableCache.clear();
  _cache.clear();
  _pointIndexes.clear();
  // This pointer leads into the table just cleared and would dangle if kept.
  _lastMap = nullptr;
  // Dropped before the early return, so a marker without a field has no points rather than those
  // of an earlier bake.
  _AllPoints.reset();
  if (!fieldData) return;

  for (const auto& a : fieldData->m_area_OBB) {
    if (!a) continue;
    switch (a->AreaUsage) {
      case EAreaUsage::FIELD: _FieldOBB.push_back(a); break;
      case EAreaUsage::BLOCK: _BlockOBB.push_back(a); break;
      case EAreaUsage::GAME: _GameOBB.push_back(a); break;
      case EAreaUsage::PLAYER_SP: _PlayerSpOBB.push_back(a); break;
      case EAreaUsage::HOLE: _HoleOBB.push_back(a); break;
      default: break;
    }
  }
  for (const auto& a : fieldData->m_area_Circle) {
    if (!a) continue;
    switch (a->AreaUsage) {
      case EAreaUsage::FIELD: _FieldCircle.push_back(a); break;
      case EAreaUsage::BLOCK: _BlockCircle.push_back(a); break;
      case EAreaUsage::GAME: _GameCircle.push_back(a); break;
      case EAreaUsage::HOLE: _HoleCircle.push_back(a); break;
      // PLAYER_SP circles end here and enter no list, which is why GetOnePlayerSpawnPoint can only
      // return a box.
      default: break;
    }
  }

  // This shortcut has to come after the sorting above: the shared points cover radius 0 only, and
  // the other questions still read this marker's own area lists.
  if (fieldData->bakedPoints) {
    _AllPoints = fieldData->bakedPoints;
    return;
  }

  auto points = std::make_shared<std::vector<CGridVector>>();
  if (_FieldOBB.empty() && _FieldCircle.empty()) {
    // No floor: nothing is free, and the bound is not computed from an empty maximum.
    CLog::Error("The battle field has no FIELD area: no point of it is free");
  } else {
    int32_t a = std::numeric_limits<int32_t>::min();
    for (const auto& area : _FieldOBB) {
      const auto& box = static_cast<const CBS_FieldAreaData_OBB&>(*area);
      // A generous bound on how far the box reaches along either axis, whatever its rotation. A 6
      // x 4 box at (10, 0) gives 10 + 0 + 6 + 4 = 20, so whole points from -21 to 20 are tried on
      // both axes.
      a = std::max(a, Truncate(std::fabs(box.Position.x) + std::fabs(box.Position.y) + box.Size.x + box.Size.y));
    }
    for (const auto& area : _FieldCircle) {
      const auto& circle = static_cast<const CBS_FieldAreaData_Circle&>(*area);
      a = std::max(a, Truncate(std::fabs(circle.Position.x) + std::fabs(circle.Position.y) + circle.radius));
    }
    if (a > kMaxBound) {
      CLog::Error("The battle field reaches " + std::to_string(a) + " grid units from its origin, beyond the " +
                  std::to_string(kMaxBound) + " a field may: no point of it is free");
    } else if (a >= 0) {
      // At the largest bound of 500 the loops try 1002 x 1002 points, about a million.
      float sx = 0.0f, sy = 0.0f;
      for (int32_t y = -(a + 1); y <= a; ++y)
        for (int32_t x = -(a + 1); x <= a; ++x) {
          const CGridVector p(static_cast<float>(x), static_cast<float>(y));
          // Asking through the memo rather than Compute leaves the answers for radius 0 stored for
          // later questions. It works here because the area lists are already filled and the old
          // memo is gone.
          if (!LocationAvaliable(p, CGridUnit::zero())) continue;
          points->push_back(p);
          sx += p.x.unit;
          sy += p.y.unit;
        }
      // Without a free point the mean below would divide by zero.
      if (!points->empty()) {
        const float n = static_cast<float>(points->size());
        // The centre is the mean of the free points, not of the areas, so blocks and holes shift
        // it.
        const CGridVector centroid(sx / n, sy / n);
        auto sq = [&](CGridVector p) {
          const float dx = p.x.unit - centroid.x.unit, dy = p.y.unit - centroid.y.unit;
          return dx * dx + dy * dy;
        };
        // The stable sort keeps points at equal distance in scan order, by y and then by x, which
        // makes the list repeatable. Around a centre of (10, 0) the list starts (10, 0), (10, -1),
        // (9, 0), (11, 0), (10, 1).
        std::stable_sort(points->begin(), points->end(),
                         [&](CGridVector l, CGridVector r) { return sq(l) < sq(r); });
      }
    }
  }
  // An empty result is stored too, so the next marker of a field without floor neither bakes again
  // nor logs the error again.
  _AllPoints = points;
  fieldData->bakedPoints = points;
}

// The reference may be used until the next Bake, which lets go of the list.
const std::vector<CGridVector>& CBS_FieldMarker::AllPoints() const {
  static const std::vector<CGridVector> none;
  return _AllPoints ? *_AllPoints : none;
}

bool CBS_FieldMarker::LocationAvaliable(CGridVector point, CGridUnit radius) {
  PointMap* map = _lastMap;
  // The radii are compared by key, so 0 and -0 share a table. The kept pointer survives new radii,
  // because an unordered_map does not move its elements when it grows; only the clearing in Bake
  // ends it.
  if (!map || !CBS_GridKey{}(_lastRadius, radius.unit)) {
    map = &_locationAvaliableCache[radius.unit];
    _lastMap = map;
    _lastRadius = radius.unit;
  }
  // The false is a placeholder that claims the slot with a single lookup. Compute does not touch
  // the memo, so the iterator is still good when the real answer is written.
  auto [it, added] = map->try_emplace(point, false);
  if (!added) return it->second;
  it->second = Compute(point, radius);
  return it->second;
}

// Blocks and holes win over floor: a point is refused if its circle overlaps one, even deep inside
// a FIELD area. GAME and PLAYER_SP areas are not consulted.
bool CBS_FieldMarker::Compute(CGridVector point, CGridUnit radius) {
  if (AnyOverlap(_BlockOBB, point, radius) || AnyOverlap(_BlockCircle, point, radius) ||
      AnyOverlap(_HoleOBB, point, radius) || AnyOverlap(_HoleCircle, point, radius))
    return false;
  return AnyInscribe(_FieldOBB, point, radius) || AnyInscribe(_FieldCircle, point, radius);
}

// Only obstacles are asked, not the floor, so a segment that leaves the FIELD areas still passes
// if it crosses no block or hole. Nothing is memoised here; each call walks the lists.
bool CBS_FieldMarker::UnitPassingLocationAvaliable(CGridVector point1, CGridVector point2) {
  return !(AnyCross(_BlockOBB, point1, point2) || AnyCross(_BlockCircle, point1, point2) ||
           AnyCross(_HoleOBB, point1, point2) || AnyCross(_HoleCircle, point1, point2));
}

bool CBS_FieldMarker::ProjectileLocationAvaliable(CGridVector point1, CGridVector point2) {
  return !(AnyCross(_BlockOBB, point1, point2) || AnyCross(_BlockCircle, point1, point2));
}

// The answers are dropped on purpose: asking is what stores them in the memo, so later questions
// at this radius and these points are plain lookups.
void CBS_FieldMarker::CacheLocationAvaliableForAllPoints(CGridUnit radius) {
  for (const CGridVector& p : AllPoints()) LocationAvaliable(p, radius);
}

// Expects a radius that is not negative, as GetAllPoints ensures. Radius 0 needs no list of its
// own, since the baked points are those free at 0. The returned reference stays good while other
// radii are added, and IndexOf depends on that because it keys by the list's address.
const std::vector<CGridVector>& CBS_FieldMarker::PointsFor(float r) {
  if (r == 0.0f) return AllPoints();
  auto found = _cache.find(r);
  if (found != _cache.end()) return found->second;
  std::vector<CGridVector> free;
  for (const CGridVector& p : AllPoints())
    if (LocationAvaliable(p, CGridUnit(r))) free.push_back(p);
  return _cache.emplace(r, std::move(free)).first->second;
}

// The points of square s are the entries of order from first[s] up to, but not including, first[s
// + 1]. Three squares holding 2, 0 and 3 points give first = 0, 2, 2, 5.
struct CBS_FieldMarker::PointIndex {
  // A square's side: the points are whole grid points, a search's reach a few of them.
  static constexpr double kSide = 2.0;
  // How far from the origin a point may lie: out to there a float difference of two coordinates
  // is off by at most an eighth, so a search that widens its squares by kSlack misses no point.
  static constexpr float kReach = 1048576.0f;
  static constexpr double kSlack = 0.5;
  bool usable = false;  // false when a point lies beyond kReach (or is no number), or the field is too wide to grid
  double minX = 0.0, minY = 0.0;
  int64_t columns = 0, rows = 0;
  std::vector<uint32_t> first;  // per square (row by row), where its points start in order; one more at the end
  std::vector<uint32_t> order;  // the places of the points in the list, square by square, ascending in each

  explicit PointIndex(const std::vector<CGridVector>& points) {
    // An empty list has no front to start the extremes from, and the places have to fit in
    // uint32_t.
    if (points.empty() || points.size() >= UINT32_MAX) return;
    double maxX = 0.0, maxY = 0.0;
    minX = maxX = points.front().x.unit;
    minY = maxY = points.front().y.unit;
    for (const CGridVector& p : points) {
      // The comparisons are negated so that a NaN coordinate also ends up here, with usable still
      // false.
      if (!(std::fabs(p.x.unit) <= kReach) || !(std::fabs(p.y.unit) <= kReach)) return;
      minX = std::min(minX, static_cast<double>(p.x.unit));
      maxX = std::max(maxX, static_cast<double>(p.x.unit));
      minY = std::min(minY, static_cast<double>(p.y.unit));
      maxY = std::max(maxY, static_cast<double>(p.y.unit));
    }
    // Points from x -8 to 14 span 22, which gives 22 / 2 + 1 = 12 columns; the extra one holds the
    // largest coordinate.
    columns = static_cast<int64_t>((maxX - minX) / kSide) + 1;
    rows = static_cast<int64_t>((maxY - minY) / kSide) + 1;
    // Few points spread far apart would need a huge grid of empty squares. The limit keeps memory
    // in proportion to the list: 100 points allow 1424 squares.
    if (columns * rows > 4 * static_cast<int64_t>(points.size()) + 1024) return;
    first.assign(static_cast<size_t>(columns * rows) + 1, 0u);
    // Each count goes one place past its square, so the running sum on the next line turns the
    // counts directly into start positions.
    for (const CGridVector& p : points) ++first[Square(p) + 1];
    for (size_t i = 1; i < first.size(); ++i) first[i] += first[i - 1];
    order.resize(points.size());
    // A separate write position per square leaves first intact. Since the list is walked in
    // ascending order, the places in each square come out ascending.
    std::vector<uint32_t> next(first.begin(), first.end() - 1);
    for (size_t i = 0; i < points.size(); ++i) order[next[Square(points[i])]++] = static_cast<uint32_t>(i);
    usable = true;
  }
  size_t Square(CGridVector p) const {
    return static_cast<size_t>(Row(p.y.unit) * columns + Column(p.x.unit));
  }
  // A coordinate beyond the grid lands in its outermost column, so a search from outside still
  // reads valid squares; the distance test then discards what is too far.
  int64_t Column(double x) const { return Clamp(std::floor((x - minX) / kSide), columns); }
  int64_t Row(double y) const { return Clamp(std::floor((y - minY) / kSide), rows); }
  static int64_t Clamp(double cell, int64_t count) {
    // The limits are compared as double before the cast, so a far or NaN value never reaches the
    // conversion to an integer.
    if (!(cell > 0.0)) return 0;
    return cell >= static_cast<double>(count - 1) ? count - 1 : static_cast<int64_t>(cell);
  }
};

const CBS_FieldMarker::PointIndex& CBS_FieldMarker::IndexOf(const std::vector<CGridVector>& points) {
  // The list must not change while its index is kept, because the key is only its address. An
  // index that proved unusable is kept as well, so the attempt is not repeated on every search.
  auto& kept = _pointIndexes[&points];
  if (!kept) kept = std::make_shared<const PointIndex>(points);
  return *kept;
}

std::shared_ptr<std::vector<CGridVector>> CBS_FieldMarker::GetAllPoints(
    CGridVector unitCenter, CGridUnit unitRadius, CGridUnit searchRadius,
    std::shared_ptr<std::vector<CGridVector>> listToAssign) {
  if (!listToAssign) listToAssign = std::make_shared<std::vector<CGridVector>>();
  // A negative unit radius counts as 0.
  const float r = std::max(unitRadius.unit, 0.0f);
  const std::vector<CGridVector>& source = PointsFor(r);
  const float sr = searchRadius.unit;
  // A NaN search radius fails this test too and is answered like a negative one, with the whole
  // list.
  if (sr >= 0.0f) {
    const float sr2 = sr * sr;
    const float cx = unitCenter.x.unit, cy = unitCenter.y.unit;
    const float half = sr + 1.0f;
    const auto near = [&](const CGridVector& p) {
      const float dx = p.x.unit - cx, dy = p.y.unit - cy;
      // A cheap square test one unit wider than the radius; the circle test after it decides. A
      // NaN centre fails the circle test and finds nothing.
      if (dx < -half || dx > half || dy < -half || dy > half) return false;
      return dx * dx + dy * dy <= sr2;
    };
    // A point found is within half of the centre on each axis: only the squares that reach that
    // far (and a little more, against rounding) can hold one. The places found are put back in
    // the list's order, so the answer is the walk of the whole list's.
    const bool gridded = source.size() > 64 && std::fabs(cx) <= PointIndex::kReach &&
                         std::fabs(cy) <= PointIndex::kReach && half <= PointIndex::kReach;
    // Lists of up to 64 points are walked whole without building an index. So are searches whose
    // centre or width passes kReach, where kSlack would no longer cover the rounding.
    const PointIndex* index = gridded ? &IndexOf(source) : nullptr;
    if (index && index->usable) {
      const double reach = static_cast<double>(half) + PointIndex::kSlack;
      const int64_t c0 = index->Column(static_cast<double>(cx) - reach);
      const int64_t c1 = index->Column(static_cast<double>(cx) + reach);
      const int64_t r0 = index->Row(static_cast<double>(cy) - reach);
      const int64_t r1 = index->Row(static_cast<double>(cy) + reach);
      // The buffer keeps its capacity from one search to the next on the same thread, so it still
      // holds the previous places and must be cleared.
      thread_local std::vector<uint32_t> found;
      found.clear();
      for (int64_t row = r0; row <= r1; ++row) {
        const size_t from = static_cast<size_t>(row * index->columns + c0);
        // Neighbouring squares of a row are adjacent in order, so columns c0 to c1 form one run.
        // With c0 = 2 and c1 = 4 it ends at first[from + 3], the start of the square after column
        // 4.
        for (uint32_t i = index->first[from]; i < index->first[from + static_cast<size_t>(c1 - c0) + 1]; ++i)
          if (near(source[index->order[i]])) found.push_back(index->order[i]);
      }
      std::sort(found.begin(), found.end());
      for (uint32_t i : found) listToAssign->push_back(source[i]);
      return listToAssign;
    }
    for (const CGridVector& p : source)
      if (near(p)) listToAssign->push_back(p);
  } else {
    listToAssign->insert(listToAssign->end(), source.begin(), source.end());
  }
  return listToAssign;
}

std::shared_ptr<std::vector<CGridVector>> CBS_FieldMarker::GetAllPointsWithNotPossible(
    CGridVector unitCenter, CGridUnit searchRadius, std::shared_ptr<std::vector<CGridVector>> listToAssign) {
  if (!listToAssign) listToAssign = std::make_shared<std::vector<CGridVector>>();
  // The cap bounds the work to 2001 x 2001 offsets. Unlike in GetAllPoints, a negative or NaN
  // radius yields nothing here, since there is no list to return whole.
  const float sr = std::min(searchRadius.unit, kMaxSearchRadius);
  if (!(sr >= 0.0f)) return listToAssign;
  // For a radius of 1.5 the offsets run from -2 to 2; the circle test then keeps the nine with a
  // squared distance of at most 2.25.
  const int32_t from = static_cast<int32_t>(std::floor(-sr));
  const int32_t to = static_cast<int32_t>(std::ceil(sr + 1.0f)) - 1;
  const float sr2 = sr * sr;
  for (int32_t i = from; i <= to; ++i)
    for (int32_t j = from; j <= to; ++j) {
      const CGridVector p(unitCenter.x.unit + static_cast<float>(i), unitCenter.y.unit + static_cast<float>(j));
      const float dx = p.x.unit - unitCenter.x.unit, dy = p.y.unit - unitCenter.y.unit;
      if (dx * dx + dy * dy <= sr2) listToAssign->push_back(p);
    }
  return listToAssign;
}

std::shared_ptr<std::vector<CGridVector>> CBS_FieldMarker::GetAllPointsInArea(
    CBS_FieldAreaData& area, bool withNonPossible, std::shared_ptr<std::vector<CGridVector>> listToAssign) {
  if (!listToAssign) listToAssign = std::make_shared<std::vector<CGridVector>>();
  // The reach is chosen by AreaType, so the type must match the area's class; GetAreaByIdx and
  // GetAreaById set it before handing an area out. With neither type the search covers just one
  // unit around the position.
  float reach = 0.0f;
  if (area.AreaType == EAreaType::CIRCLE) {
    if (auto* c = dynamic_cast<CBS_FieldAreaData_Circle*>(&area)) reach = c->radius;
  } else if (area.AreaType == EAreaType::OBB) {
    if (auto* b = dynamic_cast<CBS_FieldAreaData_OBB*>(&area))
      reach = std::sqrt(b->Size.x * b->Size.x + b->Size.y * b->Size.y);
  }
  const CGridUnit search(reach + 1.0f);
  auto candidates = CStaticListPool<CGridVector>::Get();
  if (withNonPossible)
    GetAllPointsWithNotPossible(area.GridPosition(), search, candidates);
  else
    GetAllPoints(area.GridPosition(), CGridUnit::zero(), search, candidates);
  for (const CGridVector& p : *candidates)
    if (area.Overlap(p, CGridUnit::zero())) listToAssign->push_back(p);
  // The pooled list goes back once its points are copied, so it must not be used or handed out
  // after this.
  CStaticListPool<CGridVector>::Release(candidates);
  return listToAssign;
}

std::shared_ptr<CBS_FieldAreaData> CBS_FieldMarker::GetAreaByIdx(int32_t index) {
  if (!fieldData || index < 0) return nullptr;
  const auto boxes = static_cast<int64_t>(fieldData->m_area_OBB.size());
  // With two boxes, index 2 is the first circle. The index counts null elements too, and asking
  // for one returns null.
  if (index < boxes) {
    auto& a = fieldData->m_area_OBB[static_cast<size_t>(index)];
    if (a) a->AreaType = EAreaType::OBB;
    return a;
  }
  const int64_t c = index - boxes;
  if (c < static_cast<int64_t>(fieldData->m_area_Circle.size())) {
    auto& a = fieldData->m_area_Circle[static_cast<size_t>(c)];
    if (a) a->AreaType = EAreaType::CIRCLE;
    return a;
  }
  return nullptr;
}

// When several areas share a name the first match wins, boxes before circles. An area without an
// Id is not matched, even by an empty text.
std::shared_ptr<CBS_FieldAreaData> CBS_FieldMarker::GetAreaById(const std::string& id) {
  if (!fieldData) return nullptr;
  for (auto& a : fieldData->m_area_OBB)
    if (a && a->Id && *a->Id == id) {
      a->AreaType = EAreaType::OBB;
      return a;
    }
  for (auto& a : fieldData->m_area_Circle)
    if (a && a->Id && *a->Id == id) {
      a->AreaType = EAreaType::CIRCLE;
      return a;
    }
  return nullptr;
}

// Unlike the two lookups above, this one leaves AreaType as it is stored.
std::shared_ptr<CBS_FieldAreaData> CBS_FieldMarker::GetAreaByAreaId(int32_t areaId) {
  if (!fieldData) return nullptr;
  for (auto& a : fieldData->m_area_OBB)
    if (a && a->AreaId == areaId) return a;
  for (auto& a : fieldData->m_area_Circle)
    if (a && a->AreaId == areaId) return a;
  return nullptr;
}

std::shared_ptr<CBS_FieldAreaData_OBB> CBS_FieldMarker::GetOnePlayerSpawnPoint() const {
  if (_PlayerSpOBB.empty()) return nullptr;
  // The static cast holds because Bake fills this list from m_area_OBB alone.
  return std::static_pointer_cast<CBS_FieldAreaData_OBB>(_PlayerSpOBB.front());
}

// Removes one area at most: the first box with the number, or else the first circle. The field's
// shared points are forgotten only if something was removed, and this marker keeps answering from
// its old tables until Bake is called.
void CBS_FieldMarker::DeleteAreaByAreaId(int32_t areaId) {
  if (!fieldData) return;
  auto& boxes = fieldData->m_area_OBB;
  auto b = std::find_if(boxes.begin(), boxes.end(), [&](const auto& a) { return a && a->AreaId == areaId; });
  if (b != boxes.end()) {
    boxes.erase(b);
  } else {
    auto& circles = fieldData->m_area_Circle;
    auto c = std::find_if(circles.begin(), circles.end(), [&](const auto& a) { return a && a->AreaId == areaId; });
    if (c == circles.end()) return;
    circles.erase(c);
  }
  fieldData->bakedPoints.reset();
}

void CBS_FieldMarker::DupicateAreaByAreaId(int32_t areaId) {
  if (!fieldData) return;
  // The counts are taken before anything is appended, so the loops do not visit the copies. Unlike
  // deletion, every area with the number is duplicated.
  const size_t boxes = fieldData->m_area_OBB.size(), circles = fieldData->m_area_Circle.size();
  bool any = false;
  for (size_t i = 0; i < boxes; ++i) {
    const auto& a = fieldData->m_area_OBB[i];
    if (!a || a->AreaId != areaId) continue;
    // The copy is made before the push_back, which may move the vector's elements and leave the
    // reference a dangling.
    auto copy = std::make_shared<CBS_FieldAreaData_OBB>(*a);
    copy->AreaId = ++g_id;
    fieldData->m_area_OBB.push_back(std::move(copy));
    any = true;
  }
  for (size_t i = 0; i < circles; ++i) {
    const auto& a = fieldData->m_area_Circle[i];
    if (!a || a->AreaId != areaId) continue;
    auto copy = std::make_shared<CBS_FieldAreaData_Circle>(*a);
    copy->AreaId = ++g_id;
    fieldData->m_area_Circle.push_back(std::move(copy));
    any = true;
  }
  if (any) fieldData->bakedPoints.reset();
}
