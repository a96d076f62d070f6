#pragma once
// The local save files of the player state.
#include "engine/object/MonoBehaviour.h"

class CSaveManager : public engine::MonoBehaviour {};
