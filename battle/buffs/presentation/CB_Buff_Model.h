/*
 * Declares the seven look buffs over CB_Buff_General and registers each under its TYPE_NAME, the
 * name AttachBuff is given. PrefabChange and UnitAssetChange read their parameters through getters
 * at each call, while the clip, pose and part buffs copy theirs into a struct at the attach. Those
 * structs list their members in Fields(), which CSON::ToObject fills by name, so a new parameter
 * has to be added there as well. The effect buffs take their values from the owner's unit data
 * instead.
 */
#pragma once
// The buffs that change how a unit looks on the field: its model (PrefabChange), its unit asset
// with portrait and queue icon (UnitAssetChange), its animation clips (AnimationClipChange) and
// pose (AnimatorState), what is shown at a part of its model (WeaponShow), and the effects of its
// spawn and death (UnitSpawnEffect, UnitDeadEffect). The hook that changes the battle only records
// what to do and queues a presentation step on the battle's step queue, so that the change is seen
// at its moment of the played-out action.
#include <memory>
#include <string>
#include <vector>

#include "battle/buffs/CB_BuffFactory.h"
#include "battle/buffs/CB_Buff_General.h"
#include "graphics/characters/CB_HierarchyHelper.h"
#include "engine/base/EnumNames.h"
#include "engine/base/RecordFields.h"

// Lasts as long as it is attached: it answers PrefabId, ShowWeapon and MeshSize, and its removal
// spawns the model the unit's statuses then name, unless the unit is dead.
class CB_Buff_PrefabChange : public CB_Buff_General {
 public:
  static constexpr const char* TYPE_NAME = "PrefabChange";
  std::string GetBuffClassName() const override { return TYPE_NAME; }
  void OnAttach() override;
  void OnGetStatus(CSON::Element& output) override;
  void OnDetach() override;
  void GetAssetIds(EDependencyMode mode, std::unordered_set<std::string>& output_assets) override;

  std::string PrefabId() const;
  bool ShowWeapon() const;
  float MeshSize() const;
  // Both delays are in seconds, and a negative one means no wait.
  float TimeDelay() const;
  float DetachTimeDelay() const;

  // Both steps call shared_from_this, so the buff must be owned by a shared pointer when they are
  // made.
  engine::IEnumerator Animate();
  engine::IEnumerator DetachAnimate();
};

// Changes the look shown by the mode presentation and the UnitAssetId status; the model on the
// field is not respawned.
class CB_Buff_UnitAssetChange : public CB_Buff_General {
 public:
  static constexpr const char* TYPE_NAME = "UnitAssetChange";
  std::string GetBuffClassName() const override { return TYPE_NAME; }
  void OnAttach() override;
  void OnGetStatus(CSON::Element& output) override;
  void OnDetach() override;
  void GetAssetIds(EDependencyMode mode, std::unordered_set<std::string>& output_assets) override;

  std::string UnitAssetId() const;
  float TimeDelay() const;
  float DetachTimeDelay() const;

  // Takes the clone made at the attach; a null snapshot shows nothing.
  engine::IEnumerator Animate(UnitPtr snapshot);
  engine::IEnumerator DetachAnimate();
};

class CB_Buff_AnimationClipChange : public CB_Buff_General {
 public:
  static constexpr const char* TYPE_NAME = "AnimationClipChange";
  // An entry with an empty Key is skipped, and one with an empty AnimationClip removes the
  // override for its key.
  struct AnimInfo {
    std::string Key;
    std::string AnimationClip;
    static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(AnimInfo, Key), CLIENT_FIELD(AnimInfo, AnimationClip)}; }
  };
  struct BuffInfo {
    std::vector<AnimInfo> AnimationClip;
    bool DelayChange = false;
    // Counts actions, not seconds, and has an effect only together with DelayChange.
    int32_t DelayActionCount = 0;
    bool ResetAnimator = true;
    static constexpr auto Fields() {
      return record::FieldList{CLIENT_FIELD(BuffInfo, AnimationClip), CLIENT_FIELD(BuffInfo, DelayChange),
                        CLIENT_FIELD(BuffInfo, DelayActionCount), CLIENT_FIELD(BuffInfo, ResetAnimator)};
    }
  };
  std::string GetBuffClassName() const override { return TYPE_NAME; }
  void OnAttach() override;
  void GetAssetIds(EDependencyMode mode, std::unordered_set<std::string>& output_assets) override;

  // Filled by OnAttach; before that it holds the defaults.
  BuffInfo buffInfo;

 private:
  // Static, so that the delayed step can call it with a copy of the parameters and without keeping
  // the buff.
  static void Change(const UnitPtr& owner, const BuffInfo& info);
};

