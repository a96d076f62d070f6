#pragma once
// The graph kit's own state actions on integer variables, which any graph may use to count:
// SetIntValue stores Value in Variable, IntAdd adds Add to it. Both finish at once.
#include <vector>

#include "engine/fsm/FsmStateAction.h"

namespace engine {

class SetIntValue : public FsmStateAction {
 public:
  std::vector<FsmFieldDecl> FieldDecls() const override;
  void OnEnter() override;
};

class IntAdd : public FsmStateAction {
 public:
  std::vector<FsmFieldDecl> FieldDecls() const override;
  void OnEnter() override;
};

}  // namespace engine
