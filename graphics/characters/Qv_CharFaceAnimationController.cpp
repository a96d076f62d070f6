/*
 * Drives a character's face through one material: which face texture shows, how open the eyes are,
 * where they look and which mouth shape is blended in. FaceUpdate chooses textures and starts the
 * mouth coroutines, while a pre-cull handler aims the eyes and shifts the mouth for the camera
 * about to draw. The coroutines change shared members over time: the blink loop writes
 * autoEyeBlinkOpenPercentage for FaceUpdate to use, and the mouth loops move currentMouthDefine
 * from shape to shape. OnEnable has to find a view asset and a material with the face keyword
 * first, or the component switches itself off.
 */
#include "graphics/characters/Qv_CharFaceAnimationController.h"

#include <algorithm>
#include <cmath>

#include "graphics/characters/CB_HierarchyHelper.h"
#include "graphics/characters/CB_UnitViewRef.h"
#include "assets/CAssetLoader.h"
#include "engine/assets/Asset.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"
#include "engine/base/Random.h"
#include "engine/loop/Time.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/object/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureLookup.h"

CLIENT_REGISTER_COMPONENT(Qv_CharFaceAnimationController);
CLIENT_REGISTER_COMPONENT(Qv_CharFaceAnimationController_DynamicEyeDataRuntimeSetter);

namespace {

using QvFaceMouthMode = Qv_CharFaceAnimationController::MouthMode;
using QvFaceEyeLookAtMode = Qv_CharFaceAnimationController::EyeLookAtMode;

// Shader property names; their ids are looked up once.
struct QvFaceProps {
  int32_t closeEyeScale = engine::Material::PropertyToID("_CloseEyeUVScaleTransform");
  int32_t leftEyePos = engine::Material::PropertyToID("_LeftEyePosScale");
  int32_t rightEyePos = engine::Material::PropertyToID("_RightEyePosScale");
  int32_t mouthOffsetX = engine::Material::PropertyToID("_MouthUV_X_Offset");
  // A texture's scale and offset live beside it as (scale x, scale y, offset x, offset y).
  int32_t leftEyeST = engine::Material::PropertyToID("_LeftEyeTex_ST");
  int32_t rightEyeST = engine::Material::PropertyToID("_RightEyeTex_ST");
  int32_t mouthST = engine::Material::PropertyToID("_MouthTex_ST");
  // The texture slots the face writes and shows.
  int32_t faceTex = engine::Material::PropertyToID("_FaceTex");
  int32_t removeFaceTex = engine::Material::PropertyToID("_RemoveFaceTex");
  int32_t eyeMaskTex = engine::Material::PropertyToID("_EyeMaskTex");
  int32_t eyeHiddenColor = engine::Material::PropertyToID("_EyeHiddenColor");
  int32_t leftEyeTex = engine::Material::PropertyToID("_LeftEyeTex");
  int32_t rightEyeTex = engine::Material::PropertyToID("_RightEyeTex");
  int32_t mouthTex = engine::Material::PropertyToID("_MouthTex");
};
// The ids are looked up on the first call, not during static initialisation, and every controller
// shares them afterwards.
const QvFaceProps& QvFaceProperties() {
  static const QvFaceProps props;
  return props;
}

float QvFaceClamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// The unit direction, or zero for a vector of length at most 1e-5.
engine::Vector3 QvFaceDirection(engine::Vector3 v) {
  const float m = v.magnitude();
  return m <= 1e-5f ? engine::Vector3() : v * (1.0f / m);
}

// Only the bone's rotation is undone, so its position and scale play no part: this is for
// directions, not points.
engine::Vector3 QvFaceToLocalDirection(const engine::Transform& bone, engine::Vector3 world) {
  return engine::Quaternion::Inverse(bone.rotation()) * world;
}

// Whether the camera draws the renderer: the renderer's layer is in its mask and the model stands
// in front of it, near enough its view (the body reaches beyond the pivot, hence the margin).
bool QvFaceCameraSees(const engine::Camera& camera, const engine::Renderer& renderer) {
  const engine::GameObject* go = renderer.gameObject();
  // The culling mask has one bit per layer, so layer 3 tests the value 8. The & 31 keeps the shift
  // within the width of an int.
  if (!go || (camera.cullingMask() & (1 << (go->layer() & 31))) == 0) return false;
  // Viewport coordinates run from 0 to 1 across the picture, so the limits accept a pivot up to
  // half a screen beyond each edge. A z of zero or less lies at or behind the camera.
  const engine::Vector3 v = camera.WorldToViewportPoint(renderer.transform()->position());
  return v.z > 0.0f && v.x >= -0.5f && v.x <= 1.5f && v.y >= -0.5f && v.y <= 1.5f;
}

// A point drawn uniformly inside the unit circle from the engine's seeded generator.
engine::Vector2 QvFaceInsideUnitCircle() {
  // Points are drawn in the square around the circle and thrown away if they fall outside it,
  // which keeps the spread uniform. About 79 in 100 draws succeed, so the limit of 64 only bounds
  // the loop; running out gives the centre. The number of random values used differs from call to
  // call.
  for (int32_t i = 0; i < 64; ++i) {
    const float x = engine::Random::value() * 2.0f - 1.0f;
    const float y = engine::Random::value() * 2.0f - 1.0f;
    if (x * x + y * y <= 1.0f) return {x, y};
  }
  return {};
}

// Neighbouring cells share corners, so a corner must hash to the same value whichever cell asks,
// or the noise would jump at cell borders. The arithmetic is unsigned so that the products wrap.
uint32_t QvFaceNoiseHash(int32_t x, int32_t y) {
  uint32_t h = static_cast<uint32_t>(x) * 0x8da6b343u ^ static_cast<uint32_t>(y) * 0xd8163841u;
  h ^= h >> 15;
  h *= 0x2c1b3c6du;
  h ^= h >> 12;
  return h;
}

// Gives the dot product of the corner's gradient, picked by the low three bits of the hash, with
// the offset from that corner. It is zero at the corner itself.
float QvFaceNoiseGrad(int32_t ix, int32_t iy, float dx, float dy) {
  // Eight unit-ish gradient directions.
  switch (QvFaceNoiseHash(ix, iy) & 7u) {
    case 0: return dx + dy;
    case 1: return dx - dy;
    case 2: return -dx + dy;
    case 3: return -dx - dy;
    case 4: return dx;
    case 5: return -dx;
    case 6: return dy;
    default: return -dy;
  }
}

// Rises from 0 to 1 with no slope at either end, so adjoining cells join without a visible crease.
// The midpoint stays put: 0.5 gives 0.5.
float QvFaceFade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }

}  // namespace

