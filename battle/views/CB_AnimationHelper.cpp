#include "battle/views/CB_AnimationHelper.h"

#include <cmath>

#include "battle/core/CB_Manager.h"
#include "battle/hud/CBUI_HitDamageEffect.h"
#include "battle/units/CB_Damage.h"
#include "battle/units/CB_UnitObject.h"
#include "battle/units/CB_UnitViewRef.h"
#include "battle/views/CB_UnitView.h"
#include "core/app/CGlobalManager.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"

CLIENT_REGISTER_COMPONENT(CB_AnimationHelper);

void CB_AnimationHelper::Awake() {
  if (!unitViewRef)
    if (auto* ref = GetComponent<CB_UnitViewRef>()) unitViewRef = engine::Ref<CB_UnitViewRef>(ref);
  if (!animator)
    if (auto* a = GetComponent<engine::Animator>()) animator = engine::Ref<engine::Animator>(a);
}

void CB_AnimationHelper::CheckDeadly() {
  CB_UnitViewRef* ref = unitViewRef.Get();
  if (!ref) {
    engine::Debug::LogError("CheckDeadly: unitViewRef null");
    return;
  }
  CB_UnitView* view = ref->unitView.Get();
  if (!view) {
    engine::Debug::LogError("CheckDeadly: unitViewRef.unitView null");
    return;
  }
  auto unit = view->unitObject();
  if (!unit) {
    engine::Debug::LogError("CheckDeadly: unitViewRef.unitView.unitObject null");
    return;
  }
  SetDeadly(unit->GetStatusBool("Fainted") || unit->GetStatusFloat("HpPercent", 1.0f) <= 0.2f);
}

void CB_AnimationHelper::SetDeadly(bool deadly) {
  OnBoth([deadly](engine::Animator& a) { a.SetBool(DEADLY, deadly); });
}

void CB_AnimationHelper::PlayIdle() {
  CheckDeadly();
  OnBoth([](engine::Animator& a) { a.SetTrigger(IDLE); });
}

void CB_AnimationHelper::SetActionIdle(bool actionIdle) {
  CheckDeadly();
  OnBoth([actionIdle](engine::Animator& a) { a.SetBool(ACTION_IDLE, actionIdle); });
}

void CB_AnimationHelper::PlayAction() {
  CheckDeadly();
  OnBoth([](engine::Animator& a) { a.SetTrigger(ACTION); });
}

void CB_AnimationHelper::PlayDamage(bool playAnimation) {
  ++DamageCount;
  if (playAnimation) OnBoth([](engine::Animator& a) { a.SetTrigger(DAMAGE); });
}

void CB_AnimationHelper::PlayDead() {
  ++DeadCount;
  OnBoth([](engine::Animator& a) { a.SetTrigger(DEAD); });
}

CBUI_HitDamageEffect* CB_AnimationHelper::SpawnHitEffect() {
  CB_UnitViewRef* ref = unitViewRef.Get();
  CB_UnitView* view = ref ? ref->unitView.Get() : nullptr;
  if (!view) return nullptr;
  CBUI_HitDamageEffect* effect = CBUI_HitDamageEffect::Spawn();
  if (effect) effect->SetUnitFollow(view);
  return effect;
}

void CB_AnimationHelper::PlayDamage(const CB_DamageInfo& info, bool playAnimation) {
  PlayDamage(playAnimation);
  if (info.damage.damageType == EB_DamageType::NONE) return;
  if (CBUI_HitDamageEffect* effect = SpawnHitEffect()) effect->SetDamage(info);
}

void CB_AnimationHelper::PlayDead(const CB_DamageInfo& info) {
  PlayDead();
  if (info.damage.damageType == EB_DamageType::NONE) return;
  if (CBUI_HitDamageEffect* effect = SpawnHitEffect()) effect->SetDamage(info);
}

void CB_AnimationHelper::PlayTimeChange(int32_t time) {
  if (CBUI_HitDamageEffect* effect = SpawnHitEffect()) effect->SetTime(time);
}

