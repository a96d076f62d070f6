#pragma once
// The turn of a unit the player controls: the choice of actions, by the player or by auto mode,
// and their execution through the unit's view. The manual unit view runs ActionSelection and
// waits for it; its end is the end of the unit's turn from the input side.
#include <memory>

#include "core/base/CSingleton.h"
#include "engine/loop/IEnumerator.h"

class CB_TurnData;

class CBUI_ActionSelection : public CSingleton<CBUI_ActionSelection> {
 public:
  // The step task that plays the turn of turnData's current unit.
  engine::IEnumerator ActionSelection(std::shared_ptr<CB_TurnData> turnData);

  bool InActionSelection() const { return m_inActionSelection; }

 private:
  bool m_inActionSelection = false;
};