// Blends the gradients of the four corners around the point and maps the result from -1..1 to
// 0..1, so 0.5 becomes 0.75. Whole coordinates give exactly 0.5, because each corner with any
// weight contributes zero there. NaN and infinity return the same middle value before they reach
// the integer casts, which are undefined for them.
float QvFaceAnimation_PerlinNoise(float x, float y) {
  if (!std::isfinite(x) || !std::isfinite(y)) return 0.5f;
  const float fx = std::floor(x), fy = std::floor(y);
  const auto ix = static_cast<int32_t>(static_cast<int64_t>(fx) & 0x7fffffff);
  const auto iy = static_cast<int32_t>(static_cast<int64_t>(fy) & 0x7fffffff);
  const float dx = x - fx, dy = y - fy;
  const float u = QvFaceFade(dx), v = QvFaceFade(dy);
  const float n00 = QvFaceNoiseGrad(ix, iy, dx, dy);
  const float n10 = QvFaceNoiseGrad(ix + 1, iy, dx - 1.0f, dy);
  const float n01 = QvFaceNoiseGrad(ix, iy + 1, dx, dy - 1.0f);
  const float n11 = QvFaceNoiseGrad(ix + 1, iy + 1, dx - 1.0f, dy - 1.0f);
  const float nx0 = n00 + (n10 - n00) * u;
  const float nx1 = n01 + (n11 - n01) * u;
  const float n = nx0 + (nx1 - nx0) * v;  // within -1..1
  return QvFaceClamp01(n * 0.5f + 0.5f);
}

// The override is stored even when FaceUpdate returns early, for instance off screen, and then
// shows at the next update that gets through. An empty id counts as no override.
void Qv_CharFaceAnimationController::OverrideFace(const std::string& overrideFaceTex, bool stillAllowAutoEyeBlinkWhenOverrideFace) {
  overrrideFaceTex = overrideFaceTex;
  shouldAllowAutoEyeBlinkEffectWhenOverridingFace = stillAllowAutoEyeBlinkWhenOverrideFace;
  FaceUpdate();
}

// Clears only the plain texture override. A record set through SetFaceOverrideWithEyeDynamic stays
// in force and shows again.
void Qv_CharFaceAnimationController::ResetFace() {
  overrrideFaceTex.clear();
  FaceUpdate();
}

// The eye mask and hidden colour have to be written here, since FaceUpdate rewrites only the face
// texture. A null record drops the override, and FaceUpdate then shows the original face unless a
// plain override is set.
void Qv_CharFaceAnimationController::SetFaceOverrideWithEyeDynamic(
    std::shared_ptr<const Qv_FaceAnimation_FaceWithDynamicEyeGroupData> data) {
  overrideFaceWithEyeDynamicSO = std::move(data);
  if (overrideFaceWithEyeDynamicSO)
    if (engine::Material* m = TargetMaterial()) {
      m->SetTexture("_FaceTex", overrideFaceWithEyeDynamicSO->_FaceTex);
      m->SetTexture("_EyeMaskTex", overrideFaceWithEyeDynamicSO->_EyeMaskTex);
      m->SetTexture("_EyeHiddenColor", overrideFaceWithEyeDynamicSO->_EyeHiddenColor);
    }
  FaceUpdate();
}

// Puts back all three textures of the original record, which OnEnable fills from the material when
// it is empty. A plain texture override still wins in the FaceUpdate that follows.
void Qv_CharFaceAnimationController::ClearFaceOverrideWithEyeDynamic() {
  overrideFaceWithEyeDynamicSO = nullptr;
  if (originalFaceWithDynamicEyeGroupData)
    if (engine::Material* m = TargetMaterial()) {
      m->SetTexture("_FaceTex", originalFaceWithDynamicEyeGroupData->_FaceTex);
      m->SetTexture("_EyeMaskTex", originalFaceWithDynamicEyeGroupData->_EyeMaskTex);
      m->SetTexture("_EyeHiddenColor", originalFaceWithDynamicEyeGroupData->_EyeHiddenColor);
    }
  FaceUpdate();
}

