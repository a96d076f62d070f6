#pragma once
// Music and sound of the game.
#include "engine/object/MonoBehaviour.h"

class CAudioManager : public engine::MonoBehaviour {};
