#pragma once
// A component with no behaviour of its own, kept so that scene data that names it still loads.
#include "engine/object/MonoBehaviour.h"

class CGlobalManagerSpawner : public engine::MonoBehaviour {};