// Looks the material up on first use and keeps it; while it is kept, charRenderer and
// targetMaterialIndex are not read again. A failed lookup is not remembered, so the next call
// tries anew. Callers get a plain pointer and must check it for null.
engine::Material* Qv_CharFaceAnimationController::TargetMaterial() {
  if (_targetMaterial) return _targetMaterial.get();
  if (!charRenderer)
    if (engine::GameObject* go = gameObject())
      if (auto* r = go->GetComponent<engine::Renderer>()) charRenderer = engine::Ref<engine::Renderer>(r);
  engine::Renderer* renderer = charRenderer.Get();
  // The renderer's own copies of its materials; the face is the one in the slot named.
  if (!renderer || targetMaterialIndex < 0 || targetMaterialIndex >= renderer->materialCount()) return nullptr;
  _targetMaterial = renderer->materials()[static_cast<size_t>(targetMaterialIndex)];
  return _targetMaterial.get();
}

// Asks the view's hierarchy helper first and searches the parents only if that gives none. The
// result is cached, but a cached Ref that yields null starts the search again. Without a head the
// gaze is turned off and the mouth shift is skipped.
engine::Transform* Qv_CharFaceAnimationController::Head_M_Transform() {
  if (engine::Transform* head = _head_M_Transform.Get()) return head;
  CB_HierarchyHelper* hierarchy = nullptr;
  if (CB_UnitViewRef* view = unitViewRef.Get()) hierarchy = view->hierarchyHelper.Get();
  if (!hierarchy && gameObject()) hierarchy = gameObject()->GetComponentInParent<CB_HierarchyHelper>();
  if (!hierarchy) return nullptr;
  _head_M_Transform = engine::Ref<engine::Transform>(hierarchy->getParts(CB_HierarchyHelper::Part::Head));
  return _head_M_Transform.Get();
}

// Uses charRenderer as it stands and does not search for it. TargetMaterial, called from OnEnable,
// is what fills it in when it was left unset.
bool Qv_CharFaceAnimationController::IsVisibleToAnyCamera() const {
  const engine::Renderer* renderer = charRenderer.Get();
  if (!renderer || !renderer->enabled() || !renderer->gameObject() || !renderer->gameObject()->activeInHierarchy())
    return false;
  // Any active camera will do, so they are not put in their drawing order first.
  for (const engine::Camera* camera : engine::Camera::AllCameras())
    if (camera && camera->isActiveAndEnabled() && QvFaceCameraSees(*camera, *renderer)) return true;
  return false;
}

// Both early exits come before the blink loop and the pre-cull handler are set up, so a face that
// can't be animated leaves nothing running. The renderer is also found here, through
// TargetMaterial, and the handler relies on it.
void Qv_CharFaceAnimationController::OnEnable() {
  CB_UnitViewRef* view = unitViewRef.Get();
  if (!view && gameObject()) {
    view = gameObject()->GetComponentInParent<CB_UnitViewRef>();
    unitViewRef = engine::Ref<CB_UnitViewRef>(view);
  }
  // The view reference may wake after this component: it loads its asset on first asking.
  if (view && !view->UnitViewAsset) view->FindParts();
  std::shared_ptr<CB_UnitViewAsset> asset = view ? view->UnitViewAsset : nullptr;
  if (!asset) {
    enabled(false);
    return;
  }
  // The face material is checked before the faces are read: a model without one has no face to
  // animate, and its view asset need not name the closed-eye and skin-only faces (each missing one
  // would be logged).
  engine::Material* material = TargetMaterial();
  if (!material || !material->IsKeywordEnabled("useFaceTex_ON")) {
    enabled(false);
    return;
  }
  // A face the asset lacks becomes an empty id, which later code reads as a switch: without the
  // closed eye there is no blink loop and no eye is closed, and without the skin-only face no
  // mouth loop starts.
  FullCloseEyeTex = asset->GetFace(CB_UnitViewAsset::FaceData::FACE_CLOSEEYE).value_or(std::string());
  FaceRemoveTex = asset->GetFace(CB_UnitViewAsset::FaceData::FACE_SKINONLY).value_or(std::string());
  perCharEyeLookMultipier = asset->perCharEyeLookMultipier;
  // Taken only once, because on a later enable the material may be showing an override that must
  // not pass for the original. The record filled further down is guarded in the same way.
  if (originalFaceTex.empty()) originalFaceTex = material->GetTexture("_FaceTex");
  material->SetTexture("_RemoveFaceTex", FaceRemoveTex);
  // OnDisable can stop the blink loop in the middle of a blink, so the eyes are opened again
  // before a new loop starts with its wait.
  autoEyeBlinkOpenPercentage = 1.0f;
  if (!FullCloseEyeTex.empty()) blinkLoop_ = StartCoroutine(KeepBlinkEyeLoop());
  if (!originalFaceWithDynamicEyeGroupData) {
    auto base = std::make_shared<Qv_FaceAnimation_FaceWithDynamicEyeGroupData>();
    base->_FaceTex = originalFaceTex;
    base->_EyeMaskTex = material->GetTexture("_EyeMaskTex");
    base->_EyeHiddenColor = material->GetTexture("_EyeHiddenColor");
    originalFaceWithDynamicEyeGroupData = std::move(base);
  }
  // Zero means not subscribed, which keeps a repeated enable from adding a second handler.
  if (preCullHandler_ == 0) {
    engine::Ref<Qv_CharFaceAnimationController> self(this);
    // The event reports cameras regardless of what they show, so the handler itself filters out
    // those that don't see this face. It captures a Ref instead of the bare pointer and does
    // nothing once that yields null.
    preCullHandler_ = engine::RenderPipeline::onPreCull().Add([self](engine::Camera* camera) {
      Qv_CharFaceAnimationController* face = self.Get();
      engine::Renderer* renderer = face ? face->charRenderer.Get() : nullptr;
      if (!camera || !renderer || !face->enabled() || !QvFaceCameraSees(*camera, *renderer)) return;
      if (!renderer->enabled() || !renderer->gameObject()->activeInHierarchy()) return;
      face->OnCameraWillRender(*camera);
    });
  }
}

