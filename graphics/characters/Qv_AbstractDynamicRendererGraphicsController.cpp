/*
 * Joins the scene's character manager while enabled and, each frame, works out one look from the
 * vertex lights and the colour switches, then writes it into every material of the model and its
 * accessories. Materials come through a cached list that is taken again when the renderer or a
 * slot changes. The selection outline is separate: it has its own material and is drawn through a
 * persistent record held by the command buffer manager, made when the outline goes on and removed
 * when it goes off, on disable or on destruction. With an override renderer set, only the outline
 * is handled.
 */
#include "graphics/characters/Qv_AbstractDynamicRendererGraphicsController.h"

#include <algorithm>

#include "engine/render/RendererBounds.h"
#include "engine/base/Debug.h"
#include "engine/object/Transform.h"
#include "engine/render/Material.h"
#include "graphics/lights/QvVertexPointLightManager.h"
#include "graphics/reflection/Qv_OpenGLESHelper.h"
#include "graphics/scene/QvSceneGraphicsManagers.h"


namespace {
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Property names are turned into ids once, so the per-frame writes do no lookup by name.
struct MaterialIds {
  int32_t colorMul = engine::Material::PropertyToID("_ColorMul");
  int32_t colorAdd = engine::Material::PropertyToID("_ColorAdd");
  int32_t colorLerp = engine::Material::PropertyToID("_ColorLerp");
  int32_t colorLerpRatio = engine::Material::PropertyToID("_ColorLerpRatio");
  int32_t grayScaleRatio = engine::Material::PropertyToID("_GrayScaleRatio");
  int32_t grayScaleBrightness = engine::Material::PropertyToID("_GrayScaleBrightness");
  int32_t ignoreLightProbe = engine::Material::PropertyToID("_IgnoreLightProbePercentage");
  int32_t edgeZOffset = engine::Material::PropertyToID("_EdgeZOffsetWS");
  int32_t positionOffset = engine::Material::PropertyToID("objectSpacePositionOffset");
};
const MaterialIds& Ids() {
  // Built on the first call rather than at program start, so the lookups do not depend on the
  // order in which static objects are initialised.
  static const MaterialIds ids;
  return ids;
}
}  // namespace

float Qv_AbstractDynamicRendererGraphicsController::IgnoreLightProbePercentage() const {
  // With probes switched off they are ignored whole, whatever the percentage says. Otherwise the
  // value is held in range: 1.4 gives 1, -0.2 gives 0.
  return shouldApplyLightProbe ? Clamp01(ignoreLightProbePercentage) : 1.0f;
}

const std::shared_ptr<engine::Material>& Qv_AbstractDynamicRendererGraphicsController::SelectionOutlineMaterial() {
  // The shader name is read only when the material is made, so changing selectionOutlineShader
  // later has no effect on a material that already exists.
  if (!selectionOutline_.material) {
    selectionOutline_.material = std::make_shared<engine::Material>("SelectionEdge");
    selectionOutline_.material->shaderName(selectionOutlineShader.empty() ? std::string(kSelectionEdgeShader) : selectionOutlineShader);
    selectionOutline_.material->EnableKeyword("uniformEdgeThickness_ON");
  }
  return selectionOutline_.material;
}

void Qv_AbstractDynamicRendererGraphicsController::Awake() {
  // When both are already set nothing is prepared here: the material list is then taken by the
  // first update that needs it, and the outline material on first use.
  if (!rendererComponent || selectionOutlineShader.empty()) Reset();
}

void Qv_AbstractDynamicRendererGraphicsController::Reset() {
  engine::Renderer* renderer = Renderer();
  if (!renderer) {
    engine::Debug::LogError("Can't find any renderer from this game object");
    return;
  }
  if (selectionOutlineShader.empty()) {
    // Shaders are known by name, so the lookup by name always finds the selection edge.
    engine::Debug::LogWarning("selectionOutlineShader not set, reset using Shader.Find()");
    selectionOutlineShader = kSelectionEdgeShader;
  }
  MaterialsOf(*renderer);
  selectionOutline_.material.reset();
  SelectionOutlineMaterial();
}

const std::vector<std::shared_ptr<engine::Material>>& Qv_AbstractDynamicRendererGraphicsController::MaterialsOf(engine::Renderer& renderer) {
  // The list is current only for the same renderer with the same number of slots and the same
  // material in each. The count is compared first, which keeps the index below within the list,
  // and the loop stops at the first difference.
  bool current = materialListOf_ == &renderer && static_cast<int32_t>(rendererMaterialList.size()) == renderer.materialCount();
  for (int32_t i = 0; current && i < renderer.materialCount(); ++i)
    current = renderer.sharedMaterialAt(i) == rendererMaterialList[static_cast<size_t>(i)];
  if (!current) {
    rendererMaterialList = renderer.materials();
    materialListOf_ = &renderer;
  }
  return rendererMaterialList;
}

