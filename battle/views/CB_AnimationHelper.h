#pragma once
// The animation component at the root of a unit model. It drives the body animator (and the
// weapon animator a whole-model weapon brings): the parameters of idle, action, move, damage,
// death, the low-health pose and the action-idle pose; the unit's own clips swapped in by override
// key; an action clip played to its end; the walk along the move's root motion; facing an attacker
// and turning back; waits of step tasks for animation events and state ends; the model kept inside
// the unit's circle and the battle's time scale compensated for states that play at normal speed.
// It also plays what happens to the model when its unit is hit, healed or killed (the flash, the
// "Hit" voice, the damaged face, the damage and dead animations, the later removal of a dead
// unit's view) and holds the weapons and accessories attached at the model's parts.
// Clips are named by their asset id; the "override controller" is the set of clips the body (and
// weapon) animator plays in place of the placeholders, rebuilt from replaceClip.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "battle/units/CB_Damage.h"
#include "engine/base/Event.h"
#include "graphics/characters/CB_HierarchyHelper.h"
#include "engine/anim/Animator.h"
#include "engine/base/Math.h"
#include "engine/base/RecordFields.h"
#include "engine/base/Ref.h"
#include "engine/loop/Coroutine.h"
#include "engine/loop/IEnumerator.h"
#include "engine/object/MonoBehaviour.h"
#include "engine/render/Sprite.h"

class CB_UnitObject;
class CB_UnitView;
class CB_UnitViewRef;
class CBUI_HitDamageEffect;

namespace engine {
class ObjectTemplate;
class Sprite;
class Tween;
}  // namespace engine

class CB_AnimationHelper : public engine::MonoBehaviour {
 public:
  // Animator parameters (and the names of the states of the same name).
  static constexpr const char* IDLE = "Idle";
  static constexpr const char* MOVE = "Move";
  static constexpr const char* TARGET_DISTANCE = "TargetDistance";
  static constexpr const char* MOVEMENT_SPEED = "MovementSpeed";
  static constexpr const char* ACTION = "Action";
  static constexpr const char* DAMAGE = "Damage";
  static constexpr const char* DEAD = "Dead";
  static constexpr const char* DEADLY = "Deadly";
  static constexpr const char* ACTION_IDLE = "ActionIdle";
  static constexpr const char* NORMAL_TIME_SCALE = "NormalTimeScale";
  static constexpr const char* MOVING_STATE = "Moving";
  // Override keys: placeholders of the unit's controller that the unit's own clips replace.
  static constexpr const char* ACTION_BASE_CLIP = "_anim_action_base";
  static constexpr const char* ACTION_WEAPON_BASE_CLIP = "_anim_action_weaponbase";
  static constexpr const char* ACTION_IDLE_BASE_CLIP = "_anim_action_actionIdle_base";
  static constexpr const char* ACTION_WEAPON_IDLE_BASE_CLIP = "_anim_action_actionIdle_weaponbase";
  static constexpr const char* WEAPON_ANIMATION_OBJECT = "_WeaponAnimation";
  // How long a step task waits for an animation event, a move or an action clip (game time).
  static constexpr float kMaxEventWait = 10.0f;
  // The dead animation's length, and when a dead unit's view is taken off the field.
  static constexpr float kDeadDuration = 1.5f;
  static constexpr float kRemovalWait = 20.0f;
  static constexpr int32_t kRemovalTicks = 5;
  static constexpr float kRemovalPoll = 0.2f;

  engine::Ref<CB_UnitViewRef> unitViewRef;
  engine::Ref<engine::Animator> animator;
  engine::Ref<engine::Animator> animatorWeapon;
  engine::Vector3 TargetLocation;
  engine::Vector3 OriginLocation;
  // The stacking value of the floating numbers over the unit.
  float HitEffectCount = 0.0f;
  // Raised by animation steps that claim the model's animation; never read here.
  int32_t AnimationRegisterId = 0;
  // Listeners of every animation event's parameter, added and removed by id.
  engine::Event<const std::string&> onAnimationEventCall;

  // ---- Parameters and poses ----
  // "Deadly" from the unit: fainted, or at most a fifth of its hit points left.
  void CheckDeadly();
  void SetDeadly(bool deadly);
  void PlayIdle();
  void SetActionIdle(bool actionIdle);
  void PlayAction();
  void PlayActionNoBlend();
  // The body animator's current state on layer 0 (its name hash), 0 without one.
  int32_t GetCurrentAnimatorState() const;

