/*
 * Renders a light camera's depth into a temporary texture and publishes what shaders need to
 * sample it. Update decides each frame whether the feature runs and switches the keyword and the
 * camera to match. When the enabled camera is about to cull, the subscribed callback swaps in a
 * new map and sets the global values. RT is the one map held at a time, and it is detached from
 * the camera and the shaders before it goes back to the pool.
 */
#include "graphics/characters/QvCharWeaponShadowMapRenderer.h"

#include <cmath>
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/object/Transform.h"
#include "engine/render/CameraReplacementShader.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"
#include "graphics/scene/QvSceneGraphicsManagers.h"
#include "graphics/settings/Qv_GraphicsSettingForPlayer.h"

CLIENT_REGISTER_COMPONENT(QvCharWeaponShadowMapRenderer);

namespace {
using Matrix = QvCharWeaponShadowMapRenderer::Matrix;
constexpr float kPi = 3.14159265358979f;

// With column vectors the product applies b first and then a.
Matrix Multiply(const Matrix& a, const Matrix& b) {
  Matrix m{};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) sum += a[r * 4 + k] * b[k * 4 + c];
      m[r * 4 + c] = sum;
    }
  return m;
}

bool IsOpenGLFamily(const std::string& deviceType) {
  // The software device follows the OpenGL conventions, as the editor's null device does.
  return deviceType.rfind("OpenGL", 0) == 0 || deviceType == "Null" || deviceType.empty();
}
}  // namespace

Matrix QvCharWeaponShadowMapRenderer::ProjectionOf(const engine::Camera& camera) {
  const float n = camera.nearClipPlane();
  const float f = camera.farClipPlane();
  const float aspect = camera.aspect();
  Matrix m{};
  if (camera.orthographic()) {
    const float size = camera.orthographicSize();
    m[0] = 1.0f / (size * aspect);
    m[5] = 1.0f / size;
    // With near 1 and far 11 these two terms are -0.2 and -1.2: a point at z = -1 gets 0.2 - 1.2 =
    // -1, and one at z = -11 gets 2.2 - 1.2 = 1.
    m[10] = -2.0f / (f - n);
    m[11] = -(f + n) / (f - n);
    m[15] = 1.0f;
  } else {
    // The field of view is the full vertical angle in degrees, so dividing by 360 gives half of it
    // in radians: 60 degrees gives 1 / tan(30 degrees), about 1.732.
    const float t = 1.0f / std::tan(camera.fieldOfView() * kPi / 360.0f);
    m[0] = t / aspect;
    m[5] = t;
    m[10] = -(f + n) / (f - n);
    m[11] = -2.0f * f * n / (f - n);
    // This makes w equal to -z, the distance in front of the camera, by which x, y and depth are
    // later divided.
    m[14] = -1.0f;
  }
  return m;
}

Matrix QvCharWeaponShadowMapRenderer::WorldToCameraOf(const engine::Camera& camera) {
  const engine::Transform* t = camera.transform();
  const engine::Vector3 position = t ? t->position() : engine::Vector3{};
  const engine::Quaternion inverse = engine::Quaternion::Inverse(t ? t->rotation() : engine::Quaternion{});
  // Column c of the rotation part is world axis c seen from the camera; z is negated so that the
  // camera looks down negative z.
  const engine::Vector3 axes[3] = {inverse * engine::Vector3{1, 0, 0}, inverse * engine::Vector3{0, 1, 0},
                                   inverse * engine::Vector3{0, 0, 1}};
  // The inverse of a move and a turn is the opposite move followed by the inverse turn. The
  // transform's scale plays no part.
  const engine::Vector3 moved = inverse * (position * -1.0f);
  Matrix m{};
  for (int c = 0; c < 3; ++c) {
    m[0 * 4 + c] = axes[c].x;
    m[1 * 4 + c] = axes[c].y;
    m[2 * 4 + c] = -axes[c].z;
  }
  m[3] = moved.x;
  m[7] = moved.y;
  m[11] = -moved.z;
  m[15] = 1.0f;
  return m;
}

bool QvCharWeaponShadowMapRenderer::UsesReversedZBuffer(const std::string& deviceType) {
  return !IsOpenGLFamily(deviceType);
}

Matrix QvCharWeaponShadowMapRenderer::GPUProjection(const Matrix& projection, bool renderIntoTexture,
                                                    const std::string& deviceType) {
  if (IsOpenGLFamily(deviceType)) return projection;
  // The depth row is mixed with the w row because the divide by w comes later: at the near plane
  // z/w = -1 gives 0.5 + 0.5 = 1, at the far plane z/w = 1 gives 0.
  Matrix m = projection;
  // Depth from -1..1 to 1..0 (near at 1).
  for (int c = 0; c < 4; ++c) m[8 + c] = -0.5f * projection[8 + c] + 0.5f * projection[12 + c];
  if (renderIntoTexture)
    for (int c = 0; c < 4; ++c) m[4 + c] = -m[4 + c];
  return m;
}

Matrix QvCharWeaponShadowMapRenderer::LightClipMatrix(const engine::Camera& camera, bool renderIntoTexture,
                                                      const std::string& deviceType) {
  Matrix p = GPUProjection(ProjectionOf(camera), renderIntoTexture, deviceType);
  // OpenGL-style depth runs from -1 at near to 1 at far; negating the row puts near at 1 and far
  // at -1. A larger value then means nearer to the light on every device, as it already does with
  // a reversed buffer.
  if (!UsesReversedZBuffer(deviceType))
    for (int c = 0; c < 4; ++c) p[8 + c] = -p[8 + c];
  return Multiply(p, WorldToCameraOf(camera));
}