// Undoes the two things OnEnable sets running. Zeroing the handle lets the next OnEnable subscribe
// again and leaves OnDestroy nothing to remove; OnDestroy does so only if the handler is still
// registered.
void Qv_CharFaceAnimationController::OnDisable() {
  StopBlinkLoop();
  if (preCullHandler_ != 0) engine::RenderPipeline::onPreCull().Remove(preCullHandler_);
  preCullHandler_ = 0;
}

void Qv_CharFaceAnimationController::OnDestroy() {
  if (preCullHandler_ != 0) engine::RenderPipeline::onPreCull().Remove(preCullHandler_);
  preCullHandler_ = 0;
}

void Qv_CharFaceAnimationController::StopBlinkLoop() {
  if (blinkLoop_) StopCoroutine(blinkLoop_);
  blinkLoop_ = engine::Coroutine();
}

// Has to run before another mouth loop starts, since both loops write currentMouthDefine and the
// same mouth texture and would fight over them.
void Qv_CharFaceAnimationController::StopMouthTask() {
  if (lastestTargetMouthAnimationCoro) StopCoroutine(lastestTargetMouthAnimationCoro);
  lastestTargetMouthAnimationCoro = engine::Coroutine();
}

void Qv_CharFaceAnimationController::FaceUpdate() {
  // A component that switched itself off (no view asset, no face material) writes nothing.
  if (!enabled() || !gameObject() || !gameObject()->activeInHierarchy()) return;
  // An unseen face returns before the mouth mode is compared, so a change made off screen stays
  // pending and is handled once a camera sees the model.
  if (!charRenderer || !IsVisibleToAnyCamera()) return;
  engine::Material* material = TargetMaterial();
  if (!material) return;
  // Loops start only when the mode changes; starting one at each update would restart its blend
  // over and over. Leaving None or switching between loops first stops the old one.
  if (currentMouthMode != lastFrameMouthModeCache) {
    StopMouthTask();
    switch (currentMouthMode) {
      case QvFaceMouthMode::None:
        currentMouthDefine = nullptr;
        material->DisableKeyword("MouthOverride");
        break;
      case QvFaceMouthMode::Single:
        if (!FaceRemoveTex.empty()) lastestTargetMouthAnimationCoro = StartCoroutine(SingleMouthLoop());
        break;
      case QvFaceMouthMode::RandomLoop:
        if (!FaceRemoveTex.empty()) lastestTargetMouthAnimationCoro = StartCoroutine(RandomTalkingLoop());
        break;
      default:
        // Recorded like any change, so the error is written once until the mode changes again.
        engine::Debug::LogError("mouth mode not implemented: " + std::to_string(static_cast<int32_t>(currentMouthMode)));
        break;
    }
    lastFrameMouthModeCache = currentMouthMode;
  }
  const QvFaceProps& props = QvFaceProperties();
  // The plain override wins over the record, and the record over the original face.
  if (!overrrideFaceTex.empty())
    material->SetTexture(props.faceTex, overrrideFaceTex);
  else if (overrideFaceWithEyeDynamicSO)
    material->SetTexture(props.faceTex, overrideFaceWithEyeDynamicSO->_FaceTex);
  else
    material->SetTexture(props.faceTex, originalFaceTex);
  // Must come before the table below, which copies the two close flags this call sets.
  UpdateEyeOpenness(*material);
  struct Eye {
    bool closeFlag;
    const std::string& overrideTex;
    int32_t texture;
    int32_t st;
    std::string_view keyword;
  };
  const Eye eyes[] = {{isLeftBlinkEyeNeedToCloseNow, overrideLeftEyeTex, props.leftEyeTex, props.leftEyeST, "LeftEyeOverride"},
                      {isRightBlinkEyeNeedToCloseNow, overrideRightEyeTex, props.rightEyeTex, props.rightEyeST, "RightEyeOverride"}};
  for (const Eye& eye : eyes) {
    const bool closed = !FullCloseEyeTex.empty() && eye.closeFlag;
    // An eye that is neither closed nor overridden only loses its keyword; its texture slot keeps
    // the old value, which is why the slot is written again before the keyword is enabled.
    if (!closed && eye.overrideTex.empty()) {
      material->DisableKeyword(eye.keyword);
      continue;
    }
    // The closed eye is shown at scale 1 on both axes, while the offset in z and w is kept.
    if (closed) {
      const engine::Vector4 st = material->GetVector(eye.st);
      material->SetVector(eye.st, engine::Vector4(1.0f, 1.0f, st.z, st.w));
      material->SetTexture(eye.texture, FullCloseEyeTex);
    }
    // Written after the closed-eye texture, so an explicit override for this eye wins even while
    // the eye counts as closed.
    if (!eye.overrideTex.empty()) material->SetTexture(eye.texture, eye.overrideTex);
    material->EnableKeyword(eye.keyword);
  }
  KeepFaceTexturesShown(*material);
}

