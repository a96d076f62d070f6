/*
 * Turns a list of field area ids into a drawn line with a marker at each end. Start looks up the
 * positions in the current battle view and passes those found to Fill, which expands them and
 * writes the line and markers.
 */
#include "graphics/scene/CSE_PathLinePositionFiller.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"
#include "engine/object/Transform.h"
#include "graphics/scene/IQvBattleView.h"

CLIENT_REGISTER_COMPONENT(CSE_PathLinePositionFiller);

std::vector<engine::Vector3> CSE_PathLinePositionFiller::TransformRawPosListToRenderingPosList(
    const std::vector<engine::Vector3>& raw, float yOffset) {
  std::vector<engine::Vector3> out;
  if (raw.empty()) return out;
  out.push_back(raw.front());
  const size_t m = raw.size();
  for (size_t k = 1; k < m; ++k) {
    // With two raw points both branches run in the same pass, so (0,0,0) to (4,0,8) gains (1,0,2)
    // and (3,0,6). Two or more raw points yield two extra.
    if (k == 1) out.push_back(raw[0] + (raw[1] - raw[0]) * 0.25f);
    if (k == m - 1) out.push_back(raw[k - 1] + (raw[k] - raw[k - 1]) * 0.75f);
    out.push_back(raw[k]);
  }
  // The first and last points are skipped, so the markers stand on the unlifted path ends.
  for (size_t i = 1; i + 1 < out.size(); ++i) out[i] = out[i] + engine::Vector3(yOffset, yOffset, yOffset);
  return out;
}

void CSE_PathLinePositionFiller::Fill(const std::vector<engine::Vector3>& raw) {
  const std::vector<engine::Vector3> points = TransformRawPosListToRenderingPosList(raw, customYOffset);
  if (engine::LineRenderer* line = lineRenderer.Get()) line->positions = points;
  if (points.empty()) return;
  if (engine::GameObject* start = startPointGO.Get()) start->transform()->position(points.front());
  if (engine::GameObject* end = endPointGO.Get()) end->transform()->position(points.back());
}

void CSE_PathLinePositionFiller::Start() {
  IQvBattleView* battle = IQvBattleView::Current();
  std::vector<engine::Vector3> raw;
  if (battle)
    for (const std::string& id : SceneObjIds)
      if (auto area = battle->FieldAreaPosition(id)) {
        // Ids without a position are skipped, and the line joins the remaining neighbours
        // directly.
        engine::Vector3 p = *area;
        p.y -= 0.15f;
        raw.push_back(p);
      }
  // The path expects at least one named area; without one the line is left as it is.
  if (raw.empty())
    engine::Debug::LogWarning(gameObject()->name() + ": no field area of the path was found");
  else
    Fill(raw);
  enabled(false);
}
