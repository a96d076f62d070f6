#pragma once
// Holds its object's renderer at one sorting order within its layer, every frame, so that an
// effect keeps drawing over (or under) its neighbours whatever else sets the order. The renderer
// is a mesh, skinned mesh or line renderer, or a sprite renderer, whichever the object carries;
// it is looked up while none is known.
#include <cstdint>
#include <tuple>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"

class QvSetRendererSortingOrderInLayer : public engine::MonoBehaviour {
 public:
  int32_t newOrderInLayer = 0;
  // The renderer cache (a sprite renderer is a renderer of its own kind here).
  engine::Ref<engine::Renderer> r;
  engine::Ref<engine::SpriteRenderer> spriteRenderer;

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(QvSetRendererSortingOrderInLayer, newOrderInLayer)};
  }

 protected:
  void Update() override;
};
