#include "battle/views/CB_UnitView_ActiveTurn.h"

#include "battle/units/CB_UnitObject.h"
#include "engine/base/Debug.h"
#include "engine/loop/Time.h"

engine::IEnumerator CB_UnitView_ActiveTurn::OnTurn(TurnPtr) {
  // The turn lasts while the status says so (a unit that is gone ends it), and never longer than
  // the bound, so content that forgets to end it cannot hold the battle.
  float waited = 0.0f;
  for (UnitPtr unit = unitObject(); unit && unit->GetStatusString("Active", "Active") == "Active"; unit = unitObject()) {
    if (waited >= kMaxTurnSeconds) {
      engine::Debug::LogWarning("CB_UnitView_ActiveTurn: unit " + std::to_string(m_id) + " stayed active for " +
                                std::to_string(kMaxTurnSeconds) + " s; its turn ends");
      co_return;
    }
    co_yield nullptr;
    waited += engine::Time::deltaTime();
  }
}
