#pragma once
// The lottery pools.
#include "engine/object/MonoBehaviour.h"

class CGachaManager : public engine::MonoBehaviour {};
