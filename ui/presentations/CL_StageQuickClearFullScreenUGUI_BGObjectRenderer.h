#pragma once
// One scenery object of the quick clear: stands on its bottom edge.
#include <memory>

#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"

class CL_StageQuickClearFullScreenUGUI_BGObjectRenderer
    : public engine::Cloneable<CL_StageQuickClearFullScreenUGUI_BGObjectRenderer, engine::MonoBehaviour> {
 public:
  engine::Ref<engine::Image> image;
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(CL_StageQuickClearFullScreenUGUI_BGObjectRenderer, image)}; }
  // Shows the picture at its own size; returns its width.
  float Set(std::shared_ptr<const engine::Sprite> sprite);
};
