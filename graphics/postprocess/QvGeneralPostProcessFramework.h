#pragma once
// The post-process framework on the main 3D camera. Each frame it decides whether the scene goes
// through post-processing: then the camera draws into a main texture (never taller than 80 % of
// the screen), which is composed onto the screen through the post-process material; otherwise the
// camera draws straight to the screen. It also hands the frozen frame to the pause blur.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture2D.h"
#include "graphics/postprocess/QvPostProcessMaterial.h"

namespace engine {
class Camera;
}  // namespace engine

class QvPostProcessScreenMesh;
class QvTKPostProcessMaterialControl;

class QvGeneralPostProcessFramework : public engine::MonoBehaviour {
 public:
  // The samples wanted for the main texture (the engine's quality setting's, or a fixed count).
  enum class RTAA : int32_t { useQualitySetting = -1, x1 = 1, x2 = 2, x4 = 4, x8 = 8 };
  // Set by the multisampling manager.
  RTAA RenderTextureAntiAliasing = RTAA::useQualitySetting;
  bool is3DRenderingPausing = false;
  bool shouldPauseSelfCameraAfterOnPostRender = false;
  bool forceThisFramePostProcess = false;
  bool togglePostProcess = true;
  // Handed to the floor reflection with its depth pre-pass of the 2D interface's area.
  engine::Ref<engine::Camera> camera2DUIClone;
  std::string ZPrePass_DepthOnly_ReplacementShader;
  bool shouldClearNativeFrameBufferBeforeDraw = true;
  float mainRTScale = 1.0f;
  int32_t mainRTHeight = 0;
  bool allowFinalBlitUseMxNPlane = true;
  // Switches the graphics settings and the graphics debugger set: the copy of the main texture
  // (below) and when its reading pass draws, and whether the main texture's depth is dropped
  // once the camera drew (nothing reads it later).
  bool allowRelyMainRTRendering = true;
  bool fastIgnoreDepthRenderLast = true;
  bool allRenderTexturesDiscardDepthWhenFinished = true;
  bool useCustomBlitMethod = false;
  bool drawPostProcessInHalfResBufferFirst = false;
  // The main texture's copy, relative to its size, and whether the copy keeps 32-bit colour.
  // While a visible object reads the picture behind it (a heat haze), the copy is made after the
  // camera drew, published as the global texture `mainRTCopyGlobalTexName` with the keyword
  // "MainRTCopyExist", and `relyMainRTCopyCamera` (kept off: drawn only here) draws those objects
  // over the main texture, or over the screen after the composition when
  // `fastIgnoreDepthRenderLast` is set.
  float mainRTCopyScale = 0.5f;
  engine::Ref<engine::Camera> relyMainRTCopyCamera;
  std::string mainRTCopyGlobalTexName = "_QvScreenTexture";
  bool useRGBA32RT = false;
  // Prefer floating colour for the copy, where the device draws it.
  bool debugForceMainRTHDR = false;
  // The material the composition draws with (none: a plain copy).
  std::shared_ptr<engine::Material> compositionMaterial;

  // The main texture's size on a screen of that size: h = mainRTHeight, or the integer part of
  // 16/9 ÷ aspect × mainRTHeight on a screen narrower than 16:9; at most the floor of 80 % of the
  // screen height; w = integer part of aspect × h.
  static std::pair<int32_t, int32_t> MainRTSize(int32_t screenWidth, int32_t screenHeight, int32_t mainRTHeight);

  // True when the scene goes through post-processing this frame: always while multisampling is
  // on (its samples live in the main texture), else when allowed and an effect or the glow needs
  // it, or when forced for this frame.
  bool shouldTogglePostProcess() const;
  // Whether this frame's picture is copied for the effects that sample the screen: allowed, and a
  // visible renderer relies on the copy.
  bool isRelyMainRTRenderingNeeded() const;
  // The keyword that says the copy of this frame's picture exists.
  static constexpr const char* kMainRTCopyExistKeyword = "MainRTCopyExist";
  // The colour format of the copy: floating colour under debugForceMainRTHDR where the device
  // draws it; else 32-bit colour when useRGBA32RT is set or on an emulator; else 16-bit colour
  // where the device draws it (asked once); else the device's default.
  engine::RenderTextureFormat tryRGB565();
  std::optional<bool> IsRTSupportRGB565() const { return _isRTSupportRGB565; }
  // The engine quality setting's samples a pixel, no samples read as one.
  static int32_t convertQualitySettingAAToRTAA();
  // A temporary of this frame as described, each side below 5 made 4, released with
  // ReleaseAllGetTempRT.
  engine::RenderTexture* GetTempRT(int32_t width, int32_t height, int32_t depth = 0,
                                   engine::RenderTextureFormat format = engine::RenderTextureFormat::Default,
                                   engine::RenderTextureReadWrite readWrite = engine::RenderTextureReadWrite::Default,
                                   int32_t antiAliasing = 1,
                                   engine::RenderTextureMemoryless memoryless = engine::RenderTextureMemoryless::None);
  // Drops a texture's colour and depth (the device need not keep them); the texture is returned.
  static engine::RenderTexture* discardRTContent(engine::RenderTexture* rt);
  void ReleaseAllGetTempRT();
  void ReleaseSingleGetTempRT(engine::RenderTexture* rt);
  size_t tempRTCount() const { return getTempRTListForReleaseAllAtOnce.size(); }
  engine::RenderTexture* MainRT() const { return mainRT; }
  // This frame's copy of the main texture, between the camera's drawing and the end of the frame.
  engine::RenderTexture* MainRTCopy() const { return mainRTCopy; }
  engine::Camera* Cam();
  // The composition's material and screen mesh on this object, found on first use (again after
  // the found one went). Without a material nothing needs post-processing and no glow is added.
  QvPostProcessMaterial* PostProcessMaterialScript() const;
  QvPostProcessScreenMesh* PostProcessScreenMeshScript();
  void SetDisable(bool input) { enabled(!input); }

