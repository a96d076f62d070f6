/*
 * Loads a build scene by index, then tries to enter the battle stage listed for the same index.
 * LoadScene checks the index and hands over to loadBattle, a coroutine that runs on over later
 * frames and learns of failure through a result object it shares with the stage entry.
 */
#include "debug/tests/Qv_LoadSceneByIndex.h"

#include <memory>

#include "battle/core/CGlobalManager_BattleScene.h"
#include "core/app/CGlobalManager.h"
#include "core/app/IMessageBoxes.h"
#include "core/base/COperationResult.h"
#include "core/tasks/CB_Coroutine.h"
#include "core/text/NumberText.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/base/Debug.h"
#include "engine/scene/SceneManager.h"
#include "lobby/shell/CLobbyManager.h"
#include "ui/popups/CUI_Utility.h"

CLIENT_REGISTER_COMPONENT(Qv_LoadSceneByIndex);

void Qv_LoadSceneByIndex::LoadScene(int32_t sceneIndex) {
  engine::SceneManager::LoadScene(sceneIndex, engine::LoadSceneMode::Single);
  // The scene load is already requested here, so an index without an entry still asks for its
  // scene. With two entries, 0 and 1 pass while -1 and 2 log the error.
  if (sceneIndex < 0 || static_cast<size_t>(sceneIndex) >= scenesID.size()) {
    engine::Debug::LogError("[Qv_LoadSceneByIndex] no level id for scene index " + std::to_string(sceneIndex));
    return;
  }
  const std::string& id = scenesID[static_cast<size_t>(sceneIndex)];
  engine::Debug::Log("Try to load battleID: " + id);
  CB_Coroutine::StartNewCoroutine(loadBattle(id, ""));
}

// Both strings are taken by value: the coroutine frame owns its copies, which outlast the yield
// even if the loader and its scenesID are gone.
engine::IEnumerator Qv_LoadSceneByIndex::loadBattle(std::string levelid, std::string teamIndex) {
  IMessageBoxes* boxes = CGlobalManager::IsInstanceExist() ? CGlobalManager::MessageBoxes() : nullptr;
  const std::optional<int32_t> loading = boxes ? boxes->ShowLoadingBox(ELoadingBoxMode::Delayed) : std::nullopt;
  auto result = std::make_shared<COperationResult>();
  CGlobalManager::CBattleScene::CEnterBattleParam param;
  param.LevelId = levelid;
  param.TeamIndex = numbertext::ParseInt32(teamIndex).value_or(0);
  if (CGlobalManager::CBattleScene* battle = CGlobalManager::IsInstanceExist() ? CGlobalManager::Battle() : nullptr)
    co_yield battle->EnterStage(result, std::move(param));
  else
    result->err = "NoBattleScene";
  if (result->isError()) {
    if (CUI_Utility* ui = CGlobalManager::IsInstanceExist() ? CGlobalManager::UIUtility() : nullptr) ui->MessageBoxErrorCode(result->err);
  } else if (CLobbyManager* lobby = CLobbyManager::Instance()) {
    lobby->UrlBack();
  }
  if (boxes) boxes->DismissLoadingBox(loading);
}