// Registers each texture the material names the first time its id turns up. shownTextures_ shares
// ownership of the texture, and an id that yields none is stored with null, so it is not loaded
// again at each update.
void Qv_CharFaceAnimationController::KeepFaceTexturesShown(const engine::Material& material) {
  const QvFaceProps& props = QvFaceProperties();
  const int32_t faceTextures[] = {props.faceTex,    props.removeFaceTex, props.eyeMaskTex, props.eyeHiddenColor,
                                  props.leftEyeTex, props.rightEyeTex,   props.mouthTex};
  for (const int32_t property : faceTextures) {
    const std::string& id = material.GetTexture(property);
    if (id.empty() || shownTextures_.count(id) != 0) continue;
    auto asset = CAssetLoader::GetAsset<engine::TextureAsset>(id);
    std::shared_ptr<const engine::Texture2D> texture = asset ? asset->texture() : nullptr;
    if (texture) engine::TextureLookup::Register(texture);
    shownTextures_.emplace(id, std::move(texture));
  }
}

// Openness is the product of the blink, the eye's own setting and a slight flutter, and the shader
// gets its inverse: a blink at 0.5 with the rest at 1 sends a scale of 2. Without a preset the
// flags and the scale stay as they were.
void Qv_CharFaceAnimationController::UpdateEyeOpenness(engine::Material& material) {
  const auto preset = eyeBlinkLoopPreset;
  if (!preset) return;
  const float b = shouldAllowAutoEyeBlinkEffect ? autoEyeBlinkOpenPercentage : 1.0f;
  const float t = engine::Time::timeSinceLevelLoad();
  // The factor stays between 0.925 and 1.075, so an open eye can go slightly past 1. Both eyes
  // share it and therefore flutter together.
  const float k = 0.925f + 0.15f * QvFaceAnimation_PerlinNoise(t, t);
  const float L = b * leftEyeOpenPercentage * k;
  const float R = b * rightEyeOpenPercentage * k;
  isLeftBlinkEyeNeedToCloseNow = L < preset->fullCloseEyeThreshold;
  isRightBlinkEyeNeedToCloseNow = R < preset->fullCloseEyeThreshold;
  const int32_t id = QvFaceProperties().closeEyeScale;
  // Blinking is ruled out here, either by the override face or for want of a closed-eye texture.
  // The flags just computed are cleared and the scale returns to neutral, so the eyes show exactly
  // as drawn.
  if ((!overrrideFaceTex.empty() && !shouldAllowAutoEyeBlinkEffectWhenOverridingFace) || FullCloseEyeTex.empty()) {
    isLeftBlinkEyeNeedToCloseNow = isRightBlinkEyeNeedToCloseNow = false;
    material.SetVector(id, engine::Vector4(1.0f, 1.0f, 0.0f, 0.0f));
    return;
  }
  // A closed eye swaps its texture instead of being squeezed, so it uses scale 1. With a threshold
  // above zero this also keeps the division away from zero: at a threshold of 0.1, an openness of
  // 0 sends 1 and an openness of 0.2 sends 5.
  const float l = isLeftBlinkEyeNeedToCloseNow ? 1.0f : L;
  const float r = isRightBlinkEyeNeedToCloseNow ? 1.0f : R;
  material.SetVector(id, engine::Vector4(1.0f / l, 1.0f / r, 0.0f, 0.0f));
}

// Runs just before a camera culls, because the mouth shift, and the gaze in Camera mode, depend on
// where that camera stands.
void Qv_CharFaceAnimationController::OnCameraWillRender(const engine::Camera& camera) {
  engine::Material* material = TargetMaterial();
  if (!material) return;
  UpdateEyeDirection(camera, *material);
  if (currentMouthMode != QvFaceMouthMode::None) UpdateMouthShift(camera, *material);
}

