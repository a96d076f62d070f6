/*
 * Replaces the current scene with build scene 0 on start.
 */
#include "core/Bootstrap.h"

#include "engine/SceneManager.h"

void Bootstrap::Start() { engine::SceneManager::LoadScene(0, engine::LoadSceneMode::Single); }
