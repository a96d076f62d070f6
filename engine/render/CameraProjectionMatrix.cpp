/*
 * Answers which projection a camera has: the matrix stored for it by Set or, with no entry, one
 * computed from its lens on each call. Set and Reset also drop entries whose camera is gone, while
 * the lookups leave the table as it is. CalculateObliqueMatrix starts from the lens matrix even
 * when a custom one is set and stores nothing, so its result takes effect only once it is passed
 * to Set.
 */
#include "engine/render/CameraProjectionMatrix.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/ResetRegistry.h"
#include "engine/render/Camera.h"

namespace engine {
namespace {

struct CameraMatrixEntry {
  Ref<Camera> camera;
  Matrix4x4 matrix;
};

std::vector<CameraMatrixEntry>& MatrixTable() {
  static std::vector<CameraMatrixEntry> table;
  return table;
}

const ResetRegistry::Registration kReset_CameraProjectionMatrix{"CameraProjectionMatrix", [] { MatrixTable().clear(); }};

// The result points into the table's vector, so it must not be kept across a Set, a Reset or the
// registered clear.
const CameraMatrixEntry* Find(const Camera& camera) {
  for (const CameraMatrixEntry& e : MatrixTable())
    if (e.camera.Get() == &camera) return &e;
  return nullptr;
}

}  // namespace

Matrix4x4 CameraProjectionMatrix::LensMatrix(const Camera& camera) {
  Matrix4x4 r;
  const float n = camera.nearClipPlane(), f = camera.farClipPlane();
  // Equal clip distances would divide by zero below, so a tiny depth stands in for them.
  const float depth = f - n != 0.0f ? f - n : 1e-6f;
  const float aspect = camera.projectionAspect() != 0.0f ? camera.projectionAspect() : 1.0f;
  if (camera.orthographic()) {
    const float size = camera.orthographicSize() != 0.0f ? camera.orthographicSize() : 1e-6f;
    r.m[0][0] = 1.0f / (size * aspect);
    r.m[1][1] = 1.0f / size;
    r.m[2][2] = 2.0f / depth;
    r.m[2][3] = -(f + n) / depth;
    r.m[3][3] = 1.0f;
  } else {
    // The tangent of half the vertical angle: at 90 degrees t is 1, so a point as high as it is
    // far lands on the top edge.
    const float t = std::tan(camera.fieldOfView() * 0.5f * 3.14159265358979f / 180.0f);
    r.m[0][0] = 1.0f / (t * aspect);
    r.m[1][1] = 1.0f / t;
    // With the fourth row giving w = z, near 1 and far 3 make this row 2z - 3: z = 1 gives -1/1
    // and z = 3 gives 3/3, the two ends of the clip range.
    r.m[2][2] = (f + n) / depth;
    r.m[2][3] = -2.0f * f * n / depth;
    r.m[3][2] = 1.0f;
  }
  return r;
}

Matrix4x4 CameraProjectionMatrix::Get(const Camera& camera) {
  const CameraMatrixEntry* e = Find(camera);
  return e ? e->matrix : LensMatrix(camera);
}

bool CameraProjectionMatrix::HasCustom(const Camera& camera) { return Find(camera) != nullptr; }

void CameraProjectionMatrix::Set(Camera& camera, const Matrix4x4& matrix) {
  auto& table = MatrixTable();
  table.erase(std::remove_if(table.begin(), table.end(), [](const CameraMatrixEntry& e) { return !e.camera; }), table.end());
  for (CameraMatrixEntry& e : table)
    if (e.camera.Get() == &camera) {
      e.matrix = matrix;
      return;
    }
  table.push_back({Ref<Camera>(&camera), matrix});
}

void CameraProjectionMatrix::Reset(Camera& camera) {
  auto& table = MatrixTable();
  table.erase(std::remove_if(table.begin(), table.end(),
                             [&](const CameraMatrixEntry& e) { return !e.camera || e.camera.Get() == &camera; }),
              table.end());
}

Matrix4x4 CameraProjectionMatrix::CalculateObliqueMatrix(const Camera& camera, Vector4 clipPlane) {
  Matrix4x4 r = LensMatrix(camera);
  // The camera-space point of the clip-space corner (sign x, sign y, 1, 1) on the far side of the
  // plane: x and y map on their own, z and w through the lower 2 x 2 block.
  const auto sign = [](float v) { return v > 0.0f ? 1.0f : v < 0.0f ? -1.0f : 0.0f; };
  const float a = r.m[2][2], b = r.m[2][3], c = r.m[3][2], d = r.m[3][3];
  const float det = a * d - b * c;
  if (det == 0.0f) return r;
  // The last two terms solve a·z + b·w = 1 and c·z + d·w = 1, which is why a zero determinant
  // returned early.
  const Vector4 q{sign(clipPlane.x) / r.m[0][0], sign(clipPlane.y) / r.m[1][1], (d - b) / det, (a - c) / det};
  const float dot = clipPlane.x * q.x + clipPlane.y * q.y + clipPlane.z * q.z + clipPlane.w * q.w;
  if (dot == 0.0f) return r;
  // Scaled so that plane · q is 2. The fourth row gives 1 at q, so the new third row gives 2 - 1 =
  // 1 there and the corner q stays on the far plane.
  const float k = 2.0f / dot;
  const float plane[4] = {clipPlane.x * k, clipPlane.y * k, clipPlane.z * k, clipPlane.w * k};
  // The third row becomes the plane less the fourth, so that the near plane (their sum) is the plane.
  for (int j = 0; j < 4; ++j) r.m[2][j] = plane[j] - r.m[3][j];
  return r;
}

Vector4 CameraProjectionMatrix::NearPlane(const Matrix4x4& p) {
  // Clip space keeps z >= -w, that is row four plus row three >= 0. For near 1 and far 3 in
  // perspective that is 3z - 3 >= 0, so z >= 1.
  return {p.m[3][0] + p.m[2][0], p.m[3][1] + p.m[2][1], p.m[3][2] + p.m[2][2], p.m[3][3] + p.m[2][3]};
}

std::optional<Vector4> CameraProjectionMatrix::CustomNearPlane(const Camera& camera) {
  const CameraMatrixEntry* e = Find(camera);
  if (!e) return std::nullopt;
  return NearPlane(e->matrix);
}

}  // namespace engine