class CB_Buff_AnimatorState : public CB_Buff_General {
 public:
  static constexpr const char* TYPE_NAME = "AnimatorState";
  // The numbers must match IB_UnitLook::EPose, to which the queued step casts them.
  enum class EAnimationState : int32_t { IDLE = 0, DAMAGE = 1, DEAD = 2 };
  struct CBuffParam {
    EAnimationState AnimationState = EAnimationState::IDLE;
    static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(CBuffParam, AnimationState)}; }
  };
  std::string GetBuffClassName() const override { return TYPE_NAME; }
  void OnAttach() override;

  CBuffParam buffParam;
};

class CB_Buff_WeaponShow : public CB_Buff_General {
 public:
  static constexpr const char* TYPE_NAME = "WeaponShow";
  // With empty parameters the defaults hide whatever is attached at the left hand.
  struct BuffInfo {
    CB_HierarchyHelper::Part Part = CB_HierarchyHelper::Part::Hand_Left;
    bool Show = false;
    static constexpr auto Fields() { return record::FieldList{CLIENT_FIELD(BuffInfo, Part), CLIENT_FIELD(BuffInfo, Show)}; }
  };
  std::string GetBuffClassName() const override { return TYPE_NAME; }
  void OnAttach() override;

  BuffInfo buffInfo;
};

class CB_Buff_UnitSpawnEffect : public CB_Buff_General {
 public:
  static constexpr const char* TYPE_NAME = "UnitSpawnEffect";
  static constexpr const char* DEFAULT_EFFECT = "vfx_spawnEffect_default";
  std::string GetBuffClassName() const override { return TYPE_NAME; }
  void OnSetup() override;
  void OnAttach() override;
  // True for NORMAL clones alone, so an ANIMATION clone, like the one UnitAssetChange takes, is
  // refused the buff.
  bool IsCloneOnUnit(EUnitCloneMode cloneMode) override { return cloneMode == EUnitCloneMode::NORMAL; }
};

class CB_Buff_UnitDeadEffect : public CB_Buff_General {
 public:
  static constexpr const char* TYPE_NAME = "UnitDeadEffect";
  static constexpr const char* DEFAULT_EFFECT = "vfx_deadEffect_Default";
  std::string GetBuffClassName() const override { return TYPE_NAME; }
  void OnSetup() override;
  // A constant, whatever the parameters say.
  int32_t Priority() const override { return -5000; }
  bool IsCloneOnUnit(EUnitCloneMode cloneMode) override { return cloneMode == EUnitCloneMode::NORMAL; }
};

// Gives the states their names, so that parameters can say DAMAGE as well as a number.
CLIENT_ENUM(CB_Buff_AnimatorState::EAnimationState, IDLE, DAMAGE, DEAD);

CLIENT_REGISTER_BUFF(CB_Buff_PrefabChange, CB_Buff_PrefabChange::TYPE_NAME);
CLIENT_REGISTER_BUFF(CB_Buff_UnitAssetChange, CB_Buff_UnitAssetChange::TYPE_NAME);
CLIENT_REGISTER_BUFF(CB_Buff_AnimationClipChange, CB_Buff_AnimationClipChange::TYPE_NAME);
CLIENT_REGISTER_BUFF(CB_Buff_AnimatorState, CB_Buff_AnimatorState::TYPE_NAME);
CLIENT_REGISTER_BUFF(CB_Buff_WeaponShow, CB_Buff_WeaponShow::TYPE_NAME);
CLIENT_REGISTER_BUFF(CB_Buff_UnitSpawnEffect, CB_Buff_UnitSpawnEffect::TYPE_NAME);
CLIENT_REGISTER_BUFF(CB_Buff_UnitDeadEffect, CB_Buff_UnitDeadEffect::TYPE_NAME);
