#pragma once
// The whole battle as one saved record: the battle parameters, the id counter, the phase, the true
// world with its units, the current turn, the unit views, the action containers, the stage targets,
// the drop box and the card random. It is captured on the main thread (CB_Manager::GetCurrentState),
// written as a protocol-buffer message with empty values left out, and applied in two halves while
// a resumed battle is set up: ResumeState before the scene's field phases, PostResumeState after.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "battle/actions/CB_ActionContainer.h"
#include "battle/core/CB_Manager.h"
#include "battle/core/CB_Manager_DropBox.h"
#include "battle/core/CB_Manager_StageTarget.h"
#include "battle/core/CB_TurnData.h"
#include "battle/core/CB_WorldData_True.h"
#include "battle/core/IB_UnitView.h"
#include "core/crypto/CGlobalID.h"
#include "engine/base/RecordFields.h"

struct CB_Manager::State {
  std::string appVersion;
  EGamePhase GamePhase = EGamePhase::SETUP;
  int32_t SystemUnitId = 0;
  std::shared_ptr<CBattleParam> _BattleParam;
  CGlobalID::State GlobalId_State;
  std::shared_ptr<CB_WorldData_True::State> WorldDataTrue_State;
  // Written when there is a turn; never read back (a resumed battle numbers its turns from 0).
  std::shared_ptr<CB_TurnData_True::State> TurnDataTrue_State;
  std::vector<IB_UnitView::State> UnitView;
  std::vector<std::shared_ptr<CB_ActionContainer>> ActionContainers;
  std::shared_ptr<CB_Manager_StageTarget::State> StageTarget;
  std::shared_ptr<CB_Manager_DropBox::State> DropBox;
  // The card random: its seed, its two indices and its 56 table entries.
  std::vector<int32_t> Random;

  static constexpr auto Fields() {
    return record::FieldList{CLIENT_FIELD(State, appVersion).Number(1),
                      CLIENT_FIELD(State, GamePhase).Number(2),
                      CLIENT_FIELD(State, SystemUnitId).Number(3),
                      CLIENT_FIELD(State, _BattleParam).Number(4),
                      CLIENT_FIELD(State, GlobalId_State).Number(5),
                      CLIENT_FIELD(State, WorldDataTrue_State).Number(6),
                      CLIENT_FIELD(State, TurnDataTrue_State).Number(7),
                      CLIENT_FIELD(State, UnitView).Number(8),
                      CLIENT_FIELD(State, ActionContainers).Number(9),
                      CLIENT_FIELD(State, StageTarget).Number(10),
                      CLIENT_FIELD(State, DropBox).Number(11),
                      CLIENT_FIELD(State, Random).Number(12)};
  }

  // The first half: the id counter, the phase (unless the battle has ended), the world's clock,
  // queue, current unit, sides and field buffs, the system unit's id, the battle parameters (their
  // flags at their defaults), the containers and the card random. False, with the reason, when the
  // record does not fit a battle (the card random's state is not one); nothing is then applied.
  bool ResumeState(CB_Manager& manager, std::string& reason) const;
  // The second half: the units, a view for each healthy unit that had one, the stage targets and
  // the drop box.
  void PostResumeState(CB_Manager& manager) const;

  // The stored message.
  std::string ToBytes() const;
  // Reads a stored message; false, with the reason, when the bytes are not one.
  static bool FromBytes(std::string_view bytes, State& out, std::string& reason);
};
