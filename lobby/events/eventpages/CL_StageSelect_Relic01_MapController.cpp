/*
 * Moves the camera root while the map is held, and turns a press on an island into such a drag
 * once the pointer has gone far enough. Two flags tell Update which press is active;
 * startMapControl switches from island to map, and either release clears both. Island presses are
 * measured in screen pixels, map drags in floor coordinates.
 */
#include "lobby/events/eventpages/CL_StageSelect_Relic01_MapController.h"

#include <cmath>

#include "engine/assets/ComponentRegistry.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Mouse.h"
#include "lobby/shell/CLobbyManager.h"
#include "battle/islandmap/CL_StageSelect_3DMapRenderer.h"

CLIENT_REGISTER_COMPONENT(CL_StageSelect_Relic01_MapController);

namespace {
bool Relic01MapUrlHasStage() {
  auto* history = CLobbyManager::History();
  return history && history->CurrentUrl().IsSubPageOf("Stage");
}
}  // namespace

bool CL_StageSelect_Relic01_MapController::IsShow() const { return MapRenderer && MapRenderer->IsShow(); }

void CL_StageSelect_Relic01_MapController::Show(bool show, bool anim) {
  if (CL_StageSelect_3DMapRenderer* r = MapRenderer.Get()) r->Show(show, anim);
}

void CL_StageSelect_Relic01_MapController::OnMapDown() {
  IL_StageSelect_3DMapController::OnMapDown();
  startMapControl();
}

void CL_StageSelect_Relic01_MapController::OnMapUp() {
  IL_StageSelect_3DMapController::OnMapUp();
  _mapDown = false;
  _islandDown = false;
}

void CL_StageSelect_Relic01_MapController::BaseOnIslandDown(IL_StageSelect_3DMap_IslandRoot* island) {
  IL_StageSelect_3DMapController::BaseOnIslandDown(island);
  _islandDown = true;
  const engine::Vector2 at = engine::InputSystem::mouse().position();
  _islandDownPos = {at.x, at.y, 0.0f};
}

void CL_StageSelect_Relic01_MapController::BaseOnIslandUp(IL_StageSelect_3DMap_IslandRoot* island) {
  IL_StageSelect_3DMapController::BaseOnIslandUp(island);
  _mapDown = false;
  _islandDown = false;
}

void CL_StageSelect_Relic01_MapController::startMapControl() {
  _mapDown = true;
  _islandDown = false;
  CL_StageSelect_3DMapRenderer* renderer = MapRenderer.Get();
  if (renderer) {
    const engine::Vector2 at = engine::InputSystem::mouse().position();
    // This floor point is the anchor that Update holds under the pointer until release.
    _mapDownPos = renderer->ToFloorPosition(at.x, at.y);
    renderer->UnFocusIsland();
  }
  // A drag closes an open stage list; each back step must shorten the history, so a refused one
  // ends the loop.
  CLobbyManager* lobby = CLobbyManager::Instance();
  auto* history = CLobbyManager::History();
  if (!lobby || !history) return;
  // The guard bounds the loop as well: a history of 3 entries allows at most 4 passes.
  for (size_t guard = history->Urls.size() + 1; guard > 0 && Relic01MapUrlHasStage(); --guard) {
    const size_t before = history->Urls.size();
    lobby->UrlBack();
    if (history->Urls.size() >= before) break;
  }
}

void CL_StageSelect_Relic01_MapController::Update() {
  CL_StageSelect_3DMapRenderer* renderer = MapRenderer.Get();
  if (!renderer) return;
  const engine::Vector2 at = engine::InputSystem::mouse().position();
  if (_mapDown) {
    const engine::Vector3 floor = renderer->ToFloorPosition(at.x, at.y);
    // Grabbed at floor x 10 with the pointer now over x 12, the camera root moves by -2, which
    // brings 10 back under the pointer. The floor position is taken anew each frame because the
    // camera has moved since.
    renderer->CameraRootPosition(renderer->CameraRootPosition() + (_mapDownPos - floor));
  }
  if (_islandDown) {
    const float dx = at.x - _islandDownPos.x;
    const float dy = at.y - _islandDownPos.y;
    // A move of 30 by 40 pixels is exactly 50 and still a press; 30 by 41 starts the drag. The
    // anchor is taken at the present pointer position, so the map does not jump by the distance
    // already covered.
    if (std::sqrt(dx * dx + dy * dy) > kIslandDragPixels) startMapControl();
  }
}