void QvCharWeaponShadowMapRenderer::SetLayerMask(int32_t renderMask) {
  if (engine::Camera* c = cam.Get()) c->cullingMask(renderMask);
}

void QvCharWeaponShadowMapRenderer::ReleaseAllRT() {
  if (!RT) return;
  // The camera lets go of the map before the pool gets it back, but only if the map is still its
  // target; a target set by other code stays.
  if (engine::Camera* c = cam.Get(); c && c->targetTexture() == RT) c->targetTexture(nullptr);
  // No shader may read the map once it is back in the pool.
  if (engine::Shader::GetGlobalTexture(kShadowMapTextureName) == RT) engine::Shader::SetGlobalTexture(kShadowMapTextureName, nullptr);
  engine::RenderTexture::ReleaseTemporary(RT);
  // Clearing the pointer makes a second call return at once, so the map is not handed back twice.
  RT = nullptr;
}

// Update calls this on every frame in which the feature may not run, so it has to bear repeating.
void QvCharWeaponShadowMapRenderer::DisableAndReleaseAll() {
  engine::Shader::DisableKeyword(globalShadowMapShaderKeyword);
  if (engine::Camera* c = cam.Get()) c->enabled(false);
  ReleaseAllRT();
}

// Needs a camera and a current graphics manager that allows the feature, on a device other than
// exactly "OpenGLES3".
bool QvCharWeaponShadowMapRenderer::ShouldRun() const {
  const Qv_CharGraphicsManager* chars = Qv_CharGraphicsManager::Current();
  return cam.Get() && chars && chars->shouldAllowRenderCharWeaponShadowMapping &&
         Qv_GraphicsSettingForPlayer::Device().graphicsDeviceType != "OpenGLES3";
}

void QvCharWeaponShadowMapRenderer::RenderShadowMap() {
  // The last map goes back before a new one is taken, and this also happens when the camera is
  // gone.
  ReleaseAllRT();
  engine::Camera* c = cam.Get();
  if (!c) return;
  // Only the depth is wanted: a depth-format texture keeps no colour pixels.
  RT = engine::RenderTexture::GetTemporary(kShadowMapSize, kShadowMapSize, 16, engine::RenderTextureFormat::Depth,
                                           engine::RenderTextureReadWrite::Linear, 1);
  RT->filterMode(engine::FilterMode::Bilinear);
  RT->wrapMode(engine::TextureWrapMode::Clamp);
  RT->name("QvShadowMap");
  c->targetTexture(RT);
  // The replacement shader stays set on the camera between renders, so an empty name has to clear
  // it explicitly.
  if (shadowReplacementShader.empty()) engine::CameraReplacementShader::ResetReplacementShader(*c);
  else engine::CameraReplacementShader::SetReplacementShader(*c, shadowReplacementShader, "RenderType");
  const Matrix m = LightClipMatrix(*c, isShadowMapSamplingDrawCallRenderingToRT,
                                   Qv_GraphicsSettingForPlayer::Device().graphicsDeviceType);
  // One vector per matrix row: each light-clip coordinate is the dot product of its row with the
  // world position, taken with w = 1.
  std::vector<engine::Vector4> rows;
  for (int r = 0; r < 4; ++r) rows.push_back({m[r * 4], m[r * 4 + 1], m[r * 4 + 2], m[r * 4 + 3]});
  engine::Shader::SetGlobalVectorArray("_GlobalShadowMap_WSToLightClipSpaceMatrix", rows);
  engine::Shader::SetGlobalTexture(kShadowMapTextureName, RT);
  engine::Shader::SetGlobalVector("_GlobalShadowMapColor", {shadowColor.r, shadowColor.g, shadowColor.b, shadowColor.a});
  engine::Shader::SetGlobalFloat("_GlobalShadowMapCloseFadeUsage", shadowFadeUsagePercentage);
  engine::Shader::SetGlobalVector("_GlobalShadowMapParam", {0.0001f, 20.0f, 0.0003f, 0.0f});
}

void QvCharWeaponShadowMapRenderer::OnEnable() {
  // A nonzero handle means the callback is already registered; a second one would render the map
  // setup twice per cull.
  if (preCullHandle_) return;
  // The callback captures a Ref instead of the bare pointer, so it can check that the component
  // still exists when it runs.
  engine::Ref<QvCharWeaponShadowMapRenderer> self(this);
  preCullHandle_ = engine::RenderPipeline::onPreCull().Add([self](engine::Camera* camera) {
    QvCharWeaponShadowMapRenderer* me = self.Get();
    // The event passes in the camera about to cull, and other cameras must not replace the map.
    if (me && camera && camera == me->cam.Get() && me->enabled()) me->RenderShadowMap();
  });
}

void QvCharWeaponShadowMapRenderer::Update() {
  if (!ShouldRun()) {
    DisableAndReleaseAll();
    return;
  }
  engine::Shader::EnableKeyword(globalShadowMapShaderKeyword);
  // The camera has to be enabled for its pre-cull event to come, and that event is what produces
  // the map.
  if (engine::Camera* c = cam.Get()) c->enabled(true);
}

void QvCharWeaponShadowMapRenderer::Unsubscribe() {
  if (preCullHandle_) engine::RenderPipeline::onPreCull().Remove(preCullHandle_);
  // Zero marks the component as unsubscribed, so OnDestroy can follow OnDisable without removing
  // the handle again, and OnEnable can subscribe anew.
  preCullHandle_ = 0;
}

void QvCharWeaponShadowMapRenderer::OnDisable() {
  Unsubscribe();
  DisableAndReleaseAll();
}

// After OnDisable both calls find nothing left to do. The keyword and the camera's enabled state
// are not touched here.
void QvCharWeaponShadowMapRenderer::OnDestroy() {
  Unsubscribe();
  ReleaseAllRT();
}
