#pragma once
// One planned or performed action of a unit: its card and its parameters.
#include <memory>

#include "battle/actions/CB_ActionContainer.h"
#include "core/cson/CSON.h"

class CB_ActionNode {
 public:
  std::shared_ptr<CB_ActionContainer> actionContainer;
  std::shared_ptr<CSON> m_param = std::make_shared<CSON>();
};
