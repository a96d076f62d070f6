#pragma once
// The look of a character model: the look every lit model has, and the two outline fixes of the
// character's body (the face's edge line, the outline read from the packed texture), which its
// accessories do not take.
#include "engine/assets/ComponentRegistry.h"
#include "graphics/characters/Qv_AbstractDynamicRendererGraphicsController.h"

class Qv_CharGraphicsController : public Qv_AbstractDynamicRendererGraphicsController {
 public:
  bool shouldReduceCharFaceAreaEdgeOutlineArtifact = false;
  bool shouldFixCharOutlineByVertexTextureRead = false;

  void Update() override;

  static constexpr auto Fields() { return Qv_AbstractDynamicRendererGraphicsController::Fields(); }
};
