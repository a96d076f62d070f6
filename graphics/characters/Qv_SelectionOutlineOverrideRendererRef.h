#pragma once
// Names the renderer that draws a model's selection outline in place of the model's own (a
// generated visual that stands for a unit without a model of its own).
#include <tuple>

#include "engine/assets/ComponentRegistry.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/render/Renderer.h"

class Qv_SelectionOutlineOverrideRendererRef : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::Renderer> overrideRenderer;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(Qv_SelectionOutlineOverrideRendererRef, overrideRenderer)};
  }
};
