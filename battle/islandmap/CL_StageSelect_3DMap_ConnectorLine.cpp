/*
 * Draws a polyline and lets it grow from its first point to its last. SetUp converts the points
 * and gives each its share of the total length; Draw cuts the line at a given share, and the
 * coroutine calls Draw once per frame with rising shares. The points and shares are parallel
 * arrays, so they must be changed together.
 */
#include "battle/islandmap/CL_StageSelect_3DMap_ConnectorLine.h"

#include <algorithm>

#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/Time.h"
#include "engine/render/Material.h"

CLIENT_REGISTER_COMPONENT(CL_StageSelect_3DMap_ConnectorLine);

void CL_StageSelect_3DMap_ConnectorLine::SetUp(const std::vector<engine::Vector3>& mapPoints) {
  points.clear();
  points.reserve(mapPoints.size());
  // The line draws in its own local space, which the connector's template turns so that local x
  // and y lie on the map's floor axes.
  for (engine::Vector3 p : mapPoints) points.push_back({p.x, p.z, -(p.y - kLineDrop)});
  if (engine::LineRenderer* line = lineRenderer.Get()) line->positions = points;
  if (points.size() < 2) {
    distanceWSAtPoints.assign(points.size(), 0.0f);
    return;
  }
  // Running lengths first, then divided by the total: points at 0, 2 and 8 get the shares 0, 0.25
  // and 1.
  distanceWSAtPoints.assign(points.size(), 0.0f);
  for (size_t i = 1; i < points.size(); ++i)
    distanceWSAtPoints[i] = distanceWSAtPoints[i - 1] + (points[i] - points[i - 1]).magnitude();
  const float total = distanceWSAtPoints.back();
  // Points that all coincide have no length to divide by, so their shares stay 0 and Draw(0)
  // already includes them all.
  if (total > 0.0f) {
    for (float& d : distanceWSAtPoints) d /= total;
    if (engine::GameObject* head = headEffect.Get()) head->SetActive(false);
  }
}

void CL_StageSelect_3DMap_ConnectorLine::Draw(float t) {
  currentPoints.clear();
  for (size_t i = 0; i < points.size(); ++i) {
    if (distanceWSAtPoints[i] <= t) {
      currentPoints.push_back(points[i]);
      continue;
    }
    // The first point past t is replaced by a cut inside its segment. With shares 0, 0.25, 1 and t
    // = 0.5, the end lies a third of the way along the second segment.
    if (i > 0) {
      const float from = distanceWSAtPoints[i - 1], to = distanceWSAtPoints[i];
      const float share = to == from ? 0.0f : std::clamp((t - from) / (to - from), 0.0f, 1.0f);
      currentPoints.push_back(points[i - 1] + (points[i] - points[i - 1]) * share);
    }
    break;
  }
  if (engine::LineRenderer* line = lineRenderer.Get()) line->positions = currentPoints;
  if (engine::GameObject* head = headEffect.Get(); head && !currentPoints.empty()) {
    engine::Transform* space = lineRenderer ? lineRenderer->transform() : transform();
    head->transform()->position(space->TransformPoint(currentPoints.back()));
  }
}

void CL_StageSelect_3DMap_ConnectorLine::PlayAnimation() {
  // Ends a growth still running, so two coroutines do not write the same line in turn.
  StopAllCoroutines();
  StartCoroutine(AnimationJob());
}

engine::IEnumerator CL_StageSelect_3DMap_ConnectorLine::AnimationJob() {
  if (points.size() < 2) co_return;
  if (engine::GameObject* head = headEffect.Get()) head->SetActive(true);
  float t = 0.0f;
  Draw(t);
  co_yield nullptr;
  while (true) {
    t += engine::Time::deltaTime();
    if (t < kGrowSeconds) {
      Draw(t / kGrowSeconds);
      co_yield nullptr;
      continue;
    }
    // The last share is exactly 1, so this puts the full line back whatever the final frame's
    // overshoot.
    Draw(1.0f);
    if (engine::GameObject* head = headEffect.Get()) head->SetActive(false);
    co_return;
  }
}

void CL_StageSelect_3DMap_ConnectorLine::SetColor(engine::Color colour) {
  engine::LineRenderer* line = lineRenderer.Get();
  if (!line) return;
  static const int32_t startColor = engine::Material::PropertyToID("_StartColor");
  static const int32_t endColor = engine::Material::PropertyToID("_EndColor");
  if (const auto& m = line->material()) {
    m->SetColor(startColor, colour);
    m->SetColor(endColor, colour);
  }
}
