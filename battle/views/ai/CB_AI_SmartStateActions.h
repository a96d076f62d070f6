#pragma once
// The graph actions of the smart enemy AI: pick the next charged skill, use a skill (moving first
// when allowed), run a movement state action by name, test whether any skill can be used, and end
// the turn. Each finds its view through the graph's object variable "UnitView", starts what it
// asks of the view and turns the outcome into one of its events. In a graph they are named
// "CB_UnitView_AI_Smart.<action>".
#include <vector>

#include "battle/views/ai/CB_UnitView_AI_Smart.h"
#include "engine/fsm/FsmStateAction.h"

class CB_UnitView_AI_Smart::FsmActionBase : public engine::FsmStateAction {
 protected:
  // The smart AI of the graph's "UnitView" variable, taken once and then kept.
  CB_UnitView_AI_Smart* UnitView();

 private:
  engine::Ref<engine::Object> _UnitView;
};

#define CB_AI_SMART_STATE_ACTION(Name)                                     \
  class CB_UnitView_AI_Smart::Name : public CB_UnitView_AI_Smart::FsmActionBase { \
   public:                                                                 \
    std::vector<engine::FsmFieldDecl> FieldDecls() const override;         \
    void OnEnter() override;                                               \
  }

CB_AI_SMART_STATE_ACTION(TurnEnd);
CB_AI_SMART_STATE_ACTION(GetNextAvailableSkill);
CB_AI_SMART_STATE_ACTION(UseSkill);
CB_AI_SMART_STATE_ACTION(UnitStateAction);
CB_AI_SMART_STATE_ACTION(AnyPossibleSkill);

#undef CB_AI_SMART_STATE_ACTION
