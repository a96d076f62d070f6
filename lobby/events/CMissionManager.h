#pragma once
// Missions and their progress.
#include "engine/object/MonoBehaviour.h"

class CMissionManager : public engine::MonoBehaviour {};
