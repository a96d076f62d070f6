#include "battle/input/CBUI_ActionSelection.h"

#include "battle/core/CB_TurnData.h"

engine::IEnumerator CBUI_ActionSelection::ActionSelection(std::shared_ptr<CB_TurnData> turnData) {
  // Nothing chooses yet: the turn ends at once.
  (void)turnData;
  co_return;
}
