#pragma once
// The server's game events.
#include "engine/MonoBehaviour.h"

class CGameEventManager : public engine::MonoBehaviour {};
