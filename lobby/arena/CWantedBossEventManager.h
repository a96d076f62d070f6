#pragma once
// The wanted-boss event.
#include "engine/MonoBehaviour.h"

class CWantedBossEventManager : public engine::MonoBehaviour {};
