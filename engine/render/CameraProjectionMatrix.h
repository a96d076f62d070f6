#pragma once
// A camera's projection as a matrix, from camera space (x right, y up, z the distance ahead) to
// clip space (each axis within -w..w): the lens's own (perspective or orthographic, at the
// projection's aspect), or one set in its place. Kept in a table beside the cameras, as their
// replacement shaders are. Drawing takes only the near plane from a set matrix (the fourth row
// plus the third, read as a plane): what lies behind that plane is cut away, as is what is nearer
// than the near clip distance, while the lens still frames the picture. So an oblique matrix
// (the lens's with its near plane moved onto a plane, as a mirror's camera uses to leave out what
// lies below the mirror) cuts at any plane. A destroyed camera's entry is dropped when the table
// changes.
#include <optional>

#include "engine/base/Math.h"
#include "engine/render/Matrix4x4.h"

namespace engine {

class Camera;

class CameraProjectionMatrix {
 public:
  static Matrix4x4 LensMatrix(const Camera& camera);
  // The set matrix, else the lens's.
  static Matrix4x4 Get(const Camera& camera);
  static bool HasCustom(const Camera& camera);
  static void Set(Camera& camera, const Matrix4x4& matrix);
  // Back to the lens's.
  static void Reset(Camera& camera);
  // The lens's projection with its near plane moved onto the camera-space plane (x, y, z, w: the
  // side where x·px + y·py + z·pz + w >= 0 is kept); the far plane tilts with it.
  static Matrix4x4 CalculateObliqueMatrix(const Camera& camera, Vector4 clipPlane);
  // The near plane of a matrix, in camera space (kept where the plane's value >= 0).
  static Vector4 NearPlane(const Matrix4x4& matrix);
  // The plane a set matrix cuts at; none for the lens's own.
  static std::optional<Vector4> CustomNearPlane(const Camera& camera);
};

}  // namespace engine
