#pragma once
// Sprite masks through the stencil buffer. A mask area turns one renderer into the area itself:
// while enabled it writes a stencil value and no colour. A mask group gives a list of sprite
// renderers one shared material that tests the stencil against a reference value, so that they
// draw only inside (or outside) such an area. Both are material state; the picture has no
// stencil pass.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/render/CompareFunction.h"
#include "engine/render/Material.h"
#include "engine/render/SpriteRenderer.h"

class QvSpriteRendererMaskArea : public engine::MonoBehaviour {
 public:
  int32_t writeValueToStencil = 77;
  engine::Ref<engine::SpriteRenderer> areaToWrite;
  // The shader that writes "_Stencil" and no colour, by name.
  std::string stencilWriteOnlyShader;
  std::shared_ptr<engine::Material> originalMaterial;
  // Made on the first enable and kept for later ones; never saved with the scene.
  std::shared_ptr<engine::Material> sharedStencilWriteMat;

  static constexpr auto Fields() {
    using A = QvSpriteRendererMaskArea;
    return record::FieldList{CLIENT_FIELD(A, writeValueToStencil), CLIENT_FIELD(A, areaToWrite),
                             CLIENT_FIELD(A, stencilWriteOnlyShader)};
  }

 protected:
  void OnEnable() override;
  void Update() override;
  void OnDisable() override;
};

class QvSpriteRendererMaskGroup : public engine::MonoBehaviour {
 public:
  // One stencil test as a material of the shared sprite shader.
  class MaskSetting {
   public:
    MaskSetting(int32_t StencilRefValue, engine::CompareFunction StencilCompFunction);
    const std::shared_ptr<engine::Material>& runtimeSharedMat() const { return _runtimeSharedMat; }
    void runtimeSharedMat(std::shared_ptr<engine::Material> value) { _runtimeSharedMat = std::move(value); }

   private:
    std::shared_ptr<engine::Material> _runtimeSharedMat;
  };

  std::vector<engine::Ref<engine::SpriteRenderer>> SpriteRenderersMaskList;

  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(QvSpriteRendererMaskGroup, SpriteRenderersMaskList)}; }

  // The sprite shader with the "_QvStencil" and "_QvStencilComp" inputs.
  static std::string SharedQvSpriteShader();
  void Apply(const MaskSetting& maskSetting);
};
