/*
 * Makes a unit's turn perform one fixed action: it reads the action's id from the game constants,
 * builds a node from the matching row and runs it. A missing id, row or unit logs an error and
 * ends the turn.
 */
#include "battle/views/CB_UnitView_None.h"

#include "battle/actions/CB_ActionNode.h"
#include "battle/units/CB_UnitObject.h"
#include "battle/views/CB_ViewRoutine.h"
#include "data/CDatabase.h"
#include "data/CGameSetting.h"
#include "engine/base/Debug.h"

engine::IEnumerator CB_UnitView_None::OnTurn(TurnPtr turnData) {
  auto settings = CGameSetting::Get();
  std::string skipId;
  if (settings && settings->GameConstant)
    skipId = settings->GameConstant->GetObject("ActionId")->GetString("Skip").value_or("");
  // An empty id skips the lookup and ends in the same error as an unknown one.
  auto row = skipId.empty() ? nullptr : CDatabase::Action().GetData(skipId);
  UnitPtr unit = unitObject();
  if (!row || !unit) {
    engine::Debug::LogError("CB_UnitView_None: no skip action (game constant ActionId.Skip = \"" + skipId + "\")");
    co_return;
  }
  auto node = CB_ActionNode::Build(row, unit.get(), EWeaponQuality::NORMAL, false);
  CB_VIEW_RUN(OnSingleAction(turnData, node, nullptr));
}
