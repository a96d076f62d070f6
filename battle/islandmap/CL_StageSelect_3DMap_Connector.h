/*
 * Couples a connector's stored map data with the line component that draws it. SetUp fills the
 * private state and the accessors read it back, while the drawing itself is left to the referenced
 * line.
 */
#pragma once
// A connector of the 3D island map: a path between islands, drawn by its line.
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "battle/islandmap/CL_StageSelect_3DMapRenderer.h"
#include "battle/islandmap/CL_StageSelect_3DMap_ConnectorLine.h"

class CL_StageSelect_3DMap_Connector : public engine::MonoBehaviour {
 public:
  engine::Ref<CL_StageSelect_3DMap_ConnectorLine> ConnectorLine;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(CL_StageSelect_3DMap_Connector, ConnectorLine)};
  }

  CL_StageSelect_3DMapRenderer* MapRenderer() const { return _MapRenderer.Get(); }
  const CL_StageSelect_3DMapRenderer::CConnectorData& ConnectorData() const { return _ConnectorData; }

  void SetUp(CL_StageSelect_3DMapRenderer* mapRenderer, CL_StageSelect_3DMapRenderer::CConnectorData connectorData);
  void Show(bool show, bool anim);
  // Reads the object's own active flag, the one Show sets, so an inactive parent does not change
  // the answer.
  bool IsShow() const { return gameObject()->activeSelf(); }
  void SetColor(engine::Color colour);

 private:
  engine::Ref<CL_StageSelect_3DMapRenderer> _MapRenderer;
  // An own copy, default-constructed until SetUp runs.
  CL_StageSelect_3DMapRenderer::CConnectorData _ConnectorData;
};
