#pragma once
// The order in which a camera draws its opaque objects: the engine's default, front to back, or
// without sorting by distance. Kept in a table beside the cameras, as their command buffers are;
// the software picture sorts by depth buffer whatever is set, so it is state tools and tests read.
#include <cstdint>

#include "engine/base/EnumNames.h"

namespace engine {

class Camera;

enum class OpaqueSortMode : int32_t { Default = 0, FrontToBack = 1, NoDistanceSort = 2 };

class CameraOpaqueSortMode {
 public:
  static void Set(Camera& camera, OpaqueSortMode mode);
  // Default for a camera nothing was set on.
  static OpaqueSortMode Get(const Camera& camera);
};

}  // namespace engine

CLIENT_ENUM(engine::OpaqueSortMode, Default, FrontToBack, NoDistanceSort);
