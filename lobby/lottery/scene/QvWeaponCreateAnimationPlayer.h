#pragma once
// One weapon's reveal: the screen darkens with a burst that grows with the weapon's level, the
// weapon turns and slows, then slides aside while its card grows in beside it with the quality
// text, the name on its plate and, for the higher levels, scan lines, a star and a flare. The
// weapon draw's show runs it for each weapon it breaks out of its rock.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/CActionReader.h"
#include "engine/assets/AssetRef.h"
#include "engine/audio/AudioClip.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Event.h"
#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/loop/Coroutine.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"
#include "graphics/postprocess/QvCameraScissorRectMask.h"

namespace engine {
class GameObject;
class Transform;
class Image;
class Text;
class Tween;
class Camera;
}  // namespace engine
class CB_WeaponView;
class CWeaponDescription;
class CB_VictorySpawnShockWave;
class CB_VictorySpawnRadialBlur;
class CB_VictoryColorTintBrightnessVignetteCaller;
class CB_VictoryCameraShack;
class CUI_iPhoneX_SafeAreaHelper;
class CUI_SpriteAtlasCache;
namespace engine {
class ObjectTemplate;
}

// Shows its visual while the player holds a press on the card, once the card may be pressed.
class QvWeaponCreateAnimationPlayerCardClickDetector : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::GameObject> visual;
  // The card's press area: its object takes presses only while the card is showable.
  engine::Ref<engine::GameObject> boxCollider;
  bool isHolding = false;

  bool IsShowable() const { return isShowable; }
  void IsShowable(bool on) {
    isShowable = on;
    Apply();
  }
  void Awake() override;
  void Update() override { Apply(); }

 private:
  void Apply();
  bool isShowable = false;
};

// Fits the reveal camera to the screen's shape: taller screens see more around the weapon.
class QvWeaponCreateAnimationPlayerCameraAspectReactor : public engine::MonoBehaviour {
 public:
  static float OrthographicSize(float width, float height);
  void Start() override;
};

class QvWeaponCreateAnimationPlayer : public engine::MonoBehaviour {
 public:
  // How much stronger the screen effects of one burst are than their base settings.
  struct PopOutScales {
    float shockIntensity, shockDuration, shockSize;
    float blurDuration, blurIntensity;
    float cameraShake;
    float brightness;
  };
  // What a card step does, by the reveal that runs it.
  struct CardStepParams {
    EWeaponQuality quality = EWeaponQuality::PREFECT;
    int32_t level = 0;
    bool autoExit = false;
    float startSpeed = 1.0f;
    float extraWait = 0.0f;
    float minimumWait = 0.0f;
    float textLocalY = 0.0f;
    float nameDelay = 0.1f;
  };

  engine::Event<> OnFullyFinished, OnShowQuality, OnReadyToPlay;
  std::function<void()> OnDarkenFadeInFinished, OnDarkenStartFadeOut;

