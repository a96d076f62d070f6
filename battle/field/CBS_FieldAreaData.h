#pragma once
// One named area of a battle field's floor, in grid units: an oriented box or a circle, with its
// usage (walkable floor, block, hole, game area, player spawn). Each shape builds its collision
// shape on first use and keeps it, so an area is not moved once a field marker has baked it.
//
// The stored form is the content's own (the field marker's fieldData in a battle scene), so the
// geometry is held in the kinds that form reads: Position and Size as [x, y] in grid units, the
// rotation in degrees and the radius in grid units as plain numbers. GridPosition() and friends
// give them as grid values.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/math/CGridUnit.h"
#include "core/math/CGridVector.h"
#include "core/math/CRotation.h"
#include "core/math/CCollision2D_Circle.h"
#include "core/math/CCollision2D_OBB.h"
#include "engine/base/EnumNames.h"
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"

class CBS_FieldAreaData {
 public:
  enum class EAreaUsage : int32_t { FIELD = 0, BLOCK = 1, GAME = 2, PLAYER_SP = 3, HOLE = 4 };
  enum class EAreaType : int32_t { OBB = 0, CIRCLE = 1 };

  virtual ~CBS_FieldAreaData() = default;

  // The area's name, by which formation and spawn areas are found; none for unnamed areas.
  std::optional<std::string> Id;
  int32_t AreaId = 0;
  EAreaUsage AreaUsage = EAreaUsage::FIELD;
  EAreaType AreaType = EAreaType::OBB;
  engine::Vector2 Position;
  CGridVector GridPosition() const { return CGridVector(Position.x, Position.y); }

  // The shape's collision, built on first use (centre and rotation are the shape's own, so tests
  // place it at location zero with rotation zero).
  virtual CCollision2D& Collision() = 0;
  // The whole grid point nearest to Position + offset.
  virtual CGridVector GetAreaSpacePosition(CGridVector offset) const;

  // The shape's own tests with the shape at location zero and rotation zero.
  bool Overlap(CGridVector point, CGridUnit radius) { return Collision().Overlap({}, {}, point, radius); }
  virtual bool Inscribe(CGridVector point, CGridUnit radius) = 0;
  bool EdgeCross(CGridVector a, CGridVector b) { return !SegmentFarFrom(a, b) && Collision().EdgeCross({}, {}, a, b); }

  // A circle of radius around point lies wholly outside a bounding circle of the shape (with the
  // collision skins as margin): no overlap, no inscription, decided without the collision library.
  bool FarFrom(CGridVector point, CGridUnit radius) const {
    const float dx = point.x.unit - Position.x, dy = point.y.unit - Position.y;
    const float reach = boundingRadius() + radius.unit + 0.05f;
    return dx * dx + dy * dy > reach * reach;
  }
  // The same for the segment from a to b.
  bool SegmentFarFrom(CGridVector a, CGridVector b) const {
    const float ax = a.x.unit - Position.x, ay = a.y.unit - Position.y;
    const float ex = b.x.unit - a.x.unit, ey = b.y.unit - a.y.unit;
    const float len2 = ex * ex + ey * ey;
    float t = len2 > 0.0f ? -(ax * ex + ay * ey) / len2 : 0.0f;
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    const float dx = ax + ex * t, dy = ay + ey * t;
    const float reach = boundingRadius() + 0.05f;
    return dx * dx + dy * dy > reach * reach;
  }

 protected:
  CBS_FieldAreaData() = default;
  CBS_FieldAreaData(const CBS_FieldAreaData&) = default;
  CBS_FieldAreaData& operator=(const CBS_FieldAreaData&) = default;
  virtual float boundingRadius() const = 0;
};

CLIENT_ENUM(CBS_FieldAreaData::EAreaUsage, FIELD, BLOCK, GAME, PLAYER_SP, HOLE);
CLIENT_ENUM(CBS_FieldAreaData::EAreaType, OBB, CIRCLE);

class CBS_FieldAreaData_OBB final : public CBS_FieldAreaData {
 public:
  // Degrees.
  float Rotation = 0.0f;
  // Full width along x and full height along y.
  engine::Vector2 Size{4.0f, 4.0f};
  CRotation GridRotation() const { return CRotation(Rotation); }

  CBS_FieldAreaData_OBB() = default;
  // A copy builds its own collision shape.
  CBS_FieldAreaData_OBB(const CBS_FieldAreaData_OBB& o) : CBS_FieldAreaData(o), Rotation(o.Rotation), Size(o.Size) {}
  CBS_FieldAreaData_OBB& operator=(const CBS_FieldAreaData_OBB& o) {
    CBS_FieldAreaData::operator=(o);
    Rotation = o.Rotation;
    Size = o.Size;
    coll.reset();
    return *this;
  }

  CCollision2D_OBB& Collision() override;
  bool Inscribe(CGridVector point, CGridUnit radius) override { return Collision().Inscribe({}, {}, point, radius); }
  // The nearest whole grid point to Position + the offset turned by Rotation.
  CGridVector GetAreaSpacePosition(CGridVector offset) const override;

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CBS_FieldAreaData_OBB, Id),       CLIENT_FIELD(CBS_FieldAreaData_OBB, AreaId),
                      CLIENT_FIELD(CBS_FieldAreaData_OBB, AreaUsage), CLIENT_FIELD(CBS_FieldAreaData_OBB, AreaType),
                      CLIENT_FIELD(CBS_FieldAreaData_OBB, Position), CLIENT_FIELD(CBS_FieldAreaData_OBB, Rotation),
                      CLIENT_FIELD(CBS_FieldAreaData_OBB, Size)};
  }

 protected:
  float boundingRadius() const override;

 private:
  std::optional<CCollision2D_OBB> coll;
};

class CBS_FieldAreaData_Circle final : public CBS_FieldAreaData {
 public:
  float radius = 1.0f;
  CGridUnit GridRadius() const { return CGridUnit(radius); }

  CBS_FieldAreaData_Circle() { AreaType = EAreaType::CIRCLE; }
  CBS_FieldAreaData_Circle(const CBS_FieldAreaData_Circle& o) : CBS_FieldAreaData(o), radius(o.radius) {}
  CBS_FieldAreaData_Circle& operator=(const CBS_FieldAreaData_Circle& o) {
    CBS_FieldAreaData::operator=(o);
    radius = o.radius;
    coll.reset();
    return *this;
  }

  CCollision2D_Circle& Collision() override;
  bool Inscribe(CGridVector point, CGridUnit r) override { return Collision().Inscribe({}, {}, point, r); }

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CBS_FieldAreaData_Circle, Id),       CLIENT_FIELD(CBS_FieldAreaData_Circle, AreaId),
                      CLIENT_FIELD(CBS_FieldAreaData_Circle, AreaUsage), CLIENT_FIELD(CBS_FieldAreaData_Circle, AreaType),
                      CLIENT_FIELD(CBS_FieldAreaData_Circle, Position), CLIENT_FIELD(CBS_FieldAreaData_Circle, radius)};
  }

 protected:
  float boundingRadius() const override { return radius < 0.0f ? -radius : radius; }

 private:
  std::optional<CCollision2D_Circle> coll;
};
