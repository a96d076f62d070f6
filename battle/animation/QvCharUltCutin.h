#pragma once
// The 2D cut-in of an ultimate skill: a step of the skill's sequence blurs the battle, shows the
// acting unit's full picture with the skill's cut-in name on a cut-in template with its own
// camera, and then hands over to the camera cut-in cinematic ("CAMERA_CUTIN_ANIM_START") or, when
// the player switched cinematics off and the skill allows it, announces "START" and gives the
// battle view back. The preview driver replays a cut-in in a loop for authoring.
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "battle/animation/CB_AnimationSequence_Effect.h"
#include "engine/anim/Animator.h"
#include "engine/base/Event.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Text.h"
#include "graphics/vfx/QvMaterialLook.h"

class QvCharUlt2DHeadCutInPrefabController : public engine::MonoBehaviour {
 public:
  engine::Event<> OnFinish;
  float duration = 1.0f;
  engine::Ref<engine::Animator> animator;
  engine::Ref<engine::GameObject> visual;
  engine::Ref<engine::SpriteRenderer> charRenderer, shadowRenderer;
  engine::Ref<engine::Text> charSkillText;
  engine::Ref<engine::Transform> charSpriteLocalTransformEdit;
  engine::Ref<engine::Transform> leftArrow;
  engine::Ref<engine::Camera> cam;
  engine::Ref<engine::Transform> textScaleRoot;
  std::string redBG, redFlareLine, redArrow;
  std::vector<engine::Ref<engine::SpriteRenderer>> redBGAssignList, redFlareLineAssignList, redArrowAssignList;
  QvMaterialLook blueTextMeshMat, redTextMeshMat;
  engine::Ref<engine::Renderer> textMeshRenderer;

  // The widest name shown at full size, in world units.
  static constexpr float kMaxNameWidth = 1200.0f;
  // The orthographic size that keeps the cut-in's width on a screen of that aspect.
  static float OrthographicSizeFor(float screenAspect);

  void Init(std::shared_ptr<const engine::Sprite> picture, const std::string& name, bool isEnemy,
            engine::Vector3 relativePosition, engine::Vector3 relativeEulerAngles, engine::Vector3 relativeScale);
  void StartNow();
  static float FindTextMeshWidth(engine::Text* text);
  void FullEnable();
  void FullDisable();
  void PreloadAllAssetsToMemory();
  bool Playing() const { return playing_; }

  static constexpr auto Fields() {
    using C = QvCharUlt2DHeadCutInPrefabController;
    return record::FieldList{CLIENT_FIELD(C, duration),
                      CLIENT_FIELD(C, animator),
                      CLIENT_FIELD(C, visual),
                      CLIENT_FIELD(C, charRenderer),
                      CLIENT_FIELD(C, shadowRenderer),
                      CLIENT_FIELD(C, charSkillText),
                      CLIENT_FIELD(C, charSpriteLocalTransformEdit),
                      CLIENT_FIELD(C, leftArrow),
                      CLIENT_FIELD(C, cam),
                      CLIENT_FIELD(C, textScaleRoot),
                      CLIENT_FIELD(C, redBG),
                      CLIENT_FIELD(C, redFlareLine),
                      CLIENT_FIELD(C, redArrow),
                      CLIENT_FIELD(C, redBGAssignList),
                      CLIENT_FIELD(C, redFlareLineAssignList),
                      CLIENT_FIELD(C, redArrowAssignList),
                      CLIENT_FIELD(C, blueTextMeshMat),
                      CLIENT_FIELD(C, redTextMeshMat),
                      CLIENT_FIELD(C, textMeshRenderer)};
  }

 protected:
  void Awake() override { FullDisable(); }

 private:
  static engine::IEnumerator Play(engine::Ref<QvCharUlt2DHeadCutInPrefabController> self);
  bool playing_ = false;
};

class QvCharUltCutinSeqStarter : public CB_AnimationSequence_EffectBase {
 public:
  enum class ECutinNameMode : int32_t { FIRST_SKILL = 0, CURRENT_ACTION = 1, LOCALIZATION_IDS = 2 };
  struct CCutinData {
    ECutinNameMode CutinNameMode = ECutinNameMode::FIRST_SKILL;
    std::vector<std::string> CutinNameLocalizationIds;
  };
  static constexpr const char* ULT_VOICE = "Char Ultimate";
  static constexpr const char* CUTIN_POINT = "BattleUltCutInTransform";

  bool play2DCutin = true;
  engine::AssetRef<engine::ObjectTemplate> charUlt2DHeadCutinPrefabController;
  engine::Ref<QvCharUlt2DHeadCutInPrefabController> charUlt2DHeadPrefab;
  engine::Ref<engine::GameObject> preloadCharUlt2DHeadPrefabGO;

  engine::IEnumerator Run(const CB_DriverPtr& driver) override;
  void PreloadAllAssetsToMemory() override;
  void CleanUpEverythingSpawnedInPreloadPhase() override;
  void DestroyAllAsset();

  // The cut-in name the parameters ask for.
  static std::string CutinName(const CCutinData& data, const CB_DriverPtr& driver);
  static CCutinData ReadCutinData(const CSON& param);
  // Whether the camera cinematic follows: forced when the skill does not allow skipping it.
  static bool PlaysCinematic(const CSON& param);

  static constexpr auto Fields() {
    using S = QvCharUltCutinSeqStarter;
    return record::FieldList{CLIENT_FIELD(S, m_seqence), CLIENT_FIELD(S, play2DCutin),
                      CLIENT_FIELD(S, charUlt2DHeadCutinPrefabController)};
  }

 private:
  static engine::IEnumerator RunImpl(engine::Ref<QvCharUltCutinSeqStarter> self, CB_DriverPtr driver);
};
CLIENT_ENUM(QvCharUltCutinSeqStarter::ECutinNameMode, FIRST_SKILL, CURRENT_ACTION, LOCALIZATION_IDS);

// Authoring: replays the cut-in on its template every waitTime seconds.
class QvCharUlt2DHeadCutInPrefabController_SetSpriteAssetDriver : public engine::MonoBehaviour {
 public:
  float waitTime = 1.0f;
  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(QvCharUlt2DHeadCutInPrefabController_SetSpriteAssetDriver, waitTime)};
  }

 protected:
  void Start() override;
};

// Authoring tools with no behaviour in the game.
class Qv_SaveCurrentTransformToSpriteAssetButton : public engine::MonoBehaviour {
 public:
  static constexpr auto Fields() { return record::FieldList{}; }
};
class QvCharUlt2DHeadCutInPrefab_SaveCurrentToSpriteAssetButton : public Qv_SaveCurrentTransformToSpriteAssetButton {};
