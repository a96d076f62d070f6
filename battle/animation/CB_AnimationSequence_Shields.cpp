/*
 * Shows shields and auras in step with the sequences for attach, trigger and detach. Each Awake
 * joins callbacks to the run events of those sequences, and what they start is carried on by
 * tweens, by Update or by a coroutine that waits. The shields fade or scale in and out, while the
 * auras take radius, speed and colours from the driver's parameters, size themselves and then
 * switch their visual root on. Since a component can be destroyed while a sequence or a wait is
 * pending, callbacks and coroutines hold Refs and test them again before use.
 */
#include "battle/animation/CB_AnimationSequence_Shields.h"

#include <algorithm>

#include "battle/animation/CB_AnimationSequenceUtility.h"
#include "data/CB_UnitData.h"
#include "battle/units/CB_UnitObject.h"
#include "core/cson/CSON.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/base/ColorUtility.h"
#include "engine/loop/Time.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/render/Material.h"
#include "engine/tween/TweenManager.h"
#include "graphics/lights/QvPointLightLoopAnimator.h"
#include "graphics/vfx/QvRingRenderer.h"

namespace {

// The renderer's own material, made when the renderer has none.
engine::Material* MaterialOf(engine::Renderer* r) {
  if (!r) return nullptr;
  if (!r->sharedMaterial()) r->sharedMaterial(std::make_shared<engine::Material>());
  return r->material().get();
}

// Wraps run so that it is skipped once the component is gone. A sequence that is not set is
// ignored, and its phase then does nothing. Because run is a plain function pointer, the lambdas
// passed in cannot capture; they reach their state through the Ref. A null enumerator means there
// is nothing to wait for.
template <class T>
void Join(const engine::Ref<CB_AnimationSequence>& sequence, engine::Ref<T> self,
          engine::IEnumerator (*run)(engine::Ref<T>, const CB_DriverPtr&)) {
  if (!sequence) return;
  sequence->m_runEvent.push_back([self, run](const CB_DriverPtr& driver) -> engine::IEnumerator {
    if (!self) return nullptr;
    return run(self, driver);
  });
}

// t is not clamped here; a value above 1 would overshoot b, so the caller has to limit it.
engine::Vector3 Lerp(engine::Vector3 a, engine::Vector3 b, float t) { return a + (b - a) * t; }

}  // namespace

// ---- parameters ----

engine::Color CB_AuraParam::ParseColor(const std::string& text) {
  std::string html = text;
  // Lets settings write h_ for the leading #: h_FF8000 becomes #FF8000. The search goes on just
  // past the replacement.
  for (size_t at = html.find("h_"); at != std::string::npos; at = html.find("h_", at + 1)) html.replace(at, 2, "#");
  // The parse result is not checked, so white is the answer whenever the parser leaves c alone.
  engine::Color c = engine::Color::white();
  engine::ColorUtility::TryParseHtmlString(html, c);
  return c;
}

CB_AuraParam CB_AuraParam::Read(const CSON& param) {
  CB_AuraParam p;
  // Missing keys give a radius of 4 grid units and a speed of 1.
  p.radius = param.GetGridUnit("AuraRadius", CGridUnit(4.0f)).unit;
  p.speed = param.GetFloat("AuraSpeed", 1.0f);
  p.effectColor = ParseColor(param.GetString("AuraEffectColor", ""));
  p.lightColor = ParseColor(param.GetString("AuraLightColor", ""));
  return p;
}

// ---- forward shield block ----

void CB_AnimationSequence_ForwardShieldBlock::Awake() {
  using S = CB_AnimationSequence_ForwardShieldBlock;
  engine::Ref<S> self(this);
  Join<S>(OnAttach, self, [](engine::Ref<S> s, const CB_DriverPtr&) -> engine::IEnumerator {
    engine::Material* m = MaterialOf(s->shieldRenderer.Get());
    // Starts from the current value, so an attach that finds FADE_IN at 0.4 goes on from there
    // without a jump.
    s->TweenTo(FADE_IN, m ? m->GetFloat(FADE_IN) : 0.0f, 1.0f);
    return nullptr;
  });
  Join<S>(OnBuffTrigger, self, [](engine::Ref<S> s, const CB_DriverPtr&) -> engine::IEnumerator {
    // Starts from 0 each time, because a finished ramp leaves the property at 1 and the next
    // trigger would have no distance to cover.
    s->TweenTo(TRIGGER, 0.0f, 1.0f);
    return nullptr;
  });
  Join<S>(OnDetach, self, [](engine::Ref<S> s, const CB_DriverPtr&) -> engine::IEnumerator { return Detach(s); });
  // Gives the properties a known start, as the fades read their current value as the starting
  // point and a newly made material has none set.
  if (engine::Material* m = MaterialOf(shieldRenderer.Get())) {
    m->SetFloat(FADE_IN, 0.0f);
    m->SetFloat(TRIGGER, 0.0f);
    m->SetFloat(FADE_OUT, 0.0f);
  }
}