void Qv_AbstractDynamicRendererGraphicsController::RemoveSelectionOutline() {
  // Makes repeated calls harmless: a disable followed by a destroy removes the record once.
  // Without a current manager the record is simply let go.
  if (!selectionOutline_.record) return;
  if (QvCommandBufferAdditionalRender* extra = QvCommandBufferAdditionalRender::Current())
    extra->RemoveSinglePersistenceAdditionalRender(selectionOutline_.record);
  selectionOutline_.record.reset();
}

void Qv_AbstractDynamicRendererGraphicsController::UpdateSelectionOutline() {
  // Both switches must be on, so a cut-in can hide the outline without losing the selection state.
  if (!shouldEnableSelectionOutline || !shouldEnableSelectionOutlineControlByCameraCutin) {
    RemoveSelectionOutline();
    return;
  }
  engine::Material& outline = *SelectionOutlineMaterial();
  // A record whose manager went with its scene is asked for again from the current one.
  QvCommandBufferAdditionalRender* current = QvCommandBufferAdditionalRender::Current();
  if (selectionOutline_.record && (!current || std::find(current->PersistentRenders().begin(), current->PersistentRenders().end(),
                                                       selectionOutline_.record) == current->PersistentRenders().end()))
    selectionOutline_.record.reset();
  if (!selectionOutline_.record) {
    if (!selectionOutline_.depthTestSet) {
      // Drawn over everything and from both sides where the stencil keeps it to the edge; else
      // depth-tested front faces only.
      const bool stencilSafe = Qv_OpenGLESHelper::isEmulatorStencilSafe();
      outline.SetFloat("_ZTestForSelectionOutline", stencilSafe ? 8.0f : 2.0f);
      outline.SetFloat("_CullForSelectionOutline", stencilSafe ? 0.0f : 1.0f);
      selectionOutline_.depthTestSet = true;
    }
    QvCommandBufferAdditionalRender* extra = QvCommandBufferAdditionalRender::Instance();
    auto record = extra->RequestOneAdditionalRenderInstance();
    record->renderTiming = engine::CameraEvent::BeforeForwardAlpha;
    record->material = SelectionOutlineMaterial();
    record->renderAllSubMeshes = false;
    // The || binds tighter than the ?:, so either flag selects sub-mesh 1 and neither selects 0.
    // The index matters because rendering all sub-meshes is turned off just above.
    record->onlyRenderMeshIndex = isMaterialSwapped || manualSwapMaterial ? 1 : 0;
    if (engine::Renderer* generated = selectionOutlineOverrideRenderer.Get()) {
      record->renderer = engine::Ref<engine::Renderer>(generated);
      record->alwaysRenderEvenNotVisible = true;
    } else {
      record->renderer = engine::Ref<engine::Renderer>(Renderer());
    }
    extra->AddSinglePersistenceAdditionalRender(record);
    selectionOutline_.record = record;
  }
  // Written on every call, not only when the record is made, so a new colour or thickness shows
  // while the outline stays on. The thickness is doubled on the way: 1.5 is written as 3.
  outline.SetColor(engine::Material::PropertyToID("_HighLightEdgeColor"), selectionOutlineColor);
  outline.SetFloat("_HighLightEdgeThickness", selectionOutlineThickness * 2.0f);
}

void Qv_AbstractDynamicRendererGraphicsController::OnEnable() {
  if (Qv_CharGraphicsManager* manager = Qv_CharGraphicsManager::Current()) registered_ = manager->JoinAbstractDynamicRenderer(this);
}

void Qv_AbstractDynamicRendererGraphicsController::OnDisable() {
  if (Qv_CharGraphicsManager* manager = Qv_CharGraphicsManager::Current()) manager->LeaveAbstractDynamicRenderer(this);
  // Cleared even when there is no manager to leave, so that the controller can join again after it
  // is next enabled.
  registered_ = false;
  RemoveSelectionOutline();
}

