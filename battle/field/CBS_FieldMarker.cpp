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

bool AnyOverlap(const std::vector<std::shared_ptr<CBS_FieldAreaData>>& areas, CGridVector p, CGridUnit r) {
  for (const auto& a : areas)
    if (!a->FarFrom(p, r) && a->Overlap(p, r)) return true;
  return false;
}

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
  _lastMap = nullptr;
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
      default: break;
    }
  }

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
      float sx = 0.0f, sy = 0.0f;
      for (int32_t y = -(a + 1); y <= a; ++y)
        for (int32_t x = -(a + 1); x <= a; ++x) {
          const CGridVector p(static_cast<float>(x), static_cast<float>(y));
          if (!LocationAvaliable(p, CGridUnit::zero())) continue;
          points->push_back(p);
          sx += p.x.unit;
          sy += p.y.unit;
        }
      if (!points->empty()) {
        const float n = static_cast<float>(points->size());
        const CGridVector centroid(sx / n, sy / n);
        auto sq = [&](CGridVector p) {
          const float dx = p.x.unit - centroid.x.unit, dy = p.y.unit - centroid.y.unit;
          return dx * dx + dy * dy;
        };
        std::stable_sort(points->begin(), points->end(),
                         [&](CGridVector l, CGridVector r) { return sq(l) < sq(r); });
      }
    }
  }
  _AllPoints = points;
  fieldData->bakedPoints = points;
}

const std::vector<CGridVector>& CBS_FieldMarker::AllPoints() const {
  static const std::vector<CGridVector> none;
  return _AllPoints ? *_AllPoints : none;
}

bool CBS_FieldMarker::LocationAvaliable(CGridVector point, CGridUnit radius) {
  PointMap* map = _lastMap;
  if (!map || !CBS_GridKey{}(_lastRadius, radius.unit)) {
    map = &_locationAvaliableCache[radius.unit];
    _lastMap = map;
    _lastRadius = radius.unit;
  }
  auto [it, added] = map->try_emplace(point, false);
  if (!added) return it->second;
  it->second = Compute(point, radius);
  return it->second;
}

bool CBS_FieldMarker::Compute(CGridVector point, CGridUnit radius) {
  if (AnyOverlap(_BlockOBB, point, radius) || AnyOverlap(_BlockCircle, point, radius) ||
      AnyOverlap(_HoleOBB, point, radius) || AnyOverlap(_HoleCircle, point, radius))
    return false;
  return AnyInscribe(_FieldOBB, point, radius) || AnyInscribe(_FieldCircle, point, radius);
}

bool CBS_FieldMarker::UnitPassingLocationAvaliable(CGridVector point1, CGridVector point2) {
  return !(AnyCross(_BlockOBB, point1, point2) || AnyCross(_BlockCircle, point1, point2) ||
           AnyCross(_HoleOBB, point1, point2) || AnyCross(_HoleCircle, point1, point2));
}

bool CBS_FieldMarker::ProjectileLocationAvaliable(CGridVector point1, CGridVector point2) {
  return !(AnyCross(_BlockOBB, point1, point2) || AnyCross(_BlockCircle, point1, point2));
}

void CBS_FieldMarker::CacheLocationAvaliableForAllPoints(CGridUnit radius) {
  for (const CGridVector& p : AllPoints()) LocationAvaliable(p, radius);
}

const std::vector<CGridVector>& CBS_FieldMarker::PointsFor(float r) {
  if (r == 0.0f) return AllPoints();
  auto found = _cache.find(r);
  if (found != _cache.end()) return found->second;
  std::vector<CGridVector> free;
  for (const CGridVector& p : AllPoints())
    if (LocationAvaliable(p, CGridUnit(r))) free.push_back(p);
  return _cache.emplace(r, std::move(free)).first->second;
}

std::shared_ptr<std::vector<CGridVector>> CBS_FieldMarker::GetAllPoints(
    CGridVector unitCenter, CGridUnit unitRadius, CGridUnit searchRadius,
    std::shared_ptr<std::vector<CGridVector>> listToAssign) {
  if (!listToAssign) listToAssign = std::make_shared<std::vector<CGridVector>>();
  const float r = std::max(unitRadius.unit, 0.0f);
  const std::vector<CGridVector>& source = PointsFor(r);
  const float sr = searchRadius.unit;
  if (sr >= 0.0f) {
    const float sr2 = sr * sr;
    const float cx = unitCenter.x.unit, cy = unitCenter.y.unit;
    const float half = sr + 1.0f;
    for (const CGridVector& p : source) {
      const float dx = p.x.unit - cx, dy = p.y.unit - cy;
      if (dx < -half || dx > half || dy < -half || dy > half) continue;
      if (dx * dx + dy * dy <= sr2) listToAssign->push_back(p);
    }
  } else {
    listToAssign->insert(listToAssign->end(), source.begin(), source.end());
  }
  return listToAssign;
}

std::shared_ptr<std::vector<CGridVector>> CBS_FieldMarker::GetAllPointsWithNotPossible(
    CGridVector unitCenter, CGridUnit searchRadius, std::shared_ptr<std::vector<CGridVector>> listToAssign) {
  if (!listToAssign) listToAssign = std::make_shared<std::vector<CGridVector>>();
  const float sr = std::min(searchRadius.unit, kMaxSearchRadius);
  if (!(sr >= 0.0f)) return listToAssign;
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
  CStaticListPool<CGridVector>::Release(candidates);
  return listToAssign;
}

std::shared_ptr<CBS_FieldAreaData> CBS_FieldMarker::GetAreaByIdx(int32_t index) {
  if (!fieldData || index < 0) return nullptr;
  const auto boxes = static_cast<int64_t>(fieldData->m_area_OBB.size());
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
  return std::static_pointer_cast<CBS_FieldAreaData_OBB>(_PlayerSpOBB.front());
}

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
  const size_t boxes = fieldData->m_area_OBB.size(), circles = fieldData->m_area_Circle.size();
  bool any = false;
  for (size_t i = 0; i < boxes; ++i) {
    const auto& a = fieldData->m_area_OBB[i];
    if (!a || a->AreaId != areaId) continue;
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