// Writes the start value at once, then moves the property to its end value over one second. The
// write has to come first because the tween reads its start through the getter.
void CB_AnimationSequence_ForwardShieldBlock::TweenTo(const char* property, float from, float to) {
  engine::Ref<engine::Renderer> renderer = shieldRenderer;
  if (engine::Material* m = MaterialOf(renderer.Get())) m->SetFloat(property, from);
  // The tween's lambdas run after this call has returned, so they keep their own copy of the name.
  const std::string name = property;
  engine::TweenManager::To<float>(
      [renderer, name] {
        // The material is looked up again on each access. Once the renderer is gone the getter
        // gives 0 and the setter does nothing.
        engine::Material* m = renderer ? MaterialOf(renderer.Get()) : nullptr;
        return m ? m->GetFloat(name) : 0.0f;
      },
      [renderer, name](const float& v) {
        if (engine::Material* m = renderer ? MaterialOf(renderer.Get()) : nullptr) m->SetFloat(name, v);
      },
      to, 1.0f);
}

engine::IEnumerator CB_AnimationSequence_ForwardShieldBlock::Detach(engine::Ref<CB_AnimationSequence_ForwardShieldBlock> self) {
  engine::Material* m = MaterialOf(self->shieldRenderer.Get());
  self->TweenTo(FADE_OUT, m ? m->GetFloat(FADE_OUT) : 0.0f, 1.0f);
  // The fade takes one second, so two seconds let it finish before the object is destroyed.
  co_yield engine::WaitForSeconds(2.0f);
  if (self && self->gameObject()) engine::Object::Destroy(self->gameObject());
}

// ---- magic shield ----

void CB_AnimationSequence_MagicShield::Awake() {
  using S = CB_AnimationSequence_MagicShield;
  engine::Ref<S> self(this);
  Join<S>(OnAttach, self, [](engine::Ref<S> s, const CB_DriverPtr& driver) -> engine::IEnumerator {
    if (auto tpl = CB_AnimationSequenceUtility::FindTemplate(s->rawEffectToSpawn.id))
      if (engine::GameObject* copy = tpl->Instantiate(s->transform())) {
        s->shieldTransform = engine::Ref<engine::Transform>(copy->transform());
        // The copy starts at scale zero and Update grows it from there; without this it would
        // appear at the template's size.
        copy->transform()->localScale(engine::Vector3());
      }
    s->animationSpeed = 5.0f;
    s->TargetSize = 1.0f;
    auto unit = driver ? driver->UnitAfter() : nullptr;
    // A unit without data or without AA_RootSize counts as 1. The value scales both the resting
    // size and the swell on detach.
    s->unitAA_RootSize =
        unit && unit->unitData && unit->unitData->m_param ? unit->unitData->m_param->GetFloat("AA_RootSize", 1.0f) : 1.0f;
    return nullptr;
  });
  Join<S>(OnDetach, self, [](engine::Ref<S> s, const CB_DriverPtr&) -> engine::IEnumerator { return Detach(s); });
}

// Closes a fraction of the remaining distance each frame, so the shield moves fast at first and
// then settles. At speed 5 and a frame of 0.02 seconds f is 0.1, and a scale of 0 heading for 1
// becomes 0.1, then 0.19. A frame of 0.3 seconds would give 1.5; the clamp makes it land on the
// target instead of beyond it.
void CB_AnimationSequence_MagicShield::Update() {
  engine::Transform* shield = shieldTransform.Get();
  if (!shield) return;
  const float target = TargetSize * unitAA_RootSize;
  const float f = std::clamp(animationSpeed * engine::Time::deltaTime(), 0.0f, 1.0f);
  shield->localScale(Lerp(shield->localScale(), engine::Vector3(target, target, target), f));
}

engine::IEnumerator CB_AnimationSequence_MagicShield::Detach(engine::Ref<CB_AnimationSequence_MagicShield> self) {
  // A short swell before the shield vanishes: Update now heads for 1.25 times the root size at
  // twice the speed. The wait ends before it gets there; with root size 1 and five frames of 0.02
  // seconds, a shield at 1 reaches about 1.17.
  self->animationSpeed = 10.0f;
  self->TargetSize = 1.25f;
  co_yield engine::WaitForSeconds(0.1f);
  // Only the spawned copy is switched off; this component and its object stay.
  if (self && self->shieldTransform && self->shieldTransform->gameObject())
    self->shieldTransform->gameObject()->SetActive(false);
}

// ---- auras ----

void CB_AnimationSequence_YamlParamControllableAura::Awake() {
  using S = CB_AnimationSequence_YamlParamControllableAura;
  engine::Ref<S> self(this);
  Join<S>(OnAttach, self, [](engine::Ref<S> s, const CB_DriverPtr& driver) -> engine::IEnumerator {
    auto param = driver ? driver->AnimationParam() : nullptr;
    return Attach(s, param ? CB_AuraParam::Read(*param) : CB_AuraParam());
  });
  Join<S>(OnDetach, self, [](engine::Ref<S> s, const CB_DriverPtr&) -> engine::IEnumerator {
    // Detaching only hides the aura. Scale and colours keep their values, and a later attach shows
    // it again.
    if (s->visualRootEnableDisable) s->visualRootEnableDisable->SetActive(false);
    return nullptr;
  });
}

