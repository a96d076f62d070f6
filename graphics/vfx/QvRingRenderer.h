#pragma once
// A ring drawn by the ring shader: the renderer of its mesh (itself unless another is named), whose
// material carries the ring's colour ("_Color") and its animation speed ("_overallSpeed").
#include <tuple>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/render/Renderer.h"

class QvRingRenderer : public engine::Cloneable<QvRingRenderer, engine::Renderer> {
 public:
  engine::Ref<engine::Renderer> meshRenderer;
  // The renderer of the ring: the named one, else this.
  engine::Renderer* Renderer();
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(QvRingRenderer, meshRenderer)}; }
};
