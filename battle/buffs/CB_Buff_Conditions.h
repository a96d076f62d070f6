#pragma once
// The condition buffs: each tests one fact of the battle once, when it is attached, and hands its
// "Buff" tree to its units when the fact holds, else its "ElseBuff" tree. They are how the buff
// lists of the design data branch. One small family, declared together: every class is a general
// buff with its test, where its trees go, when it detaches and which unit copies carry it.
#include <optional>
#include <string>
#include <vector>

#include "battle/buffs/CB_BuffFactory.h"
#include "battle/buffs/CB_Buff_General.h"
#include "core/math/CMath.h"

// The comparison the condition classes read under "CompareType": the tested value on the left.
enum class EConditionCompare : int32_t { Less = 0, LessEqual = 1, Greater = 2, GreaterEqual = 3, Equal = 4 };
CLIENT_ENUM(EConditionCompare, Less, LessEqual, Greater, GreaterEqual, Equal);

// What a condition looks at: its owner, the hit targets of its action, or (for some) its caster.
enum class EConditionTarget : int32_t { SELF = 0, ACTION_TARGET = 1, CASTER = 2 };
CLIENT_ENUM(EConditionTarget, SELF, ACTION_TARGET, CASTER);

enum class EBuffConditionTarget : int32_t { SELF = 0, ACTION_TARGET = 1, ACTION_NODE_CASTER = 2 };
CLIENT_ENUM(EBuffConditionTarget, SELF, ACTION_TARGET, ACTION_NODE_CASTER);
enum class EBuffCountTarget : int32_t { SELF = 0, ACTION_TARGET = 1, ALLY = 2, ENEMY = 3, ALL = 4 };
CLIENT_ENUM(EBuffCountTarget, SELF, ACTION_TARGET, ALLY, ENEMY, ALL);
enum class EBuffCaster : int32_t { ANY = 0, SELF = 1, BUFF_CASTER = 2 };
CLIENT_ENUM(EBuffCaster, ANY, SELF, BUFF_CASTER);
enum class EClassMode : int32_t { CONTAIN = 0, NOT_CONTAIN = 1 };
CLIENT_ENUM(EClassMode, CONTAIN, NOT_CONTAIN);
enum class ETeamCondition : int32_t { SAME = 0, NOT_SAME = 1 };
CLIENT_ENUM(ETeamCondition, SAME, NOT_SAME);
enum class ELevelType : int32_t {
  UnitLevel = 0, SkillLevel = 1, Passive1Level = 2, Passive2Level = 3, DefenseLevel = 4, BreakLevel = 5, ExtraStarLevel = 6
};
CLIENT_ENUM(ELevelType, UnitLevel, SkillLevel, Passive1Level, Passive2Level, DefenseLevel, BreakLevel, ExtraStarLevel);
enum class EDirectionSource : int32_t { ACTION_NODE = 0, DAMAGER = 1 };
CLIENT_ENUM(EDirectionSource, ACTION_NODE, DAMAGER);

class CB_Buff_Condition : public CB_Buff_General {
 public:
  // Copy rules of the family.
  enum class ECopy { All, NoAnimationUnlessBuff, NoAnimation, NormalUnlessBuff };

  void OnAttach() override;
  bool IsCloneOnUnit(EUnitCloneMode cloneMode) override;

  // a compared with b; Equal only where the class allows it, any other kind is false.
  static bool Compare(float a, EConditionCompare type, float b, bool allowEqual = false);

 protected:
  // Decides and attaches; returns whether the buff detaches itself always (else on the flag).
  virtual bool Decide() = 0;
  virtual ECopy Copy() const { return ECopy::NoAnimationUnlessBuff; }
  // Whether a buff already detached by the stacking rule stops before its test.
  virtual bool StopsWhenDetached() const { return false; }
  UnitPtr Owner() const { return unitObject(); }
  std::vector<UnitPtr> OwnerList() const;
  std::vector<UnitPtr> Hits() { return _GetHitTargets(); }
  // The action of the node's card, or none.
  std::shared_ptr<CB_ActionData> CardAction() const;
};

