#pragma once
// The wanted-boss event.
#include "engine/object/MonoBehaviour.h"

class CWantedBossEventManager : public engine::MonoBehaviour {};
