#pragma once
// The sides of a battle.
#include <cstdint>

#include "engine/base/EnumNames.h"

enum class EB_Team : int32_t { World = 0, Player1 = 1, Player2 = 2, Enemy = 3, NotSet = 4 };

CLIENT_ENUM(EB_Team, World, Player1, Player2, Enemy, NotSet);
