#pragma once
// Steps that change how the acting unit's model is drawn while an action or a buff plays: an extra
// material drawn over the model that fades in at attach and out at detach, fading after-image
// copies of the model, hiding the model or freezing its spring bones for some seconds, and a grey
// tint for the life of a buff. Each acts on the unit after the action (the driver's UnitAfter)
// through the model's view reference.
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "battle/animation/CB_AnimationSequence_Effect.h"
#include "graphics/characters/CB_HierarchyHelper.h"
#include "engine/anim/Gradient.h"
#include "graphics/characters/SpringManager.h"
#include "graphics/vfx/QvCommandBufferAdditionalRender.h"
#include "graphics/vfx/QvMaterialLook.h"

class CB_UnitViewRef;
class CB_UnitView;
class CB_AnimationHelper;
class CB_Weapon;
namespace engine {
class Material;
class Renderer;
}  // namespace engine

// The view reference of the unit's model, or null.
CB_UnitViewRef* ViewRefOfUnit(const std::shared_ptr<CB_UnitObject>& unit);

// What the copies of unit models need: the model's stripping for an after-image and its weapon.
struct QvIllusionShadowMeshUtil {
  // On a copy of a unit model: the animator, animation helper, graphics controller and spring
  // manager off, and every child of the reference off but the renderer's own object.
  static void DisableAllUselessComponentAndGameObjects(CB_UnitViewRef* reference);
  // The object at the part Mesh_Root, else Weapon_L, else Weapon_R of the reference's animation
  // helper, looked up inside the reference's own tree; null when there is none.
  static engine::GameObject* GetWeaponGO(CB_UnitViewRef* reference);
  // Every material slot of the renderer becomes the material (the engine's renderers hold one).
  static void changeRendererMaterialListToTargetMat(engine::Renderer* renderer, const std::shared_ptr<engine::Material>& material);
  // The weapon attached at the part, drawn with the material; null without an attachment there.
  // An attachment that is no weapon has its weapon graphics switched off (switch effects stopped).
  static CB_Weapon* changeAttachmentToTargetMaterial(CB_AnimationHelper* helper, CB_HierarchyHelper::Part part,
                                                     const std::shared_ptr<engine::Material>& material);
};

class CB_AnimationSequence_CharBuffCommandBufferAdditionalRender : public CB_AnimationSequence_EffectBase {
 public:
  enum class FadeMode : int32_t { FadeInOnly = 0, FadeOutOnly = 1, FadeInOut = 2 };
  struct MaterialAnimationDefine {
    FadeMode fadeMode = FadeMode::FadeInOnly;
    std::string material_TargetFloatPropertyName = "_Fade";
    float floatPropertyMultiplier = 1.0f;
    std::vector<CB_CurveKey> materialFadeInAnimationCurve{{0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}};
    std::vector<CB_CurveKey> materialFadeOutAnimationCurve{{0.0f, 1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}};
    std::string material_TargetColorPropertyName = "_Color";
    engine::Gradient fadeInColorAnimation;
    engine::Gradient fadeOutColorAnimation;
    void FadeInMaterial(engine::Material& material, float t) const;
    void FadeOutMaterial(engine::Material& material, float t) const;
    static constexpr auto Fields() {
      using D = MaterialAnimationDefine;
      return record::FieldList{CLIENT_FIELD(D, fadeMode),
                        CLIENT_FIELD(D, material_TargetFloatPropertyName),
                        CLIENT_FIELD(D, floatPropertyMultiplier),
                        CLIENT_FIELD(D, materialFadeInAnimationCurve),
                        CLIENT_FIELD(D, materialFadeOutAnimationCurve),
                        CLIENT_FIELD(D, material_TargetColorPropertyName),
                        CLIENT_FIELD(D, fadeInColorAnimation),
                        CLIENT_FIELD(D, fadeOutColorAnimation)};
    }
  };

  QvMaterialLook commandBufferMaterial;
  bool renderAllSubMeshs = false;
  engine::Ref<CB_AnimationSequence> onDetachSeq;
  float materialFadeInDuration = 0.5f;
  float materialFadeOutDuration = 0.5f;
  bool shouldOverrideRenderTiming = true;
  QvCommandBufferAdditionalRender::CameraEvent renderTiming = QvCommandBufferAdditionalRender::CameraEvent::AfterForwardAlpha;
  bool shouldDisableOriginalRendering = false;
  std::vector<MaterialAnimationDefine> materialAnimationDefineList;
  QvCommandBufferAdditionalRender::RecordPtr newAdditionalRender;

  // The working copy of the material, made on first read; null (logged) without one.
  std::shared_ptr<engine::Material> commandBufferMaterialClone();
  void startCommandBufferAnimation(engine::Renderer* renderer, CB_UnitViewRef* reference);
  void fadeInAllMaterialPropertyDefined(float t);
  void fadeOutAllMaterialPropertyDefined(float t);
  void CleanUp();

  engine::IEnumerator Run(const CB_DriverPtr& driver) override;
  void PreloadAllAssetsToMemory() override;
  void CleanUpEverythingSpawnedInPreloadPhase() override {}

  static constexpr auto Fields() {
    using S = CB_AnimationSequence_CharBuffCommandBufferAdditionalRender;
    return record::FieldList{CLIENT_FIELD(S, m_seqence),
                      CLIENT_FIELD(S, commandBufferMaterial),
                      CLIENT_FIELD(S, renderAllSubMeshs),
                      CLIENT_FIELD(S, onDetachSeq),
                      CLIENT_FIELD(S, materialFadeInDuration),
                      CLIENT_FIELD(S, materialFadeOutDuration),
                      CLIENT_FIELD(S, shouldOverrideRenderTiming),
                      CLIENT_FIELD(S, renderTiming),
                      CLIENT_FIELD(S, shouldDisableOriginalRendering),
                      CLIENT_FIELD(S, materialAnimationDefineList)};
  }

