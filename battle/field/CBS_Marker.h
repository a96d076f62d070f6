#pragma once
// A hand-placed spot of a battle scene where one unit of a team stands, facing its rotation. Stored
// as the content writes it: the position as [x, y] in grid units, the rotation in degrees.
#include "core/math/CGridVector.h"
#include "core/math/CRotation.h"
#include "player/EB_Team.h"
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/object/MonoBehaviour.h"

class CBS_Marker : public engine::MonoBehaviour {
 public:
  EB_Team m_team = EB_Team::World;
  engine::Vector2 m_position;
  float m_rotation = 0.0f;

  CGridVector GridPosition() const { return CGridVector(m_position.x, m_position.y); }
  CRotation GridRotation() const { return CRotation(m_rotation); }

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CBS_Marker, m_team), CLIENT_FIELD(CBS_Marker, m_position),
                      CLIENT_FIELD(CBS_Marker, m_rotation)};
  }
};
