#pragma once
// The unit 3D viewer: the unit's model on a small stage of its own. The model pops in, turns by
// itself a while after the player lets go and follows the player's drag; its head and eyes turn
// to the viewer's camera; its weapons are dithered where they would hide the face; a tap plays a
// voice line with its subtitle and a talking face, and tells the viewer's listeners. While the
// viewer is enabled it raises the render quality (multisampling, anisotropic filtering, unlimited
// skin weights, the character shaders' texture bias) and puts every setting back when disabled
// or destroyed.
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "assets/loading/CPerSceneCacheQueueHelper.h"
#include "battle/units/CB_UnitSpawner.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSourceComponent.h"
#include "engine/base/Event.h"
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/object/GameObject.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Renderer.h"
#include "engine/ui/EventInterfaces.h"
#include "player/CPlayerInfo_CUnitInventory.h"

class CB_UnitData;
class CB_UnitSoundboard;
class CB_UnitViewRef;
class CUI_Dialog;
class CUI_DialogRenderer;
namespace engine {
class Camera;
class GameObject;
class RawImage;
class RenderTexture;
class Texture2D;
class Transform;
}  // namespace engine

class CL_UnitDetail_3DController : public engine::MonoBehaviour,
                                   public engine::IPointerDownHandler,
                                   public engine::IDragHandler,
                                   public engine::IPointerUpHandler {
 public:
  // The face animation's trigger while a line plays.
  static constexpr const char* kTalkTrigger = "Talk";
  static constexpr float kDamagedSeconds = 1.5f;
  // A release this soon after the press, the pointer moved less than kTapPixels, is a tap.
  static constexpr float kTapSeconds = 0.2f;
  static constexpr float kTapPixels = 50.0f;
  // No release counts during this time after the viewer is enabled.
  static constexpr float kIgnoreReleaseAfterEnable = 0.6f;
  // The model turns by itself this long after the player let go.
  static constexpr float kIdleBeforeTurning = 3.0f;
  static constexpr float kPopInSeconds = 0.125f;
  static constexpr float kFlashSeconds = 0.35f;

  // Raised on a tap of the model.
  engine::Event<> OnClicked;
  // The speech bubble's renderer as the page template holds it. The first set-up that may play
  // voices (allowPlayCV) makes the viewer's own copy of it, whose bubble shows the subtitle of each
  // line; without the template, or while voices are off, lines play without a bubble.
  engine::Ref<CUI_DialogRenderer> dialogRendererPrefab;
  engine::Ref<CUI_DialogRenderer> spawnedDialogRenderer;
  // The viewer's own voice channel, placed by the page template: a new line cuts the viewer's
  // line in progress and nothing else that speaks. It sends to the mixer's voice group, so the
  // player's voice volume holds for it.
  engine::Ref<engine::AudioSourceComponent> playCVAudioSource;
  // The parent of the model (this object when unset): its rotation turns the model.
  engine::Ref<engine::Transform> spawnParent;
  engine::Ref<engine::Transform> cameraFocusPos;
  engine::Ref<engine::Camera> renderCamera;
  engine::Ref<engine::GameObject> WorldZeroObject;
  // A page whose stage is drawn apart from its UI: the root of the model, its stage and the
  // camera, taken out of the page and placed away from it (shown and hidden with the viewer),
  // and the image that shows what renderCamera draws.
  engine::Ref<engine::Transform> worldRoot;
  engine::Ref<engine::RawImage> ViewImage;
  int32_t targetLayer = 0;
  float tex2DBiasValue = 0.0f;
  bool allowFrameBufferMSAA = true;
  float RenderMaxHeight = 0.85f;
  float weaponBlackFaceDitherRadiusMultiplier = 1.0f;
  float cameraRotateAroundDegree = 0.0f;
  float cameraLookDownAngle = 6.0f;
  float cameraDistanceToFocusPoint = 1.8f;
  float charPrefabSelfRotationDegreePerSecond = 45.0f;
  bool allowPlayCV = false;
  bool shouldRescaleByBound = true;
  bool shouldEnableCharEyeLookAtCamera = true;
  bool lateUpdate = false;
  // The spawner of the model shown or loading, and the load of its voices.
  std::shared_ptr<CB_UnitSpawner> unitSpawner;
  std::shared_ptr<CPerSceneCacheQueueHelper<CB_UnitSoundboard>> sbloader;

  static constexpr auto Fields() {
    using C = CL_UnitDetail_3DController;
    return record::FieldList{CLIENT_FIELD(C, spawnParent),        CLIENT_FIELD(C, cameraFocusPos),
                             CLIENT_FIELD(C, renderCamera),       CLIENT_FIELD(C, WorldZeroObject),
                             CLIENT_FIELD(C, worldRoot),          CLIENT_FIELD(C, ViewImage),
                             CLIENT_FIELD(C, targetLayer),        CLIENT_FIELD(C, cameraRotateAroundDegree),
                             CLIENT_FIELD(C, cameraLookDownAngle),
                             CLIENT_FIELD(C, cameraDistanceToFocusPoint),
                             CLIENT_FIELD(C, charPrefabSelfRotationDegreePerSecond),
                             CLIENT_FIELD(C, dialogRendererPrefab), CLIENT_FIELD(C, playCVAudioSource),
                             CLIENT_FIELD(C, allowPlayCV),
                             CLIENT_FIELD(C, tex2DBiasValue),     CLIENT_FIELD(C, allowFrameBufferMSAA),
                             CLIENT_FIELD(C, RenderMaxHeight),    CLIENT_FIELD(C, weaponBlackFaceDitherRadiusMultiplier),
                             CLIENT_FIELD(C, shouldRescaleByBound), CLIENT_FIELD(C, shouldEnableCharEyeLookAtCamera)};
  }

  // Spawns the unit's model under spawnParent (replacing the one shown) and loads its sound
  // board; without unit data, or a unit without its asset record, it ends at once and the model
  // on the stage stays.
  engine::IEnumerator SetUp(std::shared_ptr<CB_UnitData> unitData, std::shared_ptr<CPlayerInfo::CUnitInventory::Unit> invUnit);
  // The empty stage: the model goes, the camera keeps running.
  engine::IEnumerator SetUp();
  // A random clip of the id (not the last one played when another exists) with its subtitle,
  // the talking face and the eyes on the camera; only a log line when something is missing.
  void playCVAndReact(const std::string& voiceId);
  // The same for one given clip (a line chosen from the voice list).
  void playCVAndReact(const std::shared_ptr<const engine::AudioClip>& clip);
  void stopCVAndReact();
  // The automatic turning waits again from now.
  void KeepCharNotRotateForAMoment() { unHoldingTimeSinceLastMouseUp = 0.0f; }
  void SetAllToWorldSpaceCenter();

  // The hurt face of a refused or failed raise for kDamagedSeconds, automatic eye blinks off
  // meanwhile; a new call starts the time again. Without a model only a log line.
  void ShowDamagedFace();
  // The face shown in place of the animated one ("Damaged"), empty when none.
  const std::string& FaceOverride() const { return faceOverride_; }
  bool AutoEyeBlink() const { return faceOverride_.empty(); }

  CB_UnitViewRef* UnitView() const;
  // The bubble of the viewer's renderer copy; none before that copy is made.
  CUI_Dialog* Bubble() const;
  const std::shared_ptr<const engine::AudioClip>& PlayingClip() const { return playingClip_; }
  const std::string& lastUnitId() const { return lastUnitId_; }
  bool lastLoadingResult() const { return lastLoadingResult_; }
  // What the last model was asked of the spawner with (its layer, lighting, outline and quality).
  const CB_UnitSpawner::SpawnParam& LastSpawnParam() const { return lastSpawnParam_; }

  void OnPointerDown(engine::PointerEventData& eventData) override;
  void OnDrag(engine::PointerEventData& eventData) override;
  void OnPointerUp(engine::PointerEventData& eventData) override;

  // The rotation the drag adds, the idle time and the time spent turning by itself.
  float extraRot = 0.0f;
  float unHoldingTimeSinceLastMouseUp = std::numeric_limits<float>::infinity();
  float rotateTimeSum = 0.0f;
  bool isHolding = false;

  // The model's scale factor that keeps its top (in world units, at y scale 1) at maxHeight.
  static float BoundRescale(float top, float yScale, float maxHeight);
  // The highest point of a model in its own space: its unit view's main renderer's box, or the
  // highest box over all its renderers without one; 0 when it has no renderer with a box.
  static float ModelTop(engine::GameObject* model);
  static bool IsTap(float heldSeconds, float movedPixels) { return heldSeconds <= kTapSeconds && movedPixels < kTapPixels; }
  // The share of the eyes' turn to the camera for a head-to-camera dot product d.
  static float EyeShare(float d, float mustLookRemain, float t);
  // Where the model and the effects on it go: spawnParent, else the viewer itself.
  engine::Transform* SpawnParent();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void LateUpdate() override;

 private:
  // The line on the viewer's channel with its bubble, mouth and look; false when the channel is
  // missing or holds no clip.
  bool Speak(const std::shared_ptr<const engine::AudioClip>& clip);
  void PlaceWorld();
  void EnsureViewTarget();
  void ReleaseViewTarget();
  void ForceQuality();
  void RestoreQuality();
  void HeadAndEyes();
  void Dithering();
  engine::IEnumerator PopIn(engine::Ref<engine::GameObject> model, engine::Vector3 scale, engine::Ref<engine::Renderer> body,
                            engine::Ref<engine::GameObject> weapon);
  // The model's own scale, brought down so its top stays below RenderMaxHeight.
  engine::Vector3 FittedScale(engine::GameObject* model, engine::Vector3 ownScale) const;
  static void ShowBodyAndWeapon(const engine::Ref<engine::Renderer>& body, const engine::Ref<engine::GameObject>& weapon);
  engine::IEnumerator ResetFaceLater(int32_t generation);
  // The stage at rest: world origin, the camera on the viewer's layer, no turn, no idle time yet.
  void ResetStage();

  std::shared_ptr<CB_UnitData> unitData_;
  std::shared_ptr<CPlayerInfo::CUnitInventory::Unit> invUnit_;
  engine::Ref<CB_UnitViewRef> unitView_;
  engine::Ref<engine::Transform> head_;
  std::shared_ptr<CB_UnitSoundboard> soundboard_;
  std::shared_ptr<const engine::AudioClip> playingClip_, lastPlayedAudioClip_;
  std::string faceOverride_;
  std::string lastUnitId_;
  bool lastLoadingResult_ = false;
  CB_UnitSpawner::SpawnParam lastSpawnParam_;
  int32_t faceGeneration_ = 0;
  int32_t setUpGeneration_ = 0;
  float originalExtraRot_ = 0.0f;
  engine::Vector2 originalMousePos_;
  float lastMouseDownTime_ = 0.0f;
  float enableTime_ = -1.0f;
  float mustLookAtCamRemainDuration_ = 0.0f;
  // The quality settings to put back, while the viewer holds them raised.
  bool worldPlaced_ = false;
  std::shared_ptr<engine::RenderTexture> viewTarget_;
  std::shared_ptr<engine::Texture2D> viewPicture_;
  int32_t postRenderHandle_ = 0;
  bool qualityForced_ = false;
  engine::QualitySettings::AnisotropicFiltering originalAnisotropic_ = engine::QualitySettings::AnisotropicFiltering::Enable;
  engine::QualitySettings::SkinWeights originalSkinWeights_ = engine::QualitySettings::SkinWeights::FourBones;
};
