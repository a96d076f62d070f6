/*
 * Turns the connector's grid points into map positions on the floor, hands them to the line
 * component, and passes showing, growth and colour on to it. SetUp has to come before an animated
 * Show, because the growth runs over the points stored there.
 */
#include "battle/islandmap/CL_StageSelect_3DMap_Connector.h"

#include "engine/assets/ComponentRegistry.h"

CLIENT_REGISTER_COMPONENT(CL_StageSelect_3DMap_Connector);

void CL_StageSelect_3DMap_Connector::SetUp(CL_StageSelect_3DMapRenderer* mapRenderer,
                                           CL_StageSelect_3DMapRenderer::CConnectorData connectorData) {
  _MapRenderer = engine::Ref<CL_StageSelect_3DMapRenderer>(mapRenderer);
  // The parameter is empty-handed after this move, so the loop below reads the member.
  _ConnectorData = std::move(connectorData);
  const float grid = mapRenderer ? mapRenderer->Config().GridSize : 2.0f;
  std::vector<engine::Vector3> points;
  points.reserve(_ConnectorData.Points.size());
  // With a grid size of 2, grid point (3, -1) becomes (6, 0, -2).
  for (const auto& p : _ConnectorData.Points) points.push_back({p.X * grid, 0.0f, p.Y * grid});
  if (CL_StageSelect_3DMap_ConnectorLine* line = ConnectorLine.Get()) line->SetUp(points);
}

void CL_StageSelect_3DMap_Connector::Show(bool show, bool anim) {
  gameObject()->SetActive(show);
  if (!show || !anim) return;
  if (CL_StageSelect_3DMap_ConnectorLine* line = ConnectorLine.Get()) {
    line->gameObject()->SetActive(true);
    line->PlayAnimation();
  }
}

void CL_StageSelect_3DMap_Connector::SetColor(engine::Color colour) {
  if (CL_StageSelect_3DMap_ConnectorLine* line = ConnectorLine.Get()) line->SetColor(colour);
}
