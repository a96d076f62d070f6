#pragma once
// The animation component at the root of a unit model: the animator parameters of idle, action,
// the low-health pose and the action-idle pose on the body animator (and the weapon animator when
// there is one), the waits of step tasks for animation events, the keeping of the model inside the
// unit's circle and the compensation of the battle's time scale for states that play at normal
// speed.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"

class CB_UnitViewRef;
class CBUI_HitDamageEffect;
struct CB_DamageInfo;
namespace engine {
class Sprite;
}

class CB_AnimationHelper : public engine::MonoBehaviour {
 public:
  static constexpr const char* IDLE = "Idle";
  static constexpr const char* ACTION = "Action";
  static constexpr const char* DEADLY = "Deadly";
  static constexpr const char* ACTION_IDLE = "ActionIdle";
  static constexpr const char* NORMAL_TIME_SCALE = "NormalTimeScale";
  static constexpr const char* DAMAGE = "Damage";
  static constexpr const char* DEAD = "Dead";
  static constexpr const char* ACTION_IDLE_BASE_CLIP = "_anim_action_actionIdle_base";
  static constexpr const char* ACTION_WEAPON_IDLE_BASE_CLIP = "_anim_action_actionIdle_weaponbase";
  // How long a step task waits for an animation event before it gives up (game time).
  static constexpr float kMaxEventWait = 10.0f;

  engine::Ref<CB_UnitViewRef> unitViewRef;
  engine::Ref<engine::Animator> animator;
  engine::Ref<engine::Animator> animatorWeapon;
  // The stacking value of the floating numbers over the unit.
  float HitEffectCount = 0.0f;
  int32_t AnimationRegisterId = 0;

  // "Deadly" from the unit: fainted, or at most a fifth of its hit points left.
  void CheckDeadly();
  void SetDeadly(bool deadly);
  void PlayIdle();
  void SetActionIdle(bool actionIdle);
  void PlayAction();
  // The damage reaction (animation only when playAnimation) and the death; the counts are what a
  // floating number or a test reads.
  void PlayDamage(bool playAnimation);
  void PlayDead();
  // The same, with the floating number of the damage over the unit (none for damage of no type).
  void PlayDamage(const CB_DamageInfo& info, bool playAnimation);
  void PlayDead(const CB_DamageInfo& info);
  // Floating numbers of a change of the unit's time and of its skill charge, and a short text.
  void PlayTimeChange(int32_t time);
  void PlaySkillCharge(int32_t charge);
  void PlayText(const std::string& text, std::shared_ptr<const engine::Sprite> icon);
  int32_t DamageCount = 0;
  int32_t DeadCount = 0;
  // The clip that stands for an override key (the action-idle clips).
  void SetAction(const std::string& key, const std::string& clip);
  std::map<std::string, std::string> overrideClips;
  // Turns the model toward the world point and returns an id; UnFaceTarget with that id turns it
  // back to the facing it had (an id already released does nothing).
  int32_t FaceTarget(engine::Vector3 worldPoint);
  void UnFaceTarget(int32_t faceId);

  // Called by the animation events in the clips: raises the event, then releases every wait of
  // that name.
  void CallAnimationEvent(const std::string& parameter);
  // Called when an awaited state has ended (its short name hash as decimal text).
  void OnAnimationEnded(const std::string& name);
  // Ends once an animation event of that name has been called, or after kMaxEventWait (logged).
  engine::IEnumerator WaitAnimationEventCall(std::string name);
  bool IsAnimationEnded(const std::string& name) const;
  std::function<void(const std::string&)> onAnimationEventCall;

  // The value "NormalTimeScale" takes under an engine time scale: its inverse, and 1 for a time
  // scale of 0 or one that gives no finite inverse.
  static float NormalTimeScaleFor(float timeScale);

 protected:
  void Awake() override;
  void LateUpdate() override;

 private:
  template <class F>
  void OnBoth(F&& f) {
    if (engine::Animator* a = animator.Get()) f(*a);
    if (engine::Animator* a = animatorWeapon.Get()) f(*a);
  }
  int32_t RegisterWait(const std::string& name);
  // A floating number from the battle's pool, following this unit's view; none without either.
  CBUI_HitDamageEffect* SpawnHitEffect();

  int32_t gWaitId = 0;
  int32_t gFaceId = 0;
  std::map<int32_t, engine::Quaternion> faceRotations;
  std::map<int32_t, std::string> waitIDmap;
};
