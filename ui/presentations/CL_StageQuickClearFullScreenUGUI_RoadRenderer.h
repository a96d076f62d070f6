#pragma once
// One road piece of the quick clear: hangs from its top edge and overlaps its neighbour by 2
// units, so the road shows no seam.
#include <memory>

#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"

class CL_StageQuickClearFullScreenUGUI_RoadRenderer
    : public engine::Cloneable<CL_StageQuickClearFullScreenUGUI_RoadRenderer, engine::MonoBehaviour> {
 public:
  engine::Ref<engine::Image> image;
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(CL_StageQuickClearFullScreenUGUI_RoadRenderer, image)}; }
  // Shows the picture at its own size; returns the advance to the next piece (width − 2).
  float Set(std::shared_ptr<const engine::Sprite> sprite);
  // Shared by the road and the scenery: the picture at its own size with the given pivot y, at
  // anchored y 0; returns its width.
  static float SetPiece(engine::Image* image, std::shared_ptr<const engine::Sprite> sprite, float pivotY);
};
