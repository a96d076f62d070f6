#pragma once
// The local save files of the player state.
#include "engine/MonoBehaviour.h"

class CSaveManager : public engine::MonoBehaviour {};