// Aims both eyes at a target and eases their shader offsets towards it. A missing head, a plain
// face override, a missing custom target or mode None turns the effect off through its keyword; a
// record override leaves it running.
void Qv_CharFaceAnimationController::UpdateEyeDirection(const engine::Camera& camera, engine::Material& material) {
  engine::Transform* head = Head_M_Transform();
  if (!head || !overrrideFaceTex.empty()) {
    material.DisableKeyword("faceEyeDynamic_ON");
    return;
  }
  engine::Vector3 target;
  switch (eyeLookAtMode) {
    case QvFaceEyeLookAtMode::Camera:
      target = camera.transform()->position();
      break;
    case QvFaceEyeLookAtMode::CustonTransform:
      if (!customEyeLookAtPos) {
        material.DisableKeyword("faceEyeDynamic_ON");
        return;
      }
      target = customEyeLookAtPos->position();
      break;
    case QvFaceEyeLookAtMode::None:
      material.DisableKeyword("faceEyeDynamic_ON");
      return;
    default:
      // Left as the eyes were; the look mode's owner sets a valid one.
      return;
  }
  // A new random offset is drawn only when the hold time has run below zero, then kept for a
  // random time between the two limits, so the eyes jump and rest instead of trembling each frame.
  if (eyeDartHoldTimeRemain < 0.0f) {
    eyeDartHoldTimeRemain = engine::Random::Range(eyeDartHoldDurationMinMax.x, eyeDartHoldDurationMinMax.y);
    const engine::Vector2 c = QvFaceInsideUnitCircle();
    lastestEyeDart3DPosOffsetNormalized =
        engine::Vector3(c.x * randomEyeDartOffsetIntensity, c.y * randomEyeDartOffsetIntensity, 0.0f);
  }
  eyeDartHoldTimeRemain -= engine::Time::deltaTime();
  // At full percentage and a multiplier of 1 an eye shifts by at most 0.075 on each axis.
  const float g = 0.075f * eyeLookAtPercentage;
  auto shiftOf = [&](engine::Vector3 offset) {
    const engine::Vector3 e = head->TransformPoint(offset);
    const float d = (target - e).magnitude();
    // Scaling the offset by the distance keeps the angle of a dart about the same at any range:
    // 0.02 moves the aim by 0.02 at distance 1 and by 0.2 at distance 10.
    const engine::Vector3 aim = target + lastestEyeDart3DPosOffsetNormalized * d;
    const engine::Vector3 v = QvFaceToLocalDirection(*head, QvFaceDirection(aim - e));
    // In the head's own axes -z drives the first texture coordinate and x the second; y is not
    // used. A local direction of (0.6, 0, -0.8) with a factor of 0.075 gives (0.06, 0.045).
    return engine::Vector2(-v.z * QvFaceClamp01(g * perCharEyeLookMultipier.x), v.x * QvFaceClamp01(g * perCharEyeLookMultipier.y));
  };
  const engine::Vector2 left = shiftOf(kLeftEyeOffset);
  const engine::Vector2 right = shiftOf(kRightEyeOffset);
  // The share of the remaining gap closed this time: 0.02 s at speed 10 closes a fifth. The clamp
  // makes a long frame land on the target instead of overshooting it.
  const float s = QvFaceClamp01(engine::Time::deltaTime() * eyeLookAtReactSpeed);
  lastFrameLEyeShaderUV = lastFrameLEyeShaderUV + (left - lastFrameLEyeShaderUV) * s;
  lastFrameREyeShaderUV = lastFrameREyeShaderUV + (right - lastFrameREyeShaderUV) * s;
  constexpr float kActive = 1.0f / 2048.0f;
  const auto active = [](engine::Vector2 v) { return std::fabs(v.x) > kActive || std::fabs(v.y) > kActive; };
  const bool leftActive = active(lastFrameLEyeShaderUV);
  const bool rightActive = active(lastFrameREyeShaderUV);
  // The eased values are stored before this test, so they keep moving while the keyword is off and
  // can turn it on again.
  if (!leftActive && !rightActive) {
    material.DisableKeyword("faceEyeDynamic_ON");
    return;
  }
  material.EnableKeyword("faceEyeDynamic_ON");
  const QvFaceProps& props = QvFaceProperties();
  if (leftActive)
    material.SetVector(props.leftEyePos, engine::Vector4(lastFrameLEyeShaderUV.x, lastFrameLEyeShaderUV.y, 0.0f, 0.0f));
  if (rightActive)
    material.SetVector(props.rightEyePos, engine::Vector4(lastFrameREyeShaderUV.x, lastFrameREyeShaderUV.y, 0.0f, 0.0f));
}

void Qv_CharFaceAnimationController::UpdateMouthShift(const engine::Camera& camera, engine::Material& material) {
  engine::Transform* head = Head_M_Transform();
  if (!head) return;
  const engine::Vector3 w = QvFaceDirection(camera.transform()->position() - head->position());
  engine::Vector3 v = QvFaceDirection(QvFaceToLocalDirection(*head, w));
  // Dropping x and normalising again leaves only the angle in the head's y-z plane, so tilting
  // towards the local x axis does not weaken the shift.
  v.x = 0.0f;
  v = QvFaceDirection(v);
  // m is 0 with the camera along the head's +y, 1 at right angles and 2 opposite, with its sign
  // taken from the side in z. The shift grows with the square and is capped: m = 0.5 gives 0.275 *
  // 0.0875, about 0.024, while m = 1 already reaches the full 0.0875.
  const float m = (1.0f - v.y) * (-v.z >= 0.0f ? 1.0f : -1.0f);
  material.SetFloat(QvFaceProperties().mouthOffsetX, (m >= 0.0f ? 1.0f : -1.0f) * std::min(1.1f * m * m, 1.0f) * 0.0875f);
}