  engine::Ref<engine::GameObject> containerRoot;
  // The mask on the camera that draws the reveal; the weapon show turns that camera on for its run.
  engine::Ref<QvCameraScissorRectMask> scissorRectMask;
  engine::Ref<CWeaponDescription> weaponDescrition;
  engine::Ref<QvWeaponCreateAnimationPlayerCardClickDetector> cardClickDetector;
  engine::Coroutine lobbyCraftCoro;
  engine::Ref<engine::GameObject> weaponRoot, BGDarken, flareLoopVFXGO;
  std::vector<std::string> allWeaponPosID{"WeaponL", "WeaponR", "Weapon"};
  engine::Ref<engine::Transform> weaponViewGOLocalTransformParent, weaponViewGOLocalTransformParentForLobbyCraft,
      weaponViewGOLocalTransformParentForLobbyCraft_QualityPos;
  bool allowFrameBufferWrapperMSAA = true;
  // Fits the forge's panels to the screen's safe area; the forge reveal lowers its scissor camera
  // by how much of the screen the safe area takes. May be absent.
  engine::Ref<CUI_iPhoneX_SafeAreaHelper> iPhoneXSafeAreaHelper;
  engine::Ref<engine::Image> lobbyForgeWeaponBG;
  // The name and quality texts' height in a forge reveal, in the units of the scene that holds it.
  float lobbyTextLocalY = -0.8f;
  engine::Ref<engine::GameObject> hideQualityEffectRoot, inwardParticle;
  engine::Ref<engine::Transform> textBGRoot;
  engine::Ref<engine::Image> textDecoL, textDecoR, textBG;
  // The name plate's sprites, by name in `plateAtlas`: the decorations by quality level plus four
  // times the rarity level (the lottery's use the last row), the forge's backgrounds by quality
  // level and the lottery's by rarity level.
  std::string plateAtlas;
  std::vector<std::string> textDecoLRSharedAllRarityXQuality, textBGAllRarity, textBG2To5RarityForLotteryScene;
  engine::Ref<engine::GameObject> WhiteScanLineVFXGO, RainbowScanLineVFXGO, rainbowStarVFXGO, flareOnQualityVFXGO;
  engine::Ref<CB_WeaponView> weaponView, weaponViewRef;
  std::shared_ptr<engine::Tween> highestQualityDelayVFXSeq, inwardParticleTween, qualityTextAnim;
  engine::Ref<engine::Image> darken2DLayer;
  float darkenPercentageWhenShowWeapon = 0.6666f;
  engine::Ref<engine::GameObject> onShowWeaponParticle_5Star, onShowWeaponParticle_4Star, onShowWeaponParticle_3Star,
      onShowWeaponParticle_normal;
  engine::Ref<engine::Transform> weaponSpawnPos, weaponAndEffectRootTransform, weaponViewRootTransform,
      qualityTextAnimTransform, weaponNameTextAnimTransform;
  engine::Ref<engine::Text> qualityText, weaponNameText;
  // How far the weapon slides aside for its card, in the units of the scene that holds it.
  float weaponSlideAsideX = -6.0f;
  // The burst's screen effects, each scaled for one burst from its own settings.
  engine::Ref<CB_VictorySpawnShockWave> ShockWaveCaller;
  engine::Ref<CB_VictorySpawnRadialBlur> RadialBlurCaller;
  engine::Ref<CB_VictoryColorTintBrightnessVignetteCaller> BrightnessVignetteCaller;
  engine::Ref<CB_VictoryCameraShack> CameraShackCaller;
  std::optional<engine::Vector2> ShockWaveCallerOriginalSpawnPos;
  // The reveal's sound by level, and the weapon's model as loaded for this reveal.
  engine::AssetRef<engine::AudioClip> weaponGet, weaponGet4Star, weaponGet5Star;
  std::shared_ptr<engine::ObjectTemplate> loadedWeaponGORefForInstaniate;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(QvWeaponCreateAnimationPlayer, weaponGet),
                             CLIENT_FIELD(QvWeaponCreateAnimationPlayer, weaponGet4Star),
                             CLIENT_FIELD(QvWeaponCreateAnimationPlayer, weaponGet5Star),
                             CLIENT_FIELD(QvWeaponCreateAnimationPlayer, plateAtlas),
                             CLIENT_FIELD(QvWeaponCreateAnimationPlayer, textDecoLRSharedAllRarityXQuality),
                             CLIENT_FIELD(QvWeaponCreateAnimationPlayer, textBGAllRarity),
                             CLIENT_FIELD(QvWeaponCreateAnimationPlayer, textBG2To5RarityForLotteryScene)};
  }

  // The levels a rarity or a quality gives the effects.
  static int32_t RarityLevel02(int32_t rarity);
  static int32_t RarityLevel03(int32_t rarity);
  static int32_t QualityLevel02(EWeaponQuality q);
  static int32_t QualityLevel03(EWeaponQuality q);
  static engine::Color QualityColor(EWeaponQuality q);
  static std::vector<std::string> QualityTextId(EWeaponQuality q);
  static const char* RarityParticleName(int32_t level02);
  static const char* SoundName(int32_t level02);
  static PopOutScales PopOutScalesFor(int32_t tension, float cameraShakeReduction);
  // Where a spawned model stands in its tilt and how large it is, from its renderer's world
  // height and centre, its own world height and the reveal's scale factor: a plain mesh is fitted
  // to 30 units in height.
  struct ModelFit {
    engine::Vector3 localPosition;
    float localScale = 1.0f;
    float tiltX = 30.0f;
    float lineWidthFactor = 1.0f;
  };
  static ModelFit FitModel(bool plainMesh, float boundsHeight, float boundsCentreY, float instanceY, float s);
  static CardStepParams LotteryCardStep(int32_t level, float startSpeed);
  static CardStepParams LobbyCardStep(EWeaponQuality q, float startSpeed, float textLocalY);
  static const char* QualityParticleName(EWeaponQuality q);
  // The primary pointer went down in this frame: the mouse's left button or the first touch.
  static bool PointerWentDown();

  void Awake() override;
  void OnDestroy() override;

  engine::IEnumerator FullShowWeaponProcess(std::string actionId);
  // A forged weapon's reveal over the forge page: it stays until it is stopped from outside.
  void StartFullShowWeaponProcess_forCraftWeaponInLobby(std::string actionId, EWeaponQuality quality);
  void EarlyExitNow();
  bool FrameBufferMSAA() const { return msaa_; }
  // Frame-buffer multisampling forced on for the forge reveal's card step, and given back once.
  void FrameBufferMSAA(bool on);
  void SpawnPopOutVFX(int32_t tension, bool spawnPosForLobbyForge, float cameraShakeReduction);

  // What the current or last reveal showed, for tests and logs.
  const std::string& LastParticle() const { return lastParticle_; }
  const std::string& LastSound() const { return lastSound_; }
  const PopOutScales& LastBurst() const { return lastBurst_; }
  int32_t Bursts() const { return bursts_; }
  int32_t PlateDecorationSprite() const { return plateDeco_; }
  int32_t PlateBackgroundSprite() const { return plateBG_; }
  // The names of the plate's sprites this reveal put on its pieces ("" for none).
  const std::string& PlateDecorationName() const { return plateDecoName_; }
  const std::string& PlateBackgroundName() const { return plateBGName_; }
  // The card step is on screen and a press would end it.
  bool IsWaitingForTap() const { return waitingForTap_; }
  bool InCardStep() const { return inCardStep_; }
  engine::GameObject* WhiteScanLine() const { return whiteScanLine_.Get(); }
  engine::GameObject* RainbowScanLine() const { return rainbowScanLine_.Get(); }
  engine::GameObject* RainbowStar() const { return rainbowStar_.Get(); }

 private:
  engine::IEnumerator FullShowWeaponProcess_forCraftWeaponInLobby(std::string actionId, EWeaponQuality quality);
  void Flash(engine::Color from, engine::Color to, float duration);
  engine::IEnumerator runDarkenFadeInOutOnce(float from, float to, float duration);
  engine::IEnumerator loadWeaponPrefab(std::string actionId);
  engine::IEnumerator spawnWeaponGO(std::string actionId, float s, bool lobby);
  void SetUpModel(bool lobby);
  void PlaySound(int32_t level);
  engine::IEnumerator extraWeaponViewAnimation(std::string actionId, CardStepParams p, engine::Transform* cardParent,
                                               engine::Transform* flareParent);
  void RunFlare(engine::Transform* flareParent);
  engine::GameObject* CardEffect(const engine::Ref<engine::GameObject>& tpl, engine::Transform* cardParent,
                                 engine::Vector3 scale);
  void ShowParticle(const std::string& name);
  // Puts the plate's sprites of this reveal on its pieces: the decoration and background at
  // those indices of their lists; an index past a list leaves the piece as it is.
  void ApplyPlateSprites(const std::vector<std::string>& backgrounds);
  engine::IEnumerator RotateModel(float startSpeed);
  void ApplySafeAreaToScissorCamera();
  void HideParticles();
  void ClearCard();
  void BindViews();

  std::string lastParticle_, lastSound_;
  PopOutScales lastBurst_{};
  int32_t bursts_ = 0;
  int32_t plateDeco_ = -1, plateBG_ = -1;
  bool waitingForTap_ = false, inCardStep_ = false, msaa_ = false, lobbyCraftStarted_ = false;
  engine::Ref<engine::GameObject> whiteScanLine_, rainbowScanLine_, rainbowStar_;
  std::vector<std::shared_ptr<engine::Tween>> cardTweens_;
  engine::Vector3 restPosition_{0.0f, 0.0f, 0.0f};
  engine::Color lobbyBGColour_{1.0f, 1.0f, 1.0f, 1.0f};
  engine::Color plateColours_[3] = {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}};
  std::shared_ptr<CUI_SpriteAtlasCache> plateSprites_;
  std::string plateDecoName_, plateBGName_;
  engine::Coroutine modelTurn_;
  engine::Ref<CUI_iPhoneX_SafeAreaHelper> safeAreaSubscribed_;
  int safeAreaHandler_ = 0;
};