// Runs after the frame's Update calls, so it undoes a turn inherited from a moving parent. The
// rotation found on the first call is the one kept.
void CB_AnimationSequence_YamlParamControllableAura::LateUpdate() {
  engine::Transform* t = keepWorldRotaionFixedTransform.Get();
  if (!t) return;
  if (!worldRotationCache) worldRotationCache = t->rotation();
  t->rotation(*worldRotationCache);
}

// Both parameters are taken by value because the coroutine resumes after a yield, when references
// to the caller's objects could be dangling.
engine::IEnumerator CB_AnimationSequence_YamlParamControllableAura::Attach(
    engine::Ref<CB_AnimationSequence_YamlParamControllableAura> self, CB_AuraParam p) {
  const float size = SizeFor(p.radius);
  // Only x and z follow the radius; y is kept, so a wider aura does not get taller.
  if (engine::Transform* t = self->GameObjectToScale.Get()) t->localScale(engine::Vector3(size, t->localScale().y, size));
  co_yield nullptr;
  if (!self) co_return;
  if (QvRingRenderer* ring = self->ringRenderer.Get())
    if (engine::Material* m = MaterialOf(ring->Renderer())) {
      m->SetColor(m->PropertyToID("_Color"), p.effectColor);
      m->SetFloat("_overallSpeed", p.speed);
    }
  if (QvPointLightLoopAnimator* light = self->pointLigthLoopAnimator.Get()) {
    light->colorMultiplier = p.lightColor;
    // The range grows with the square of the size: a size of 2 multiplies it by 4.
    light->falloffRangeMultiplier *= size * size;
  }
  // The root is switched on last, so an aura that was hidden appears with its ring and light
  // already set.
  if (self->visualRootEnableDisable) self->visualRootEnableDisable->SetActive(true);
}

void CB_AnimationSequence_YamlParamControllableAuraV2::Awake() {
  using S = CB_AnimationSequence_YamlParamControllableAuraV2;
  // The authored values are saved before an attach overwrites them, so each attach computes its
  // particle settings from the originals and not from the previous result.
  if (engine::ParticleSystem* p = ps.Get()) {
    originalStartSize = p->startSize();
    originalColor = p->startColor().colorMin;
    originalRateOverTime = p->rateOverTime();
  }
  engine::Ref<S> self(this);
  Join<S>(OnAttach, self, [](engine::Ref<S> s, const CB_DriverPtr& driver) -> engine::IEnumerator {
    auto param = driver ? driver->AnimationParam() : nullptr;
    return Attach(s, param ? CB_AuraParam::Read(*param) : CB_AuraParam());
  });
  Join<S>(OnDetach, self, [](engine::Ref<S> s, const CB_DriverPtr&) -> engine::IEnumerator {
    if (s->visualRootEnableDisable) s->visualRootEnableDisable->SetActive(false);
    return nullptr;
  });
}

engine::IEnumerator CB_AnimationSequence_YamlParamControllableAuraV2::Attach(
    engine::Ref<CB_AnimationSequence_YamlParamControllableAuraV2> self, CB_AuraParam p) {
  const float size = SizeFor(p.radius);
  if (engine::Transform* t = self->GameObjectToScale.Get()) t->localScale(engine::Vector3(size, t->localScale().y, size));
  co_yield nullptr;
  if (!self) co_return;
  if (QvPointLightLoopAnimator* light = self->pointLigthLoopAnimator.Get()) {
    light->colorMultiplier = p.lightColor;
    light->falloffRangeMultiplier *= size * size;
  }
  if (engine::ParticleSystem* particles = self->ps.Get()) {
    // Size and rate move in opposite directions: a size of 2 doubles the particles and halves
    // their number, so 10 per second become 5.
    particles->startSize(self->originalStartSize * size);
    const engine::Color o = self->originalColor, e = p.effectColor;
    // The colours are multiplied channel by channel, so a white effect colour leaves the original
    // as it is, and two alphas of 0.5 give 0.25.
    particles->startColor(engine::ParticleSystem::MinMaxGradient(engine::Color(o.r * e.r, o.g * e.g, o.b * e.b, o.a * e.a)));
    // The lower bound keeps a zero or tiny size from driving the rate towards infinity.
    particles->rateOverTime(self->originalRateOverTime / std::max(size, kMinSize));
  }
  if (self->visualRootEnableDisable) self->visualRootEnableDisable->SetActive(true);
}

CLIENT_REGISTER_COMPONENT(CB_AnimationSequence_ForwardShieldBlock);
CLIENT_REGISTER_COMPONENT(CB_AnimationSequence_MagicShield);
CLIENT_REGISTER_COMPONENT(CB_AnimationSequence_YamlParamControllableAura);
CLIENT_REGISTER_COMPONENT(CB_AnimationSequence_YamlParamControllableAuraV2);
