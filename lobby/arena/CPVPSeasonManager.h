#pragma once
// The arena's seasons.
#include "engine/MonoBehaviour.h"

class CPVPSeasonManager : public engine::MonoBehaviour {};
