// Saving the running battle into the stored record, and reading it back.
#include <algorithm>
#include <cctype>
#include <memory>
#include <string>

#include "battle/core/CB_Manager.h"
#include "battle/core/CB_Manager_State.h"
#include "battle/core/CGlobalManager_GameState.h"
#include "core/base/CLog.h"
#include "core/crypto/Base64.h"
#include "core/device/CPlayerPrefs.h"
#include "engine/loop/BackgroundWorker.h"

using CGameState = CGlobalManager::CBattleScene::CGameState;

namespace {

std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

}  // namespace

void CB_Manager::SaveGameState(bool forceSave, std::function<void(bool)> reuslt) {
  if (!_BattleParam || !_BattleParam->canSave) return;
  if (Upper(LevelParam()->GetString("SaveGameState", "TRUE")) == "FALSE") return;
  StartCoroutine(SaveGameStateTask(forceSave, std::move(reuslt)));
}

engine::IEnumerator CB_Manager::SaveGameStateTask(bool forceSave, std::function<void(bool)> reuslt) {
  std::shared_ptr<State> state = GetCurrentState();
  if (state->GamePhase == EGamePhase::ENDED) {
    if (reuslt) reuslt(false);
    co_return;
  }
  if (gamestate_saving) {
    if (!forceSave) co_return;
    while (gamestate_saving) co_yield nullptr;
  }
  // Taken before the frame's wait, so that a second save of the same frame sees this one.
  gamestate_saving = true;
  co_yield nullptr;
  // The worker owns the captured record and its bytes; the battle goes on meanwhile.
  auto bytes = std::make_shared<std::string>();
  std::shared_ptr<engine::BackgroundJob> job = engine::BackgroundWorker::Run([state, bytes] { *bytes = state->ToBytes(); });
  while (!job->IsDone()) co_yield nullptr;

  if (job->Failed() || job->Cancelled()) {
    // The stored record keeps the previous save rather than a state that was never written whole.
    CLog::Error("The battle could not be saved (" + (job->Failed() ? job->Error() : std::string("stopped")) +
                "); the previous saved state is kept");
    gamestate_saving = false;
    if (reuslt) reuslt(false);
    co_return;
  }

  // A battle that ended while its state was being written is not to be resumed: the state from
  // before its end would come back as an offer after the defeat had cleared the record.
  if (gamePhase() == EGamePhase::ENDED) {
    gamestate_saving = false;
    if (reuslt) reuslt(false);
    co_return;
  }
  CGameState record;
  record.State = CGameState::EState::GAME;
  record.GameStateStr = base64::Encode(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size());
  record.LevelId = state->_BattleParam ? state->_BattleParam->levelId : std::string();
  record.ChapterStageId = state->_BattleParam ? state->_BattleParam->chapterStageId : std::string();
  record.StagePass = state->_BattleParam ? state->_BattleParam->stagePass : std::string();
  record.Save();
  if (saveCounter == 0 || forceSave) CPlayerPrefs::WriteToDisk();
  saveCounter = (saveCounter + 1) % 5;
  gamestate_saving = false;
  if (reuslt) reuslt(true);
}

std::shared_ptr<CB_Manager::State> CB_Manager::LoadGameState() {
  std::string reason;
  auto refuse = [&](const std::string& why) -> std::shared_ptr<State> {
    CLog::Error("The saved battle is cleared: " + why);
    CGameState::Clear();
    return nullptr;
  };
  if (!CGameState::Valid(&reason)) return reason.empty() ? nullptr : refuse(reason);
  const CGameState record = CGameState::Load();
  if (record.State != CGameState::EState::GAME) return nullptr;
  std::string bytes;
  try {
    const std::vector<uint8_t> decoded = base64::Decode(record.GameStateStr);
    bytes.assign(decoded.begin(), decoded.end());
  } catch (const base64::FormatError&) {
    return refuse("its battle text is not Base64");
  }
  auto state = std::make_shared<State>();
  if (!State::FromBytes(bytes, *state, reason)) return refuse(reason);
  if (state->_BattleParam->levelId != record.LevelId || state->_BattleParam->chapterStageId != record.ChapterStageId)
    return refuse("its battle is of level \"" + state->_BattleParam->levelId + "\", the record names \"" +
                  record.LevelId + "\"");
  return state;
}