  // ---- Override clips ----
  // A clip stored under the key (none removes the key); an empty key stores nothing. With
  // resetAnimator the override set is rebuilt at once.
  void SetAction(const std::string& key, const std::optional<std::string>& clip, bool resetAnimator);
  // A loaded clip stored under the key (null removes the key), played as it is.
  void SetAction(const std::string& key, std::shared_ptr<const engine::AnimationClip> clip, bool resetAnimator);
  // The clip under a key without a rebuild (what action steps set before they play).
  void SetAction(const std::string& key, const std::string& clip) {
    SetAction(key, clip.empty() ? std::nullopt : std::optional(clip), false);
  }
  // Rebuilds the override set from replaceClip and gives it to both animators.
  void ResetAnimator(bool now);
  const std::map<std::string, std::string>& replaceClip() const { return replaceClip_; }
  // The clips the animators play in place of their placeholders since the last rebuild, and how
  // many rebuilds there were.
  const std::map<std::string, std::string>& AppliedOverrides() const { return applied_; }
  int32_t OverrideBuilds() const { return overrideBuilds_; }
  // The clip the body animator plays for a placeholder (the placeholder itself when none replaces it).
  std::string ClipFor(const std::string& key) const;
  // Whether the body animator's layer 0 plays that clip now.
  bool BodyPlaysClip(const std::string& clip) const;

  // ---- Action and move ----
  // Plays an action clip (and the weapon's) and waits until it has played; ends after
  // kMaxEventWait when the animator never shows it.
  engine::IEnumerator PlayAction(std::string ac, std::optional<std::string> weaponAnimation, bool blend);
  bool playingAction() const { return playingAction_; }
  // Walks the unit view (its transform) to locationTo along the move animation; ends after
  // kMaxEventWait when the animator never reaches or leaves the move states.
  engine::IEnumerator PlayMove(engine::Ref<engine::Transform> unitView, engine::Vector3 locationTo);
  void PlayMove();
  bool moving() const { return moving_; }
  bool unitEnteredMovingState() const { return _unitEnteredMovingState; }

  // ---- Facing ----
  // Turns the model towards the attacker (when the unit is not moving) and returns the facing id
  // that UnFaceTarget takes back; a later facing makes earlier ids stale.
  int32_t FaceTarget(const std::shared_ptr<CB_UnitObject>& attacker);
  // The same towards a point of the world.
  int32_t FaceTarget(engine::Vector3 worldPoint);
  void UnFaceTarget(int32_t faceId);
  void StopUnfaceTarget(bool forceResetRot);
  int32_t faceTargetId() const { return faceTargetId_; }

  // ---- Animation events and waits ----
  void CallAnimationEvent(const std::string& parameter);
  // Called when an awaited state has ended (its name hash as decimal text).
  void OnAnimationEnded(const std::string& name);
  // Ends once an animation event of that name has been called, or after kMaxEventWait (logged).
  engine::IEnumerator WaitAnimationEventCall(std::string name);
  using PlayAnimtionDelegate = std::function<std::string()>;
  // Plays through the delegate and registers the name it returns; ends in its first step.
  engine::IEnumerator WaitAnimationEnd(PlayAnimtionDelegate play);
  bool IsAnimationEnded(const std::string& name) const;

  // The value "NormalTimeScale" takes under an engine time scale: its inverse, and 1 for a time
  // scale of 0 or one that gives no finite inverse.
  static float NormalTimeScaleFor(float timeScale);

  // ---- Hits and death ----
  // Number, flash and damage animation by the record's type; no record: the damage animation only.
  void PlayDamage(const CB_DamageInfo* info, bool playDamageAnimation);
  void PlayDamage(bool playDamageAnimation) { PlayDamage(nullptr, playDamageAnimation); }
  // The last damage number, the flash, the dead animation and the later removal of the view.
  void PlayDead(const CB_DamageInfo* info);
  void PlayDead() { PlayDead(nullptr); }
  void PlayDamage(const CB_DamageInfo& info, bool playDamageAnimation) { PlayDamage(&info, playDamageAnimation); }
  void PlayDead(const CB_DamageInfo& info) { PlayDead(&info); }
  void PlayTimeChange(int32_t value);
  void PlaySkillCharge(int32_t value);
  // A floating text with the buff's icon beside it (none: the text alone).
  void PlayText(const std::string& text, std::shared_ptr<const engine::Sprite> icon);
  // What the floating numbers over the unit were asked to show, oldest first ("damage 12 type 2",
  // "time -3", "skill 1", "text Stun").
  const std::vector<std::string>& ShownNumbers() const { return shown_; }
  // What the reactions played, as a test reads them.
  int32_t DamageCount = 0;
  int32_t DeadCount = 0;
  int32_t HitVoiceCount = 0;
  std::string CurrentFace() const { return face_; }
  // The running hit flash (null once it ended).
  const std::shared_ptr<engine::Tween>& charTakeDamageFlashTween() const { return flash_; }