 protected:
  void OnEnable() override;
  void OnDisable() override { CleanUp(); }
  void OnDestroy() override { CleanUp(); }

 private:
  using Self = engine::Ref<CB_AnimationSequence_CharBuffCommandBufferAdditionalRender>;
  static engine::IEnumerator FadeIn(Self self, engine::Ref<engine::Renderer> renderer,
                                    engine::Ref<CB_UnitViewRef> reference, int32_t generation);
  static engine::IEnumerator FadeOut(Self self, CB_DriverPtr driver);
  std::shared_ptr<engine::Material> clone_;
  int32_t fadeInGeneration_ = 0;
  // The controller whose own drawing this overlay switched off: given back whatever ends it.
  engine::Ref<CB_UnitViewRef> hiddenBy_;
};
CLIENT_ENUM(CB_AnimationSequence_CharBuffCommandBufferAdditionalRender::FadeMode, FadeInOnly, FadeOutOnly, FadeInOut);

class CB_AnimationSequence_CharIllusionShadowMeshAdditionalRender : public engine::MonoBehaviour {
 public:
  struct illusionShadowRequest {
    float lifeTime = 0.5f;
    float spawnTimeDelay = 0.0f;
    QvMaterialLook material;
    bool reuseOriginalMaterialMainTex = true;
    engine::Gradient colorOverLifeTime;
    std::string shaderFadeOutPropertieName = "_FadeOut";
    std::vector<CB_CurveKey> sizeOverLifeTime{{0.0f, 1.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}};
    static constexpr auto Fields() {
      using R = illusionShadowRequest;
      return record::FieldList{CLIENT_FIELD(R, lifeTime),          CLIENT_FIELD(R, spawnTimeDelay),
                        CLIENT_FIELD(R, material),          CLIENT_FIELD(R, reuseOriginalMaterialMainTex),
                        CLIENT_FIELD(R, colorOverLifeTime), CLIENT_FIELD(R, shaderFadeOutPropertieName),
                        CLIENT_FIELD(R, sizeOverLifeTime)};
    }
  };
  std::vector<illusionShadowRequest> illusionShadowRequests;
  engine::Ref<CB_AnimationSequence> seqEffect;
  std::vector<bool> alreadySpawned, alreadyDestroyed;
  std::vector<engine::Ref<engine::GameObject>> alreadySpawnedIllusionGO;
  std::vector<std::vector<std::shared_ptr<engine::Material>>> materialsOfAllSpawnedIllusionGo;

  static constexpr auto Fields() {
    using S = CB_AnimationSequence_CharIllusionShadowMeshAdditionalRender;
    return record::FieldList{CLIENT_FIELD(S, illusionShadowRequests), CLIENT_FIELD(S, seqEffect)};
  }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  static engine::IEnumerator Run(engine::Ref<CB_AnimationSequence_CharIllusionShadowMeshAdditionalRender> self,
                                 CB_DriverPtr driver);
};

class CB_AnimationSequence_DisableCharRenderingForSeconds : public CB_AnimationSequence_EffectBase {
 public:
  float hideDuration = 2.0f;
  engine::IEnumerator Run(const CB_DriverPtr& driver) override;
  void PreloadAllAssetsToMemory() override {}
  void CleanUpEverythingSpawnedInPreloadPhase() override {}
  static constexpr auto Fields() {
    using S = CB_AnimationSequence_DisableCharRenderingForSeconds;
    return record::FieldList{CLIENT_FIELD(S, m_seqence), CLIENT_FIELD(S, hideDuration)};
  }

 protected:
  // A step removed while the unit is hidden shows it again.
  void OnDestroy() override;

 private:
  engine::Ref<engine::GameObject> hidden_;
};

class CB_AnimationSequence_DisableCharSpringBoneForSeconds : public CB_AnimationSequence_EffectBase {
 public:
  float stopSpringBoneDuration = 4.0f;
  engine::IEnumerator Run(const CB_DriverPtr& driver) override;
  void PreloadAllAssetsToMemory() override {}
  void CleanUpEverythingSpawnedInPreloadPhase() override {}
  static constexpr auto Fields() {
    using S = CB_AnimationSequence_DisableCharSpringBoneForSeconds;
    return record::FieldList{CLIENT_FIELD(S, m_seqence), CLIENT_FIELD(S, stopSpringBoneDuration)};
  }

 protected:
  void OnDestroy() override;

 private:
  engine::Ref<SpringManager> frozen_;
};

class CB_AnimationSequence_UnitGrayScale : public engine::MonoBehaviour {
 public:
  float targetGrayScaleRatio = 1.0f;
  float targetGrayScaleBrightness = 0.7f;
  engine::Ref<CB_AnimationSequence> OnAttach, OnDetach;
  static constexpr auto Fields() {
    using S = CB_AnimationSequence_UnitGrayScale;
    return record::FieldList{CLIENT_FIELD(S, targetGrayScaleRatio), CLIENT_FIELD(S, targetGrayScaleBrightness),
                      CLIENT_FIELD(S, OnAttach), CLIENT_FIELD(S, OnDetach)};
  }

 protected:
  void Awake() override;
};
