#pragma once
// The look of a model (a character's, a weapon's) that the scene lights and the battle tint: how
// much it ignores the light probes and vertex lights of the scene, the colours it is multiplied
// with, added to and blended towards when those are switched on, and its selection outline, drawn as an extra render of the model's renderer (or of the
// renderer a generated visual gives it) with the outline material. The renderer reads these
// every frame; off the device they are the state a test or a later renderer observes.
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "graphics/vfx/QvCommandBufferAdditionalRender.h"

class Qv_AbstractDynamicRendererGraphicsController : public engine::MonoBehaviour {
 public:
  float ignoreLightProbePercentage = 0.0f;
  float ignoreVertexLightPercentage = 0.0f;
  bool shouldEnableColorMul = false;
  engine::Color colorMultiply{1.0f, 1.0f, 1.0f, 1.0f};
  bool shouldEnableColorAdd = false;
  engine::Color colorAdd{0.0f, 0.0f, 0.0f, 0.0f};
  // The colour overlay the model is blended towards by colorLerpRatio.
  bool shouldEnableColorLerp = false;
  engine::Color colorLerp{1.0f, 1.0f, 1.0f, 1.0f};
  float colorLerpRatio = 0.0f;
  bool shouldEnableSelectionOutline = false;
  engine::Color selectionOutlineColor{1.0f, 0.1f, 0.1f, 0.9f};
  float selectionOutlineThickness = 1.0f;
  // The model's own drawing is suppressed in its shader (a unit that vanishes for a moment),
  // unless a cinematic asks to ignore that.
  bool shouldDisableRenderingInShader = false;
  bool shouldIgnoreDisableRenderingInShader = false;
  // The renderer whose materials the controller drives; the first one on its object or below
  // when not set (see Renderer()).
  engine::Ref<engine::Renderer> rendererComponent;
  bool shouldApplyVertexLight = true;
  bool shouldApplyLightProbe = true;
  // Whether camera cut-ins drive the selection outline.
  bool shouldEnableSelectionOutlineControlByCameraCutin = true;
  float edgeZOffset = 0.0f;
  // Grey tint of the model: 0 and 1.0 are neutral.
  float grayScaleRatio = 0.0f;
  float grayScaleBrightness = 1.0f;
  // The scene's vertex point lights at the model this frame, after what the model ignores of them.
  engine::Color vertexPointLightCurrentColor{0.0f, 0.0f, 0.0f, 1.0f};
  // Runs the controller's update at once (counted).
  void UpdateNow() {
    ++updatesRun;
    Update();
  }
  int32_t updatesRun = 0;
  // 1 when light probes are not applied, else the share ignored, within 0..1.
  float IgnoreLightProbePercentage() const;
  // The model's body: the first skinned renderer on the object or below, else the first mesh
  // renderer (an effect's line or particles is never the model).
  engine::Renderer* Renderer() {
    if (!rendererComponent && gameObject()) {
      engine::Renderer* r = gameObject()->GetComponentInChildren<engine::SkinnedMeshRenderer>(true);
      if (!r) r = gameObject()->GetComponentInChildren<engine::MeshRenderer>(true);
      if (r) rendererComponent = engine::Ref<engine::Renderer>(r);
    }
    return rendererComponent.Get();
  }
  // The outline's shader by name; a controller made without one takes the selection-edge shader.
  std::string selectionOutlineShader;
  static constexpr const char* kSelectionEdgeShader = "Hidden/Velmora/ScriptingUse/SelectionEdge";
  // The model renderer's own materials, which the look is written into: taken at creation, and
  // again when the renderer or one of its slots was replaced since.
  std::vector<std::shared_ptr<engine::Material>> rendererMaterialList;
  // Finds the model's renderer and the outline shader when they are missing (saying what it could
  // not find), then takes the renderer's materials and makes the outline material.
  virtual void Reset();
  // The renderers of the accessories worn by the model, drawn with its look; unset until the
  // model's accessories are known, then kept.
  std::optional<std::vector<engine::Ref<engine::Renderer>>> accessoryRenderers;
  // The renderer that draws the selection outline instead of the model's own (a generated visual).
  engine::Ref<engine::Renderer> selectionOutlineOverrideRenderer;
  // A model whose materials were swapped keeps its own in the second slot: the outline is drawn
  // over that sub-mesh.
  bool isMaterialSwapped = false;
  bool manualSwapMaterial = false;

  // The outline's persistent extra render while the outline is on; null while it is off.
  const QvCommandBufferAdditionalRender::RecordPtr& SelectionOutlineRecord() const { return selectionOutline_.record; }
  // The outline material (the selection-edge shader, one thickness for the whole edge), made once.
  const std::shared_ptr<engine::Material>& SelectionOutlineMaterial();

  // Writes the look into the materials of the model and of its accessories while it shows, and
  // keeps the selection outline drawn or removed.
  void Update() override;
  // Whether the manager lists this controller.
  bool registered_ = false;

  static constexpr auto Fields() {
    using C = Qv_AbstractDynamicRendererGraphicsController;
    return record::FieldList{CLIENT_FIELD(C, ignoreLightProbePercentage),
                      CLIENT_FIELD(C, ignoreVertexLightPercentage),
                      CLIENT_FIELD(C, shouldEnableColorMul),
                      CLIENT_FIELD(C, colorMultiply),
                      CLIENT_FIELD(C, shouldEnableColorAdd),
                      CLIENT_FIELD(C, colorAdd),
                      CLIENT_FIELD(C, shouldEnableColorLerp),
                      CLIENT_FIELD(C, colorLerp),
                      CLIENT_FIELD(C, colorLerpRatio),
                      CLIENT_FIELD(C, shouldEnableSelectionOutline),
                      CLIENT_FIELD(C, selectionOutlineColor),
                      CLIENT_FIELD(C, selectionOutlineThickness),
                      CLIENT_FIELD(C, rendererComponent),
                      CLIENT_FIELD(C, edgeZOffset),
                      CLIENT_FIELD(C, grayScaleRatio),
                      CLIENT_FIELD(C, grayScaleBrightness),
                      CLIENT_FIELD(C, selectionOutlineShader)};
  }

 protected:
  // At creation a controller without its renderer or outline shader looks them up.
  void Awake() override;
  // The material list of the renderer as it is now.
  const std::vector<std::shared_ptr<engine::Material>>& MaterialsOf(engine::Renderer& renderer);
  // An enabled controller is listed by the character graphics manager of its scene.
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override { RemoveSelectionOutline(); }
  // Whether the last update found the model's renderer shown.
  bool rendererVisible_ = false;

 private:
  void UpdateSelectionOutline();
  void RemoveSelectionOutline();
  // A copy of the model (an after-image, a generated visual) starts without the original's
  // outline: sharing the record would let the copy remove the original's outline.
  engine::Renderer* materialListOf_ = nullptr;
  struct SelectionOutlineState {
    QvCommandBufferAdditionalRender::RecordPtr record;
    std::shared_ptr<engine::Material> material;
    bool depthTestSet = false;
    SelectionOutlineState() = default;
    SelectionOutlineState(const SelectionOutlineState&) {}
    SelectionOutlineState& operator=(const SelectionOutlineState&) { return *this; }
  };
  SelectionOutlineState selectionOutline_;
};
