#pragma once
// Music and sound of the game.
#include "engine/MonoBehaviour.h"

class CAudioManager : public engine::MonoBehaviour {};
