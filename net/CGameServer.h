#pragma once
// The game-server client; its API modules join it as they are built.
#include "engine/MonoBehaviour.h"

class CGameServer : public engine::MonoBehaviour {};