#define CLIENT_CONDITION_CLASS(Name, CopyRule)                          \
  class CB_Buff_##Name : public CB_Buff_Condition {                     \
   public:                                                              \
    std::string GetBuffClassName() const override { return #Name; }     \
                                                                        \
   protected:                                                           \
    bool Decide() override;                                             \
    ECopy Copy() const override { return ECopy::CopyRule; }             \
  };                                                                    \
  CLIENT_REGISTER_BUFF(CB_Buff_##Name, #Name)

CLIENT_CONDITION_CLASS(AccessoryCondition, All);
CLIENT_CONDITION_CLASS(ActionClassExist, All);
CLIENT_CONDITION_CLASS(ActionTagExist, NoAnimationUnlessBuff);
CLIENT_CONDITION_CLASS(ActionDelayCondition, All);
CLIENT_CONDITION_CLASS(ActionSPCondition, All);
CLIENT_CONDITION_CLASS(ActionPositionDistanceCondition, NoAnimationUnlessBuff);
CLIENT_CONDITION_CLASS(DelayCondition, All);
CLIENT_CONDITION_CLASS(HealthCondition, NoAnimationUnlessBuff);
CLIENT_CONDITION_CLASS(LevelCondition, NoAnimationUnlessBuff);
CLIENT_CONDITION_CLASS(LevelTagCondition, NormalUnlessBuff);
CLIENT_CONDITION_CLASS(SkillChargeCondition, NoAnimationUnlessBuff);
CLIENT_CONDITION_CLASS(StatCondition, NoAnimationUnlessBuff);
CLIENT_CONDITION_CLASS(TeamMemberCondition, NoAnimationUnlessBuff);
CLIENT_CONDITION_CLASS(UnitIdCondition, NoAnimationUnlessBuff);
CLIENT_CONDITION_CLASS(TeamCondition, NoAnimationUnlessBuff);
CLIENT_CONDITION_CLASS(TargetDistanceCondition, NoAnimationUnlessBuff);
CLIENT_CONDITION_CLASS(TargetDirectionCondition, NoAnimationUnlessBuff);
CLIENT_CONDITION_CLASS(VanishedCondition, All);
CLIENT_CONDITION_CLASS(BuffCondition, NoAnimationUnlessBuff);
CLIENT_CONDITION_CLASS(BuffCountCondition, NoAnimation);

#undef CLIENT_CONDITION_CLASS

// Conditions that stop before their test when the stacking rule already detached them.
#define CLIENT_STOPPING_CONDITION_CLASS(Name, CopyRule)                 \
  class CB_Buff_##Name : public CB_Buff_Condition {                     \
   public:                                                              \
    std::string GetBuffClassName() const override { return #Name; }     \
                                                                        \
   protected:                                                           \
    bool Decide() override;                                             \
    ECopy Copy() const override { return ECopy::CopyRule; }             \
    bool StopsWhenDetached() const override { return true; }            \
  };                                                                    \
  CLIENT_REGISTER_BUFF(CB_Buff_##Name, #Name)

CLIENT_STOPPING_CONDITION_CLASS(ClassCondition, NoAnimationUnlessBuff);
CLIENT_STOPPING_CONDITION_CLASS(InfoCondition, All);
CLIENT_STOPPING_CONDITION_CLASS(StackableResourcesCondition, NoAnimationUnlessBuff);

#undef CLIENT_STOPPING_CONDITION_CLASS

// Writes a line about its owner, caster and action to the engine's log when attached; stays.
class CB_Buff_DebugLog : public CB_Buff_General {
 public:
  std::string GetBuffClassName() const override { return "DebugLog"; }
  void OnAttach() override;
  bool IsCloneOnUnit(EUnitCloneMode cloneMode) override { return cloneMode != EUnitCloneMode::ANIMATION; }
};

CLIENT_REGISTER_BUFF(CB_Buff_DebugLog, "DebugLog");
