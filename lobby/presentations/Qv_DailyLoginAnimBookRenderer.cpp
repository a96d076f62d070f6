/*
 * Builds a page as a grid mesh bent along a Bezier curve that movable control points shape, and
 * offers coroutines that drop the book in, lift it out and turn a page. Start fixes the texture
 * coordinates and triangles once; LateUpdate then recomputes just the vertex positions and fills
 * the mesh again. Moving the control points is what bends the page.
 */
#include "lobby/presentations/Qv_DailyLoginAnimBookRenderer.h"

#include <algorithm>

#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenShortcuts.h"

CLIENT_REGISTER_COMPONENT(Qv_DailyLoginAnimBookRenderer);

namespace {

constexpr float kDropHeight = 2000.0f;
constexpr float kDropSeconds = 0.666f;
// Columns are 10 units apart, centred on the curve.
constexpr float kColumnSpacing = 10.0f;

// Ends at once for a null tween, and also when the tween is no longer active, so a stopped tween
// cannot hang the caller.
engine::IEnumerator WaitTween(std::shared_ptr<engine::Tween> tween) {
  while (tween && tween->IsActive() && !tween->IsComplete()) co_yield nullptr;
}

}  // namespace

void Qv_DailyLoginAnimBookRenderer::Start() {
  constexpr int32_t rows = verticalVertCount;
  constexpr int32_t columns = horizontalVertCount;
  mesh = std::make_shared<engine::Mesh>();
  vertices.assign(static_cast<size_t>(rows * columns), engine::Vector3());
  uvs.resize(vertices.size());
  indexList.clear();
  indexList.reserve(static_cast<size_t>((rows - 1) * (columns - 1) * 6));
  for (int32_t i = 0; i < rows; ++i)
    for (int32_t j = 0; j < columns; ++j)
      uvs[static_cast<size_t>(i * columns + j)] = {static_cast<float>(j) / static_cast<float>(columns),
                                                   1.0f - static_cast<float>(i) / static_cast<float>(rows)};
  for (int32_t i = 0; i < rows - 1; ++i)
    for (int32_t j = 0; j < columns - 1; ++j) {
      // The first corner of the cell. With 5 columns, row 1 and column 2 give b = 7 and the
      // triangles 7, 8, 12 and 12, 8, 13, which share an edge.
      const int32_t b = i * columns + j;
      indexList.insert(indexList.end(), {b, b + 1, b + columns, b + columns, b + 1, b + columns + 1});
    }
  if (engine::MeshFilter* filter = bookRenderer.Get()) filter->mesh = mesh;
  // Starts at the end of the page animation, so the book rests there until playTurnPage plays it
  // from 0.
  if (engine::Animator* animator = bookAnim.Get())
    animator->Play(engine::Animator::StringToHash(kPageAnimation), 0, 1.0f);
}

void Qv_DailyLoginAnimBookRenderer::OnDestroy() {
  // Another mesh put into the filter in the meantime stays there.
  if (engine::MeshFilter* filter = bookRenderer.Get(); filter && filter->mesh == mesh) filter->mesh.reset();
  mesh.reset();
}

void Qv_DailyLoginAnimBookRenderer::LateUpdate() { RebuildMesh(); }

engine::Vector3 Qv_DailyLoginAnimBookRenderer::CurvePoint(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  tempBCurveDataContainer.clear();
  for (const auto& point : curveControlPoints)
    if (engine::Transform* p = point.Get()) tempBCurveDataContainer.push_back(p->position());
  auto& pts = tempBCurveDataContainer;
  const auto n = static_cast<int32_t>(pts.size());
  if (n == 0) return engine::Vector3();
  // De Casteljau's scheme, done in place: each pass blends neighbours and leaves one point fewer.
  // Values 0, 10, 20 at t 0.5 become 5, 15 and then 10, which ends up in pts[0].
  for (int32_t r = 0; r < n; ++r)
    for (int32_t k = 0; k <= n - 2 - r; ++k) pts[k] = pts[k] + (pts[k + 1] - pts[k]) * t;
  return pts[0];
}

void Qv_DailyLoginAnimBookRenderer::RebuildMesh() {
  if (!mesh) return;
  constexpr int32_t rows = verticalVertCount;
  constexpr int32_t columns = horizontalVertCount;
  for (int32_t i = 0; i < rows; ++i) {
    // The same fraction i / rows gives the row its texture coordinate in Start, so texture and
    // curve stay in step.
    const engine::Vector3 c = CurvePoint(static_cast<float>(i) / static_cast<float>(rows));
    for (int32_t j = 0; j < columns; ++j)
      vertices[static_cast<size_t>(i * columns + j)] = {c.x + static_cast<float>(j - columns / 2) * kColumnSpacing,
                                                        c.y, c.z};
  }
  mesh->Clear();
  mesh->SetVertices(vertices);
  mesh->SetTriangles(indexList);
  mesh->SetUVs(uvs);
}

engine::IEnumerator Qv_DailyLoginAnimBookRenderer::playIntroAnim() {
  engine::Transform* t = transform();
  engine::Vector3 at = t->localPosition();
  at.y = kDropHeight;
  t->localPosition(at);
  at.y = 0.0f;
  std::shared_ptr<engine::Tween> drop = engine::DOLocalMove(t, at, kDropSeconds);
  co_yield WaitTween(drop);
}

engine::IEnumerator Qv_DailyLoginAnimBookRenderer::playOuttroAnim() {
  engine::Transform* t = transform();
  engine::Vector3 at = t->localPosition();
  at.y = kDropHeight;
  std::shared_ptr<engine::Tween> rise = engine::DOLocalMove(t, at, kDropSeconds);
  rise->SetEase(engine::Ease::InCubic);
  co_yield WaitTween(rise);
}

// The wait is half a second at speed 1 and 0.25 at speed 2, and it runs even without an animator.
engine::IEnumerator Qv_DailyLoginAnimBookRenderer::playTurnPage(float speed) {
  if (engine::Animator* animator = bookAnim.Get()) {
    animator->speed(speed);
    animator->Play(engine::Animator::StringToHash(kPageAnimation), 0, 0.0f);
  }
  // A zero or negative speed would never end: such a turn takes no time.
  co_yield engine::WaitForSeconds(speed > 0.0f ? 0.5f / speed : 0.0f);
}
