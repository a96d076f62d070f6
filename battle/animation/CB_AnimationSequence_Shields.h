#pragma once
// Effects whose life follows a buff or an action: they appear at the attach sequence's run, react
// at the trigger's and go at the detach's. Each joins the run events of its sequences once, when
// it is created. The shield block and the magic shield are meshes whose shader or scale show the
// progress; the two auras are sized and coloured by the animation's parameters ("AuraRadius",
// "AuraSpeed", "AuraEffectColor", "AuraLightColor"; colours as "h_RRGGBBAA").
#include <optional>
#include <tuple>

#include "battle/animation/CB_AnimationSequence.h"
#include "engine/assets/AssetRef.h"
#include "engine/base/Math.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Renderer.h"

class QvRingRenderer;
class QvPointLightLoopAnimator;
namespace engine {
class ObjectTemplate;
class Transform;
}  // namespace engine

// What the auras read of the animation's parameters.
struct CB_AuraParam {
  float radius = 4.0f;  // grid units
  float speed = 1.0f;
  engine::Color effectColor = engine::Color::white();
  engine::Color lightColor = engine::Color::white();
  static CB_AuraParam Read(const CSON& param);
  // A colour text with "h_" for "#"; opaque white unless it parses.
  static engine::Color ParseColor(const std::string& text);
};

class CB_AnimationSequence_ForwardShieldBlock : public engine::MonoBehaviour {
 public:
  engine::Ref<CB_AnimationSequence> OnAttach, OnBuffTrigger, OnDetach;
  engine::Ref<engine::Renderer> shieldRenderer;
  static constexpr const char* FADE_IN = "_FadeInT01";
  static constexpr const char* TRIGGER = "_TriggerT01";
  static constexpr const char* FADE_OUT = "_FadeOutT01";
  static constexpr auto Fields() {
    using S = CB_AnimationSequence_ForwardShieldBlock;
    return record::FieldList{CLIENT_FIELD(S, OnAttach), CLIENT_FIELD(S, OnBuffTrigger), CLIENT_FIELD(S, OnDetach),
                      CLIENT_FIELD(S, shieldRenderer)};
  }

 protected:
  void Awake() override;

 private:
  void TweenTo(const char* property, float from, float to);
  static engine::IEnumerator Detach(engine::Ref<CB_AnimationSequence_ForwardShieldBlock> self);
};

class CB_AnimationSequence_MagicShield : public engine::MonoBehaviour {
 public:
  engine::Ref<CB_AnimationSequence> OnAttach, OnDetach;
  engine::AssetRef<engine::ObjectTemplate> rawEffectToSpawn;
  engine::Ref<engine::Transform> shieldTransform;
  float TargetSize = 0.0f;
  float unitAA_RootSize = 1.0f;
  float animationSpeed = 5.0f;
  static constexpr auto Fields() {
    using S = CB_AnimationSequence_MagicShield;
    return record::FieldList{CLIENT_FIELD(S, OnAttach), CLIENT_FIELD(S, OnDetach), CLIENT_FIELD(S, rawEffectToSpawn)};
  }

 protected:
  void Awake() override;
  void Update() override;

 private:
  static engine::IEnumerator Detach(engine::Ref<CB_AnimationSequence_MagicShield> self);
};

class CB_AnimationSequence_YamlParamControllableAura : public engine::MonoBehaviour {
 public:
  engine::Ref<CB_AnimationSequence> OnAttach, OnDetach;
  engine::Ref<QvRingRenderer> ringRenderer;
  engine::Ref<QvPointLightLoopAnimator> pointLigthLoopAnimator;
  engine::Ref<engine::GameObject> visualRootEnableDisable;
  engine::Ref<engine::Transform> GameObjectToScale;
  engine::Ref<engine::Transform> keepWorldRotaionFixedTransform;
  std::optional<engine::Quaternion> worldRotationCache;
  static constexpr auto Fields() {
    using S = CB_AnimationSequence_YamlParamControllableAura;
    return record::FieldList{CLIENT_FIELD(S, OnAttach),          CLIENT_FIELD(S, OnDetach),
                      CLIENT_FIELD(S, ringRenderer),      CLIENT_FIELD(S, pointLigthLoopAnimator),
                      CLIENT_FIELD(S, visualRootEnableDisable), CLIENT_FIELD(S, GameObjectToScale),
                      CLIENT_FIELD(S, keepWorldRotaionFixedTransform)};
  }
  // The ring's scale for a radius in grid units.
  static float SizeFor(float radius) { return (radius + 1.0f) * 0.125f; }

 protected:
  void Awake() override;
  void LateUpdate() override;

 private:
  static engine::IEnumerator Attach(engine::Ref<CB_AnimationSequence_YamlParamControllableAura> self, CB_AuraParam p);
};

class CB_AnimationSequence_YamlParamControllableAuraV2 : public engine::MonoBehaviour {
 public:
  engine::Ref<CB_AnimationSequence> OnAttach, OnDetach;
  engine::Ref<QvPointLightLoopAnimator> pointLigthLoopAnimator;
  engine::Ref<engine::GameObject> visualRootEnableDisable;
  engine::Ref<engine::Transform> GameObjectToScale;
  engine::Ref<engine::ParticleSystem> ps;
  float originalRateOverTime = 0.0f;
  float originalStartSize = 0.0f;
  engine::Color originalColor = engine::Color::white();
  static constexpr auto Fields() {
    using S = CB_AnimationSequence_YamlParamControllableAuraV2;
    return record::FieldList{CLIENT_FIELD(S, OnAttach),          CLIENT_FIELD(S, OnDetach),
                      CLIENT_FIELD(S, pointLigthLoopAnimator), CLIENT_FIELD(S, visualRootEnableDisable),
                      CLIENT_FIELD(S, GameObjectToScale), CLIENT_FIELD(S, ps)};
  }
  static float SizeFor(float radius) { return radius * 0.125f; }
  // The smallest size the emission rate is divided by: a radius of 0 would emit without end.
  static constexpr float kMinSize = 0.01f;

 protected:
  void Awake() override;

 private:
  static engine::IEnumerator Attach(engine::Ref<CB_AnimationSequence_YamlParamControllableAuraV2> self, CB_AuraParam p);
};
