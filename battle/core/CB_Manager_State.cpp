/*
 * Turns a running battle into a State record and back again. GetCurrentState copies what the
 * battle may go on changing, so ToBytes can run on a worker thread while play continues. On the
 * way back FromBytes decodes and checks the message, ResumeState puts the base of the battle in
 * place, and PostResumeState adds what stands on it. Both halves must be called with the same
 * record, in that order.
 */
#include "battle/core/CB_Manager_State.h"

#include <algorithm>
#include <exception>

#include "core/math/CMath.h"
#include "data/CB_ActionData.h"
#include "data/ProtoRecordCodec.h"

// The members the saved battle writes even when they hold their empty value: an action row's type
// and parameters, and its descriptor's id.
template <>
struct protorecord::AlwaysWrittenFields<CB_ActionData> {
  static bool Contains(int number) { return number == 5 || number == 6; }
};
template <>
struct protorecord::AlwaysWrittenFields<CB_ActionDescriptor> {
  static bool Contains(int number) { return number == 1; }
};

std::string CB_Manager::State::ToBytes() const { return protorecord::EncodeSparseMessage(*this); }

// Resets out before decoding, so after a failure it may hold a partly read record and must not be
// used. Empty bytes still parse, as a message with no fields, and are refused by the check for
// battle parameters.
bool CB_Manager::State::FromBytes(std::string_view bytes, State& out, std::string& reason) {
  out = State();
  if (!protorecord::DecodeMessage(bytes, out)) {
    reason = "the saved battle's message does not parse";
    return false;
  }
  if (!out._BattleParam || !out.WorldDataTrue_State) {
    reason = "the saved battle has no battle parameters or no world";
    return false;
  }
  // A seed, two indices and 56 table entries make 59 values; a record with Random = {0, 5} is
  // refused as holding 2.
  if (out.Random.size() != static_cast<size_t>(CMath::Random::kStateLength)) {
    reason = "the saved card random holds " + std::to_string(out.Random.size()) + " values, not " +
             std::to_string(CMath::Random::kStateLength);
    return false;
  }
  return true;
}

bool CB_Manager::State::ResumeState(CB_Manager& manager, std::string& reason) const {
  // The card random is checked first: a state it refuses leaves the battle as it was.
  std::unique_ptr<CMath::Random> cardRandom;
  try {
    cardRandom = std::make_unique<CMath::Random>(Random);
  } catch (const std::exception& e) {
    reason = std::string("the saved card random is not one: ") + e.what();
    return false;
  }
  // Repeated from FromBytes because a State can also come straight from GetCurrentState; both
  // pointers are dereferenced below.
  if (!_BattleParam || !WorldDataTrue_State) {
    reason = "the saved battle has no battle parameters or no world";
    return false;
  }

  manager.m_gobalID->ResumeState(GlobalId_State);
  // A battle that has already ended stays ended; the saved phase must not bring it back to life.
  if (manager.gamePhase() != EGamePhase::ENDED) manager.SetGamePhase(GamePhase);
  manager._trueWorldData->ResumeState(*WorldDataTrue_State);
  manager.SystemUnitId = SystemUnitId;

  // Built field by field, so flags such as resume are not carried over. The team records and the
  // parameter object are shared with this State, not cloned.
  auto param = std::make_shared<CBattleParam>();
  param->chapterStageId = _BattleParam->chapterStageId;
  param->levelId = _BattleParam->levelId;
  param->stagePass = _BattleParam->stagePass;
  param->teamData = _BattleParam->teamData;
  param->param = _BattleParam->param ? _BattleParam->param : std::make_shared<CSON>();
  param->trialMode = _BattleParam->trialMode;
  manager._BattleParam = param;

  // Each container is copied and filed under its own id; if two share an id, the later one wins.
  for (const auto& container : ActionContainers)
    if (container) manager.m_actionContainers[container->m_id] = std::make_shared<CB_ActionContainer>(*container);
  // Replaces whatever generator the manager was seeded with, so card draws go on from the saved
  // point.
  manager.random = std::move(cardRandom);
  return true;
}

void CB_Manager::State::PostResumeState(CB_Manager& manager) const {
  // Restores the units first, since the loop below looks each one up by id.
  if (WorldDataTrue_State) manager._trueWorldData->PostResumeState(*WorldDataTrue_State);
  for (const auto& saved : UnitView) {
    auto unit = manager._trueWorldData->GetUnitObject(saved.id);
    if (!unit || unit->GetStatusString("Health") != "Healthy") continue;
    // A missing parameter object becomes an empty one, so Create is never handed null.
    auto view = IB_UnitView::Create(saved.id, saved._behaviourType, saved._param ? saved._param : std::make_shared<CSON>());
    if (!view) continue;
    manager.m_unitView[saved.id] = view;
    view->ResumeState(saved);
  }
  if (StageTarget && manager.StageTarget) manager.StageTarget->ResumeState(*StageTarget);
  if (DropBox && manager.DropBox) manager.DropBox->ResumeState(*DropBox);
}

// Needs the id counter, the true world and the card random to exist; the parameters, turn, stage
// targets and drop box may be absent.
std::shared_ptr<CB_Manager::State> CB_Manager::GetCurrentState() {
  auto state = std::make_shared<State>();
  if (_BattleParam) {
    auto param = std::make_shared<CBattleParam>();
    param->chapterStageId = _BattleParam->chapterStageId;
    param->levelId = _BattleParam->levelId;
    param->stagePass = _BattleParam->stagePass;
    // The wave mode rebuilds team records on revival: the writer gets records of its own.
    for (const auto& team : _BattleParam->teamData)
      param->teamData.push_back(team ? std::make_shared<CB_TeamData>(*team) : nullptr);
    param->param = _BattleParam->param ? _BattleParam->param->Clone() : nullptr;
    param->trialMode = _BattleParam->trialMode;
    state->_BattleParam = std::move(param);
  }
  state->SystemUnitId = SystemUnitId;
  state->GlobalId_State = m_gobalID->GetCurrentState();
  state->GamePhase = gamePhase();
  state->WorldDataTrue_State = std::make_shared<CB_WorldData_True::State>(_trueWorldData->GetCurrentState());
  if (m_currentTurnDataTrue)
    state->TurnDataTrue_State = std::make_shared<CB_TurnData_True::State>(m_currentTurnDataTrue->GetCurrentState());

  // Views and containers by id, so that two saves of the same battle store the same bytes.
  std::vector<int32_t> ids;
  ids.reserve(m_unitView.size());
  for (const auto& [id, view] : m_unitView)
    if (view) ids.push_back(id);
  std::sort(ids.begin(), ids.end());
  for (int32_t id : ids) {
    IB_UnitView::State view = m_unitView[id]->GetCurrentState();
    // The map key is stored as the id because PostResumeState finds the unit by it.
    view.id = id;
    if (view._param) view._param = view._param->Clone();
    state->UnitView.push_back(std::move(view));
  }
  ids.clear();
  // Null containers are left out here, so the Clone call below always has an object.
  for (const auto& [id, container] : m_actionContainers)
    if (container) ids.push_back(id);
  std::sort(ids.begin(), ids.end());
  // A card's data is edited in place by action buffs: each card is saved with its own copy of it.
  for (int32_t id : ids) state->ActionContainers.push_back(m_actionContainers[id]->Clone());

  if (StageTarget) state->StageTarget = std::make_shared<CB_Manager_StageTarget::State>(StageTarget->GetCurrentState());
  if (DropBox) state->DropBox = std::make_shared<CB_Manager_DropBox::State>(DropBox->GetCurrentState());
  state->Random = random->GetState();
  return state;
}