// Waits a random time, then plays the closing curve over a random duration, without end until
// OnDisable stops it. The preset is fetched once per round, so a new one takes effect at the next
// blink. While there is none the loop idles frame by frame and logs only once.
engine::IEnumerator Qv_CharFaceAnimationController::KeepBlinkEyeLoop() {
  bool logged = false;
  while (true) {
    const auto preset = eyeBlinkLoopPreset;
    if (!preset) {
      if (!logged) engine::Debug::LogError("eyeBlinkLoopPreset is null, abort KeepBlinkEyeLoop update");
      logged = true;
      co_yield nullptr;
      continue;
    }
    logged = false;
    const float wait = engine::Random::Range(preset->triggerBlinkMinWait, preset->triggerBlinkMaxWait);
    // The realtime wait goes on while the game's time scale is zero; the step inside the blink
    // uses the same clock.
    if (autoEyeBlinkUseUnscaledTime)
      co_yield engine::WaitForSecondsRealtime(wait);
    else
      co_yield engine::WaitForSeconds(wait);
    const float d = engine::Random::Range(preset->blinkDurationMin, preset->blinkDurationMax);
    float p = 0.0f;
    while (p < 1.0f) {
      autoEyeBlinkOpenPercentage = preset->normalizedCloseEye.Evaluate(QvFaceClamp01(p));
      const float dt = autoEyeBlinkUseUnscaledTime ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime();
      // A blink of no length is over at once.
      p = d > 0.0f ? p + dt / d : 1.0f;
      co_yield nullptr;
    }
    // The loop above ends without sampling the curve at 1. Without this line the eye would spend
    // the next wait at the last point sampled, perhaps half shut.
    autoEyeBlinkOpenPercentage = preset->normalizedCloseEye.Evaluate(1.0f);
  }
}

// Follows singleModeMouthData and starts a blend whenever it points to another shape. Shapes are
// compared by pointer, not by content.
engine::IEnumerator Qv_CharFaceAnimationController::SingleMouthLoop() {
  while (!singleModeMouthData) {
    if (engine::Material* m = TargetMaterial()) m->DisableKeyword("MouthOverride");
    co_yield nullptr;
  }
  // The first shape is also made the starting one, so it appears at once instead of blending in
  // from something else.
  currentMouthDefine = singleModeMouthData;
  std::shared_ptr<const Qv_FaceAnimation_MouthData> remembered;
  while (true) {
    const auto shape = singleModeMouthData;
    if (remembered == shape) {
      co_yield nullptr;
      continue;
    }
    // Taking the shape away turns the mouth off and forgets the current one, so the next shape
    // again appears without a blend.
    if (!shape) {
      remembered = nullptr;
      currentMouthDefine = nullptr;
      if (engine::Material* m = TargetMaterial()) m->DisableKeyword("MouthOverride");
      co_yield nullptr;
      continue;
    }
    if (!currentMouthDefine) currentMouthDefine = shape;
    if (engine::Material* m = TargetMaterial()) m->EnableKeyword("MouthOverride");
    // The loop resumes only after the blend below has finished. A shape assigned meanwhile differs
    // from the remembered one and gets its own blend then.
    remembered = shape;
    engine::IEnumerator step = SwitchToMouth(shape, SINGLEMODE_MOUTH_TRANSITION_DURATION / MouthSingleModeTransitionSpeed);
    co_yield step;
  }
}

// Alternates between runs of open shapes and the closed mouth. It needs a group with at least two
// open shapes when it starts, or it ends at once; a group that becomes unusable later only makes
// it wait.
engine::IEnumerator Qv_CharFaceAnimationController::RandomTalkingLoop() {
  const auto valid = [this] { return mouthDefines && mouthDefines->allOpenMouths.size() >= 2; };
  if (!valid()) co_return;
  int32_t i = 0;
  std::shared_ptr<const Qv_FaceAnimation_MouthData> lastOpen;
  bool logged = false;
  while (true) {
    // The group is checked before each switch; while it is unusable the loop waits.
    while (!valid()) {
      if (!logged) engine::Debug::LogError("mouth define not correct");
      logged = true;
      co_yield nullptr;
    }
    logged = false;
    const auto group = mouthDefines;
    // Drawn afresh for each switch from 1, 2 and 3, while i counts the shapes opened since the
    // last close. The first is therefore certain to open, a second follows in two cases of three,
    // a third after that in one of three, and after three the mouth must close.
    const int32_t n = engine::Random::Range(1, 4);
    std::shared_ptr<const Qv_FaceAnimation_MouthData> shape;
    if (i < n) {
      // Uniform among the shapes other than the last one (the same as drawing until one differs).
      std::vector<std::shared_ptr<const Qv_FaceAnimation_MouthData>> choices;
      for (const auto& mouth : group->allOpenMouths)
        if (mouth && mouth != lastOpen) choices.push_back(mouth);
      // Reached when no usable shape differs from the last, as when both entries are the same one;
      // the first entry is then repeated.
      if (choices.empty()) choices.push_back(group->allOpenMouths.front());
      shape = choices[static_cast<size_t>(engine::Random::Range(0, static_cast<int32_t>(choices.size())))];
      lastOpen = shape;
      ++i;
    } else {
      // Closing also clears lastOpen, so the next run may begin with the shape that ended this
      // one.
      shape = group->closeMouth;
      i = 0;
      lastOpen = nullptr;
    }
    const float speed = MouthRandomLoopModeTransitionSpeed;
    const float duration = engine::Random::Range(RANDOMMODE_MIN_MOUTH_TRANSITION_DURATION / speed,
                                                 RANDOMMODE_MAX_MOUTH_TRANSITION_DURATION / speed);
    engine::IEnumerator step = SwitchToMouth(shape, duration);
    co_yield step;
  }
}

