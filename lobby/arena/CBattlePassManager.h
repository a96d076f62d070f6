#pragma once
// The battle passes.
#include "engine/object/MonoBehaviour.h"

class CBattlePassManager : public engine::MonoBehaviour {};
