#pragma once
// The arena's seasons.
#include "engine/object/MonoBehaviour.h"

class CPVPSeasonManager : public engine::MonoBehaviour {};