void CB_AnimationHelper::PlaySkillCharge(int32_t charge) {
  if (CBUI_HitDamageEffect* effect = SpawnHitEffect()) effect->SetSkillCharge(charge);
}

void CB_AnimationHelper::PlayText(const std::string& text, std::shared_ptr<const engine::Sprite> icon) {
  if (CBUI_HitDamageEffect* effect = SpawnHitEffect()) effect->SetText(text, std::move(icon));
}

void CB_AnimationHelper::SetAction(const std::string& key, const std::string& clip) {
  overrideClips[key] = clip;
}

int32_t CB_AnimationHelper::FaceTarget(engine::Vector3 worldPoint) {
  engine::Transform* t = transform();
  if (!t) return 0;
  const int32_t id = ++gFaceId;
  faceRotations[id] = t->rotation();
  engine::Vector3 d = worldPoint - t->position();
  d.y = 0.0f;
  if (d.magnitude() > 0.00001f) t->rotation(engine::Quaternion::LookRotation(d));
  return id;
}

void CB_AnimationHelper::UnFaceTarget(int32_t faceId) {
  auto it = faceRotations.find(faceId);
  if (it == faceRotations.end()) return;
  if (engine::Transform* t = transform()) t->rotation(it->second);
  faceRotations.erase(it);
}

int32_t CB_AnimationHelper::RegisterWait(const std::string& name) {
  ++gWaitId;
  waitIDmap[gWaitId] = name;
  return gWaitId;
}

void CB_AnimationHelper::CallAnimationEvent(const std::string& parameter) {
  if (onAnimationEventCall) onAnimationEventCall(parameter);
  OnAnimationEnded(parameter);
}

void CB_AnimationHelper::OnAnimationEnded(const std::string& name) {
  std::erase_if(waitIDmap, [&name](const auto& entry) { return entry.second == name; });
}

bool CB_AnimationHelper::IsAnimationEnded(const std::string& name) const {
  for (const auto& [id, waiting] : waitIDmap)
    if (waiting == name) return false;
  return true;
}

engine::IEnumerator CB_AnimationHelper::WaitAnimationEventCall(std::string name) {
  const int32_t id = RegisterWait(name);
  float waited = 0.0f;
  while (waitIDmap.count(id)) {
    if (waited >= kMaxEventWait) {
      engine::Debug::LogWarning("WaitAnimationEventCall: no animation event \"" + name + "\" within " +
                                std::to_string(static_cast<int>(kMaxEventWait)) + " s; going on");
      waitIDmap.erase(id);
      co_return;
    }
    co_yield nullptr;
    waited += engine::Time::deltaTime();
  }
}

float CB_AnimationHelper::NormalTimeScaleFor(float timeScale) {
  if (!(timeScale > 0.0f)) return 1.0f;
  const float inverse = 1.0f / timeScale;
  return std::isfinite(inverse) ? inverse : 1.0f;
}

void CB_AnimationHelper::LateUpdate() {
  // The model stays inside half the unit's circle around its view.
  CB_UnitViewRef* ref = unitViewRef.Get();
  CB_UnitView* view = ref ? ref->unitView.Get() : nullptr;
  if (view)
    if (auto unit = view->unitObject()) {
      const float r = unit->m_radius.engineUnit() * 0.5f;
      engine::Transform* t = transform();
      engine::Vector3 p = t->localPosition();
      const float a = std::sqrt(p.x * p.x + p.z * p.z);
      if (a > r && a > 0.0f) t->localPosition({p.x / a * r, p.y, p.z / a * r});
    }
  // States that must play at normal speed are multiplied by the inverse of the battle's speed.
  CGlobalManager* global = CGlobalManager::Instance();
  if (CB_Manager::IsInstanceExist() && global && global->page == CGlobalManager::Page::Battle)
    if (engine::Animator* body = animator.Get()) {
      const float t = NormalTimeScaleFor(engine::Time::timeScale());
      if (body->GetFloat(NORMAL_TIME_SCALE) != t)
        OnBoth([t](engine::Animator& a) { a.SetFloat(NORMAL_TIME_SCALE, t); });
    }
}
