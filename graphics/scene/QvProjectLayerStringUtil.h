#pragma once
// The render layers the graphics name, and their layer numbers by the names the project gives
// them ("3DUI" for the 3D UI).
#include <cstdint>


class QvProjectLayerStringUtil {
 public:
  enum class LayerInProject : int32_t {
    Default = 0,
    UI = 1,
    NeedScreenRenderTexture = 2,
    ContributeToBloomBufferOnly = 3,
    ContributeToPlanarReflectionBufferAlso_StandardReplacement = 4,
    ContributeToPlanarReflectionBufferOnly = 5,
    ContributeToPlanarReflectionBufferAlso_DirectReRender = 6,
    UI3D = 7,
    Loading = 8,
    BattleVictory = 9,
    CharUnit3D = 10,
  };
  // The layer's name in the project; null (logged) for a value outside the enumeration.
  static const char* LayerName(LayerInProject layer);
  // The layer number of that name; -1 when the project has no such layer or the value is unknown.
  static int32_t GetLayer(LayerInProject layer);
};
