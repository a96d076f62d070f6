/*
 * Swaps materials on sprite renderers, so that writing and testing the stencil is a matter of
 * shader properties. The area keeps one material of its own, lends it to its renderer from enable
 * to disable and refreshes the stencil value every frame. The group hands its renderers a material
 * that a MaskSetting built beforehand; it neither remembers nor restores the materials they had.
 */
#include "graphics/vfx/QvSpriteRendererMaskArea.h"

#include "core/base/CLog.h"
#include "engine/assets/ComponentRegistry.h"

CLIENT_REGISTER_COMPONENT(QvSpriteRendererMaskArea);
CLIENT_REGISTER_COMPONENT(QvSpriteRendererMaskGroup);

namespace {
constexpr const char* kStencil = "_Stencil";
constexpr const char* kRef = "_QvStencil";
constexpr const char* kComp = "_QvStencilComp";
constexpr const char* kCategory = "QvSpriteRendererMask";
}  // namespace

void QvSpriteRendererMaskArea::OnEnable() {
  if (!sharedStencilWriteMat) sharedStencilWriteMat = std::make_shared<engine::Material>("StencilWriteOnly");
  // The shader may be named after the first enable (a component added by code).
  sharedStencilWriteMat->shaderName(stencilWriteOnlyShader);
  // The material exists by now even if no renderer is named; one named later gets it at the next
  // enable.
  engine::SpriteRenderer* area = areaToWrite.Get();
  if (!area) return;
  // Enabling twice in a row would otherwise take the stencil material for the renderer's own.
  if (area->sharedMaterial() != sharedStencilWriteMat) originalMaterial = area->sharedMaterial();
  area->sharedMaterial(sharedStencilWriteMat);
}

void QvSpriteRendererMaskArea::Update() {
  // Written every frame, so a new writeValueToStencil needs no second enable.
  if (sharedStencilWriteMat) sharedStencilWriteMat->SetFloat(kStencil, static_cast<float>(writeValueToStencil));
}

void QvSpriteRendererMaskArea::OnDisable() {
  // An area named after the enable never took the stencil material: its own stays.
  if (engine::SpriteRenderer* area = areaToWrite.Get(); area && area->sharedMaterial() == sharedStencilWriteMat)
    area->sharedMaterial(originalMaterial);
}

std::string QvSpriteRendererMaskGroup::SharedQvSpriteShader() { return "Sprites/Velmora_MinimumSprite"; }

QvSpriteRendererMaskGroup::MaskSetting::MaskSetting(int32_t StencilRefValue, engine::CompareFunction StencilCompFunction) {
  auto mat = std::make_shared<engine::Material>("StencilRefValue = " + std::to_string(StencilRefValue) +
                                                ", StencilCompFunction = " + enumnames::Text(StencilCompFunction));
  mat->shaderName(SharedQvSpriteShader());
  mat->SetFloat(kRef, static_cast<float>(StencilRefValue));
  // The property is a float, so the enum goes in by its integer value: NotEqual is stored as 6.
  mat->SetFloat(kComp, static_cast<float>(static_cast<int32_t>(StencilCompFunction)));
  CLog::Log(std::to_string(static_cast<int32_t>(mat->GetFloat(kRef))), kCategory);
  CLog::Log(std::to_string(static_cast<int32_t>(mat->GetFloat(kComp))), kCategory);
  _runtimeSharedMat = std::move(mat);
}

void QvSpriteRendererMaskGroup::Apply(const MaskSetting& maskSetting) {
  for (const auto& r : SpriteRenderersMaskList) {
    engine::SpriteRenderer* renderer = r.Get();
    if (!renderer) continue;
    // Each renderer gets the same material object, not a copy, so a later change to its properties
    // reaches all of them.
    renderer->sharedMaterial(maskSetting.runtimeSharedMat());
    CLog::Log("Set ok", kCategory);
  }
}
