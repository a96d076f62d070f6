#pragma once
// The state actions with which the enemy AI's decision graphs act: read a unit's status, read or
// write an AI flag (the status object "AI"), check the action count, choose a target, trace a
// target, perform an action or use a skill, and end the action. Each finds its view through the
// graph's object variable "UnitView" and turns the outcome of what it started into one of its
// events.
#include <memory>
#include <vector>

#include "engine/fsm/FsmStateAction.h"

class CB_UnitView;
class CB_UnitView_AI_Simple;

class FsmActionBase : public engine::FsmStateAction {
 public:
  enum class OperationType : int32_t { Set = 0, Get = 1 };
  enum class EStatType : int32_t { HpPercent = 0, Custom = 1 };
  enum class ETargetType : int32_t { ENEMY = 0, ALLY = 1, ALLY_NO_SELF = 2, ALL_NO_SELF = 3 };

 protected:
  // The view of the graph's "UnitView" variable, cached once found.
  CB_UnitView_AI_Simple* UnitView();
  // The unit view (of any behaviour) a field holds.
  CB_UnitView* ViewIn(std::string_view field) const;

 private:
  engine::Ref<engine::Object> _UnitView;
};

CLIENT_ENUM(FsmActionBase::OperationType, Set, Get);
CLIENT_ENUM(FsmActionBase::EStatType, HpPercent, Custom);
CLIENT_ENUM(FsmActionBase::ETargetType, ENEMY, ALLY, ALLY_NO_SELF, ALL_NO_SELF);

#define CB_AI_STATE_ACTION(Name)                                          \
  class Name : public FsmActionBase {                                     \
   public:                                                                \
    std::vector<engine::FsmFieldDecl> FieldDecls() const override;        \
    void OnEnter() override;                                              \
  }

CB_AI_STATE_ACTION(GetUnitStatus);
CB_AI_STATE_ACTION(AIFlagOperation);
CB_AI_STATE_ACTION(CheckActionCount);
CB_AI_STATE_ACTION(FlagOperation);
CB_AI_STATE_ACTION(GetUnitStat);
CB_AI_STATE_ACTION(ActionEnd);
CB_AI_STATE_ACTION(UseSkill);
CB_AI_STATE_ACTION(DoAction);
CB_AI_STATE_ACTION(TraceTarget);
CB_AI_STATE_ACTION(GetTarget);
CB_AI_STATE_ACTION(GetTargetInRange);

#undef CB_AI_STATE_ACTION
