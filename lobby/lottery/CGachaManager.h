#pragma once
// The lottery pools.
#include "engine/MonoBehaviour.h"

class CGachaManager : public engine::MonoBehaviour {};
