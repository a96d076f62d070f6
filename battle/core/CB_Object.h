#pragma once
// The base record of everything that stands on the battle field.
#include <cstdint>
#include <memory>

#include "core/math/CGridUnit.h"
#include "core/math/CGridVector.h"
#include "core/math/CRotation.h"

class CCollision2D;

class CB_Object {
 public:
  virtual ~CB_Object() = default;

  int32_t m_id = -1;
  CGridVector m_position;
  CRotation m_rotation;
  CGridUnit m_radius;
  bool m_block = false;
  bool m_hole = false;
  bool m_spawnBlock = false;

  // The object's collision shape.
  virtual std::shared_ptr<CCollision2D> m_Collision() = 0;
};
