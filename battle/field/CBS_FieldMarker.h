#pragma once
// The floor of a battle scene as the battle asks it: may a unit of a radius stand at a point, may
// a unit walk or a projectile fly along a segment, which whole grid points are free near a point
// or inside an area. When it is made it bakes every free whole grid point of the field, nearest
// the field's centre first; availability is memoised per radius and point for the battle's life.
#include <cstdint>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include "battle/field/CBS_FieldData.h"
#include "engine/base/RecordFields.h"
#include "engine/object/MonoBehaviour.h"

// Exact keys of grid points and radii, as the field's memo tables compare them: both zeros are one
// key, and a NaN finds itself.
struct CBS_GridKey {
  static uint32_t Bits(float f) {
    if (f == 0.0f) return 0;
    if (f != f) return 0x7fc00000u;
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
  }
  size_t operator()(float f) const { return Bits(f) * 0x9E3779B1u; }
  size_t operator()(CGridVector v) const {
    return (static_cast<size_t>(Bits(v.x.unit)) * 0x9E3779B97F4A7C15ull) ^ Bits(v.y.unit);
  }
  bool operator()(float a, float b) const { return Bits(a) == Bits(b); }
  bool operator()(CGridVector a, CGridVector b) const {
    return Bits(a.x.unit) == Bits(b.x.unit) && Bits(a.y.unit) == Bits(b.y.unit);
  }
};

class CBS_FieldMarker : public engine::MonoBehaviour {
 public:
  std::shared_ptr<CBS_FieldData> fieldData;
  // The last area number given out; duplicated areas take the next ones.
  int32_t g_id = 0;

  CBS_FieldMarker() = default;
  // A copy (a template's instance) shares the field and starts with empty tables.
  CBS_FieldMarker(const CBS_FieldMarker& o) : engine::MonoBehaviour(o), fieldData(o.fieldData), g_id(o.g_id) {}
  CBS_FieldMarker& operator=(const CBS_FieldMarker&) = delete;

  // Bakes the field when the marker is made.
  void Awake() override { Bake(); }
  // Sorts the areas by usage and bakes the free points (again when the areas changed).
  void Bake();

  bool LocationAvaliable(CGridVector point, CGridUnit radius);
  // False when the segment crosses a block or a hole.
  bool UnitPassingLocationAvaliable(CGridVector point1, CGridVector point2);
  // False when the segment crosses a block; holes let projectiles pass.
  bool ProjectileLocationAvaliable(CGridVector point1, CGridVector point2);
  void CacheLocationAvaliableForAllPoints(CGridUnit radius);

  int32_t AllPointCount() const { return static_cast<int32_t>(_AllPoints ? _AllPoints->size() : 0); }
  const std::vector<CGridVector>& AllPoints() const;

  // Free points for a unit of unitRadius within searchRadius of unitCenter (all of them for a
  // negative searchRadius), in baked order. Appends to listToAssign, or to a new list.
  std::shared_ptr<std::vector<CGridVector>> GetAllPoints(CGridVector unitCenter, CGridUnit unitRadius,
                                                         CGridUnit searchRadius,
                                                         std::shared_ptr<std::vector<CGridVector>> listToAssign = nullptr);
  // Every whole offset from unitCenter within searchRadius, free or not (no state of the field).
  static std::shared_ptr<std::vector<CGridVector>> GetAllPointsWithNotPossible(
      CGridVector unitCenter, CGridUnit searchRadius, std::shared_ptr<std::vector<CGridVector>> listToAssign = nullptr);
  // The points that lie in the area (free ones only unless withNonPossible).
  std::shared_ptr<std::vector<CGridVector>> GetAllPointsInArea(
      CBS_FieldAreaData& area, bool withNonPossible, std::shared_ptr<std::vector<CGridVector>> listToAssign = nullptr);

  // Boxes first, then circles; sets the found area's AreaType.
  std::shared_ptr<CBS_FieldAreaData> GetAreaByIdx(int32_t index);
  std::shared_ptr<CBS_FieldAreaData> GetAreaById(const std::string& id);
  std::shared_ptr<CBS_FieldAreaData> GetAreaByAreaId(int32_t areaId);
  // The first PLAYER_SP box.
  std::shared_ptr<CBS_FieldAreaData_OBB> GetOnePlayerSpawnPoint() const;

  // Editing of the field's areas.
  void DeleteAreaByAreaId(int32_t areaId);
  void DupicateAreaByAreaId(int32_t areaId);

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CBS_FieldMarker, fieldData), CLIENT_FIELD(CBS_FieldMarker, g_id)};
  }

 private:
  using PointMap = std::unordered_map<CGridVector, bool, CBS_GridKey, CBS_GridKey>;
  using Areas = std::vector<std::shared_ptr<CBS_FieldAreaData>>;

  bool Compute(CGridVector point, CGridUnit radius);
  const std::vector<CGridVector>& PointsFor(float radius);
  // The points of a list by the square of the grid they fall in, so that a search near a point
  // reads the squares around it rather than the whole list.
  struct PointIndex;
  const PointIndex& IndexOf(const std::vector<CGridVector>& points);

  std::unordered_map<float, PointMap, CBS_GridKey, CBS_GridKey> _locationAvaliableCache;
  Areas _BlockOBB, _BlockCircle, _HoleOBB, _HoleCircle, _FieldOBB, _FieldCircle, _GameOBB, _GameCircle, _PlayerSpOBB;
  std::shared_ptr<const std::vector<CGridVector>> _AllPoints;
  std::unordered_map<float, std::vector<CGridVector>, CBS_GridKey, CBS_GridKey> _cache;
  // By the address of the list indexed (the baked points, or a list of _cache); made at the first
  // search of the list and dropped with the lists at the next bake.
  std::unordered_map<const void*, std::shared_ptr<const PointIndex>> _pointIndexes;
  // The last radius asked, so that a run of questions at one radius finds its table at once.
  float _lastRadius = 0.0f;
  PointMap* _lastMap = nullptr;
};