void Qv_AbstractDynamicRendererGraphicsController::Update() {
  // A controller enabled before its scene's manager woke joins once the manager is there.
  if (!registered_)
    if (Qv_CharGraphicsManager* manager = Qv_CharGraphicsManager::Current()) registered_ = manager->JoinAbstractDynamicRenderer(this);
  // Cleared before any early return, so it ends up true only when the model's own renderer was
  // found active in this update.
  rendererVisible_ = false;
  // A generated visual draws only the outline on its own renderer: no material of the model.
  if (selectionOutlineOverrideRenderer) {
    UpdateSelectionOutline();
    return;
  }
  engine::Renderer* renderer = Renderer();
  if (!renderer || !renderer->gameObject() || !renderer->isActiveAndEnabled()) return;
  rendererVisible_ = true;
  QvVertexPointLightManager* lights = QvVertexPointLightManager::Instance();
  if (!lights) return;

  // The light that reaches the middle of the model, not its feet. Where no light is, every place
  // is lit alike and the model is not measured.
  engine::Vector3 at;
  if (lights->ColourDependsOnPlace()) {
    const std::optional<engine::Bounds> bounds = engine::RendererWorldBounds(*renderer);
    // Without bounds the renderer's own position stands in for the middle of the model.
    at = bounds ? bounds->center : renderer->transform()->position();
  }
  const engine::Color lit = lights->CalculateAdditiveLightColorAtWorldPos(at);
  // The share of light taken away, not the share kept: 0 keeps it all, and 1 (also used when
  // vertex light is off) leaves black.
  const float t = shouldApplyVertexLight ? Clamp01(ignoreVertexLightPercentage) : 1.0f;
  const engine::Color dark{0.0f, 0.0f, 0.0f, 1.0f};
  // A blend from the light towards black. With red 0.8 and t 0.25 it is 0.8 + (0 - 0.8) * 0.25 =
  // 0.6. Alpha moves towards 1 instead of 0.
  vertexPointLightCurrentColor = {lit.r + (dark.r - lit.r) * t, lit.g + (dark.g - lit.g) * t, lit.b + (dark.b - lit.b) * t,
                                  lit.a + (dark.a - lit.a) * t};
  const engine::Color& v = vertexPointLightCurrentColor;

  // The factor and addend stay neutral unless a light reaches the model or a switched-on colour
  // changes it.
  const bool lightReaches = v.r > 0.01f || v.g > 0.01f || v.b > 0.01f;
  const bool factorChanges = colorMultiply.r < 1.0f || colorMultiply.g < 1.0f || colorMultiply.b < 1.0f;
  const bool addendChanges = colorAdd.r > 0.0f || colorAdd.g > 0.0f || colorAdd.b > 0.0f;
  // Multiplying by 1 and adding 0 leaves the model's colour as it is.
  engine::Color mul{1.0f, 1.0f, 1.0f, 1.0f};
  engine::Color add{0.0f, 0.0f, 0.0f, 1.0f};
  if (lightReaches || ((shouldEnableColorMul || shouldEnableColorAdd) && (factorChanges || addendChanges))) {
    // The block can be entered because of light alone, so each colour still needs its own switch;
    // without this one the factor stays white.
    if (shouldEnableColorMul) mul = colorMultiply;
    add = v;
    // Added on top of the light: 0.6 from the light and 0.2 from colorAdd give 0.8. The sum is not
    // clamped here.
    if (shouldEnableColorAdd) add = {add.r + colorAdd.r, add.g + colorAdd.g, add.b + colorAdd.b, add.a + colorAdd.a};
  }
  const bool lerpOn = shouldEnableColorLerp && colorLerpRatio > 0.0f;
  const float lerpRatio = lerpOn ? Clamp01(colorLerpRatio) : 0.0f;
  const bool hidden = shouldDisableRenderingInShader && !shouldIgnoreDisableRenderingInShader;

  // Captures this frame's values once, so the model and its accessories get exactly the same look.
  auto write = [&](engine::Material& m) {
    const MaterialIds& id = Ids();
    m.SetColor(id.colorMul, mul);
    m.SetColor(id.colorAdd, add);
    // The overlay colour is skipped while off, but the ratio is written every time, so switching
    // the overlay off brings it back to 0.
    if (lerpOn) m.SetColor(id.colorLerp, colorLerp);
    m.SetFloat(id.colorLerpRatio, lerpRatio);
    m.SetFloat(id.grayScaleRatio, grayScaleRatio);
    m.SetFloat(id.grayScaleBrightness, grayScaleBrightness);
    m.SetFloat(id.ignoreLightProbe, IgnoreLightProbePercentage());
    m.SetFloat(id.edgeZOffset, edgeZOffset);
    // Hiding shifts the model by 25 on each axis in the shader while the renderer stays enabled.
    // The vector is written every time, so the shift is undone once hidden turns false.
    m.SetVector(id.positionOffset, hidden ? engine::Vector4(25.0f, 25.0f, 25.0f, 0.0f) : engine::Vector4());
  };
  for (const auto& material : MaterialsOf(*renderer))
    if (material) write(*material);
  // Unset means the accessories are not known yet. An accessory that has gone resolves to null and
  // is passed over, as are empty material slots.
  if (accessoryRenderers)
    for (const auto& ref : *accessoryRenderers)
      if (engine::Renderer* accessory = ref.Get())
        for (const auto& material : accessory->materials())
          if (material) write(*material);
  UpdateSelectionOutline();
}
