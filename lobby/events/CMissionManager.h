#pragma once
// Missions and their progress.
#include "engine/MonoBehaviour.h"

class CMissionManager : public engine::MonoBehaviour {};
