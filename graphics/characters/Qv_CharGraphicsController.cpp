/*
 * After the base class has applied the common look, each update sets two outline keywords on the
 * materials of a visible model to match the controller's flags.
 */
#include "graphics/characters/Qv_CharGraphicsController.h"

#include <string>

#include "engine/render/Material.h"

CLIENT_REGISTER_COMPONENT(Qv_CharGraphicsController);

namespace {
void CharLookKeyword(engine::Material& m, const std::string& keyword, bool on) {
  if (on) {
    m.EnableKeyword(keyword);
  } else {
    m.DisableKeyword(keyword);
  }
}
}  // namespace

void Qv_CharGraphicsController::Update() {
  Qv_AbstractDynamicRendererGraphicsController::Update();
  if (!rendererVisible_) return;
  // The materials are fetched anew on each update, so a slot swapped since the last one gets the
  // keywords too.
  for (const auto& material : MaterialsOf(*Renderer())) {
    if (!material) continue;
    CharLookKeyword(*material, "reduceFaceEdgeLine_ON", shouldReduceCharFaceAreaEdgeOutlineArtifact);
    CharLookKeyword(*material, "outlineFixByPackedTexture_ON", shouldFixCharOutlineByVertexTextureRead);
  }
}
