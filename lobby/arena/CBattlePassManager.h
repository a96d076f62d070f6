#pragma once
// The battle passes.
#include "engine/MonoBehaviour.h"

class CBattlePassManager : public engine::MonoBehaviour {};
