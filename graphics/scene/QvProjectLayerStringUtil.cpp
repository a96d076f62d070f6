/*
 * Turns a layer value into the project's name for it, and that name into the engine's layer
 * number. The enumeration's own values are not layer numbers: CharUnit3D is 10 here, but GetLayer
 * returns whatever number the engine has for "CharUnit3D".
 */
#include "graphics/scene/QvProjectLayerStringUtil.h"

#include <string>

#include "engine/base/Debug.h"
#include "engine/object/LayerMask.h"

const char* QvProjectLayerStringUtil::LayerName(LayerInProject layer) {
  using L = LayerInProject;
  switch (layer) {
    case L::Default: return "Default";
    case L::UI: return "UI";
    case L::NeedScreenRenderTexture: return "NeedScreenRenderTexture";
    case L::ContributeToBloomBufferOnly: return "ContributeToBloomBufferOnly";
    case L::ContributeToPlanarReflectionBufferAlso_StandardReplacement:
      return "ContributeToPlanarReflectionBufferAlso_StandardReplacement";
    case L::ContributeToPlanarReflectionBufferOnly: return "ContributeToPlanarReflectionBufferOnly";
    case L::ContributeToPlanarReflectionBufferAlso_DirectReRender: return "ContributeToPlanarReflectionBufferAlso_DirectReRender";
    // An identifier cannot begin with a digit, so the two spellings differ.
    case L::UI3D: return "3DUI";
    case L::Loading: return "Loading";
    case L::BattleVictory: return "BattleVictory";
    case L::CharUnit3D: return "CharUnit3D";
  }
  // Reached only by a value cast from outside the enumerators.
  engine::Debug::LogError("Layer " + std::to_string(static_cast<int32_t>(layer)) + " is not one of the project's");
  return nullptr;
}

int32_t QvProjectLayerStringUtil::GetLayer(LayerInProject layer) {
  const char* name = LayerName(layer);
  return name ? engine::LayerMask::NameToLayer(name) : -1;
}