  // ---- Attachments ----
  // A new instance of the weapon template at the part, replacing the weapon that was there.
  void AttachToPart(CB_HierarchyHelper::Part part, const std::shared_ptr<engine::ObjectTemplate>& weapon);
  engine::GameObject* GetAttachment(CB_HierarchyHelper::Part part) const;
  // Forgets the weapon at the part and returns it; the object stays.
  engine::GameObject* RemoveAttachment(CB_HierarchyHelper::Part part);
  void AttachAccessoryToPart(const std::string& partName, const std::shared_ptr<engine::ObjectTemplate>& accessory,
                             const std::string& unitId, const std::optional<std::string>& skinId);
  void RemoveAccessory(const std::string& partName);
  // The accessory objects in attachment order, emptied entries included (as null).
  std::vector<engine::GameObject*> AttachedAccessories() const;

 protected:
  void Awake() override;
  void Update() override;
  void LateUpdate() override;

 private:
  // Sets both animators to animate while unseen and gives back the modes they had.
  std::pair<engine::AnimatorCullingMode, engine::AnimatorCullingMode> AnimateUnseen();
  void RestoreCulling(std::pair<engine::AnimatorCullingMode, engine::AnimatorCullingMode> modes);
  template <class F>
  void OnBoth(F&& f) {
    if (engine::Animator* a = animator.Get()) f(*a);
    if (engine::Animator* a = animatorWeapon.Get()) f(*a);
  }
  int32_t RegisterWait(const std::string& name);
  CB_UnitView* View() const;
  std::shared_ptr<CB_UnitObject> Unit() const;
  void Flash(engine::Color color, float duration);
  void SetFace(const std::string& faceId);
  void PlayHitVoice();
  void ShowDamageNumber(const CB_DamageInfo& info);
  // A floating number from the battle's pool, following this unit's view; none without either.
  CBUI_HitDamageEffect* SpawnHitEffect();
  static engine::IEnumerator PlayActionTask(engine::Ref<CB_AnimationHelper> self, std::string ac,
                                            std::optional<std::string> weapon, bool blend);
  static engine::IEnumerator DamageTask(engine::Ref<CB_AnimationHelper> self, std::optional<CB_DamageInfo> info,
                                        bool playDamageAnimation);
  engine::IEnumerator DeadTask();
  engine::IEnumerator ReturnToFront();
  static engine::IEnumerator RemoveDeadView(engine::Ref<CB_AnimationHelper> self, engine::Ref<CB_UnitView> view,
                                            int32_t unitId);

  int32_t animationEventId_ = 0;
  int32_t gWaitId = 0;
  std::map<int32_t, std::string> waitIDmap;
  std::map<std::string, std::string> replaceClip_;
  // The clips handed over loaded, by key: played as they are rather than looked up by id.
  std::map<std::string, std::shared_ptr<const engine::AnimationClip>> replaceClipLoaded_;
  std::map<std::string, std::string> applied_;
  int32_t overrideBuilds_ = 0;
  bool playingAction_ = false;
  int32_t faceTargetId_ = 0;
  engine::Coroutine unface_;
  bool _unitEnteredMovingState = false;
  bool moving_ = false;
  engine::Vector3 moveTo;
  float moveLength = 0.0f;
  engine::Vector3 movebuff;
  engine::Ref<engine::Transform> moveView_;
  std::shared_ptr<engine::Tween> flash_;
  std::string face_ = "Default";
  std::vector<std::string> shown_;
  std::array<engine::Ref<engine::GameObject>, CB_HierarchyHelper::kPartCount> weapons_{};
  // Part name and the accessory object, in attachment order.
  std::vector<std::pair<std::string, engine::Ref<engine::GameObject>>> _attachedAccessories;
};

// A small object of a model whose scale no animation may change.
class CB_AnimationSizeHelper : public engine::MonoBehaviour {
 public:
  engine::Vector3 FixedSize = engine::Vector3::one();
  static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(CB_AnimationSizeHelper, FixedSize)}; }

 protected:
  void LateUpdate() override;
};
