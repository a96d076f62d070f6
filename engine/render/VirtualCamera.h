#pragma once
// A virtual camera of a camera rig: a lens (vertical field of view in degrees, near and far clip
// planes) and a placement (its object's world position and rotation). The rig that blends them
// into the real camera is outside the engine's state; cut-ins fill and read them.
#include <tuple>

#include "engine/base/RecordFields.h"
#include "engine/object/Behaviour.h"

namespace engine {

struct LensSettings {
  float FieldOfView = 60.0f;
  float NearClipPlane = 0.3f;
  float FarClipPlane = 1000.0f;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(LensSettings, FieldOfView), CLIENT_FIELD(LensSettings, NearClipPlane),
                      CLIENT_FIELD(LensSettings, FarClipPlane)};
  }
};

class VirtualCamera : public Cloneable<VirtualCamera, Behaviour> {
 public:
  LensSettings m_Lens;
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(VirtualCamera, m_Lens)}; }
};

}  // namespace engine
