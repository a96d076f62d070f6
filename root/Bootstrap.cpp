/*
 * Moves on to build scene 0 in Single mode, keeping no scene beside it.
 */
#include "root/Bootstrap.h"

#include "engine/scene/SceneManager.h"

void Bootstrap::Start() { engine::SceneManager::LoadScene(0, engine::LoadSceneMode::Single); }
