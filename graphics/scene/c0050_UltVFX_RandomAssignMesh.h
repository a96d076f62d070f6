#pragma once
// An ultimate's effect that dresses its renderer with another mesh when it is created.
#include <memory>
#include <tuple>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

class c0050_UltVFX_RandomAssignMesh : public engine::MonoBehaviour {
 public:
  std::shared_ptr<engine::Mesh> meshB;
  // The shape `meshB` is made of when a template names one (the engine's built-in shapes).
  std::string meshBPrimitive;
  engine::Ref<engine::Renderer> meshRenderer;

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(c0050_UltVFX_RandomAssignMesh, meshBPrimitive).Key("meshB"),
                             CLIENT_FIELD(c0050_UltVFX_RandomAssignMesh, meshRenderer)};
  }

 protected:
  void Awake() override;
};
