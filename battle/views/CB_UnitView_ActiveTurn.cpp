#include "battle/views/CB_UnitView_ActiveTurn.h"

#include "battle/units/CB_UnitObject.h"
#include "engine/base/Debug.h"
#include "engine/loop/Time.h"

engine::IEnumerator CB_UnitView_ActiveTurn::OnTurn(TurnPtr) {
  // The turn lasts while the status says so (a unit that is gone ends it): content holds it open
  // on purpose (a scene that plays out, a wait for the player elsewhere), and the battle waits.
  // Only a turn left open far beyond any designed hold is ended, counted in real time so that the
  // battle's speed does not change it, so that content which never ends it cannot hang the battle.
  float waited = 0.0f;
  for (UnitPtr unit = unitObject(); unit && unit->GetStatusString("Active", "Active") == "Active"; unit = unitObject()) {
    if (waited >= kMaxTurnSeconds) {
      engine::Debug::LogWarning("CB_UnitView_ActiveTurn: unit " + std::to_string(m_id) + " stayed active for " +
                                std::to_string(static_cast<int>(kMaxTurnSeconds)) + " s of real time; its turn ends");
      co_return;
    }
    co_yield nullptr;
    waited += engine::Time::unscaledDeltaTime();
  }
}