  // The software pass that stretches the part of the main texture the cameras drew into under
  // dynamic resolution ("_UVScale" xy) over the whole target.
  static constexpr const char* kDynamicResolutionComposeShader = "Hidden/QvDynamicResolutionCompose";
  static engine::Material& DynamicResolutionComposeMaterial();

  // The pause blur's restore: the camera draws again and the blur begins its fade.
  void EndPauseAndUnBlurImmdiately_fromCameraPauseBlurRendererOnly();

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(QvGeneralPostProcessFramework, togglePostProcess),
                                     CLIENT_FIELD(QvGeneralPostProcessFramework, mainRTHeight),
                                     CLIENT_FIELD(QvGeneralPostProcessFramework, mainRTScale),
                                     CLIENT_FIELD(QvGeneralPostProcessFramework, drawPostProcessInHalfResBufferFirst),
                                     CLIENT_FIELD(QvGeneralPostProcessFramework, relyMainRTCopyCamera),
                                     CLIENT_FIELD(QvGeneralPostProcessFramework, camera2DUIClone),
                                     CLIENT_FIELD(QvGeneralPostProcessFramework, ZPrePass_DepthOnly_ReplacementShader),
                                     CLIENT_FIELD(QvGeneralPostProcessFramework, mainRTCopyScale)};
  }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void BeforeCull();
  void AfterRender();
  void Compose(engine::RenderTexture* target);
  // The copy-reading camera draws into the target (null: the screen); the copy is released.
  void RenderRelyCameraAndReleaseCopy(engine::RenderTexture* target);

  engine::RenderTexture* mainRT = nullptr;
  engine::RenderTexture* mainRTCopy = nullptr;
  bool postProcessThisFrame_ = false;
  std::vector<engine::RenderTexture*> getTempRTListForReleaseAllAtOnce;
  std::optional<bool> _isRTSupportRGB565;
  // The material as the effects' control, whose software pass composes the picture; null when the
  // object's material is of another kind.
  QvTKPostProcessMaterialControl* MaterialControl() const;

  mutable engine::Ref<QvPostProcessMaterial> _postProcessMaterialScript;
  engine::Ref<QvPostProcessScreenMesh> _postProcessScreenMeshScript;
  int preCullHandler_ = 0;
  int postRenderHandler_ = 0;
};

// The mesh the composition draws over the screen: made on first use and filled by the kind of
// mesh, beside the minimum quad over −1..1 (four corners, two triangles); both are dropped when
// the component is switched off.
class QvPostProcessScreenMesh : public engine::MonoBehaviour {
 public:
  QvPostProcessScreenMesh() = default;
  // A copy makes its meshes again when they are first read.
  QvPostProcessScreenMesh(const QvPostProcessScreenMesh& other) : engine::MonoBehaviour(other) {}
  QvPostProcessScreenMesh& operator=(const QvPostProcessScreenMesh&) = delete;
  const engine::Mesh& Mesh();
  const engine::Mesh& MinimumMesh();
  bool HasMeshes() const { return _mesh || _minimumMesh; }

 protected:
  void OnDisable() override;
  // Fills the mesh (made empty before the first call).
  virtual void updateMesh(engine::Mesh& mesh) = 0;
  // True when the mesh no longer matches the component's settings (refilled at the next read).
  virtual bool isMeshOutdated() const { return false; }

 private:
  std::unique_ptr<engine::Mesh> _mesh;
  std::unique_ptr<engine::Mesh> _minimumMesh;
};

// The composition's displaced plane: width × height vertices over −1..1, rebuilt when its size
// changes.
class QvPostProcessScreenAlignedPlane : public QvPostProcessScreenMesh {
 public:
  int32_t width = 80;
  int32_t height = 45;
  static void BuildPlane(engine::Mesh& mesh, int32_t width, int32_t height);

 protected:
  void updateMesh(engine::Mesh& mesh) override;
  bool isMeshOutdated() const override { return width != previousWidth || height != previousHeight; }

 private:
  int32_t previousWidth = -1;
  int32_t previousHeight = -1;
};