// Blends from the current shape to the new one, writing the material once a frame.
// currentMouthDefine moves on only at the end, so a blend stopped halfway leaves the former shape
// as the start of the next.
engine::IEnumerator Qv_CharFaceAnimationController::SwitchToMouth(std::shared_ptr<const Qv_FaceAnimation_MouthData> to,
                                                                  float duration) {
  // Giving up a frame before ending means that a null shape still takes time, so the calling loop
  // does not rush on to its next draw.
  if (!to) {
    // A group without a closed mouth: nothing to blend to this time.
    co_yield nullptr;
    co_return;
  }
  if (!currentMouthDefine) currentMouthDefine = to;
  if (engine::Material* m = TargetMaterial()) m->EnableKeyword("MouthOverride");
  float t = 0.0f;
  while (true) {
    // Read again after each yield, as the member can be cleared while the coroutine waits; the
    // blend then runs from the new shape to itself.
    const auto from = currentMouthDefine ? currentMouthDefine : to;
    UpdateMouthDataToMaterial(t, *from, *to);
    t = duration > 0.0f ? t + engine::Time::deltaTime() / duration : 1.0f;
    co_yield nullptr;
    // Written as a negation so that a NaN ends the loop too, where a test for t >= 1 would run on.
    if (!(t < 1.0f)) break;
  }
  const auto from = currentMouthDefine ? currentMouthDefine : to;
  // The loop leaves without drawing t = 1, so the final pose is written here.
  UpdateMouthDataToMaterial(1.0f, *from, *to);
  currentMouthDefine = to;
}

// Shows one of the two textures at a time, switching at a single point, while scale and offset
// glide between the two rectangles.
void Qv_CharFaceAnimationController::UpdateMouthDataToMaterial(float t01, const Qv_FaceAnimation_MouthData& from,
                                                               const Qv_FaceAnimation_MouthData& to) {
  engine::Material* material = TargetMaterial();
  const auto preset = mouthTransformCurvePrest;
  if (!material) return;
  if (!preset) {
    engine::Debug::LogError("mouthTransformCurvePrest is null");
    return;
  }
  const float p = preset->normalizedMouthTransform.Evaluate(t01);
  // The switch point depends on which texture has more pixels; equal sizes use the small-to-large
  // point.
  const float e = to.TexturePixels() < from.TexturePixels() ? preset->switchFromLargeToSmallMouthTextureT01Point
                                                            : preset->switchFromSmallToLargeMouthTextureT01Point;
  const Qv_FaceAnimation_MouthData& shown = p > e ? to : from;
  material->SetTexture("_MouthTex", shown.generatedMouthTexture);
  // The scale is the inverse of the rectangle's size, so a width of 0.5 gives 2. Neither size may
  // have a zero component.
  const engine::Vector2 Fa(1.0f / from.NormalizeRectSize.x, 1.0f / from.NormalizeRectSize.y);
  const engine::Vector2 Ta(1.0f / to.NormalizeRectSize.x, 1.0f / to.NormalizeRectSize.y);
  // The curves are clamped, so one that overshoots cannot carry the offset or scale beyond either
  // shape.
  const float a = QvFaceClamp01(preset->finalMouthTexOffsetLerpCurve.Evaluate(p));
  const float b = QvFaceClamp01(preset->finalMouthTexScaleLerpCurve.Evaluate(p));
  const engine::Vector2 A(from.NormalizeRectOffset.x * Fa.x, from.NormalizeRectOffset.y * Fa.y);
  const engine::Vector2 B(to.NormalizeRectOffset.x * Ta.x, to.NormalizeRectOffset.y * Ta.y);
  // The blended offset, with each end first multiplied by its own scale, is taken from the offset
  // of the shape on show, so the result jumps when the texture switches.
  const engine::Vector2 offset = shown.NormalizeRectOffset - (A + (B - A) * a) + engine::Vector2(0.0f, 0.2f);
  const engine::Vector2 scale = Fa + (Ta - Fa) * b;
  material->SetVector(QvFaceProperties().mouthST, engine::Vector4(scale.x, scale.y, offset.x, offset.y));
}

// Pushes its own values to the controller at each Update, so the same settings made directly on
// the controller last only until the next one.
void Qv_CharFaceAnimationController_DynamicEyeDataRuntimeSetter::Update() {
  Qv_CharFaceAnimationController* face = targetController.Get();
  if (!face) return;
  // With three records, 0 to 2 pick one, -1 restores the original face, and any other value, such
  // as 3 or -2, passes null.
  if (activeFaceDataIndex == -1)
    face->ClearFaceOverrideWithEyeDynamic();
  else if (activeFaceDataIndex >= 0 && static_cast<size_t>(activeFaceDataIndex) < faceDataList.size())
    face->SetFaceOverrideWithEyeDynamic(faceDataList[static_cast<size_t>(activeFaceDataIndex)]);
  else
    face->SetFaceOverrideWithEyeDynamic(nullptr);  // an index past the list shows no record
  // The gaze reads these at pre-cull, so setting them after the FaceUpdate above loses nothing.
  // The look mode is not set here, and customEyeLookAtPos counts only in CustonTransform mode.
  face->customEyeLookAtPos = customEyeLookAtPos;
  face->eyeLookAtPercentage = eyeLookAtPercentage;
  face->randomEyeDartOffsetIntensity = randomEyeDartOffsetIntensity;
  face->eyeDartHoldDurationMinMax = eyeDartHoldDurationMinMax;
  face->eyeLookAtReactSpeed = eyeLookAtReactSpeed;
}
