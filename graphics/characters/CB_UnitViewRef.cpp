/*
 * Gathers the components of a unit model and passes selection outline, overlay and tint settings
 * on to its graphics controller. FindParts fills the references first; without a controller the
 * setters change nothing on screen. The two Update methods compute a pulse from the time since the
 * level loaded and write one value per call, so movement needs repeated calls.
 */
#include "graphics/characters/CB_UnitViewRef.h"

#include <cmath>

#include "assets/CAssetLoader.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"

// Fills only what is still empty, so references set beforehand are kept and the method can be
// called again after components are added.
void CB_UnitViewRef::FindParts() {
  engine::GameObject* go = gameObject();
  if (!go) return;
  if (!animator)
    if (auto* a = go->GetComponent<engine::Animator>()) animator = engine::Ref<engine::Animator>(a);
  if (!hierarchyHelper)
    if (auto* h = go->GetComponent<CB_HierarchyHelper>()) hierarchyHelper = engine::Ref<CB_HierarchyHelper>(h);
  if (!graphicController)
    if (auto* g = go->GetComponent<Qv_CharGraphicsController>())
      graphicController = engine::Ref<Qv_CharGraphicsController>(g);
  if (!springManager)
    if (auto* s = go->GetComponent<SpringManager>()) springManager = engine::Ref<SpringManager>(s);
  if (!rendererComponent)
    if (auto* r = go->GetComponentInChildren<engine::Renderer>(true)) rendererComponent = engine::Ref<engine::Renderer>(r);
  if (!circlarShadowMeshScript)
    if (auto* c = go->GetComponentInChildren<Qv_CharCircularAlphaPlaneShadow>(true))
      circlarShadowMeshScript = engine::Ref<Qv_CharCircularAlphaPlaneShadow>(c);
  if (!animationSequenceManager)
    if (auto* m = go->GetComponentInChildren<Qv_CharAnimationSequenceManager>(true))
      animationSequenceManager = engine::Ref<Qv_CharAnimationSequenceManager>(m);
  if (!_faceController)
    if (auto* f = go->GetComponentInChildren<Qv_CharFaceAnimationController>(true))
      _faceController = engine::Ref<Qv_CharFaceAnimationController>(f);
  // An asset already set wins over the id; the id is used only to fetch a missing one.
  if (!UnitViewAsset && !UnitViewAssetId.empty())
    UnitViewAsset = CAssetLoader::GetAsset<CB_UnitViewAsset>(UnitViewAssetId.id);
}

void CB_UnitViewRef::Awake() {
  FindParts();
  // The face the material shows by default is the character's "Default" face.
  engine::Renderer* renderer = rendererComponent.Get();
  if (UnitViewAsset && renderer && renderer->sharedMaterial()) {
    const auto& material = renderer->sharedMaterial();
    // Only a material that uses a face texture and has one set may replace the entry; otherwise
    // the asset's own default face stays.
    if (material->IsKeywordEnabled("useFaceTex_ON") && !material->GetTexture("_FaceTex").empty())
      UnitViewAsset->SetFaceData(CB_UnitViewAsset::FaceData::FACE_DEFAULT, material->GetTexture("_FaceTex"));
  }
}

void CB_UnitViewRef::Select(bool on) {
  if (auto* g = graphicController.Get()) g->shouldEnableSelectionOutline = on;
}

void CB_UnitViewRef::ShowOverlayColor(bool on) {
  if (auto* g = graphicController.Get()) g->shouldEnableColorLerp = on;
}

void CB_UnitViewRef::SetSelectColor(engine::Color color) {
  if (auto* g = graphicController.Get()) g->selectionOutlineColor = color;
}

void CB_UnitViewRef::SetMaxSelectHighlightWidth(float width, bool animate) {
  // Stored before the update below, which reads both fields.
  maxSelectionhightlight = width;
  selectionAnimaiotn = animate;
  if (animate) {
    UpdateSelectionAnimation();
  } else if (auto* g = graphicController.Get()) {
    // Without animation the width is written as it is, even while the outline is off.
    g->selectionOutlineThickness = width;
  }
}

void CB_UnitViewRef::SetOverlayColor(engine::Color color, float maxRatio) {
  if (auto* g = graphicController.Get()) g->colorLerp = color;
  // The maximum is kept even while the overlay is off, when the update below writes no ratio.
  _maxlerp = maxRatio;
  UpdateOverlayLerpAnimation();
}

void CB_UnitViewRef::SetMulAddColor(engine::Color color) {
  auto* g = graphicController.Get();
  if (!g) return;
  const float dr = color.r - 1.0f, dg = color.g - 1.0f, db = color.b - 1.0f, da = color.a - 1.0f;
  // Compares the squared distance to white with a tolerance, so a colour within about 0.00001 of
  // (1, 1, 1, 1) counts as white.
  const bool white = dr * dr + dg * dg + db * db + da * da < 1e-10f;
  if (white) {
    // White stands for no tint. Both effects go off together, because adding white would brighten
    // the model.
    g->shouldEnableColorMul = false;
    g->shouldEnableColorAdd = false;
    return;
  }
  g->colorAdd = color;
  g->colorMultiply = color;
  g->shouldEnableColorAdd = true;
  g->shouldEnableColorMul = true;
}

void CB_UnitViewRef::UpdateSelectionAnimation() {
  auto* g = graphicController.Get();
  if (!g || !selectionAnimaiotn || !g->shouldEnableSelectionOutline) return;
  const float t = engine::Time::timeSinceLevelLoad();
  // The sine's absolute value runs from 0 to 1, so the width swings between half and full: a
  // maximum of 4 moves between 2 and 4, about every 0.63 seconds.
  g->selectionOutlineThickness = (std::fabs(std::sin(5.0f * t)) * 0.5f + 0.5f) * maxSelectionhightlight;
}

void CB_UnitViewRef::UpdateOverlayLerpAnimation() {
  auto* g = graphicController.Get();
  if (!g || !g->shouldEnableColorLerp) return;
  const float t = engine::Time::timeSinceLevelLoad();
  // Runs opposite to the outline: full ratio when the sine is 0, none at its peak. With a maximum
  // of 0.8, a sine of 0.5 gives 0.4.
  g->colorLerpRatio = (1.0f - std::fabs(std::sin(5.0f * t))) * _maxlerp;
}
